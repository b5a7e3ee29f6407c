#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "KestramondCore/input/ParsedHotkey.h"

namespace kestramond {

// The one codec of hotkey strings. Two spellings are read:
// - natural: names joined by "+", such as "ctrl+alt+shift+cmd+tab";
// - QMK: a QMK key name inside modifier wrappers, such as "LCTL(LSFT(KC_A))" or "HYPR(KC_SPC)".
// A trailing " x2" marks a double tap and is split off with `splitTapCount` before parsing.
// Stateless: the tables are built once on first use (safe from any thread) and only read after;
// every failure is an absent result.
struct KeyCodeMap {
    // Natural name (lower case) to key code.
    static const std::unordered_map<std::string, std::uint16_t>& keyCodes();
    // Key code to its printed natural name.
    static const std::unordered_map<std::uint16_t, std::string>& reverseKeyCodes();
    // QMK name (upper case) to key code.
    static const std::unordered_map<std::string, std::uint16_t>& qmkKeyCodes();
    // Natural name to the short QMK name of its key.
    static const std::unordered_map<std::string, std::string>& keyToQMKName();

    struct Wrapper {
        std::string_view name;
        std::uint64_t flags;
    };
    // The QMK modifier wrappers in matching order. Right-hand wrappers give the left-hand flag:
    // the side is not kept.
    static const std::array<Wrapper, 10>& qmkWrappers();

    struct Tokens {
        std::uint64_t flags = 0;
        std::string key;  // empty when every piece was a modifier
        bool operator==(const Tokens&) const = default;
    };

    struct TapCount {
        std::string chord;
        bool isDouble = false;
        bool operator==(const TapCount&) const = default;
    };

    // Either spelling to a chord; absent when the string is not one.
    static std::optional<ParsedHotkey> parse(std::string_view text);
    static std::optional<ParsedHotkey> parseQMK(std::string_view text);
    // Natural spelling to its modifier flags and key name; absent when it holds no piece at all.
    static std::optional<Tokens> tokenize(std::string_view text);
    // One lower-case modifier token to its flags; absent when it names no modifier.
    static std::optional<std::uint64_t> modifierFlags(std::string_view token);
    static std::optional<std::string> naturalToQMK(std::string_view text);

    // The canonical natural string of a key name and flags.
    static std::string chord(std::string_view key, std::uint64_t flags);
    // The canonical natural string of a key code and flags; absent for a code with no name.
    static std::optional<std::string> chord(std::uint16_t keyCode, std::uint64_t flags);
    static std::optional<std::string> keyName(std::uint16_t keyCode);

    static TapCount splitTapCount(std::string_view text);

private:
    static std::optional<ParsedHotkey> parseLegacy(std::string_view text);
};

}  // namespace kestramond
