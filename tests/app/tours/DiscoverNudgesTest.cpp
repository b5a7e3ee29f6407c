// Tour progress and the tour reminders kept in the user defaults: marks stored sorted and once,
// the 25th counted open bringing the swipe tip, one tip a UTC day, practice opens left out, the
// forced tip, the resets and values of the wrong type.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/tours/DiscoverProgress.h"
#include "Kestramond/tours/NudgeCenter.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "ToursFixture.h"

namespace kestramond::testing {
namespace {

using platform::UserDefaults;

class DiscoverNudgesTest : public ToursFixture {
protected:
    void SetUp() override {
        ToursFixture::SetUp();
        token_ = platform::NotificationCenter::default_().addObserver(
            kestramondDiscoverDidChange, [this](const platform::Notification&) { ++changes; });
    }
    void TearDown() override {
        platform::NotificationCenter::default_().removeObserver(token_);
        ToursFixture::TearDown();
    }
    static UserDefaults& defaults() { return UserDefaults::standard(); }
    static std::vector<std::string> tips() {
        std::vector<std::string> out;
        for (const auto& info : FiredToast::shownInfos()) out.push_back(info.text);
        return out;
    }
    void opens(int count) {
        for (int i = 0; i < count; ++i) NudgeCenter::menuOpened(false);
    }
    // The wall clock at hh:mm:ss UTC on 2 March 2026 (the manual clock's first day).
    void utcTime(int hour, int minute, int second) {
        clock().setNow(platform::Date::fromSecondsSince1970(1772409600.0 + hour * 3600 +
                                                             minute * 60 + second));
    }
    int changes = 0;

private:
    platform::NotificationCenter::Token token_{};
};

const std::string kSwipeTip =
    "Tip: hold your key and swipe to a pill in one motion — it fires at once. Tour: Settings › "
    "Discover";

// This test verifies the marks: sorted, stored once and announced once, logged with the count of
// six, an unknown id ignored without a line; the reset removes them and keeps the counters.
TEST_F(DiscoverNudgesTest, MarksAreStoredSortedAndOnce) {
    DiscoverProgress::mark("layers");
    DiscoverProgress::mark("open");
    DiscoverProgress::mark("layers");
    DiscoverProgress::mark("someday");
    EXPECT_EQ(defaults().stringArray(DiscoverProgress::kDoneKey),
              (std::vector<std::string>{"layers", "open"}));
    EXPECT_EQ(DiscoverProgress::done(), (std::set<std::string>{"layers", "open"}));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(logged("[DISCOVER]"), (std::vector<std::string>{"[DISCOVER] done: layers — 1 of 6",
                                                              "[DISCOVER] done: open — 2 of 6"}));
    opens(3);
    DiscoverProgress::reset();
    EXPECT_TRUE(DiscoverProgress::done().empty());
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(NudgeCenter::state().opens, 3) << "the counters stay";
    defaults().set(DiscoverProgress::kDoneKey, std::int64_t{4});
    EXPECT_TRUE(DiscoverProgress::done().empty()) << "a value of another type reads as none";
}

// This test verifies the automatic path over two UTC days: the 25th open stores the day and
// the count at once and shows the swipe tip 0.8 s later; the 26th shows nothing; the first open
// after midnight UTC shows it again, its second showing.
TEST_F(DiscoverNudgesTest, TheTwentyFifthOpenShowsTheSwipeTipOnceAUtcDay) {
    utcTime(23, 50, 0);
    opens(24);
    advance(1);
    EXPECT_TRUE(tips().empty());
    opens(1);
    EXPECT_EQ(defaults().string(NudgeCenter::kDayKey), "2026-03-02");
    EXPECT_EQ(NudgeCenter::shown(), (std::map<std::string, int>{{"swipe", 1}}));
    EXPECT_EQ(logged("[DISCOVER] nudge"),
              (std::vector<std::string>{"[DISCOVER] nudge after 25 opens: swipe (shown 1×)"}));
    advance(0.79);
    EXPECT_TRUE(tips().empty());
    advance(0.02);
    ASSERT_EQ(FiredToast::shownInfos().size(), 1u);
    EXPECT_EQ(FiredToast::shownInfos()[0], (FiredToast::Info{kSwipeTip, 4.5, false}));

    opens(1);  // the 26th, same day
    advance(1);
    EXPECT_EQ(tips().size(), 1u);
    EXPECT_EQ(NudgeCenter::state().opens, 26);

    utcTime(23, 59, 59);
    advance(2);  // past midnight UTC
    opens(1);
    EXPECT_EQ(defaults().string(NudgeCenter::kDayKey), "2026-03-03");
    advance(1);
    EXPECT_EQ(tips(), (std::vector<std::string>{kSwipeTip, kSwipeTip}));
    EXPECT_EQ(NudgeCenter::shown().at("swipe"), 2);
}

// This test verifies what is counted: practice opens are not; opens with reminders off are, and
// switching them on lets the very next open show a tip. The switch is logged and reads on for a
// value that is not a Bool.
TEST_F(DiscoverNudgesTest, PracticeOpensAreNotCountedOffOnesAre) {
    for (int i = 0; i < 30; ++i) NudgeCenter::menuOpened(true);
    EXPECT_FALSE(defaults().integer(NudgeCenter::kOpensKey));
    NudgeCenter::setEnabled(false);
    opens(30);
    advance(1);
    EXPECT_EQ(NudgeCenter::state().opens, 30);
    EXPECT_TRUE(tips().empty());
    EXPECT_FALSE(defaults().string(NudgeCenter::kDayKey));
    NudgeCenter::setEnabled(true);
    opens(1);
    advance(1);
    EXPECT_EQ(tips(), std::vector<std::string>{kSwipeTip});
    EXPECT_EQ(logged("[DISCOVER] reminders"),
              (std::vector<std::string>{"[DISCOVER] reminders off", "[DISCOVER] reminders on"}));
    defaults().set(NudgeCenter::kEnabledKey, std::string("off"));
    EXPECT_TRUE(NudgeCenter::enabled());
}

// This test verifies the forced tip ignores thresholds and the day and changes no counter, skips
// done and given-up tours, and says so when every tip is done or given up; the reset clears the counters
// and the day but keeps the switch and the marks.
TEST_F(DiscoverNudgesTest, TheForcedTipAndTheReset) {
    NudgeCenter::showNextNow();
    defaults().set(NudgeCenter::kShownKey, UserDefaults::Numbers{{"swipe", 3}});
    defaults().set(NudgeCenter::kDayKey, NudgeCenter::today());
    DiscoverProgress::mark("alternates");
    NudgeCenter::showNextNow();
    EXPECT_EQ(tips(),
              (std::vector<std::string>{
                  kSwipeTip,
                  "Tip: a folder pill blooms into more pills — rest on it. Tour: Settings › "
                  "Discover"}));
    EXPECT_EQ(NudgeCenter::shown(), (std::map<std::string, int>{{"swipe", 3}}));
    EXPECT_EQ(logged("[DISCOVER] nudge forced: "),
              (std::vector<std::string>{"[DISCOVER] nudge forced: swipe",
                                        "[DISCOVER] nudge forced: folders"}));
    for (const char* id : {"folders", "arrows", "layers"}) DiscoverProgress::mark(id);
    NudgeCenter::showNextNow();
    EXPECT_EQ(FiredToast::shownInfos().back(),
              (FiredToast::Info{"Every tour is done — nothing to remind you of", 2.5, false}));

    opens(2);
    NudgeCenter::setEnabled(false);
    const int before = changes;
    NudgeCenter::reset();
    EXPECT_EQ(changes, before + 1);
    EXPECT_FALSE(defaults().integer(NudgeCenter::kOpensKey));
    EXPECT_TRUE(NudgeCenter::shown().empty());
    EXPECT_FALSE(NudgeCenter::state().lastShownDay);
    EXPECT_FALSE(NudgeCenter::enabled());
    EXPECT_EQ(DiscoverProgress::done().size(), 4u) << "swipe was given up, not done";
    EXPECT_EQ(logged("[DISCOVER] reminders reset").size(), 1u);

    defaults().set(NudgeCenter::kShownKey, std::string("swipe"));
    EXPECT_TRUE(NudgeCenter::shown().empty()) << "not a dictionary reads as empty";
}

}  // namespace
}  // namespace kestramond::testing
