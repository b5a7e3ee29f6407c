#pragma once

#include <cstddef>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

// Unicode-aware text helpers (ICU). Never use isspace/tolower on UTF-8 bytes.
namespace platform::text {

// Unicode category Zs plus U+0009: the platform's "whitespaces" set.
bool isWhitespace(char32_t c);
// Category Z* plus U+000A..U+000D and U+0085: the platform's "whitespacesAndNewlines" set.
bool isWhitespaceOrNewline(char32_t c);

std::string_view trimWhitespace(std::string_view s);
std::string_view trimWhitespaceAndNewlines(std::string_view s);
// Only ' ' and '\t'.
std::string_view trimSpacesAndTabs(std::string_view s);

// The pieces between runs of whitespace and line breaks; no empty pieces.
std::vector<std::string> splitOnWhitespace(std::string_view s);

std::string lowercased(std::string_view s);
std::string uppercased(std::string_view s);
// The order the Finder lists names in: case-insensitive, digits compared as numbers. Negative,
// 0 or positive, as a comparison function.
int localizedStandardCompare(std::string_view a, std::string_view b);
// The user's language's order, ignoring case (accents still count); digits compared as text.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);
// Orders by Unicode code points, case-sensitively and without locale rules; canonically
// equivalent texts (a precomposed letter and its decomposed spelling) compare equal.
int codePointCompare(std::string_view a, std::string_view b);

// User-perceived characters (extended grapheme clusters).
std::size_t characterCount(std::string_view s);
// The user-perceived characters of the text, each as UTF-8.
std::vector<std::string> characters(std::string_view s);
// A letter (general category L*) or a decimal digit (Nd).
bool isLetterOrDigit(char32_t c);
// A letter (general category L*).
bool isLetter(char32_t c);
// What "\s" matches in the system's regular expressions: U+0009, U+000A, U+000C, U+000D and
// category Z*.
bool isPatternWhitespace(char32_t c);
// Every run of `isPatternWhitespace` characters replaced by one blank (the pattern "\s+" with
// " ").
std::string collapsePatternWhitespace(std::string_view s);
// The first `count` user-perceived characters.
std::string prefixCharacters(std::string_view s, std::size_t count);

bool isValidUtf8(std::string_view s);
// Whether the code point carries the Unicode Emoji property (ASCII digits do).
bool isEmoji(char32_t c);
// The first code point of valid UTF-8, or none.
std::optional<char32_t> firstScalar(std::string_view s);

// The user-perceived characters of the text, each as UTF-16 units.
std::vector<std::u16string> characters16(std::string_view s);
// One UTF-16 text as UTF-8 (lone surrogates become U+FFFD).
std::string utf8(std::u16string_view s);

}  // namespace platform::text
