#include "KestramondCore/input/KeyCodeMap.h"

#include <algorithm>
#include <vector>

#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

using NameCode = std::pair<std::string_view, std::uint16_t>;

// Natural key names and their ANSI virtual key codes.
constexpr std::array<NameCode, 86> kNaturalKeys{
    {{"a", 0},       {"s", 1},      {"d", 2},       {"f", 3},          {"h", 4},
     {"g", 5},       {"z", 6},      {"x", 7},       {"c", 8},          {"v", 9},
     {"b", 11},      {"q", 12},     {"w", 13},      {"e", 14},         {"r", 15},
     {"y", 16},      {"t", 17},     {"o", 31},      {"u", 32},         {"i", 34},
     {"p", 35},      {"l", 37},     {"j", 38},      {"k", 40},         {"n", 45},
     {"m", 46},      {"1", 18},     {"2", 19},      {"3", 20},         {"4", 21},
     {"5", 23},      {"6", 22},     {"7", 26},      {"8", 28},         {"9", 25},
     {"0", 29},      {"space", 49}, {"return", 36}, {"enter", 36},     {"tab", 48},
     {"escape", 53}, {"esc", 53},   {"delete", 51}, {"backspace", 51}, {"forwarddelete", 117},
     {"minus", 27},  {"equal", 24}, {"left", 123},  {"right", 124},    {"up", 126},
     {"down", 125},  {"home", 115}, {"end", 119},   {"pageup", 116},   {"pagedown", 121},
     {"-", 27},      {"=", 24},     {"[", 33},      {"]", 30},         {"\\", 42},
     {";", 41},      {"'", 39},     {",", 43},      {".", 47},         {"/", 44},
     {"`", 50},      {"f1", 122},   {"f2", 120},    {"f3", 99},        {"f4", 118},
     {"f5", 96},     {"f6", 97},    {"f7", 98},     {"f8", 100},       {"f9", 101},
     {"f10", 109},   {"f11", 103},  {"f12", 111},   {"f13", 105},      {"f14", 107},
     {"f15", 113},   {"f16", 106},  {"f17", 64},    {"f18", 79},       {"f19", 80},
     {"f20", 90}}};

// QMK names beyond "KC_" + a letter, digit or function key.
constexpr std::array<NameCode, 46> kQMKNamedKeys{{{"KC_SPC", 49},    {"KC_SPACE", 49},
                                                  {"KC_ENT", 36},    {"KC_ENTER", 36},
                                                  {"KC_RETURN", 36}, {"KC_TAB", 48},
                                                  {"KC_ESC", 53},    {"KC_ESCAPE", 53},
                                                  {"KC_BSPC", 51},   {"KC_BACKSPACE", 51},
                                                  {"KC_DEL", 51},    {"KC_DELETE", 51},
                                                  {"KC_FDEL", 117},  {"KC_FORWARD_DELETE", 117},
                                                  {"KC_MINS", 27},   {"KC_MINUS", 27},
                                                  {"KC_EQL", 24},    {"KC_EQUAL", 24},
                                                  {"KC_LBRC", 33},   {"KC_LEFT_BRACKET", 33},
                                                  {"KC_RBRC", 30},   {"KC_RIGHT_BRACKET", 30},
                                                  {"KC_BSLS", 42},   {"KC_BACKSLASH", 42},
                                                  {"KC_SCLN", 41},   {"KC_SEMICOLON", 41},
                                                  {"KC_QUOT", 39},   {"KC_QUOTE", 39},
                                                  {"KC_COMM", 43},   {"KC_COMMA", 43},
                                                  {"KC_DOT", 47},    {"KC_SLSH", 44},
                                                  {"KC_SLASH", 44},  {"KC_GRV", 50},
                                                  {"KC_GRAVE", 50},  {"KC_LEFT", 123},
                                                  {"KC_RGHT", 124},  {"KC_RIGHT", 124},
                                                  {"KC_UP", 126},    {"KC_DOWN", 125},
                                                  {"KC_HOME", 115},  {"KC_END", 119},
                                                  {"KC_PGUP", 116},  {"KC_PAGE_UP", 116},
                                                  {"KC_PGDN", 121},  {"KC_PAGE_DOWN", 121}}};

// Short QMK names of the natural names that are not a letter, digit or function key.
constexpr std::array<std::pair<std::string_view, std::string_view>, 31> kNaturalToQMKNamed{
    {{"space", "KC_SPC"},    {"return", "KC_ENT"},     {"enter", "KC_ENT"},
     {"tab", "KC_TAB"},      {"escape", "KC_ESC"},     {"esc", "KC_ESC"},
     {"delete", "KC_BSPC"},  {"backspace", "KC_BSPC"}, {"forwarddelete", "KC_FDEL"},
     {"-", "KC_MINS"},       {"minus", "KC_MINS"},     {"=", "KC_EQL"},
     {"equal", "KC_EQL"},    {"equals", "KC_EQL"},     {"[", "KC_LBRC"},
     {"]", "KC_RBRC"},       {"\\", "KC_BSLS"},        {";", "KC_SCLN"},
     {"'", "KC_QUOT"},       {",", "KC_COMM"},         {".", "KC_DOT"},
     {"/", "KC_SLSH"},       {"`", "KC_GRV"},          {"left", "KC_LEFT"},
     {"right", "KC_RGHT"},   {"up", "KC_UP"},          {"down", "KC_DOWN"},
     {"home", "KC_HOME"},    {"end", "KC_END"},        {"pageup", "KC_PGUP"},
     {"pagedown", "KC_PGDN"}}};

// Printing prefers these names where a code has several.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 5> kPreferredNames{{
    {36, "return"},
    {53, "escape"},
    {51, "delete"},
    {27, "-"},
    {24, "="},
}};

// A letter, digit or function key: its QMK name is "KC_" + the name in upper case.
bool hasPlainQMKName(std::string_view name) {
    if (name.size() == 1) {
        char c = name[0];
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    }
    if (name.size() < 2 || name[0] != 'f') return false;
    for (char c : name.substr(1))
        if (c < '0' || c > '9') return false;
    return true;
}

std::string asciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

}  // namespace

const std::unordered_map<std::string, std::uint16_t>& KeyCodeMap::keyCodes() {
    static const auto* table = [] {
        auto* t = new std::unordered_map<std::string, std::uint16_t>();
        for (const auto& [name, code] : kNaturalKeys) t->emplace(name, code);
        return t;
    }();
    return *table;
}

const std::unordered_map<std::uint16_t, std::string>& KeyCodeMap::reverseKeyCodes() {
    static const auto* table = [] {
        auto* t = new std::unordered_map<std::uint16_t, std::string>();
        for (const auto& [name, code] : kNaturalKeys) {
            auto preferred = std::find_if(kPreferredNames.begin(), kPreferredNames.end(),
                                          [code = code](const auto& p) { return p.first == code; });
            auto held = t->find(code);
            if (preferred != kPreferredNames.end()) {
                (*t)[code] = std::string(preferred->second);
            } else if (held == t->end()) {
                t->emplace(code, std::string(name));
            } else if (name.size() < held->second.size()) {
                held->second = std::string(name);
            }
        }
        return t;
    }();
    return *table;
}

const std::unordered_map<std::string, std::uint16_t>& KeyCodeMap::qmkKeyCodes() {
    static const auto* table = [] {
        auto* t = new std::unordered_map<std::string, std::uint16_t>();
        for (const auto& [name, code] : kNaturalKeys)
            if (hasPlainQMKName(name)) t->emplace("KC_" + asciiUpper(name), code);
        for (const auto& [name, code] : kQMKNamedKeys) t->emplace(name, code);
        return t;
    }();
    return *table;
}

const std::unordered_map<std::string, std::string>& KeyCodeMap::keyToQMKName() {
    static const auto* table = [] {
        auto* t = new std::unordered_map<std::string, std::string>();
        for (const auto& [name, code] : kNaturalKeys)
            if (hasPlainQMKName(name)) t->emplace(name, "KC_" + asciiUpper(name));
        for (const auto& [name, qmk] : kNaturalToQMKNamed) t->emplace(name, qmk);
        return t;
    }();
    return *table;
}

const std::array<KeyCodeMap::Wrapper, 10>& KeyCodeMap::qmkWrappers() {
    static constexpr std::array<Wrapper, 10> wrappers{{
        {"HYPR", ModifierFlags::hyper},
        {"MEH", ModifierFlags::meh},
        {"LCTL", ModifierFlags::control},
        {"RCTL", ModifierFlags::control},
        {"LSFT", ModifierFlags::shift},
        {"RSFT", ModifierFlags::shift},
        {"LALT", ModifierFlags::option},
        {"RALT", ModifierFlags::option},
        {"LGUI", ModifierFlags::command},
        {"RGUI", ModifierFlags::command},
    }};
    return wrappers;
}

std::optional<ParsedHotkey> KeyCodeMap::parse(std::string_view text) {
    std::string_view s = platform::text::trimWhitespace(text);
    if (contains(s, "KC_")) return parseQMK(s);
    if (s.starts_with('L') && contains(s, "(")) return parseQMK(s);
    return parseLegacy(s);
}

std::optional<ParsedHotkey> KeyCodeMap::parseQMK(std::string_view text) {
    std::string_view s = platform::text::trimWhitespace(text);
    std::uint64_t flags = 0;
    // Peel wrappers from the outside in; a nesting of any depth is a loop, never a recursion.
    bool peeled = true;
    while (peeled) {
        peeled = false;
        for (const auto& w : qmkWrappers()) {
            // name + "(" at the front and ")" at the end cannot overlap: "(" differs from ")".
            if (s.size() > w.name.size() && s.starts_with(w.name) && s[w.name.size()] == '(' &&
                s.ends_with(')')) {
                flags |= w.flags;
                s = s.substr(w.name.size() + 1, s.size() - w.name.size() - 2);
                peeled = true;
                break;
            }
        }
    }
    auto it = qmkKeyCodes().find(platform::text::uppercased(s));
    if (it == qmkKeyCodes().end()) return std::nullopt;
    return ParsedHotkey{it->second, flags};
}

std::optional<KeyCodeMap::Tokens> KeyCodeMap::tokenize(std::string_view text) {
    const std::string lower = platform::text::lowercased(text);
    std::vector<std::string_view> pieces;
    std::string_view rest = lower;
    while (true) {
        auto plus = rest.find('+');
        std::string_view piece = rest.substr(0, plus);
        // Empty pieces are dropped before trimming, so a piece of blanks stays as an empty key.
        if (!piece.empty()) pieces.push_back(platform::text::trimWhitespace(piece));
        if (plus == std::string_view::npos) break;
        rest.remove_prefix(plus + 1);
    }
    if (pieces.empty()) return std::nullopt;
    Tokens tokens;
    for (std::string_view piece : pieces) {
        if (auto flags = modifierFlags(piece)) {
            tokens.flags |= *flags;
        } else {
            tokens.key = std::string(piece);
        }
    }
    return tokens;
}

std::optional<std::uint64_t> KeyCodeMap::modifierFlags(std::string_view token) {
    static constexpr std::array<std::pair<std::string_view, std::uint64_t>, 13> kTokens{{
        {"cmd", ModifierFlags::command},
        {"command", ModifierFlags::command},
        {"super", ModifierFlags::command},
        {"gui", ModifierFlags::command},
        {"ctrl", ModifierFlags::control},
        {"control", ModifierFlags::control},
        {"alt", ModifierFlags::option},
        {"opt", ModifierFlags::option},
        {"option", ModifierFlags::option},
        {"shift", ModifierFlags::shift},
        {"hyper", ModifierFlags::hyper},
        {"hypr", ModifierFlags::hyper},
        {"meh", ModifierFlags::meh},
    }};
    for (const auto& [name, flags] : kTokens)
        if (name == token) return flags;
    if (token == "caps" || token == "capslock") return ModifierFlags::capsLock;
    return std::nullopt;
}

std::optional<ParsedHotkey> KeyCodeMap::parseLegacy(std::string_view text) {
    auto tokens = tokenize(text);
    if (!tokens || tokens->key.empty()) return std::nullopt;
    auto it = keyCodes().find(tokens->key);
    if (it == keyCodes().end()) return std::nullopt;
    return ParsedHotkey{it->second, tokens->flags};
}

std::optional<std::string> KeyCodeMap::naturalToQMK(std::string_view text) {
    auto tokens = tokenize(text);
    if (!tokens) return std::nullopt;
    std::vector<std::string_view> prefixes;
    if (tokens->flags & ModifierFlags::control) prefixes.push_back("LCTL");
    if (tokens->flags & ModifierFlags::shift) prefixes.push_back("LSFT");
    if (tokens->flags & ModifierFlags::option) prefixes.push_back("LALT");
    if (tokens->flags & ModifierFlags::command) prefixes.push_back("LGUI");
    // Caps Lock has no QMK wrapper and is dropped.
    auto it = keyToQMKName().find(tokens->key);
    if (it == keyToQMKName().end()) return std::nullopt;
    std::vector<std::string_view> wrappers = prefixes;
    if (prefixes.size() == 4) {
        wrappers = {"HYPR"};
    } else if (prefixes == std::vector<std::string_view>{"LCTL", "LSFT", "LALT"}) {
        wrappers = {"MEH"};
    }
    std::string out = it->second;
    for (auto w = wrappers.rbegin(); w != wrappers.rend(); ++w)
        out = std::string(*w) + "(" + out + ")";
    return out;
}

std::string KeyCodeMap::chord(std::string_view key, std::uint64_t flags) {
    std::string out;
    auto add = [&](std::string_view piece) {
        if (!out.empty()) out += '+';
        out += piece;
    };
    if (flags & ModifierFlags::capsLock) add("caps");
    if (flags & ModifierFlags::control) add("ctrl");
    if (flags & ModifierFlags::option) add("alt");
    if (flags & ModifierFlags::shift) add("shift");
    if (flags & ModifierFlags::command) add("cmd");
    if (!out.empty()) out += '+';
    out += key;
    return out;
}

std::optional<std::string> KeyCodeMap::chord(std::uint16_t keyCode, std::uint64_t flags) {
    auto name = keyName(keyCode);
    if (!name) return std::nullopt;
    return chord(*name, flags);
}

std::optional<std::string> KeyCodeMap::keyName(std::uint16_t keyCode) {
    auto it = reverseKeyCodes().find(keyCode);
    if (it == reverseKeyCodes().end()) return std::nullopt;
    return it->second;
}

KeyCodeMap::TapCount KeyCodeMap::splitTapCount(std::string_view text) {
    std::string_view s = platform::text::trimWhitespace(text);
    // Only "X" lower-cases to "x", so the suffix test needs no case mapping of the whole text.
    if (s.size() >= 3 && s[s.size() - 3] == ' ' &&
        (s[s.size() - 2] == 'x' || s[s.size() - 2] == 'X') && s.back() == '2') {
        return {std::string(platform::text::trimWhitespace(s.substr(0, s.size() - 3))), true};
    }
    return {std::string(s), false};
}

}  // namespace kestramond
