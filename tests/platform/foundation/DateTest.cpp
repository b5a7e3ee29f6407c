#include "Platform/foundation/Date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using platform::Date;
using platform::TimeZone;

// 2026-12-16 20:13:50.250 UTC
constexpr Date kInstant{1797452030.25};

TEST(Date, StampsAtFixedInstantsAndZones) {
    struct Case {
        const char* zone;
        const char* backup;
        const char* clock;
    };
    const Case cases[] = {
        {"UTC", "20261216-201350", "20:13:50.250"},
        {"Europe/Paris", "20261216-211350", "21:13:50.250"},
        {"America/Los_Angeles", "20261216-121350", "12:13:50.250"},
        {"Asia/Kolkata", "20261217-014350", "01:43:50.250"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::backupStamp(kInstant, TimeZone{c.zone}), c.backup) << c.zone;
        EXPECT_EQ(platform::clockStamp(kInstant, TimeZone{c.zone}), c.clock) << c.zone;
    }
    // Summer time: the same wall clock offset moves.
    Date july{1783800000};  // 2026-07-11 20:00:00 UTC
    EXPECT_EQ(platform::backupStamp(july, TimeZone{"Europe/Paris"}), "20260711-220000");
}

// UTC is reckoned without a calendar; it gives what the calendar gives for the same zone under
// another name, before 1970, on a leap day and at the ends of the years named.
TEST(Date, UtcPartsEqualTheCalendarsOwn) {
    for (double seconds : {0.0, -0.001, -86400.5, 1709251199.5, 1797452030.25, -62135596800.0,
                           253402300799.999, 951782400.0, -2208988800.0}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(platform::dateParts(Date{seconds}, TimeZone::utc()),
                  platform::dateParts(Date{seconds}, TimeZone{"Etc/GMT"}));
    }
    EXPECT_EQ(platform::dateParts(Date{1709251199.5}, TimeZone::utc()),
              (platform::DateParts{2024, 2, 29, 23, 59, 59, 500}));
    EXPECT_EQ(platform::dateParts(Date{-86400.5}, TimeZone::utc()),
              (platform::DateParts{1969, 12, 30, 23, 59, 59, 500}));
}

// The process's own zone is reckoned by the C library from the system's zone files; it gives what
// ICU's calendar gives for that zone: across summer time's changes both ways, at half- and
// quarter-hour offsets, before 1970, a millisecond before a change and far ahead.
TEST(Date, OwnZonePartsEqualTheCalendarsOwn) {
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    const char* zones[] = {"America/New_York", "Europe/Paris",        "Asia/Kathmandu",
                           "Australia/Lord_Howe", "America/St_Johns", "Pacific/Chatham"};
    const double instants[] = {1772953199.999, 1772953200.0,  1793512799.5, 1793512800.0,
                               1774745999.0,   1774746000.0,  -86400.5,     -631152000.0,
                               1797452030.25,  4102444800.0,  0.0};
    for (const char* zone : zones) {
        ASSERT_EQ(::setenv("TZ", zone, 1), 0);
        ASSERT_EQ(TimeZone::current().identifier, zone);
        for (double seconds : instants) {
            SCOPED_TRACE(std::string(zone) + " at " + std::to_string(seconds));
            EXPECT_EQ(platform::dateParts(Date{seconds}, TimeZone::current()),
                      platform::calendarDateParts(Date{seconds}, TimeZone{zone}));
        }
    }
    if (before)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(Date, Iso8601RoundTrips) {
    EXPECT_EQ(platform::iso8601(kInstant), "2026-12-16T20:13:50Z");
    EXPECT_EQ(platform::iso8601(kInstant, true), "2026-12-16T20:13:50.250Z");
    EXPECT_EQ(platform::parseIso8601("2026-12-16T20:13:50.250Z"), kInstant);
    EXPECT_EQ(platform::parseIso8601("2026-12-16T21:13:50.25+01:00"), kInstant);
    EXPECT_EQ(platform::parseIso8601("1970-01-01T00:00:00Z"), Date{0});
    for (const char* bad : {"", "2026-12-16", "2026-12-16T20:13:50", "2026-13-16T20:13:50Z",
                            "2026-12-16T20:13:50Zjunk", "2026-12-16 20:13:50Z"})
        EXPECT_FALSE(platform::parseIso8601(bad)) << bad;
    // Whole seconds only, when asked; offsets still read.
    EXPECT_FALSE(platform::parseIso8601("2026-12-16T20:13:50.250Z", false));
    EXPECT_EQ(platform::parseIso8601("2026-12-16T21:13:50+01:00", false), kInstant.adding(-0.25));
}

TEST(Date, Iso8601ReadsBackEveryDateItWrites) {
    // Before the Gregorian reform and at both ends of four-digit years, the writer and the reader
    // agree on one calendar.
    for (const char* text : {"1013-03-01T09:00:00Z", "1582-10-10T00:00:00Z", "0001-01-01T00:00:00Z",
                             "0004-02-29T12:00:00Z", "1969-12-31T23:59:59Z", "9999-12-31T23:59:59Z"}) {
        const auto date = platform::parseIso8601(text);
        ASSERT_TRUE(date) << text;
        EXPECT_EQ(platform::iso8601(*date), text);
    }
    EXPECT_EQ(platform::backupStamp(*platform::parseIso8601("1013-03-01T09:00:00Z"), TimeZone::utc()),
              "10130301-090000");
    EXPECT_EQ(platform::iso8601(Date{-0.5}, true), "1969-12-31T23:59:59.500Z");
    // An offset that carries the instant past either end reads as nothing.
    EXPECT_FALSE(platform::parseIso8601("9999-12-31T23:59:59-01:00"));
    EXPECT_FALSE(platform::parseIso8601("0001-01-01T00:00:00+01:00"));
    EXPECT_FALSE(platform::parseIso8601("0000-06-01T00:00:00Z"));
}

TEST(Date, ReferenceSecondsCountFrom2001) {
    EXPECT_EQ(Date::fromReferenceSeconds(0).secondsSince1970, 978307200.0);
    EXPECT_EQ(platform::iso8601(Date::fromReferenceSeconds(0)), "2001-01-01T00:00:00Z");
    EXPECT_EQ(kInstant.referenceSeconds(), 1797452030.25 - 978307200.0);
}

}  // namespace
