#pragma once

// URL text: a strict check of absolute URLs, percent-encoding and file URLs.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::url {

// Whether the text is an absolute URL: a scheme as RFC 3986 writes it (a letter, then letters,
// digits, "+", "-" or "."), a ":", and only characters a URL may hold, each "%" followed by two
// hexadecimal digits. A text that passes never starts with "-", so no program reads it as an
// option.
bool isValid(std::string_view text);

// The host of a valid URL with an authority ("scheme://[user@]host[:port]/..."), as written:
// an IPv6 literal keeps its brackets. None when the text is not a valid URL, has no authority, an
// empty host or a port that is not a number.
std::optional<std::string> host(std::string_view text);

// Each byte outside the unreserved characters (letters, digits, "-", ".", "_", "~") and
// `alsoAllowed` written as "%" and two upper-case hexadecimal digits.
std::string percentEncode(std::string_view text, std::string_view alsoAllowed = {});

// "file://" and the path (absolute), percent-encoded; a folder's URL ends in "/".
std::string fileURL(const std::filesystem::path& absolutePath, bool isDirectory);

// The path a "file://" URL names, percent-decoded, without a folder's closing "/"; none for any
// other URL.
std::optional<std::filesystem::path> filePath(std::string_view fileURL);

}  // namespace platform::url
