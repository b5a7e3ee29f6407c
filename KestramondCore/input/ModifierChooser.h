#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kestramond {

// The scripts of the chooser pills that change which menu (lane) a modifier key or the
// four-finger trackpad tap opens: "modifierOpens:<key>:<lane>" and "padTapOpens:<lane>".
struct ModifierChooser {
    // Whose default menu is being chosen.
    struct Target {
        enum class Kind { modifier, padTap };
        Kind kind = Kind::padTap;
        std::string key;  // modifier: a key id of `ModifierTrigger::keys`

        static constexpr std::string_view modifierPrefix = "modifierOpens:";
        static constexpr std::string_view padTapPrefix = "padTapOpens:";

        static Target modifier(std::string key) { return {Kind::modifier, std::move(key)}; }
        static Target padTap() { return {Kind::padTap, {}}; }

        // Two pad taps are equal whatever `key` holds.
        bool operator==(const Target& o) const;
        std::string logName() const;
    };

    struct Parsed {
        Target target;
        std::string lane;
        bool operator==(const Parsed&) const = default;
    };

    static constexpr std::string_view scriptPrefix = "modifierOpens:";
    // The lanes a script may name.
    static constexpr std::array<std::string_view, 5> lanes{"main", "context", "window", "switcher",
                                                           "picker"};
    // Left to right in the chooser strip.
    static constexpr std::array<std::string_view, 5> order{"switcher", "context", "picker", "main",
                                                           "window"};
    // Seconds a modifier is held alone before the strip shows.
    static constexpr double holdToChoose = 1.0;
    static constexpr std::string_view padTapName = "four-finger tap";
    static constexpr std::string_view layerName = "Modifier opens";

    // No check is made.
    static std::string script(std::string_view lane, const Target& target);
    // Case-sensitive; "capslock" is no valid key here.
    static std::optional<Parsed> parse(std::string_view script);
    static std::optional<std::string> lane(std::string_view script);
    // Starts with either prefix, whatever follows.
    static bool isChooserScript(std::string_view script);
    static std::string caption(const Target& target);
    static std::string caption(std::string_view modifier);
    static std::string_view menuName(std::string_view lane);
};

}  // namespace kestramond
