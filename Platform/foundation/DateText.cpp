/*
 * Formats an instant as localized text through ICU's C date formatter. The two public functions
 * differ only in the time style they pass on, and any failure yields an empty string.
 */
#include "Platform/foundation/DateText.h"

#include <unicode/ustring.h>

#include <memory>
#include <vector>

#include "Platform/foundation/IcuI18n.h"

namespace platform {

namespace {

std::string dateTextWith(UDateFormatStyle dateStyle, UDateFormatStyle timeStyle, Date date,
                         const std::string& locale) {
    const IcuI18n* icu = IcuI18n::shared();
    if (!icu) return {};
    UErrorCode status = U_ZERO_ERROR;
    // The C interface's styles come time first.
    UDateFormat* made =
        icu->datOpen(timeStyle, dateStyle, locale.c_str(), nullptr, -1, nullptr, -1, &status);
    if (U_FAILURE(status) || !made) return {};
    // The deleter is ICU's own close function, so each return below releases the formatter.
    const std::unique_ptr<UDateFormat, decltype(icu->datClose)> format(made, icu->datClose);
    const UDate when = date.secondsSince1970 * 1000.0;
    // With no buffer, ICU only measures the text and reports an overflow, which is the expected
    // answer here.
    const int32_t needed = icu->datFormat(format.get(), when, nullptr, 0, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
    std::vector<UChar> text(static_cast<std::size_t>(needed) + 1);
    // ICU calls do nothing when handed a failing status, so the overflow must be cleared first.
    status = U_ZERO_ERROR;
    icu->datFormat(format.get(), when, text.data(), needed + 1, nullptr, &status);
    if (U_FAILURE(status)) return {};
    int32_t length = 0;
    // Measured again because lengths differ between encodings: "é" is one UTF-16 unit but two
    // UTF-8 bytes.
    u_strToUTF8(nullptr, 0, &length, text.data(), needed, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), length, nullptr, text.data(), needed, &status);
    // The buffer has no room for a terminator, which ICU reports as a warning; the string keeps
    // its own.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return {};
    return out;
}

}  // namespace

std::string mediumDateShortTime(Date date, const std::string& locale) {
    return dateTextWith(UDAT_MEDIUM, UDAT_SHORT, date, locale);
}

std::string abbreviatedDate(Date date, const std::string& locale) {
    return dateTextWith(UDAT_MEDIUM, UDAT_NONE, date, locale);
}

}  // namespace platform
