#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An instant: seconds since 1970-01-01 00:00:00 UTC. Time intervals are plain double seconds.
struct Date {
    double secondsSince1970 = 0;

    // Records that store dates as seconds since 2001-01-01 00:00:00 UTC use this offset.
    static constexpr double kReferenceOffset = 978307200.0;

    static constexpr Date fromSecondsSince1970(double s) { return Date{s}; }
    // The earliest date the system represents (0001-01-01), for a date nobody knows.
    static constexpr Date distantPast() { return Date{-62135769600.0}; }
    static constexpr Date fromReferenceSeconds(double s) { return Date{s + kReferenceOffset}; }
    constexpr double referenceSeconds() const { return secondsSince1970 - kReferenceOffset; }

    constexpr Date adding(double seconds) const { return Date{secondsSince1970 + seconds}; }
    constexpr double since(Date other) const { return secondsSince1970 - other.secondsSince1970; }

    constexpr auto operator<=>(const Date&) const = default;
};

// A time zone by its identifier ("UTC", "Europe/Paris", "America/Los_Angeles").
struct TimeZone {
    std::string identifier;

    static TimeZone utc() { return {"UTC"}; }
    // The zone of this machine (TZ, else the system setting).
    static TimeZone current();

    bool operator==(const TimeZone&) const = default;
};

// Calendar fields of an instant in a zone (Gregorian calendar).
struct DateParts {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    bool operator==(const DateParts&) const = default;
};

DateParts dateParts(Date date, const TimeZone& zone);
// The same through ICU's calendar whatever the zone: `dateParts` reckons UTC and the process's own
// zone without it. `DateParts{}` when ICU does not know the zone or cannot be loaded.
DateParts calendarDateParts(Date date, const TimeZone& zone);

// "yyyyMMdd-HHmmss", the stamp of backup file names.
std::string backupStamp(Date date, const TimeZone& zone);
// "HH:mm:ss.SSS", the log's line stamp.
std::string clockStamp(Date date, const TimeZone& zone);
// ISO 8601 in UTC: "2026-12-16T20:13:50Z", with ".123" before the Z when asked.
std::string iso8601(Date date, bool fractionalSeconds = false);
// Reads the ISO 8601 forms written above, and offsets such as "+01:00"; with
// `acceptFractionalSeconds` false, a time with fractional seconds does not read.
std::optional<Date> parseIso8601(std::string_view text, bool acceptFractionalSeconds = true);

}  // namespace platform
