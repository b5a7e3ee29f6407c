#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KestramondCore/input/ModifierFlags.h"

namespace kestramond {

// Which menu (lane) each modifier key opens on its own: the five keys that can serve, the stored
// table `modifierMenus` (key id to lane name) with its default and edits, and how keys are named.
struct ModifierTrigger {
    // Key id to lane name, "off" or (older tables) "alternates".
    using Table = std::map<std::string, std::string>;

    struct Option {
        std::string_view id;
        std::string_view name;
        std::uint64_t mask;
        bool operator==(const Option&) const = default;
    };

    // Scan order everywhere: when two keys match, the earlier one wins.
    static constexpr std::array<Option, 5> all{{
        {"command", "Command", ModifierFlags::command},
        {"option", "Option", ModifierFlags::option},
        {"control", "Control", ModifierFlags::control},
        {"fn", "Fn", ModifierFlags::fn},
        {"shift", "Shift", ModifierFlags::shift},
    }};
    static constexpr std::array<std::string_view, 5> keys{"command", "option", "control", "fn",
                                                          "shift"};
    static constexpr std::array<std::string_view, 6> ids{"command", "option", "control",
                                                         "fn",      "shift",  "off"};
    // Table value: the key opens nothing.
    static constexpr std::string_view off = "off";
    // Table value of the older scheme: the key reveals the alternates.
    static constexpr std::string_view alternates = "alternates";
    // The union of the five masks; the engine masks each modifier event with it.
    static constexpr std::uint64_t watched = 0x9E0000;

    // Control opens the main lane; every other key opens nothing.
    static Table defaultMenus();

    struct Bound {
        std::string id;
        std::uint64_t mask = 0;
        std::string lane;
        bool operator==(const Bound&) const = default;
    };

    struct Change {
        std::string key;
        std::optional<std::string> was;
        std::optional<std::string> now;
        bool operator==(const Change&) const = default;
    };

    // Ids are exact and case-sensitive; "capslock" is no option.
    static std::optional<Option> option(std::string_view id);
    static std::optional<std::uint64_t> mask(std::string_view id);
    static std::string name(std::string_view id);
    static std::string glyph(std::string_view id);
    // Glyph, a space and the name; the name alone when there is no glyph.
    static std::string label(std::string_view id);
    // The lower-case name used inside sentences.
    static std::string keyLabel(std::string_view id);

    // The keys that open something, in `all` order. An empty lane is kept here; the engine keeps
    // only rows whose lane is one of its lanes.
    static std::vector<Bound> bound(const Table& table);
    static std::optional<Option> alternatesKey(const Table& table);
    // The first key, in `keys` order, whose value is exactly `lane`.
    static std::optional<std::string> key(std::string_view lane, const Table& table);
    // Lets `key` open `lane`; the key that held the lane takes the key's old lane (a swap) or
    // loses its entry. Never clears a key: settings write "off" directly.
    static Table opening(std::string_view lane, std::string_view key, const Table& table);
    // The bindings of the five keys that differ; absent, "off" and empty count alike.
    static std::vector<Change> changes(const Table& old, const Table& now);
};

}  // namespace kestramond
