#include "Platform/foundation/RelativeDateFormatter.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

namespace platform {

struct RelativeDateFormatter::Impl {
    std::unique_ptr<icu::RelativeDateTimeFormatter> icu;
};

RelativeDateFormatter::RelativeDateFormatter(const std::string& locale)
    : impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::RelativeDateTimeFormatter>(
        icu::Locale(locale.c_str()), nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE,
        status);
    if (U_SUCCESS(status)) impl_->icu = std::move(made);
}

RelativeDateFormatter::~RelativeDateFormatter() = default;

const RelativeDateFormatter& RelativeDateFormatter::abbreviated() {
    static const RelativeDateFormatter* shared = new RelativeDateFormatter;
    return *shared;
}

std::string RelativeDateFormatter::localizedString(Date date, Date reference) const {
    const double seconds = reference.since(date);
    const double span = std::fabs(seconds);
    struct Unit {
        double length;
        UDateRelativeUnit unit;
        const char* fallback;
    };
    static constexpr Unit kUnits[] = {
        {365 * 86400.0, UDAT_RELATIVE_YEARS, "yr."}, {30 * 86400.0, UDAT_RELATIVE_MONTHS, "mo."},
        {7 * 86400.0, UDAT_RELATIVE_WEEKS, "wk."},   {86400.0, UDAT_RELATIVE_DAYS, "days"},
        {3600.0, UDAT_RELATIVE_HOURS, "hr."},        {60.0, UDAT_RELATIVE_MINUTES, "min."},
        {1.0, UDAT_RELATIVE_SECONDS, "sec."},
    };
    const Unit* chosen = &kUnits[std::size(kUnits) - 1];
    for (const Unit& u : kUnits)
        if (span >= u.length) {
            chosen = &u;
            break;
        }
    // Any finite text will do for dates too far apart to matter.
    const double count = std::isfinite(span) ? std::min(std::floor(span / chosen->length), 1e12) : 0;
    const bool past = seconds > 0;
    if (impl_->icu) {
        icu::UnicodeString text;
        UErrorCode status = U_ZERO_ERROR;
        impl_->icu->format(count, past ? UDAT_DIRECTION_LAST : UDAT_DIRECTION_NEXT, chosen->unit,
                           text, status);
        if (U_SUCCESS(status)) {
            std::string out;
            text.toUTF8String(out);
            return out;
        }
    }
    const std::string amount = std::to_string(static_cast<long long>(count)) + " " + chosen->fallback;
    return past ? amount + " ago" : "in " + amount;
}

}  // namespace platform
