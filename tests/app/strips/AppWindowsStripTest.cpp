#include "Kestramond/strips/AppWindowsStrip.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "KestramondCore/model/LayerIDs.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Rect;
using Orientation = FolderStrip::Orientation;

// This test verifies the strip's pill ids: name-based from the app and the window, so a rebuild
// gives the same ids, and distinct between the strip, its launch pill, its "More…" pill, its
// windows and another app.
TEST(AppWindowsStripTest, IdsAreStableAndDistinct) {
    const std::string app = "com.example.Notes";
    EXPECT_EQ(AppWindowsStrip::stripID(app), LayerIDs::deterministic("windowStrip:" + app, 0));
    EXPECT_EQ(AppWindowsStrip::petalID(app, 41), LayerIDs::deterministic("windowStrip:" + app, 42));
    EXPECT_EQ(AppWindowsStrip::launchID(app),
              LayerIDs::deterministic("windowStrip:" + app + ":launch", 0));
    EXPECT_EQ(AppWindowsStrip::petalID(app, 7), AppWindowsStrip::petalID(app, 7));
    const std::set<platform::Uuid> ids{AppWindowsStrip::stripID(app),
                                       AppWindowsStrip::launchID(app),
                                       AppWindowsStrip::petalID(app, 0),
                                       AppWindowsStrip::petalID(app, 1),
                                       AppWindowsStrip::petalID(app, 4000),
                                       AppWindowsStrip::stripID("com.example.Mail"),
                                       AppWindowsStrip::petalID("com.example.Mail", 1)};
    EXPECT_EQ(ids.size(), 7u);
}

// This test verifies that windows keep their places: gone ones leave, new ones join the end in
// the census's order, and nothing comes twice.
TEST(AppWindowsStripTest, OrderKeepsPlaces) {
    using Ids = std::vector<std::uint32_t>;
    struct Case {
        const char* name;
        Ids previous, current, expected;
    } cases[] = {
        {"first read", {}, {3, 1, 2}, {3, 1, 2}},
        {"C closed, D opened", {1, 2, 3}, {4, 2, 1}, {1, 2, 4}},
        {"A closed", {1, 2, 4}, {4, 2}, {2, 4}},
        {"census reorders, places stay", {1, 2, 3}, {3, 2, 1}, {1, 2, 3}},
        {"all gone", {1, 2}, {}, {}},
        {"a repeated id", {1, 1}, {2, 1, 2}, {1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppWindowsStrip::order(c.previous, c.current), c.expected) << c.name;
}

// This test verifies where a strip card grows and starts: a column's card toward the screen's
// middle, a row's below it while the room holds the reach and above it otherwise, starting half
// a pill and 6 points beyond the capsule, level with the pill.
TEST(AppWindowsStripTest, CardGrowsAwayFromTheStrip) {
    EXPECT_DOUBLE_EQ(AppWindowsStrip::cardReach(176.5, 40), 176.5 + 40 + 6 + 36 + 8);
    const Rect visible{0, 0, 1512, 957};
    const double reach = AppWindowsStrip::cardReach(176.5, 40);  // 266.5
    struct Case {
        const char* name;
        Orientation orientation;
        Rect capsule;
        Point spoke, start;
    } cases[] = {
        {"column on the left", Orientation::verticalLeft, {10, 300, 60, 400}, {1, 0}, {96, 500}},
        {"column on the right",
         Orientation::verticalRight,
         {1440, 300, 60, 400},
         {-1, 0},
         {1414, 500}},
        {"row with room below",
         Orientation::horizontal,
         {400, 266.5, 600, 60},
         {0, -1},
         {700, 240.5}},
        {"row just short of room",
         Orientation::horizontal,
         {400, 266.4, 600, 60},
         {0, 1},
         {700, 352.4}},
    };
    for (const Case& c : cases) {
        const Point spoke = AppWindowsStrip::cardSpoke(c.orientation, c.capsule, visible, reach);
        EXPECT_EQ(spoke, c.spoke) << c.name;
        const Point pill = c.orientation == Orientation::horizontal ? Point{700, c.capsule.midY()}
                                                                    : Point{c.capsule.midX(), 500};
        const Point start = AppWindowsStrip::cardStart(pill, c.capsule, 40, spoke);
        EXPECT_NEAR(start.x, c.start.x, 1e-9) << c.name;
        EXPECT_NEAR(start.y, c.start.y, 1e-9) << c.name;
    }
}

// This test verifies when a restored strip shows (all read and no icon pending, or after 1.5 s)
// and that the launch pill shows only for an app without windows.
TEST(AppWindowsStripTest, RestoreWaitAndLaunchPill) {
    EXPECT_TRUE(AppWindowsStrip::showsAfterRestore(true, true, 0, 0));
    EXPECT_FALSE(AppWindowsStrip::showsAfterRestore(true, true, 1, 1.49));
    EXPECT_TRUE(AppWindowsStrip::showsAfterRestore(true, true, 1, 1.5));
    EXPECT_FALSE(AppWindowsStrip::showsAfterRestore(true, false, 0, 1));
    EXPECT_TRUE(AppWindowsStrip::showsLaunchPill(0));
    EXPECT_FALSE(AppWindowsStrip::showsLaunchPill(1));
    // Strip pill 28, a card 180 high: it starts 20 points right of a left column.
    EXPECT_DOUBLE_EQ(AppWindowsStrip::cardReach(180, 28), 247.2);
    const Rect capsule{10, 300, 42, 200};
    EXPECT_EQ(AppWindowsStrip::cardStart({31, 400}, capsule, 28, {1, 0}), Point(72, 400));
    // A row 100 points above the screen bottom: reach 100 grows down, 101 up.
    const Rect row{400, 100, 300, 42};
    EXPECT_EQ(AppWindowsStrip::cardSpoke(Orientation::horizontal, row, {0, 0, 1512, 957}, 100),
              Point(0, -1));
    EXPECT_EQ(AppWindowsStrip::cardSpoke(Orientation::horizontal, row, {0, 0, 1512, 957}, 101),
              Point(0, 1));
}

}  // namespace
}  // namespace kestramond
