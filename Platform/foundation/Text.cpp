/*
 * Trims, splits, changes case, counts and compares UTF-8 text by Unicode's rules, through ICU.
 * Scans that only classify code points walk the bytes in place, so malformed bytes survive them
 * and trimmed views point into the caller's text. Casing and the functions on characters convert
 * to UTF-16 and back, which turns malformed bytes into U+FFFD. A character there is what a reader
 * sees as one, found by a break iterator, and may span several code points. Lengths reach ICU as
 * `int32_t`, so a text must stay below 2 GiB.
 */
#include "Platform/foundation/Text.h"

#include <unicode/ubrk.h>
#include <unicode/unorm2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

#include "Platform/foundation/IcuI18n.h"

namespace platform::text {

namespace {

std::u16string toUtf16(std::string_view s) {
    // UTF-8 never has fewer bytes than the same text has UTF-16 units, so this is enough; the
    // extra unit is for the terminator.
    std::u16string out(s.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                         &length, s.data(), static_cast<int32_t>(s.size()), 0xFFFD, nullptr,
                         &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string toUtf8(const UChar* s, int32_t n) {
    // Three bytes for each unit is the worst case; a surrogate pair takes four bytes for its two
    // units.
    std::string out(static_cast<std::size_t>(n) * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, s, n, 0xFFFD,
                       nullptr, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Moves in from both ends one code point at a time until `pred` refuses one. A malformed sequence
// gives a negative `c` and stops the scan, so it is kept. The second loop ends at `start`, so a
// text of nothing but blanks gives an empty view. For "  a b " the ends settle at 2 and 5, leaving
// "a b".
template <class Pred>
std::string_view trim(std::string_view s, Pred pred) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t n = static_cast<int32_t>(s.size());
    int32_t start = 0;
    while (start < n) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(p, next, n, c);
        if (c < 0 || !pred(static_cast<char32_t>(c))) break;
        start = next;
    }
    int32_t end = n;
    while (end > start) {
        int32_t prev = end;
        UChar32 c;
        U8_PREV(p, 0, prev, c);
        if (c < 0 || !pred(static_cast<char32_t>(c))) break;
        end = prev;
    }
    return s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

struct BreakCloser {
    void operator()(UBreakIterator* b) const { ubrk_close(b); }
};

}  // namespace

bool isWhitespace(char32_t c) {
    // Tab is a control character to Unicode, not a space separator, so it is named by itself. Line
    // ends do not count here.
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isWhitespaceOrNewline(char32_t c) {
    // Line feed to carriage return, next line and tab are control characters, which the category
    // test below would miss.
    if ((c >= 0x0A && c <= 0x0D) || c == 0x85 || c == U'\t') return true;
    auto t = u_charType(static_cast<UChar32>(c));
    return t == U_SPACE_SEPARATOR || t == U_LINE_SEPARATOR || t == U_PARAGRAPH_SEPARATOR;
}

std::string_view trimWhitespace(std::string_view s) { return trim(s, isWhitespace); }
std::string_view trimWhitespaceAndNewlines(std::string_view s) {
    return trim(s, isWhitespaceOrNewline);
}
std::string_view trimSpacesAndTabs(std::string_view s) {
    return trim(s, [](char32_t c) { return c == U' ' || c == U'\t'; });
}

std::vector<std::string> splitOnWhitespace(std::string_view s) {
    std::vector<std::string> out;
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t n = static_cast<int32_t>(s.size());
    // `start` is the offset of the word being read, or -1 between words, so runs of blanks yield
    // no empty words: " ab  c" gives "ab" and "c".
    int32_t i = 0, start = -1;
    while (i < n) {
        int32_t at = i;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        // A malformed sequence counts as part of a word.
        bool space = c >= 0 && isWhitespaceOrNewline(static_cast<char32_t>(c));
        if (space && start >= 0) {
            out.emplace_back(
                s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
            start = -1;
        } else if (!space && start < 0) {
            start = at;
        }
    }
    if (start >= 0) out.emplace_back(s.substr(static_cast<std::size_t>(start)));
    return out;
}

std::string lowercased(std::string_view s) {
    std::u16string u = toUtf16(s);
    std::vector<UChar> out(u.size() * 3 + 4);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = u_strToLower(out.data(), static_cast<int32_t>(out.size()),
                             reinterpret_cast<const UChar*>(u.data()),
                             static_cast<int32_t>(u.size()), "", &status);
    // A failure gives the text back unchanged instead of losing it.
    if (U_FAILURE(status)) return std::string(s);
    return toUtf8(out.data(), n);
}

std::string uppercased(std::string_view s) {
    std::u16string u = toUtf16(s);
    // Case changes can lengthen a text: "ß" becomes "SS", and some single units become three.
    std::vector<UChar> out(u.size() * 3 + 4);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = u_strToUpper(out.data(), static_cast<int32_t>(out.size()),
                             reinterpret_cast<const UChar*>(u.data()),
                             static_cast<int32_t>(u.size()), "", &status);
    if (U_FAILURE(status)) return std::string(s);
    return toUtf8(out.data(), n);
}

std::size_t characterCount(std::string_view s) {
    if (s.empty()) return 0;
    std::u16string u = toUtf16(s);
    UErrorCode status = U_ZERO_ERROR;
    // The iterator reads `u` in place without copying it, so `u` is declared first and destroyed
    // last.
    std::unique_ptr<UBreakIterator, BreakCloser> it(
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(u.data()),
                  static_cast<int32_t>(u.size()), &status));
    // Without an iterator the count falls back to UTF-16 units, which may be larger: "e" with a
    // combining accent is one character but two units.
    if (U_FAILURE(status)) return u.size();
    std::size_t count = 0;
    ubrk_first(it.get());
    while (ubrk_next(it.get()) != UBRK_DONE) ++count;
    return count;
}

std::string prefixCharacters(std::string_view s, std::size_t count) {
    std::u16string u = toUtf16(s);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, BreakCloser> it(
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(u.data()),
                  static_cast<int32_t>(u.size()), &status));
    if (U_FAILURE(status)) return std::string(s);
    // `end` moves only onto real boundaries: a `count` of 0 gives an empty string, and one beyond
    // the end gives the whole text.
    int32_t end = ubrk_first(it.get());
    for (std::size_t i = 0; i < count; ++i) {
        int32_t next = ubrk_next(it.get());
        if (next == UBRK_DONE) break;
        end = next;
    }
    return toUtf8(reinterpret_cast<const UChar*>(u.data()), end);
}

std::vector<std::u16string> characters16(std::string_view s) {
    std::vector<std::u16string> out;
    std::u16string u = toUtf16(s);
    if (u.empty()) return out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, BreakCloser> it(
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(u.data()),
                  static_cast<int32_t>(u.size()), &status));
    // Without an iterator the whole text comes back as a single piece.
    if (U_FAILURE(status)) return {u};
    int32_t start = ubrk_first(it.get());
    // Each boundary ends one character and starts the next, so the pieces join up to the full text
    // with no gaps.
    for (int32_t end; (end = ubrk_next(it.get())) != UBRK_DONE; start = end)
        out.push_back(
            u.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    return out;
}

std::vector<std::string> characters(std::string_view s) {
    std::vector<std::string> out;
    for (const auto& c : characters16(s)) out.push_back(utf8(c));
    return out;
}

bool isLetterOrDigit(char32_t c) {
    return u_isalpha(static_cast<UChar32>(c)) || u_isdigit(static_cast<UChar32>(c));
}

bool isLetter(char32_t c) {
    return u_isalpha(static_cast<UChar32>(c));
}

bool isPatternWhitespace(char32_t c) {
    // Narrower than `isWhitespaceOrNewline`: vertical tab (0x0B) and next line (0x85) are not
    // counted.
    if (c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D) return true;
    auto t = u_charType(static_cast<UChar32>(c));
    return t == U_SPACE_SEPARATOR || t == U_LINE_SEPARATOR || t == U_PARAGRAPH_SEPARATOR;
}

std::string collapsePatternWhitespace(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t n = static_cast<int32_t>(s.size());
    bool inRun = false;
    for (int32_t i = 0; i < n;) {
        int32_t at = i;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c >= 0 && isPatternWhitespace(static_cast<char32_t>(c))) {
            // Only the first blank of a run writes a space, so "a \t b" becomes "a b". Runs at
            // either end also leave one space; nothing is trimmed.
            if (!inRun) out += ' ';
            inRun = true;
            continue;
        }
        inRun = false;
        // Copies the original bytes, not the decoded value, so malformed sequences pass through
        // unchanged.
        out.append(s.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(i - at)));
    }
    return out;
}

std::string utf8(std::u16string_view s) {
    return toUtf8(reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size()));
}

bool isValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t n = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        // ICU's macro also gives a negative value for overlong forms, encoded surrogates and a
        // sequence cut off at the end. An empty text is valid.
        if (c < 0) return false;
    }
    return true;
}

// Unicode gives this property to the digits, "#" and "*" too, so it is true for plain "1".
bool isEmoji(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI) != 0; }

std::optional<char32_t> firstScalar(std::string_view s) {
    if (s.empty()) return std::nullopt;
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(p, i, static_cast<int32_t>(s.size()), c);
    // A malformed start gives none, even if valid text follows.
    if (c < 0) return std::nullopt;
    return static_cast<char32_t>(c);
}

namespace {

// Compares with a collator of the root locale at secondary strength (case ignored), numeric
// when asked; plain byte order when ICU cannot make one.
int textCollatedCompare(std::string_view a, std::string_view b, bool numeric) {
    // One collator of each kind for the process; ICU's collators are safe to share for comparing.
    static const IcuI18n* icu = IcuI18n::shared();
    // Attributes are set here, before the collator is shared, and not changed later. A null result
    // sends comparisons to byte order.
    auto make = [](bool digits) {
        if (!icu) return static_cast<UCollator*>(nullptr);
        UErrorCode status = U_ZERO_ERROR;
        UCollator* made = icu->colOpen("", &status);
        if (U_FAILURE(status)) return static_cast<UCollator*>(nullptr);
        if (digits) icu->colSetAttribute(made, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        icu->colSetStrength(made, UCOL_SECONDARY);
        return made;
    };
    // Initialised once, even with several threads arriving together, and kept for the life of the
    // process.
    static UCollator* numericCollator = make(true);
    static UCollator* textCollator = make(false);
    if (UCollator* collator = numeric ? numericCollator : textCollator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r =
            icu->colStrcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                             static_cast<int32_t>(b.size()), &status);
        // 0 means equal at this strength, not identical: "A" and "a" give 0, so a sort that needs
        // a fixed order must break ties itself.
        if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    }
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

// Digit runs compare by value, so "file9" comes before "file10".
int localizedStandardCompare(std::string_view a, std::string_view b) {
    return textCollatedCompare(a, b, true);
}

// Digits compare one by one here, so "file10" comes before "file9".
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    return textCollatedCompare(a, b, false);
}

namespace {

// The canonical composition of a text, as UTF-8; the text itself when it cannot be normalised.
std::string textComposed(std::string_view s) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this instance, so it is not closed.
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) return std::string(s);
    std::u16string wide;
    // There is no room for a terminator: a plain ASCII text fills the buffer exactly, and ICU then
    // sets a warning, which `U_FAILURE` does not count as an error.
    wide.resize(s.size());
    int32_t wideLength = 0;
    u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &wideLength, s.data(),
                         static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return std::string(s);
    wide.resize(static_cast<std::size_t>(wideLength));
    // Text already composed skips the two normalising passes and keeps its own bytes.
    if (unorm2_isNormalized(nfc, wide.data(), wideLength, &status) && U_SUCCESS(status))
        return std::string(s);
    status = U_ZERO_ERROR;
    const int32_t needed = unorm2_normalize(nfc, wide.data(), wideLength, nullptr, 0, &status);
    // An overflow is what the measuring call is expected to report, so only other failures give
    // up.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(s);
    std::u16string composed(static_cast<std::size_t>(needed), u'\0');
    // ICU functions return at once when handed a failed status, so the overflow must be cleared
    // before the real pass.
    status = U_ZERO_ERROR;
    unorm2_normalize(nfc, wide.data(), wideLength, composed.data(), needed, &status);
    if (U_FAILURE(status)) return std::string(s);
    return utf8(composed);
}

}  // namespace

int codePointCompare(std::string_view a, std::string_view b) {
    // UTF-8 bytes order as their code points do.
    const int c = textComposed(a).compare(textComposed(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace platform::text
