#include "Platform/foundation/Date.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/foundation/IcuI18n.h"

namespace platform {

namespace {

std::vector<UChar> toUChars(std::string_view s) {
    std::vector<UChar> out(s.size() + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, s.data(),
                  static_cast<int32_t>(s.size()), &status);
    if (U_FAILURE(status)) return {0};
    out.resize(static_cast<std::size_t>(length) + 1);
    out[static_cast<std::size_t>(length)] = 0;
    return out;
}

struct CalendarCloser {
    void operator()(UCalendar* c) const { IcuI18n::shared()->calClose(c); }
};

// Days since 1970-01-01 of a Gregorian date (Howard Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse: the Gregorian date of a day count since 1970-01-01.
void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

// The parts of a UTC instant, counted in whole milliseconds since 1970.
DateParts utcParts(long long totalMs) {
    constexpr long long kDayMs = 86'400'000;
    long long days = totalMs / kDayMs;
    long long inDay = totalMs % kDayMs;
    if (inDay < 0) {
        inDay += kDayMs;
        days -= 1;
    }
    long long year = 0;
    unsigned month = 0, day = 0;
    civilFromDays(days, year, month, day);
    DateParts p;
    p.year = static_cast<int>(year);
    p.month = static_cast<int>(month);
    p.day = static_cast<int>(day);
    p.hour = static_cast<int>(inDay / 3'600'000);
    p.minute = static_cast<int>(inDay / 60'000 % 60);
    p.second = static_cast<int>(inDay / 1000 % 60);
    p.millisecond = static_cast<int>(inDay % 1000);
    return p;
}

// The instants the years 0001 to 9999 can name, so that whatever is read writes back.
constexpr double kFirstIsoSecond = -62135596800.0;  // 0001-01-01T00:00:00Z
constexpr double kEndIsoSecond = 253402300800.0;    // 10000-01-01T00:00:00Z

// The zone the system's /etc/localtime link names ("Europe/Paris", as ICU reads it: after the
// zone folder, without "posix/"); empty when it is no such link, or a zone counting leap seconds.
const std::string& dateSystemZoneName() {
    static const std::string name = [] {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink("/etc/localtime", error).string();
        const auto folder = target.rfind("/zoneinfo/");
        if (error || folder == std::string::npos) return std::string();
        std::string id = target.substr(folder + 10);
        if (id.starts_with("posix/")) id.erase(0, 6);
        if (id.empty() || id.starts_with("right/")) return std::string();
        return id;
    }();
    return name;
}

// Whether the C library's local time reckons in `zone`: the zone is the process's own and names
// one of the system's zone files, as ICU's would. A name from TZ is looked up only as a plain
// relative name (no "..", no absolute path) in the zone folder.
bool dateZoneIsLocal(const TimeZone& zone) {
    const std::string& id = zone.identifier;
    if (id.empty() || id != TimeZone::current().identifier) return false;
    const char* tz = std::getenv("TZ");
    if (!tz) return id == dateSystemZoneName();
    // An empty TZ is UTC to the C library but the system's zone here.
    if (!*tz || std::getenv("TZDIR")) return false;
    if (id.front() == '/' || id.find("..") != std::string::npos || id.starts_with("right/"))
        return false;
    static std::mutex mutex;
    static std::string checked;
    static bool found = false;
    std::lock_guard lock(mutex);
    if (id != checked) {
        std::error_code error;
        found = std::filesystem::is_regular_file("/usr/share/zoneinfo/" + id, error);
        checked = id;
    }
    return found;
}

// The parts of an instant in the process's own zone, from the C library and the system's zone
// files: ICU's calendar, its library and data stay unloaded for the program's own dates.
DateParts dateLocalParts(double ms) {
    const double seconds = std::floor(ms / 1000.0);
    const auto clock = static_cast<std::time_t>(seconds);
    ::tzset();  // TZ may have changed; a call with the same zone returns at once
    std::tm local{};
    if (!::localtime_r(&clock, &local)) return {};
    DateParts p;
    p.year = local.tm_year + 1900;
    p.month = local.tm_mon + 1;
    p.day = local.tm_mday;
    p.hour = local.tm_hour;
    p.minute = local.tm_min;
    p.second = local.tm_sec;
    p.millisecond = static_cast<int>(ms - seconds * 1000.0);
    return p;
}

}  // namespace

TimeZone TimeZone::current() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string_view id(tz);
        if (id.front() == ':') id.remove_prefix(1);
        return {std::string(id)};
    }
    if (const std::string& system = dateSystemZoneName(); !system.empty()) return {system};
    const IcuI18n* icu = IcuI18n::shared();
    if (!icu) return utc();
    UChar buf[128];
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = icu->calGetDefaultTimeZone(buf, 128, &status);
    if (U_FAILURE(status) || n <= 0) return utc();
    char out[256];
    int32_t length = 0;
    u_strToUTF8(out, sizeof out, &length, buf, n, &status);
    if (U_FAILURE(status)) return utc();
    return {std::string(out, static_cast<std::size_t>(length))};
}

DateParts dateParts(Date date, const TimeZone& zone) {
    const double ms = std::floor(date.secondsSince1970 * 1000.0);
    if (date.secondsSince1970 >= kFirstIsoSecond && date.secondsSince1970 < kEndIsoSecond) {
        // UTC needs no calendar (opening one costs more than the rest of a ring's open): days
        // and the time of day, reckoned Gregorian all the way back as the calendar is set to.
        if (zone.identifier == TimeZone::utc().identifier)
            return utcParts(static_cast<long long>(ms));
        // Nor does the process's own zone, which the C library reckons the same way.
        if (dateZoneIsLocal(zone)) return dateLocalParts(ms);
    }
    return calendarDateParts(date, zone);
}

DateParts calendarDateParts(Date date, const TimeZone& zone) {
    const IcuI18n* icu = IcuI18n::shared();
    if (!icu) return {};
    const double ms = std::floor(date.secondsSince1970 * 1000.0);
    auto zoneId = toUChars(zone.identifier);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCalendar, CalendarCloser> cal(
        icu->calOpen(zoneId.data(), -1, "en_US_POSIX", UCAL_GREGORIAN, &status));
    if (U_FAILURE(status) || !cal) return {};
    // Gregorian all the way back, as the ISO reader counts.
    icu->calSetGregorianChange(cal.get(), -std::numeric_limits<double>::max(), &status);
    icu->calSetMillis(cal.get(), ms, &status);
    auto field = [&](UCalendarDateFields f) { return icu->calGet(cal.get(), f, &status); };
    DateParts p;
    p.year = field(UCAL_EXTENDED_YEAR);
    p.month = field(UCAL_MONTH) + 1;
    p.day = field(UCAL_DATE);
    p.hour = field(UCAL_HOUR_OF_DAY);
    p.minute = field(UCAL_MINUTE);
    p.second = field(UCAL_SECOND);
    p.millisecond = field(UCAL_MILLISECOND);
    if (U_FAILURE(status)) return {};
    return p;
}

std::string backupStamp(Date date, const TimeZone& zone) {
    DateParts p = dateParts(date, zone);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buf;
}

std::string clockStamp(Date date, const TimeZone& zone) {
    DateParts p = dateParts(date, zone);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", p.hour, p.minute, p.second,
                  p.millisecond);
    return buf;
}

std::string iso8601(Date date, bool fractionalSeconds) {
    // The calendar the reader uses (Gregorian all the way back), so that every date written
    // reads as itself; dates beyond those years are held at the ends.
    const double ms = std::floor(
        std::clamp(date.secondsSince1970, kFirstIsoSecond, kEndIsoSecond - 0.001) * 1000.0);
    const DateParts p = utcParts(static_cast<long long>(ms));
    char buf[48];
    if (fractionalSeconds) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", p.year, p.month,
                      p.day, p.hour, p.minute, p.second, p.millisecond);
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", p.year, p.month, p.day,
                      p.hour, p.minute, p.second);
    }
    return buf;
}

std::optional<Date> parseIso8601(std::string_view s, bool acceptFractionalSeconds) {
    auto digits = [&](std::size_t pos, std::size_t n, int& out) {
        if (pos + n > s.size()) return false;
        out = 0;
        for (std::size_t i = pos; i < pos + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, sec;
    if (!digits(0, 4, y) || s.size() < 20 || s[4] != '-' || !digits(5, 2, mo) || s[7] != '-' ||
        !digits(8, 2, d) || s[10] != 'T' || !digits(11, 2, h) || s[13] != ':' ||
        !digits(14, 2, mi) || s[16] != ':' || !digits(17, 2, sec)) {
        return std::nullopt;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 60) return std::nullopt;
    std::size_t pos = 19;
    double fraction = 0;
    if (pos < s.size() && s[pos] == '.') {
        if (!acceptFractionalSeconds) return std::nullopt;
        ++pos;
        double scale = 0.1;
        std::size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            fraction += (s[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) return std::nullopt;
    }
    int offset = 0;
    if (pos < s.size() && s[pos] == 'Z') {
        ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        int oh, om;
        int sign = s[pos] == '-' ? -1 : 1;
        if (!digits(pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
            !digits(pos + 4, 2, om)) {
            return std::nullopt;
        }
        offset = sign * (oh * 3600 + om * 60);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != s.size()) return std::nullopt;
    double days = static_cast<double>(daysFromCivil(y, static_cast<unsigned>(mo),
                                                    static_cast<unsigned>(d)));
    const double seconds = days * 86400 + h * 3600 + mi * 60 + sec + fraction - offset;
    // An offset can carry the instant past either end: no text of this form names it then.
    if (seconds < kFirstIsoSecond || seconds >= kEndIsoSecond) return std::nullopt;
    return Date{seconds};
}

}  // namespace platform
