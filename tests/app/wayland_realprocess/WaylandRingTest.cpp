// The whole ring on a headless Sway, driven only from outside: a chord Sway binds to the
// program's trigger command opens the ring where the pointer is, over its veil, on layer-shell
// surfaces; Escape closes it; a pill hovered and clicked runs.

#include <gtest/gtest.h>

#include "Platform/foundation/Files.h"
#include "tests/app/wayland_realprocess/WaylandRealProcessFixture.h"

namespace kestramond::realwayland {
namespace {

namespace fs = std::filesystem;

class WaylandRingTest : public WaylandRealProcessFixture {};

TEST_F(WaylandRingTest, TheBoundChordOpensTheRingWhereThePointerIsAndEscapeClosesIt) {
    editConfiguration([](platform::Json&) {});
    auto program = launch("ring");
    ASSERT_TRUE(warmed(*program)) << program->err();
    EXPECT_NE(program->err().find("Kestramond: Desktop: Wayland (display "), std::string::npos)
        << program->err();

    // Before any trigger nothing of the program's shows.
    auto before = sway().screen();
    ASSERT_TRUE(before);
    EXPECT_FALSE(ringShows(*before, kRingAt));

    hand().moveTo(kRingAt, 4);
    ASSERT_TRUE(typeBoundChord()) << sway().log();
    const bool opened = waitForRing();
    if (!opened) {
        if (auto screen = sway().screen()) snapshot(*screen, "ring-failed");
    }
    ASSERT_TRUE(opened) << program->err() << triggerLog() << diagnosticLog();
    auto shown = settledScreen();
    ASSERT_TRUE(shown);
    snapshot(*shown, "ring");
    // Its hub lies under the pointer, and nowhere else on the screen does the ring show.
    EXPECT_GT(brightPixels(*shown, platform::Rect(kRingAt.x - 30, kRingAt.y - 30, 60, 60)), 100);
    EXPECT_FALSE(ringShows(*shown, {1100, 150}));

    ASSERT_TRUE(type({"-k", "Escape"}));
    EXPECT_TRUE(waitForNoRing()) << program->err();
    quit(*program);
}

}  // namespace
}  // namespace kestramond::realwayland
