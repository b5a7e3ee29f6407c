/*
 * Turns the shortcut text of an accessible menu item into a key plus modifier bits. The entry
 * point splits the binding at semicolons, picks the field that can hold an accelerator and passes
 * it on as one chord. A leading angle bracket selects the GTK reader; other chords go to the Qt
 * reader. Both gather modifiers first, then share one key lookup that goes from name to xkb symbol
 * to virtual key code or lower-case character. An unreadable part makes the whole result empty,
 * and no state is kept between calls.
 */
#include "Platform/atspi/AtspiKeyBinding.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <utility>
#include <vector>

namespace platform::atspi {

namespace {

// One row of the symbol lookup. Several symbols may share a code, so the keypad and main versions
// of a key give equal shortcuts.
struct AtspiNamedKey {
    xkb_keysym_t symbol;
    std::uint16_t virtualKey;
};

// The keys with a name of their own rather than a character, by the system's virtual key codes.
constexpr std::array<AtspiNamedKey, 31> kAtspiNamedKeys{{
    {XKB_KEY_Return, 36},   {XKB_KEY_KP_Enter, 36},     {XKB_KEY_ISO_Enter, 36},
    {XKB_KEY_Tab, 48},      {XKB_KEY_ISO_Left_Tab, 48}, {XKB_KEY_KP_Tab, 48},
    {XKB_KEY_space, 49},    {XKB_KEY_KP_Space, 49},     {XKB_KEY_BackSpace, 51},
    {XKB_KEY_Escape, 53},   {XKB_KEY_Delete, 117},      {XKB_KEY_KP_Delete, 117},
    {XKB_KEY_Insert, 114},  {XKB_KEY_KP_Insert, 114},   {XKB_KEY_Help, 114},
    {XKB_KEY_Home, 115},    {XKB_KEY_KP_Home, 115},     {XKB_KEY_End, 119},
    {XKB_KEY_KP_End, 119},  {XKB_KEY_Prior, 116},       {XKB_KEY_KP_Prior, 116},
    {XKB_KEY_Next, 121},    {XKB_KEY_KP_Next, 121},     {XKB_KEY_Left, 123},
    {XKB_KEY_KP_Left, 123}, {XKB_KEY_Right, 124},       {XKB_KEY_KP_Right, 124},
    {XKB_KEY_Down, 125},    {XKB_KEY_KP_Down, 125},     {XKB_KEY_Up, 126},
    {XKB_KEY_KP_Up, 126},
}};

// F1 to F20.
constexpr std::array<std::uint16_t, 20> kAtspiFunctionKeys{
    122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113, 106, 64, 79, 80, 90};

// Qt's short key names that are no key symbol's.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kAtspiQtNames{{
    {"del", "Delete"},
    {"ins", "Insert"},
    {"pgup", "Prior"},
    {"pgdown", "Next"},
    {"esc", "Escape"},
    {"backtab", "ISO_Left_Tab"},
    {"enter", "Return"},
    {"backspace", "BackSpace"},
    {"space", "space"},
}};

// Changes only ASCII letters, whatever the locale, so the bytes of a multi-byte UTF-8 character
// pass through intact.
char atspiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string atspiLowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = atspiLower(c);
    return out;
}

// The result is a view into the caller's text, so it lives only as long as that text does.
std::string_view atspiTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A modifier's bit, by its name in either syntax; none for a name that is no modifier. The
// lock-like modifiers count for nothing (0).
std::optional<int> atspiModifier(std::string_view name) {
    const std::string lowered = atspiLowered(name);
    if (lowered == "primary" || lowered == "control" || lowered == "ctrl" || lowered == "ctl")
        return MenuShortcut::kControl;
    if (lowered == "shift" || lowered == "shft") return MenuShortcut::kShift;
    if (lowered == "alt" || lowered == "mod1" || lowered == "option") return MenuShortcut::kOption;
    // The bit is negated as a signal to atspiAddModifier to clear it, since a shortcut starts out
    // with the no-command bit set.
    if (lowered == "super" || lowered == "meta" || lowered == "hyper" || lowered == "mod4" ||
        lowered == "win" || lowered == "cmd")
        return -MenuShortcut::kNoCommand;  // takes the no-command bit away
    // Zero differs from no value: these names are accepted and change nothing, while an unknown
    // name makes the caller drop the chord.
    if (lowered == "release" || lowered == "lock" || lowered == "mod2" || lowered == "mod3" ||
        lowered == "mod5" || lowered == "num")
        return 0;
    return std::nullopt;
}

// A positive bit is set and a negative one is cleared. A fresh shortcut holds 8; control (4) makes
// it 12, and super (-8) then leaves 4.
void atspiAddModifier(MenuShortcut& shortcut, int bit) {
    if (bit < 0)
        shortcut.modifiers &= ~(-bit);
    else
        shortcut.modifiers |= bit;
}

// The code point of a text that is one UTF-8 character; 0 otherwise.
std::uint32_t atspiSingleCharacter(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte's high bits give the sequence length; a continuation byte or other invalid
    // lead gives 0 and is turned away below.
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || text.size() != length) return 0;
    // The mask keeps the lead byte's payload bits. For the bytes C3 A9 the length is 2, so C3 & 1F
    // is 3, and the loop makes 3 << 6 | 29, which is E9.
    std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        point = point << 6 | (next & 0x3F);
    }
    return point;
}

// Appends the code point in the shortest UTF-8 form. It does not check the range, so the caller
// must pass a valid code point.
void atspiAppendUtf8(std::string& out, std::uint32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | point >> 6);
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        // For 20AC the three bytes come out as E2, 82 and AC.
        out += static_cast<char>(0xE0 | point >> 12);
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | point >> 18);
        out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

xkb_keysym_t atspiSymbolNamed(std::string_view name) {
    if (name.empty()) return XKB_KEY_NoSymbol;
    // A name holding NUL or of absurd length names nothing (the reader copies it).
    if (name.size() > 64 || name.find('\0') != std::string_view::npos) return XKB_KEY_NoSymbol;
    const std::string lowered = atspiLowered(name);
    // Comparison uses the lowered copy, so replacing the name inside the loop cannot cause a
    // second match.
    for (const auto& [qt, symbol] : kAtspiQtNames)
        if (lowered == qt) name = symbol;
    const std::string text(name);
    // A single character is tried before the name lookup because punctuation is not its own symbol
    // name: "+" is called "plus" there.
    if (const std::uint32_t point = atspiSingleCharacter(text); point > 0x20)
        return xkb_utf32_to_keysym(point);
    // Exact case goes first, since symbol names can differ by case alone; the looser search only
    // catches spellings such as "RETURN".
    xkb_keysym_t symbol = xkb_keysym_from_name(text.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (symbol == XKB_KEY_NoSymbol)
        symbol = xkb_keysym_from_name(text.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
    return symbol;
}

// Takes the shortcut by value with its modifiers already gathered, and fills in either the virtual
// key or the character, never both.
std::optional<MenuShortcut> atspiWithKey(MenuShortcut shortcut, std::string_view name) {
    const xkb_keysym_t symbol = atspiSymbolNamed(atspiTrimmed(name));
    if (symbol == XKB_KEY_NoSymbol) return std::nullopt;
    // This symbol is Tab with Shift held, so "Backtab" becomes virtual key 48 with the shift bit
    // added.
    if (symbol == XKB_KEY_ISO_Left_Tab) shortcut.modifiers |= MenuShortcut::kShift;
    if (symbol >= XKB_KEY_F1 && symbol <= XKB_KEY_F20) {
        // The F symbols are consecutive, so the difference is the index: F5 gives 4, which holds
        // 96.
        shortcut.virtualKey = kAtspiFunctionKeys[symbol - XKB_KEY_F1];
        return shortcut;
    }
    // Named keys must be matched before the character step, which would reject space, as its code
    // point is 20 hex.
    for (const auto& key : kAtspiNamedKeys) {
        if (key.symbol == symbol) {
            shortcut.virtualKey = key.virtualKey;
            return shortcut;
        }
    }
    // Lowering the symbol first makes "S" and "s" give the same character; Shift is recorded only
    // when the chord names it.
    const std::uint32_t point = xkb_keysym_to_utf32(xkb_keysym_to_lower(symbol));
    // Control characters and keys without one (modifiers, media keys) make no shortcut.
    if (point <= 0x20 || (point >= 0x7F && point < 0xA0)) return std::nullopt;
    atspiAppendUtf8(shortcut.character, point);
    return shortcut;
}

// Reads bracketed modifiers from the front until something else starts, and the rest is the key.
// "<Primary><Shift>s" gives 8 | 4 | 1, which is 13, with the character "s".
std::optional<MenuShortcut> atspiGtkChord(std::string_view chord) {
    MenuShortcut shortcut;
    while (!chord.empty() && chord.front() == '<') {
        const std::size_t close = chord.find('>');
        if (close == std::string_view::npos) return std::nullopt;
        const auto bit = atspiModifier(chord.substr(1, close - 1));
        if (!bit) return std::nullopt;
        atspiAddModifier(shortcut, *bit);
        chord.remove_prefix(close + 1);
    }
    if (chord.empty()) return std::nullopt;
    return atspiWithKey(shortcut, chord);
}

// Splits at the last plus sign, since the key comes last: "Ctrl+Shift+S" gives the key "S" and the
// modifiers "Ctrl+Shift".
std::optional<MenuShortcut> atspiQtChord(std::string_view chord) {
    // "Ctrl+K, Ctrl+S" is a sequence: no single shortcut.
    if (chord.find(", ") != std::string_view::npos) return std::nullopt;
    std::string_view key;
    std::string_view modifiers;
    if (chord == "+") {
        key = chord;
    } else if (chord.size() >= 2 && chord.substr(chord.size() - 2) == "++") {
        key = chord.substr(chord.size() - 1);
        modifiers = chord.substr(0, chord.size() - 2);
    } else if (const std::size_t last = chord.rfind('+'); last != std::string_view::npos) {
        key = chord.substr(last + 1);
        modifiers = chord.substr(0, last);
    } else {
        key = chord;
    }
    MenuShortcut shortcut;
    while (!modifiers.empty()) {
        const std::size_t plus = modifiers.find('+');
        // With no plus sign left, substr takes the whole remainder, which is the last modifier.
        const auto bit = atspiModifier(atspiTrimmed(modifiers.substr(0, plus)));
        if (!bit) return std::nullopt;
        atspiAddModifier(shortcut, *bit);
        if (plus == std::string_view::npos) break;
        modifiers.remove_prefix(plus + 1);
    }
    if (key.empty()) return std::nullopt;
    return atspiWithKey(shortcut, key);
}

}  // namespace

std::optional<MenuShortcut> parseChord(std::string_view chord) {
    // Trimming comes first so that leading blanks cannot hide the bracket that selects the syntax.
    chord = atspiTrimmed(chord);
    if (chord.empty()) return std::nullopt;
    if (chord.front() == '<') return atspiGtkChord(chord);
    return atspiQtChord(chord);
}

std::optional<MenuShortcut> menuShortcut(std::string_view binding) {
    std::vector<std::string_view> fields;
    // Empty fields are kept, so positions stay fixed, and even an empty binding yields one field.
    for (;;) {
        const std::size_t semicolon = binding.find(';');
        fields.push_back(binding.substr(0, semicolon));
        if (semicolon == std::string_view::npos) break;
        binding.remove_prefix(semicolon + 1);
    }
    // The third field is the accelerator: "s;<Alt>f:s;<Primary>s" yields "<Primary>s". If it is
    // empty the result is none, with no fallback to the mnemonic.
    if (fields.size() >= 3) return parseChord(fields[2]);
    // Two fields are a mnemonic and its path.
    if (fields.size() != 1) return std::nullopt;
    auto shortcut = parseChord(fields[0]);
    // A bare character is a mnemonic, not a shortcut.
    if (shortcut && !shortcut->character.empty() && shortcut->modifiers == MenuShortcut::kNoCommand)
        return std::nullopt;
    return shortcut;
}

}  // namespace platform::atspi
