#include "Platform/foundation/DateText.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace platform {

namespace {

std::string dateTextWith(icu::DateFormat* made, Date date) {
    std::unique_ptr<icu::DateFormat> format(made);
    if (!format) return {};
    icu::UnicodeString text;
    format->format(date.secondsSince1970 * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string mediumDateShortTime(Date date, const std::string& locale) {
    return dateTextWith(icu::DateFormat::createDateTimeInstance(
                            icu::DateFormat::kMedium, icu::DateFormat::kShort,
                            icu::Locale(locale.c_str())),
                        date);
}

std::string abbreviatedDate(Date date, const std::string& locale) {
    return dateTextWith(
        icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icu::Locale(locale.c_str())),
        date);
}

}  // namespace platform
