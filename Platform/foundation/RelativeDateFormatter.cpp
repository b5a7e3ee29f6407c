/*
 * Words the distance between two dates as a count of the largest unit that fits into it at least
 * once. The constructor tries to open ICU's formatter for the locale and leaves the object without
 * one on failure. `localizedString` picks unit and count by itself, asks ICU for the wording, and
 * builds a plain English text if there is no formatter or one of its calls fails, so a caller gets
 * a text either way.
 */
#include "Platform/foundation/RelativeDateFormatter.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/foundation/IcuI18n.h"

namespace platform {

// Both pointers are set together or stay null, so a non-null `format` also vouches for `icu`.
struct RelativeDateFormatter::Impl {
    const IcuI18n* icu = nullptr;
    URelativeDateTimeFormatter* format = nullptr;
};

RelativeDateFormatter::RelativeDateFormatter(const std::string& locale)
    : impl_(std::make_unique<Impl>()) {
    const IcuI18n* icu = IcuI18n::shared();
    if (!icu) return;
    UErrorCode status = U_ZERO_ERROR;
    URelativeDateTimeFormatter* made = icu->relOpen(locale.c_str(), nullptr, UDAT_STYLE_SHORT,
                                                    UDISPCTX_CAPITALIZATION_NONE, &status);
    if (U_FAILURE(status)) {
        if (made) icu->relClose(made);
        return;
    }
    impl_->icu = icu;
    impl_->format = made;
}

RelativeDateFormatter::~RelativeDateFormatter() {
    if (impl_->format) impl_->icu->relClose(impl_->format);
}

const RelativeDateFormatter& RelativeDateFormatter::abbreviated() {
    static const RelativeDateFormatter* shared = new RelativeDateFormatter;
    return *shared;
}

std::string RelativeDateFormatter::localizedString(Date date, Date reference) const {
    const double seconds = reference.since(date);
    const double span = std::fabs(seconds);
    struct Unit {
        double length;
        URelativeDateTimeUnit unit;
        const char* fallback;
    };
    // Longest first, because the loop takes the first unit that fits. Months count as 30 days and
    // years as 365: 10 days give floor(10 / 7) = 1 week, 45 days 1 month.
    static constexpr Unit kUnits[] = {
        {365 * 86400.0, UDAT_REL_UNIT_YEAR, "yr."}, {30 * 86400.0, UDAT_REL_UNIT_MONTH, "mo."},
        {7 * 86400.0, UDAT_REL_UNIT_WEEK, "wk."},   {86400.0, UDAT_REL_UNIT_DAY, "days"},
        {3600.0, UDAT_REL_UNIT_HOUR, "hr."},        {60.0, UDAT_REL_UNIT_MINUTE, "min."},
        {1.0, UDAT_REL_UNIT_SECOND, "sec."},
    };
    // Spans under one second fit no unit and keep seconds, with a count of 0.
    const Unit* chosen = &kUnits[std::size(kUnits) - 1];
    for (const Unit& u : kUnits)
        if (span >= u.length) {
            chosen = &u;
            break;
        }
    // Any finite text will do for dates too far apart to matter.
    const double count = std::isfinite(span) ? std::min(std::floor(span / chosen->length), 1e12) : 0;
    // Equal dates are not past, so they read as "in" zero seconds.
    const bool past = seconds > 0;
    if (impl_->format) {
        // The numeric form reads the direction from the sign, a past zero's too ("0 sec. ago").
        const double offset = past ? -count : count;
        const IcuI18n& icu = *impl_->icu;
        UErrorCode status = U_ZERO_ERROR;
        // This call only measures: without a buffer ICU reports an overflow and returns the length
        // needed. The status must be reset before the second call, which would otherwise do
        // nothing.
        const int32_t needed =
            icu.relFormatNumeric(impl_->format, offset, chosen->unit, nullptr, 0, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status)) {
            std::vector<UChar> text(static_cast<std::size_t>(needed) + 1);
            status = U_ZERO_ERROR;
            icu.relFormatNumeric(impl_->format, offset, chosen->unit, text.data(), needed + 1,
                                 &status);
            // A UTF-16 unit needs at most three bytes in UTF-8, so this always holds the text.
            std::string out(static_cast<std::size_t>(needed) * 3, '\0');
            int32_t length = 0;
            if (U_SUCCESS(status))
                u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                            needed, &status);
            if (U_SUCCESS(status)) {
                out.resize(static_cast<std::size_t>(length));
                return out;
            }
        }
    }
    // The cap of 1e12 on the count keeps this cast in range.
    const std::string amount = std::to_string(static_cast<long long>(count)) + " " + chosen->fallback;
    return past ? amount + " ago" : "in " + amount;
}

}  // namespace platform
