#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestramond {

// What opened the menu that is showing or about to show. The trigger engine compares openers to
// tell a repeat of the same trigger from a new one and names them in notifications and logs.
struct MenuOpener {
    enum class Kind { key, chord, hyperFingers, pad, other };

    Kind kind = Kind::other;
    std::string keyID;          // key: the modifier key's id, such as "capslock"
    std::uint16_t keyCode = 0;  // chord
    std::uint64_t flags = 0;    // chord: the event modifier flags
    int fingers = 0;            // hyperFingers

    static MenuOpener key(std::string id) { return {Kind::key, std::move(id), 0, 0, 0}; }
    static MenuOpener chord(std::uint16_t keyCode, std::uint64_t flags) {
        return {Kind::chord, {}, keyCode, flags, 0};
    }
    static MenuOpener hyperFingers(int count) { return {Kind::hyperFingers, {}, 0, 0, count}; }
    static MenuOpener pad() { return {Kind::pad, {}, 0, 0, 0}; }
    static MenuOpener other() { return {Kind::other, {}, 0, 0, 0}; }

    // Same case and equal payload; fields a case does not use never count.
    bool operator==(const MenuOpener& o) const;

    // The "source" of the trigger notification.
    std::string source() const;
    std::optional<std::string> modifierID() const;
    std::string logName() const;
};

}  // namespace kestramond
