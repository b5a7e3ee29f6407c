/*
 * Parses JSON text, reads typed values out of it and writes values back as text. Parsing first
 * measures the nesting, then builds the value; a reader pairs a pointer into that value with its
 * path, so the value must outlive its readers. The typed readers check kind and range and fail
 * with the path attached, which the decode templates rely on. Writing is one recursive walk shared
 * by both forms, which differ only in white space.
 */
#include "Platform/foundation/Coding.h"

#include <charconv>

namespace platform {

// The base class builds its message from both parameters before the members move them away. With a
// path it reads "layers[0]: description", at the root only the description.
DecodingError::DecodingError(std::string codingPath, std::string description)
    : std::runtime_error(codingPath.empty() ? description : codingPath + ": " + description),
      codingPath_(std::move(codingPath)),
      description_(std::move(description)) {}

namespace {

// Counts nesting outside strings so hostile input is refused before the parser builds it.
bool exceedsDepth(std::string_view text, int cap) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string. A backslash at the very
            // end only moves the index past the text, which ends the loop.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > cap) return true;
        } else if (c == ']' || c == '}') {
            // Brackets are not matched by kind, and the count may fall below zero. That is left to
            // the parser, which stops at the first stray closing bracket.
            --depth;
        }
    }
    return false;
}

// Escapes quotes, backslashes and control characters; invalid UTF-8 becomes U+FFFD so the
// output always reads back.
void writeString(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    // Bytes are read as unsigned, since a signed char would make those from 0x80 up negative and
    // break the comparisons below.
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out += hex[c >> 4];
                        out += hex[c & 15];
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++i;
            continue;
        }
        // Length and validity of a multi-byte sequence (no overlongs, no surrogates).
        std::size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        // A sequence cut off by the end of the text fails here, before its missing bytes could be
        // read.
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
        // After 0xE0, a second byte below 0xA0 would encode something under U+0800, which fits in
        // two bytes. After 0xED, one from 0xA0 up would encode a surrogate.
        if (ok && len == 3) {
            if (c == 0xE0 && p[i + 1] < 0xA0) ok = false;
            if (c == 0xED && p[i + 1] >= 0xA0) ok = false;
        }
        // After 0xF0, a second byte below 0x90 would encode something under U+10000, which fits in
        // three bytes. After 0xF4, one from 0x90 up would pass U+10FFFF, the last code point.
        if (ok && len == 4) {
            if (c == 0xF0 && p[i + 1] < 0x90) ok = false;
            if (c == 0xF4 && p[i + 1] >= 0x90) ok = false;
        }
        if (ok) {
            out.append(reinterpret_cast<const char*>(p + i), len);
            i += len;
        } else {
            // Only one byte is replaced, and scanning resumes at the next. The bytes E2 82
            // followed by "A" thus give two U+FFFD and keep the "A".
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
}

// `indent` is the column of the line holding the opening bracket: children go two further in, and
// the closing bracket returns to it. Keys come out sorted because the library's default object is
// an ordered map.
void writeValue(std::string& out, const Json& v, int indent, bool pretty) {
    switch (v.type()) {
        case Json::value_t::object: {
            if (v.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                // The comma goes before each member but the first, so none trails the last.
                if (!first) out += ',';
                first = false;
                if (pretty) {
                    out += '\n';
                    out.append(static_cast<std::size_t>(indent + 2), ' ');
                }
                writeString(out, it.key());
                out += pretty ? ": " : ":";
                writeValue(out, it.value(), indent + 2, pretty);
            }
            if (pretty) {
                out += '\n';
                out.append(static_cast<std::size_t>(indent), ' ');
            }
            out += '}';
            return;
        }
        case Json::value_t::array: {
            if (v.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            bool first = true;
            for (const auto& e : v) {
                if (!first) out += ',';
                first = false;
                if (pretty) {
                    out += '\n';
                    out.append(static_cast<std::size_t>(indent + 2), ' ');
                }
                writeValue(out, e, indent + 2, pretty);
            }
            if (pretty) {
                out += '\n';
                out.append(static_cast<std::size_t>(indent), ' ');
            }
            out += ']';
            return;
        }
        case Json::value_t::string:
            writeString(out, v.get_ref<const std::string&>());
            return;
        case Json::value_t::number_float:
            out += formatJsonDouble(v.get<double>());
            return;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            char buf[32];
            // Unsigned values are printed as such, because those above the signed maximum would
            // turn negative. to_chars writes no terminator, so the text ends at `r.ptr`.
            auto r = v.is_number_unsigned()
                         ? std::to_chars(buf, buf + sizeof buf, v.get<std::uint64_t>())
                         : std::to_chars(buf, buf + sizeof buf, v.get<std::int64_t>());
            out.append(buf, r.ptr);
            return;
        }
        case Json::value_t::boolean:
            out += v.get<bool>() ? "true" : "false";
            return;
        default:
            out += "null";
            return;
    }
}

}  // namespace

// Whole values below 2^53 in size go through an integer, a cast that loses nothing. For the rest,
// to_chars without a precision picks the shortest text that reads back equal, such as 0.1 or
// 1e+300.
std::string formatJsonDouble(double value) {
    if (!std::isfinite(value)) return "null";  // JSON has no text for these
    char buf[64];
    // Whole values inside the exact range print as integers, so 2.0 is written "2".
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(value));
        return std::string(buf, r.ptr);
    }
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

Json parseJson(std::string_view text) {
    // The check must come before the parse, since afterwards the deep value would already exist.
    if (exceedsDepth(text, kMaxJsonDepth)) {
        throw DecodingError("", "The given data was not valid JSON: nesting is deeper than " +
                                    std::to_string(kMaxJsonDepth) + " levels.");
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        throw DecodingError("", std::string("The given data was not valid JSON: ") + e.what());
    }
}

Json encodeIso8601Date(Date date) {
    return Json(iso8601(date));
}

// Parses the string, then writes the result in UTC and parses that again.
// "9999-12-31T23:30:00-01:00" is half past midnight in the year 10000 in UTC, so it fails on the
// second pass.
Date decodeIso8601Date(const JsonReader& reader) {
    const std::string text = reader.decode<std::string>();
    std::optional<Date> date = parseIso8601(text, false);
    if (!date) reader.fail("Expected date string to be ISO8601-formatted.");
    // An offset can carry a date past the four-digit years, which would not read back once
    // written in UTC.
    if (parseIso8601(iso8601(*date), false) != date)
        reader.fail("Expected date string to be ISO8601-formatted.");
    return *date;
}

std::string writeJsonPretty(const Json& value) {
    std::string out;
    writeValue(out, value, 0, true);
    return out;
}

std::string writeJsonCompact(const Json& value) {
    std::string out;
    writeValue(out, value, 0, false);
    return out;
}

// One null value stands in for all missing keys. It is never freed, so a reader pointing at it
// cannot dangle.
const Json& JsonReader::nullValue() {
    static const Json* n = new Json(nullptr);
    return *n;
}

void JsonReader::fail(const std::string& description) const { throw DecodingError(path_, description); }

// The signed, unsigned and floating kinds all fall to the default, so 1 read as a Boolean reports
// "Expected to decode Bool but found a number instead."
void JsonReader::typeMismatch(std::string_view expected) const {
    std::string found;
    switch (value_->type()) {
        case Json::value_t::null: found = "null"; break;
        case Json::value_t::boolean: found = "bool"; break;
        case Json::value_t::string: found = "a string"; break;
        case Json::value_t::array: found = "an array"; break;
        case Json::value_t::object: found = "a dictionary"; break;
        default: found = "a number"; break;
    }
    fail("Expected to decode " + std::string(expected) + " but found " + found + " instead.");
}

bool JsonReader::hasKey(std::string_view key) const {
    return value_->is_object() && value_->find(key) != value_->end();
}

// A value that is not an object answers false here, as in `hasKey`, while `operator[]` fails on
// it.
bool JsonReader::contains(std::string_view key) const {
    if (!value_->is_object()) return false;
    auto it = value_->find(key);
    return it != value_->end() && !it->is_null();
}

std::vector<std::string> JsonReader::keys() const {
    if (!value_->is_object()) typeMismatch("Dictionary");
    std::vector<std::string> out;
    for (auto it = value_->begin(); it != value_->end(); ++it) out.push_back(it.key());
    return out;
}

// Adds the key to the path with a dot, except at the root: "menus" and "universal" give
// "menus.universal". A missing key still gets its own path, so a later failure names that key and
// not its parent.
JsonReader JsonReader::operator[](std::string_view key) const {
    if (!value_->is_object()) typeMismatch("Dictionary");
    std::string childPath = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    auto it = value_->find(key);
    if (it == value_->end()) return JsonReader(nullValue(), std::move(childPath));
    return JsonReader(*it, std::move(childPath));
}

JsonReader JsonReader::at(std::size_t index) const {
    if (!value_->is_array()) typeMismatch("Array");
    std::string childPath = path_ + "[" + std::to_string(index) + "]";
    if (index >= value_->size()) {
        // Thrown directly, because `fail` would report the array's path instead of the element's,
        // such as "layers[3]".
        throw DecodingError(childPath, "Index " + std::to_string(index) + " is out of range.");
    }
    return JsonReader((*value_)[index], std::move(childPath));
}

std::size_t JsonReader::size() const {
    if (!value_->is_array()) typeMismatch("Array");
    return value_->size();
}

// Brings each of the library's three number kinds into an int64, then applies one range check.
// `decode` passes the limits of its target type, so its narrowing cast is lossless: 300 for an
// 8-bit integer fails against 127.
std::int64_t JsonReader::integer(std::int64_t lo, std::int64_t hi, std::string_view name) const {
    const Json& v = *value_;
    std::int64_t out = 0;
    // The library's `is_number_integer` is also true for unsigned values, hence the second test.
    // Its parser stores non-negative literals as unsigned, so a plain 5 takes the next branch.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        out = v.get<std::int64_t>();
    } else if (v.is_number_unsigned()) {
        std::uint64_t u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            fail("Number " + std::to_string(u) + " does not fit in " + std::string(name) + ".");
        out = static_cast<std::int64_t>(u);
    } else if (v.is_number_float()) {
        // A double passes only when whole and in range, which must be settled before the cast, as
        // converting an out-of-range double is undefined. 2.0 gives 2, while 1.5 differs from its
        // truncation and fails.
        double d = v.get<double>();
        // -2^63 is exact in a double; 2^63 is not a valid int64.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 ||
            d >= 9223372036854775808.0) {
            fail("Parsed JSON number <" + formatJsonDouble(d) + "> does not fit in " +
                 std::string(name) + ".");
        }
        out = static_cast<std::int64_t>(d);
    } else {
        typeMismatch(name);
    }
    if (out < lo || out > hi)
        fail("Number " + std::to_string(out) + " does not fit in " + std::string(name) + ".");
    return out;
}

std::uint64_t JsonReader::unsignedInteger(std::uint64_t hi) const {
    const Json& v = *value_;
    std::uint64_t out = 0;
    // Unsigned is tested first because the integer test below would accept it too. The second
    // branch then sees only values stored as signed, where a negative one fails.
    if (v.is_number_unsigned()) {
        out = v.get<std::uint64_t>();
    } else if (v.is_number_integer()) {
        std::int64_t s = v.get<std::int64_t>();
        if (s < 0) fail("Number " + std::to_string(s) + " does not fit in UInt.");
        out = static_cast<std::uint64_t>(s);
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        // The upper bound is 2^64, which a double holds exactly and which is one more than the
        // largest uint64, so it is itself refused.
        if (!std::isfinite(d) || d != std::trunc(d) || d < 0 || d >= 18446744073709551616.0)
            fail("Parsed JSON number <" + formatJsonDouble(d) + "> does not fit in UInt.");
        out = static_cast<std::uint64_t>(d);
    } else {
        typeMismatch("UInt");
    }
    if (out > hi) fail("Number " + std::to_string(out) + " does not fit in UInt.");
    return out;
}

double JsonReader::floating() const {
    // Any number kind is accepted, so 2 reads as 2.0. Integers beyond 2^53 may be rounded to the
    // nearest double.
    if (!value_->is_number()) typeMismatch("Double");
    return value_->get<double>();
}

// Returns a reference into the JSON value itself, valid only while that value lives and is
// unchanged.
const std::string& JsonReader::string() const {
    if (!value_->is_string()) typeMismatch("String");
    return value_->get_ref<const std::string&>();
}

bool JsonReader::boolean() const {
    // Numbers are not converted: 0 and 1 fail here like any other kind.
    if (!value_->is_boolean()) typeMismatch("Bool");
    return value_->get<bool>();
}

}  // namespace platform
