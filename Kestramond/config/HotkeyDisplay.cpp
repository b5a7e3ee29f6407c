#include "Kestramond/config/HotkeyDisplay.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// The modifier glyphs in display order.
constexpr std::array<std::pair<std::uint64_t, std::string_view>, 5> kHotkeyModifierGlyphs{{
    {ModifierFlags::capsLock, "\u21EA"},
    {ModifierFlags::control, "\u2303"},
    {ModifierFlags::option, "\u2325"},
    {ModifierFlags::shift, "\u21E7"},
    {ModifierFlags::command, "\u2318"},
}};

// Lower-case key name to the glyph it shows as; a constant table, shared by every thread.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kHotkeyKeyGlyphs{{
    {"return", "\u21A9"},
    {"enter", "\u21A9"},
    {"escape", "\u238B"},
    {"esc", "\u238B"},
    {"delete", "\u232B"},
    {"backspace", "\u232B"},
    {"tab", "\u21E5"},
    {"space", "\u2423"},
    {"left", "\u2190"},
    {"right", "\u2192"},
    {"up", "\u2191"},
    {"down", "\u2193"},
    {"pageup", "\u21DE"},
    {"pagedown", "\u21DF"},
    {"home", "\u2196"},
    {"end", "\u2198"},
}};

// Where keys are named in words: the modifiers' words in display order, and lower-case key
// names to the words the desktop's own shortcut settings use.
constexpr std::array<std::pair<std::uint64_t, std::string_view>, 5> kHotkeyModifierWords{{
    {ModifierFlags::capsLock, "Caps Lock"},
    {ModifierFlags::control, "Ctrl"},
    {ModifierFlags::option, "Alt"},
    {ModifierFlags::shift, "Shift"},
    {ModifierFlags::command, "Super"},
}};
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kHotkeyKeyWords{{
    {"return", "Return"},
    {"enter", "Enter"},
    {"escape", "Esc"},
    {"esc", "Esc"},
    {"delete", "Backspace"},
    {"backspace", "Backspace"},
    {"forwarddelete", "Delete"},
    {"tab", "Tab"},
    {"space", "Space"},
    {"left", "Left"},
    {"right", "Right"},
    {"up", "Up"},
    {"down", "Down"},
    {"pageup", "Page Up"},
    {"pagedown", "Page Down"},
    {"home", "Home"},
    {"end", "End"},
    {"minus", "-"},
    {"equal", "="},
    {"equals", "="},
}};

constexpr std::array<std::string_view, 7> kHotkeyQMKMarkers{"KC_",   "HYPR(", "MEH(", "LCTL(",
                                                            "LSFT(", "LALT(", "LGUI("};

bool hotkeyIsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char hotkeyLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
char hotkeyUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Case-insensitive search of an upper-case ASCII marker in ASCII text.
bool hotkeyContainsMarker(std::string_view text, std::string_view marker) {
    if (text.size() < marker.size()) return false;
    for (std::size_t i = 0; i + marker.size() <= text.size(); ++i) {
        std::size_t j = 0;
        while (j < marker.size() && hotkeyUpper(text[i + j]) == marker[j]) ++j;
        if (j == marker.size()) return true;
    }
    return false;
}

// A short ASCII piece lower-cased into a fixed buffer; none when it is too long to name a
// modifier or a glyph key.
struct HotkeyShortLower {
    std::array<char, 16> chars{};
    std::size_t size = 0;
    std::string_view view() const { return {chars.data(), size}; }
};
std::optional<HotkeyShortLower> hotkeyShortLower(std::string_view piece) {
    HotkeyShortLower out;
    if (piece.size() > out.chars.size()) return std::nullopt;
    for (char c : piece) out.chars[out.size++] = hotkeyLower(c);
    return out;
}

// The pieces of a chord's text, the way `KeyCodeMap::tokenize` reads them: split at "+", empty
// pieces dropped, each trimmed; modifier pieces give flags, the last other piece is the key.
// ASCII text is read case-insensitively as it stands; other text is lower-cased first.
struct HotkeyTokens {
    std::uint64_t flags = 0;
    std::string_view key;
};
HotkeyTokens hotkeyTokens(std::string_view text) {
    HotkeyTokens tokens;
    std::string_view rest = text;
    while (true) {
        const std::size_t plus = rest.find('+');
        const std::string_view raw = rest.substr(0, plus);
        if (!raw.empty()) {
            const std::string_view piece = platform::text::trimWhitespace(raw);
            std::optional<std::uint64_t> flags;
            if (auto lower = hotkeyShortLower(piece))
                flags = KeyCodeMap::modifierFlags(lower->view());
            if (flags)
                tokens.flags |= *flags;
            else
                tokens.key = piece;
        }
        if (plus == std::string_view::npos) break;
        rest.remove_prefix(plus + 1);
    }
    return tokens;
}

// Reads one chord (no double-tap mark) as `KeyCodeMap` would and hands its tokens to `use`
// while the text they point into lives.
template <class Use>
void hotkeyReadChord(std::string_view chord, Use&& use) {
    // Holds lower-cased or rewritten text the tokens point into.
    std::string held;
    std::string_view text = chord;
    const bool ascii = hotkeyIsAscii(chord);
    bool qmk = false;
    if (ascii) {
        for (std::string_view marker : kHotkeyQMKMarkers)
            if (hotkeyContainsMarker(chord, marker)) qmk = true;
    } else {
        const std::string upper = platform::text::uppercased(chord);
        for (std::string_view marker : kHotkeyQMKMarkers)
            if (upper.find(marker) != std::string::npos) qmk = true;
    }
    std::optional<ParsedHotkey> parsed;
    if (qmk) parsed = KeyCodeMap::parseQMK(chord);
    if (parsed) {
        // Caps Lock has no place in a QMK chord.
        held = KeyCodeMap::chord(parsed->keyCode, parsed->modifiers & ModifierFlags::hyper)
                   .value_or(std::string());
        text = held;
    } else if (!ascii) {
        held = platform::text::lowercased(chord);
        text = held;
    }
    use(hotkeyTokens(text));
}

// Appends the glyphs and the key text of one chord (no double-tap mark), joined by spaces.
void hotkeyAppendChord(std::string& out, std::string_view chord) {
    hotkeyReadChord(chord, [&out](const HotkeyTokens& tokens) {
        for (const auto& [flag, glyph] : kHotkeyModifierGlyphs) {
            if ((tokens.flags & flag) == 0) continue;
            out += glyph;
            out += ' ';
        }
        std::optional<std::string_view> glyph;
        if (auto lower = hotkeyShortLower(tokens.key)) {
            for (const auto& [name, g] : kHotkeyKeyGlyphs)
                if (name == lower->view()) glyph = g;
        }
        if (glyph) {
            out += *glyph;
        } else if (hotkeyIsAscii(tokens.key)) {
            for (char c : tokens.key) out += hotkeyUpper(c);
        } else {
            // Lower-cased before, so upper-casing it again is the lower-cased key upper-cased.
            out += platform::text::uppercased(tokens.key);
        }
    });
}

// The key's word: the desktop's name for a named key, a letter or a function key upper-cased,
// another name with its first letter upper-cased.
std::string hotkeyKeyWord(std::string_view key) {
    if (auto lower = hotkeyShortLower(key)) {
        for (const auto& [name, word] : kHotkeyKeyWords)
            if (name == lower->view()) return std::string(word);
        const std::string_view l = lower->view();
        if (l.size() == 1 || (l.size() <= 3 && l[0] == 'f' && l.size() > 1 &&
                              std::all_of(l.begin() + 1, l.end(),
                                          [](char c) { return c >= '0' && c <= '9'; }))) {
            std::string out;
            for (char c : l) out += hotkeyUpper(c);
            return out;
        }
    }
    if (!hotkeyIsAscii(key)) return platform::text::uppercased(key);
    std::string out(key);
    if (!out.empty()) out[0] = hotkeyUpper(out[0]);
    return out;
}

// The pieces of a hotkey in words, as the desktop's shortcut settings list them: the
// modifiers' words in the order Caps Lock, Ctrl, Alt, Shift, Super, then the key's word, then
// the double-tap mark for a double tap.
void hotkeyWordPieces(std::vector<std::string>& out, std::string_view hotkey) {
    const std::string_view s = platform::text::trimWhitespace(
        platform::text::trimWhitespaceAndNewlines(hotkey));
    if (s.empty()) return;
    if (s.size() >= 3 && s[s.size() - 3] == ' ' && hotkeyLower(s[s.size() - 2]) == 'x' &&
        s.back() == '2') {
        hotkeyWordPieces(out, s.substr(0, s.size() - 3));
        out.emplace_back(HotkeyDisplay::kDoubleTapMark);
        return;
    }
    hotkeyReadChord(s, [&out](const HotkeyTokens& tokens) {
        for (const auto& [flag, word] : kHotkeyModifierWords)
            if (tokens.flags & flag) out.emplace_back(word);
        if (!tokens.key.empty()) out.push_back(hotkeyKeyWord(tokens.key));
    });
}

std::string hotkeyWords(std::string_view hotkey) {
    std::vector<std::string> pieces;
    hotkeyWordPieces(pieces, hotkey);
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += pieces[i] == HotkeyDisplay::kDoubleTapMark ? " " : "+";
        out += pieces[i];
    }
    return out;
}

void hotkeyAppendFormat(std::string& out, std::string_view hotkey) {
    const std::string_view s = platform::text::trimWhitespaceAndNewlines(hotkey);
    if (s.empty()) return;
    // A trailing " x2", in either case, marks a double tap; the chord before it shows alone.
    const std::string_view tapped = platform::text::trimWhitespace(s);
    if (tapped.size() >= 3 && tapped[tapped.size() - 3] == ' ' &&
        hotkeyLower(tapped[tapped.size() - 2]) == 'x' && tapped.back() == '2') {
        hotkeyAppendFormat(out,
                           platform::text::trimWhitespace(tapped.substr(0, tapped.size() - 3)));
        out += ' ';
        out += HotkeyDisplay::kDoubleTapMark;
        return;
    }
    hotkeyAppendChord(out, s);
}

// The formatted text in a buffer reused per thread, for the splitting functions.
std::string_view hotkeyFormatted(std::string_view hotkey) {
    thread_local std::string buffer;
    buffer.clear();
    hotkeyAppendFormat(buffer, hotkey);
    return buffer;
}

// A modifier option's word ("control" → "Ctrl"); its name for one without a word.
std::string hotkeyModifierWord(std::string_view id) {
    if (id == "capslock") return "Caps Lock";
    if (id == "control") return "Ctrl";
    if (id == "option") return "Alt";
    if (id == "shift") return "Shift";
    if (id == "command") return "Super";
    if (id == "fn") return "Fn";
    return ModifierTrigger::name(id);
}

bool hotkeyStartsWithModifierGlyph(std::string_view s, std::size_t at) {
    for (const auto& entry : kHotkeyModifierGlyphs)
        if (s.substr(at, entry.second.size()) == entry.second) return true;
    return false;
}

}  // namespace

bool HotkeyDisplay::inWords() {
    return platform::SystemInfo::shared().namesKeysInWords();
}

std::string HotkeyDisplay::format(std::string_view hotkey) {
    if (inWords()) return hotkeyWords(hotkey);
    std::string out;
    out.reserve(hotkey.size() + 8);
    hotkeyAppendFormat(out, hotkey);
    return out;
}

std::vector<std::string> HotkeyDisplay::caps(std::string_view hotkey) {
    if (inWords()) {
        std::vector<std::string> pieces;
        hotkeyWordPieces(pieces, hotkey);
        return pieces;
    }
    const std::string_view s = hotkeyFormatted(hotkey);
    std::vector<std::string> caps;
    if (platform::text::trimWhitespaceAndNewlines(s).empty()) return caps;
    caps.reserve(7);
    std::size_t at = 0;
    while (at < s.size()) {
        if (s[at] == ' ') {
            ++at;
        } else if (hotkeyStartsWithModifierGlyph(s, at)) {
            caps.emplace_back(s.substr(at, 3));  // every modifier glyph is three bytes
            at += 3;
        } else {
            break;
        }
    }
    std::string_view rest = platform::text::trimSpacesAndTabs(s.substr(at));
    if (rest.ends_with(kDoubleTapMark)) {
        rest =
            platform::text::trimSpacesAndTabs(rest.substr(0, rest.size() - kDoubleTapMark.size()));
        if (!rest.empty()) caps.emplace_back(rest);
        caps.emplace_back(kDoubleTapMark);
    } else if (!rest.empty()) {
        caps.emplace_back(rest);
    }
    return caps;
}

std::vector<std::string> HotkeyDisplay::chips(std::string_view hotkey) {
    if (inWords()) return caps(hotkey);
    const std::string_view s = hotkeyFormatted(hotkey);
    std::vector<std::string> chips;
    const auto pieces = static_cast<std::size_t>(std::count(s.begin(), s.end(), ' ')) + 1;
    if (!s.empty()) chips.reserve(pieces);
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t space = s.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? s.size() : space;
        if (end > start) chips.emplace_back(s.substr(start, end - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return chips;
}

std::string HotkeyDisplay::named(std::string_view hotkey) {
    return inWords() ? hotkeyWords(hotkey) : std::string(hotkey);
}

std::string HotkeyDisplay::modifierKey(std::string_view id) {
    if (!inWords()) return ModifierTrigger::glyph(id);
    return hotkeyModifierWord(id);
}

std::string HotkeyDisplay::modifierName(std::string_view id) {
    if (!inWords()) return ModifierTrigger::keyLabel(id);
    return hotkeyModifierWord(id);
}

std::string HotkeyDisplay::modifierLabel(std::string_view id) {
    if (!inWords()) return ModifierTrigger::label(id);
    return hotkeyModifierWord(id);
}

std::string HotkeyDisplay::modifierCap(std::string_view id) {
    if (!inWords()) return ModifierTrigger::glyph(id) + " " + ModifierTrigger::keyLabel(id);
    return hotkeyModifierWord(id);
}

std::string HotkeyDisplay::modifierCapGlyph(std::string_view id) {
    if (inWords() || id == "fn") return "";
    return ModifierTrigger::glyph(id);
}

double KeyChip::fontSize(std::string_view key) {
    return platform::text::characterCount(key) <= 2 ? 11 : 8.5;
}

ui::View KeyChip::body(ui::Context&) const {
    return ui::Text(key)
        .font(Font::system(fontSize(key), FontWeight::medium))
        .foreground(Color::primary.opacity(0.92))
        .lineLimit(1)
        .minimumScaleFactor(0.7)
        .frame(24, 24)
        .background(ui::fill(ui::Circle{}, Color::primary.opacity(0.10)));
}

}  // namespace kestramond
