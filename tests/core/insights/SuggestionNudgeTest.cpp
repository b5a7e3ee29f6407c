// The reminders' gate, texts and remembered keys.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "KestramondCore/insights/SuggestionNudge.h"

namespace kestramond {
namespace {

// This test verifies each test of the gate, in its order: the first failing one answers.
TEST(SuggestionNudgeTest, TheGateRefusesUntilEveryRationHolds) {
    // The clock is passed in, so the spacing rows can be placed exactly: now - 59 is 9941 and
    // still too recent, now - 60 is 9940 and allowed.
    const double now = 10'000;
    // The state holds the keys already mentioned, the time of the last reminder and the day's
    // count. With nullopt as the time, spacing cannot refuse.
    SuggestionNudge::State seen{{"app|x"}, std::nullopt, 0};
    // The defaults describe a reminder that shows, so the first row needs just a name and each
    // refusing row spoils one condition. The defaults also sit on an edge: 30 s since launch is
    // enough, 29.9 is not. A count of 7 still shows and 8 refuses. NaN must refuse, though a check
    // written as sinceLaunch < 30 would let it through, since comparisons with NaN are false.
    struct Case {
        const char* name;
        std::string key = "app|y";
        bool pill = false, menu = false, enabled = true;
        SuggestionNudge::State state{};
        double sinceLaunch = 30;
        bool shows = true;
    } cases[] = {
        {"everything holds"},
        {"switched off", "app|y", false, false, false, {}, 30, false},
        {"ring open", "app|y", false, true, true, {}, 30, false},
        {"already a pill", "app|y", true, false, true, {}, 30, false},
        {"empty key", "", false, false, true, {}, 30, false},
        {"launch quiet", "app|y", false, false, true, {}, 29.9, false},
        {"not a number", "app|y", false, false, true, {}, std::nan(""), false},
        {"mentioned before", "app|x", false, false, true, seen, 30, false},
        {"seventh of the day", "app|y", false, false, true, {{}, std::nullopt, 7}, 30, true},
        {"daily cap", "app|y", false, false, true, {{}, std::nullopt, 8}, 30, false},
        {"59 s after the last", "app|y", false, false, true, {{}, now - 59, 0}, 30, false},
        {"60 s after the last", "app|y", false, false, true, {{}, now - 60, 0}, 30, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SuggestionNudge::shows(c.key, c.pill, c.menu, c.enabled, c.state, now,
                                         c.sinceLaunch),
                  c.shows)
            << c.name;
}

TEST(SuggestionNudgeTest, TextsAndRememberedKeys) {
    using Kind = SuggestionNudge::Kind;
    // The shared ending keeps the four texts alike. Links and files get a general wording that
    // leaves out the name passed in, while apps and shortcuts start with it.
    const char* tail = " can be a pill — right-click the center hub";
    EXPECT_EQ(SuggestionNudge::text(Kind::link, "Docs"), std::string("This link") + tail);
    EXPECT_EQ(SuggestionNudge::text(Kind::file, "a.txt"), std::string("This file") + tail);
    EXPECT_EQ(SuggestionNudge::text(Kind::app, "Notes"), std::string("Notes") + tail);
    EXPECT_EQ(SuggestionNudge::text(Kind::shortcut, "⇧⌘K in Notes"),
              std::string("⇧⌘K in Notes") + tail);

    // Links and paths are remembered by digest only; one link always gives one key.
    const std::string link = SuggestionNudge::storedKey("link|https://example.com/?token=secret");
    // The kind stays readable before the digest, so a link key and a file key cannot be mixed up.
    EXPECT_TRUE(link.starts_with("link|sha1:"));
    EXPECT_EQ(link.find("secret"), std::string::npos);
    EXPECT_EQ(link, SuggestionNudge::storedKey("link|https://example.com/?token=secret"));
    // The query is part of what is digested, so the same address without it counts as another
    // link.
    EXPECT_NE(link, SuggestionNudge::storedKey("link|https://example.com/"));
    EXPECT_TRUE(SuggestionNudge::storedKey("file|/Users/me/a.txt").starts_with("file|sha1:"));
    // App and shortcut keys are stored unchanged.
    EXPECT_EQ(SuggestionNudge::storedKey("app|com.example.a"), "app|com.example.a");
    EXPECT_EQ(SuggestionNudge::storedKey("shortcut|com.example.a|cmd+k"),
              "shortcut|com.example.a|cmd+k");
}

}  // namespace
}  // namespace kestramond
