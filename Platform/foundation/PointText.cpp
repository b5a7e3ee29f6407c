/*
 * Writes a point as text and reads it back. Reading finds the opening brace, scans a number, finds
 * the next comma and scans a second number, and a step that fails yields a default point. The
 * position is passed along by reference, so each search starts where the last number ended.
 */
#include "Platform/foundation/PointText.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace platform {

namespace {

std::string pointTextNumber(double value) {
    if (!std::isfinite(value)) return "0";
    if (value == 0) value = 0;  // no "-0"
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The next number at or after `at`, skipping anything that cannot start one.
std::optional<double> pointTextScan(std::string_view text, std::size_t& at) {
    while (at < text.size()) {
        const char c = text[at];
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            double value = 0;
            // from_chars does not accept a leading plus, so it is stepped over: "+5" reads as 5.
            const char* begin = text.data() + at + (c == '+' ? 1 : 0);
            auto result = std::from_chars(begin, text.data() + text.size(), value);
            if (result.ec == std::errc()) {
                at = static_cast<std::size_t>(result.ptr - text.data());
                // from_chars also parses "-inf" and "-nan", which are turned away here.
                return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
            }
        }
        // Also reached when a sign or dot starts no number: "-x7" moves on and gives 7.
        ++at;
    }
    return std::nullopt;
}

}  // namespace

std::string stringFromPoint(Point point) {
    return "{" + pointTextNumber(point.x) + ", " + pointTextNumber(point.y) + "}";
}

Point pointFromString(std::string_view text) {
    std::size_t open = text.find('{');
    if (open == std::string_view::npos) return {};
    std::size_t at = open + 1;
    auto x = pointTextScan(text, at);
    if (!x) return {};
    std::size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) return {};
    at = comma + 1;
    auto y = pointTextScan(text, at);
    if (!y) return {};
    return {*x, *y};
}

}  // namespace platform
