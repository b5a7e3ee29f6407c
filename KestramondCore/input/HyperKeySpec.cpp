/*
 * Holds the table of physical keys with their usage codes, and turns finger-tap and modifier-hold
 * tables into the lane names they bind. The full key list is built on first use; the offered list
 * is filtered from it, and lookup by id searches the full one. Both tap queries share one test of
 * what counts as bound, so they agree on missing, empty and "off" entries. Apart from those two
 * lists, which stay unchanged once built, results depend only on the arguments and constants.
 */
#include "KestramondCore/input/HyperKeySpec.h"

#include "KestramondCore/input/ModifierFlags.h"

namespace kestramond {

namespace {

// Occupies bits above the key usages, so OR-ing one in loses nothing: 0x39 becomes 0x700000039.
constexpr std::uint64_t kKeyboardPage = 0x700000000;

// A missing entry, an empty string and "off" all mean unbound; any other text counts as bound,
// "alternates" included.
bool bindsSomething(const HyperKeySpec::Table& taps, std::string_view count) {
    auto it = taps.find(std::string(count));
    return it != taps.end() && !it->second.empty() && it->second != "off";
}

}  // namespace

std::string HyperKeySpec::PhysicalKey::glyph() const {
    if (id == "capslock") return "⇪";
    if (id == "rightOption" || id == "leftOption") return "⌥";
    if (id == "rightShift" || id == "leftShift") return "⇧";
    if (id == "rightCommand" || id == "leftCommand") return "⌘";
    if (id == "rightControl" || id == "leftControl") return "⌃";
    if (id == "menu") return "☰";
    // Keys without a symbol, such as the function keys, show their name instead.
    return name;
}

std::string_view HyperKeySpec::QuickPress::rawValue() const {
    switch (value_) {
        case none:
            return "none";
        case escape:
            return "escape";
        case capsLock:
            return "capsLock";
    }
    return "none";
}

std::string_view HyperKeySpec::QuickPress::name() const {
    switch (value_) {
        case none:
            return "Nothing";
        case escape:
            return "Escape";
        case capsLock:
            return "Caps Lock";
    }
    return "Nothing";
}

std::optional<HyperKeySpec::QuickPress> HyperKeySpec::QuickPress::fromRawValue(
    std::string_view raw) {
    // Compares against `rawValue()`, so the stored spellings live in one place. The match is exact
    // and case-sensitive, and unknown text gives no value rather than `none`.
    for (Value v : allCases)
        if (QuickPress(v).rawValue() == raw) return QuickPress(v);
    return std::nullopt;
}

bool HyperKeySpec::MouseStamp::covers(int eventType) const {
    // Each group of event types follows one flag: 25 depends on `click`, 27 on `drag`. A type not
    // listed is never covered.
    switch (eventType) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 25:
        case 26:
            return click;
        case 6:
        case 7:
        case 27:
            return drag;
        case 5:
            return move;
        case 22:
            return scroll;
        default:
            return false;
    }
}

const std::vector<HyperKeySpec::PhysicalKey>& HyperKeySpec::keys() {
    // Allocated once and never freed, so references handed out stay valid even while other statics
    // are destroyed at exit.
    static const auto* table = [] {
        auto* t = new std::vector<PhysicalKey>{
            {"capslock", "Caps Lock", kKeyboardPage | 0x39, false},
            {"rightOption", "Right Option", kKeyboardPage | 0xE6, false},
            {"rightShift", "Right Shift", kKeyboardPage | 0xE5, false},
            {"rightCommand", "Right Command", kKeyboardPage | 0xE7, false},
            {"rightControl", "Right Control", kKeyboardPage | 0xE4, false},
            {"leftOption", "Left Option", kKeyboardPage | 0xE2, false},
            {"leftShift", "Left Shift", kKeyboardPage | 0xE1, false},
            {"leftCommand", "Left Command", kKeyboardPage | 0xE3, false},
            {"leftControl", "Left Control", kKeyboardPage | 0xE0, false},
            {"menu", "Menu (PC)", kKeyboardPage | 0x65, false},
        };
        // F1 to F12 run consecutively after Caps Lock's 0x39: F1 is 0x3A and F12 is 0x45.
        for (int n = 1; n <= 12; ++n)
            t->push_back({"f" + std::to_string(n), "F" + std::to_string(n),
                          kKeyboardPage | static_cast<std::uint64_t>(0x39 + n), false});
        // Function keys the system itself claims are not offered.
        for (int n = 13; n <= 24; ++n) {
            // The codes resume at a second base, F13 being 0x5B + 13 = 0x68. Reserved here are F13
            // and F16 to F20, which leaves F14, F15 and F21 to F24 on offer.
            bool reserved = n == 13 || (n >= 16 && n <= 20);
            t->push_back({"f" + std::to_string(n), "F" + std::to_string(n),
                          kKeyboardPage | static_cast<std::uint64_t>(0x5B + n), reserved});
        }
        return t;
    }();
    return *table;
}

const std::vector<HyperKeySpec::PhysicalKey>& HyperKeySpec::offered() {
    static const auto* list = [] {
        auto* l = new std::vector<PhysicalKey>();
        for (const auto& k : keys())
            if (!k.reserved) l->push_back(k);
        return l;
    }();
    return *list;
}

// Searches the full table, so a reserved id such as "f13" still resolves although it is not
// offered.
std::optional<HyperKeySpec::PhysicalKey> HyperKeySpec::key(std::string_view id) {
    for (const auto& k : keys())
        if (k.id == id) return k;
    return std::nullopt;
}

HyperKeySpec::Table HyperKeySpec::defaultFingerTaps() {
    return {{"1", "main"}, {"2", "context"}, {"3", "window"}, {"4", "switcher"}};
}

HyperKeySpec::Table HyperKeySpec::defaultModifierHolds() {
    return {{"command", "main"}};
}

std::uint64_t HyperKeySpec::mask(bool includesShift) {
    std::uint64_t m = ModifierFlags::command | ModifierFlags::option | ModifierFlags::control;
    return includesShift ? m | ModifierFlags::shift : m;
}

std::optional<std::string> HyperKeySpec::fingerTapLane(int fingers, const Table& taps) {
    if (fingers <= 0) return std::nullopt;
    std::string count = std::to_string(fingers);
    if (!bindsSomething(taps, count)) return std::nullopt;
    // `at` cannot throw here, because the check above already found this entry. With the default
    // table, 2 fingers give "context".
    return taps.at(count);
}

bool HyperKeySpec::anyFingerTapBound(const Table& taps) {
    // Looks only at the listed counts; an entry under any other key does not make this true.
    for (std::string_view count : fingerTapCounts)
        if (bindsSomething(taps, count)) return true;
    return false;
}

// When shared, the key table decides which modifiers appear, and entries found only in `own` are
// ignored. A value of "alternates" defers to `own`: with "main" there the result is "main", while
// "off", "alternates" or no entry removes the modifier.
HyperKeySpec::Table HyperKeySpec::effectiveModifierHolds(const Table& own, bool sameAsKeys,
                                                         const Table& keyTable) {
    if (!sameAsKeys) return own;
    // Edits go to a copy, so erasing cannot invalidate the loop over `keyTable`.
    Table out = keyTable;
    for (const auto& [key, value] : keyTable) {
        if (value != "alternates") continue;
        auto mine = own.find(key);
        if (mine != own.end() && mine->second != "alternates" && mine->second != "off") {
            out[key] = mine->second;
        } else {
            out.erase(key);
        }
    }
    return out;
}

}  // namespace kestramond
