/*
 * Looks up and edits tables from key id to lane while holding no state of its own: each function
 * gets its table as an argument, and an edit comes back as a new table. The scans walk the fixed
 * key arrays rather than the map, so results follow the array order instead of the map's
 * alphabetical one, and entries under other ids are skipped. The naming functions work on ids
 * alone and need no table.
 */
#include "KestramondCore/input/ModifierTrigger.h"

#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

constexpr std::string_view kCapsLock = "capslock";

// A table value that opens nothing counts as none.
std::optional<std::string> opened(const ModifierTrigger::Table& table, std::string_view key) {
    auto it = table.find(std::string(key));
    // "alternates" passes this filter, so a swap or a change report treats it like a lane, while
    // `bound` leaves it out.
    if (it == table.end() || it->second.empty() || it->second == ModifierTrigger::off)
        return std::nullopt;
    return it->second;
}

}  // namespace

ModifierTrigger::Table ModifierTrigger::defaultMenus() {
    return {{"control", "main"}};
}

std::optional<ModifierTrigger::Option> ModifierTrigger::option(std::string_view id) {
    for (const auto& o : all)
        if (o.id == id) return o;
    return std::nullopt;
}

std::optional<std::uint64_t> ModifierTrigger::mask(std::string_view id) {
    if (auto o = option(id)) return o->mask;
    return std::nullopt;
}

std::string ModifierTrigger::name(std::string_view id) {
    // Caps Lock has to be caught before `option`, which doesn't know it; otherwise it would read
    // "Off".
    if (id == kCapsLock) return "Caps Lock";
    if (auto o = option(id)) return std::string(o->name);
    return "Off";
}

std::string ModifierTrigger::glyph(std::string_view id) {
    if (id == kCapsLock) return "⇪";
    if (id == "command") return "⌘";
    if (id == "option") return "⌥";
    if (id == "control") return "⌃";
    if (id == "fn") return "fn";
    if (id == "shift") return "⇧";
    return "";
}

std::string ModifierTrigger::label(std::string_view id) {
    std::string g = glyph(id);
    // "control" gives "⌃ Control"; "off" has no glyph and gives plain "Off".
    return g.empty() ? name(id) : g + " " + name(id);
}

std::string ModifierTrigger::keyLabel(std::string_view id) {
    if (id == "fn") return "fn";
    if (id == kCapsLock) return "caps lock";
    if (auto o = option(id)) return platform::text::lowercased(o->name);
    return "off";
}

std::vector<ModifierTrigger::Bound> ModifierTrigger::bound(const Table& table) {
    std::vector<Bound> rows;
    for (const auto& o : all) {
        auto it = table.find(std::string(o.id));
        if (it == table.end() || it->second == off || it->second == alternates) continue;
        rows.push_back({std::string(o.id), o.mask, it->second});
    }
    return rows;
}

std::optional<ModifierTrigger::Option> ModifierTrigger::alternatesKey(const Table& table) {
    for (const auto& o : all) {
        auto it = table.find(std::string(o.id));
        if (it != table.end() && it->second == alternates) return o;
    }
    return std::nullopt;
}

std::optional<std::string> ModifierTrigger::key(std::string_view lane, const Table& table) {
    for (std::string_view k : keys) {
        auto it = table.find(std::string(k));
        if (it != table.end() && it->second == lane) return std::string(k);
    }
    return std::nullopt;
}

ModifierTrigger::Table ModifierTrigger::opening(std::string_view lane, std::string_view key,
                                                const Table& table) {
    bool known = false;
    for (std::string_view k : keys) known = known || k == key;
    // An unknown key, "off" or an empty lane leaves the table as it was.
    if (!known || lane == off || lane.empty()) return table;
    auto holder = ModifierTrigger::key(lane, table);
    if (holder == key) return table;
    Table out = table;
    auto previous = opened(table, key);
    out[std::string(key)] = std::string(lane);
    if (holder) {
        // With control on main and fn on window, giving main to fn leaves control on window. Had
        // fn opened nothing, control would lose its entry, so the lane doesn't stay on two keys.
        if (previous) {
            out[*holder] = *previous;
        } else {
            out.erase(*holder);
        }
    }
    return out;
}

std::vector<ModifierTrigger::Change> ModifierTrigger::changes(const Table& old, const Table& now) {
    std::vector<Change> out;
    for (std::string_view k : keys) {
        auto was = opened(old, k);
        auto is = opened(now, k);
        // Going from no entry to "off" yields no row, as both sides read as none.
        if (was != is) out.push_back({std::string(k), was, is});
    }
    return out;
}

}  // namespace kestramond
