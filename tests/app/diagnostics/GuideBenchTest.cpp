// The guide bench: its gate, its one panel and place, and the rows that change what it shows.
#include <string>

#include "Kestramond/diagnostics/GuideBench.h"
#include "Kestramond/tours/DiscoverProgress.h"
#include "Kestramond/tours/NudgeCenter.h"
#include "KestramondCore/guides/Discover.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/testing/Probe.h"
#include "tests/app/log/LoggedFixture.h"

namespace kestramond {
namespace {

using platform::testing::tag;
using platform::testing::text;

// Drives the one shared guide bench from outside: through its switch in the user defaults, the
// developer build flag and presses on its rows. A test sets the flag and the switch first and then
// calls showIfDev, which reads both at that moment. After that the bench is examined through its
// panel for place and visibility, and through a probe on its hosted view for texts and tags.
class GuideBenchTest : public testing::LoggedFixture {
protected:
    void switchOn(bool on = true) {
        platform::UserDefaults::standard().set(GuideBench::kDefaultsKey, on);
    }
    GuideBench& bench() { return GuideBench::shared(); }
    // Dereferences the bench's host, so the tests call it only after showIfDev has built the
    // bench.
    platform::testing::Probe probe() { return platform::testing::Probe(*bench().host()); }
    // Takes the total from the tour list, so adding a tour does not break the expected text.
    std::string heading(int done) {
        return "Guides \u00b7 " + std::to_string(done) + " of " +
               std::to_string(Discover::tours().size());
    }
};

TEST_F(GuideBenchTest, OnlyADeveloperBuildWithTheSwitchOnShowsIt) {
    switchOn();
    GuideBench::showIfDev();
    // A refused call builds no panel at all, rather than a hidden one.
    EXPECT_EQ(bench().panel(), nullptr);
    // Now the other half of the gate: the build is right but the switch is off.
    platform::Bundle::main().setDeveloperBuild(true);
    switchOn(false);
    GuideBench::showIfDev();
    EXPECT_EQ(bench().panel(), nullptr);
    EXPECT_TRUE(messagesStartingWith("[GUIDEBENCH]").empty());
}

// This test verifies the one panel: built at the bottom right of the primary screen, brought back
// where the user dragged it, with one "up" line; the switch off leaves a showing bench alone.
TEST_F(GuideBenchTest, ItIsBuiltOnceAndComesBackWhereItWasLeft) {
    platform::Bundle::main().setDeveloperBuild(true);
    switchOn();
    GuideBench::showIfDev();
    const auto panel = bench().panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    const platform::Rect visible = platform::Screen::main()->visibleFrame;
    // The origin lies 210 points left of the visible frame's right edge and 20 above its bottom:
    // with edges at x 1440 and y 0 it would be (1230, 20).
    EXPECT_EQ(panel->frame().origin,
              platform::Point(visible.maxX() - 190 - 20, visible.minY() + 20));
    EXPECT_EQ(panel->frame().size, GuideBench::kSize);
    EXPECT_EQ(panel->level(), GuideBench::kLevel);

    panel->setFrameOrigin({300, 340});
    GuideBench::hide();
    EXPECT_FALSE(panel->isVisible());
    // Hiding leaves the switch on, so the next showIfDev may bring the bench back. The close
    // button, tested below, turns it off.
    EXPECT_TRUE(platform::UserDefaults::standard().boolean(GuideBench::kDefaultsKey).value_or(false));
    GuideBench::showIfDev();
    // The same panel object returns, which is why the dragged origin survives.
    EXPECT_EQ(bench().panel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->frame().origin, platform::Point(300, 340));
    switchOn(false);
    GuideBench::showIfDev();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(messagesStartingWith("[GUIDEBENCH]"), std::vector<std::string>{"[GUIDEBENCH] up"});
}

// This test verifies the rows that rebuild the bench at once, and the close button.
TEST_F(GuideBenchTest, RowsChangeWhatTheBenchShows) {
    platform::Bundle::main().setDeveloperBuild(true);
    // Marked before the bench is built, so its first content already shows the state with no tour
    // left.
    for (const auto& tour : Discover::tours()) DiscoverProgress::mark(tour.id);
    switchOn();
    GuideBench::showIfDev();
    auto p = probe();
    EXPECT_TRUE(p.exists(text(heading(static_cast<int>(Discover::tours().size())))));
    EXPECT_TRUE(p.exists(tag("Next tour: all done")));
    // With no tour left the press must leave the bench usable, as the steps below go on with the
    // same rows.
    p.find(tag("Next tour: all done")).press();

    // Read first, so the test holds for either starting value of the setting.
    const bool reminders = NudgeCenter::enabled();
    p.find(tag(reminders ? "Reminders: on" : "Reminders: off")).press();
    EXPECT_EQ(NudgeCenter::enabled(), !reminders);
    EXPECT_TRUE(p.exists(tag(reminders ? "Reminders: off" : "Reminders: on")));

    // Clearing the progress makes the first tour in the list the next one again.
    p.find(tag("Reset tours")).press();
    EXPECT_TRUE(p.exists(text(heading(0))));
    EXPECT_TRUE(p.exists(tag("Next tour: " + Discover::tours().front().title)));

    // The tag holds the current count, so after the press the row is found only under its new tag.
    p.find(tag("Opens: 0 \u2192 set 39")).press();
    EXPECT_TRUE(p.exists(tag("Opens: 39 \u2192 set 39")));
    platform::testing::snapshotPng(*bench().host(), "guide-bench", 2, "diagnostics");

    p.find(tag("close")).press();
    EXPECT_FALSE(bench().panel()->isVisible());
    // Compares an optional with false, so a missing value would fail too: closing must store the
    // choice.
    EXPECT_EQ(platform::UserDefaults::standard().boolean(GuideBench::kDefaultsKey), false);
}

}  // namespace
}  // namespace kestramond
