/*
 * Checks values read afresh from the desktop and the user's settings: the spring used for motion,
 * the primary screen and the screen under the pointer. A simulated desktop supplies the screens,
 * the pointer and the reduce-motion option, so each case sets what it needs and then asks. Screen
 * coordinates have y growing upward, so a display below the primary has a negative origin.
 */
#include <gtest/gtest.h>

#include "Kestramond/view/Motion.h"
#include "Kestramond/windows/Screens.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::ui::Animation;

class MotionTest : public platform::testing::PlatformFixture {};

// This test verifies the motion spring against the reduce-motion option and the user's spring
// settings, read afresh at every call.
TEST_F(MotionTest, TheMotionSpringFollowsPreferences) {
    struct Case {
        const char* name;
        bool reduceMotion;
        // An empty value leaves the key unset, which is a case of its own next to a stored 0.
        std::optional<double> response, damping;
        std::optional<bool> uniform;
        Animation expected;
    } cases[] = {
        {"the call site's spring", false, {}, {}, {}, Animation::spring(0.25, 0.6)},
        {"user values unused without uniform", false, 0.5, 0.9, false,
         Animation::spring(0.25, 0.6)},
        {"uniform replaces both", false, 0.5, 0.9, true, Animation::spring(0.5, 0.9)},
        {"zero reads the default", false, 0.0, 0.0, true, Animation::spring(0.3, 0.62)},
        {"negative reads the default", false, -1.0, -2.0, true, Animation::spring(0.3, 0.62)},
        {"missing reads the default", false, {}, {}, true, Animation::spring(0.3, 0.62)},
        {"reduce motion wins", true, 0.5, 0.9, true, Animation::easeOut(0.12)},
    };
    auto& defaults = platform::UserDefaults::standard();
    for (const auto& c : cases) {
        desktop().reduceMotion = c.reduceMotion;
        // Settings from an earlier row would otherwise carry over, for instance a stored response
        // into the row where it is missing.
        for (const char* key : {"springResponse", "springDamping", "uniformSprings"})
            defaults.remove(key);
        if (c.response) defaults.set("springResponse", *c.response);
        if (c.damping) defaults.set("springDamping", *c.damping);
        if (c.uniform) defaults.set("uniformSprings", *c.uniform);
        const Animation got = Motion::spring(0.25, 0.6);
        EXPECT_EQ(got, c.expected) << c.name;
        // Reduce motion yields an ease-out instead, so the blend is checked for springs only.
        if (got.kind == Animation::Kind::spring) {
            EXPECT_EQ(got.blend, 0) << c.name;
        }
    }
}

TEST_F(MotionTest, PrimaryIsTheScreenAtTheOrigin) {
    using platform::sim::Desktop;
    // The primary is listed second, so taking the first screen would give the wrong frame.
    desktop().setScreens(
        {Desktop::screen({-1440, 0}, {1440, 900}, 2), Desktop::screen({0, 0}, {1512, 982}, 2)});
    auto primary = Screens::primary();
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->frame, (platform::Rect{0, 0, 1512, 982}));
    // A lone screen away from the origin is not promoted, and the result is empty.
    desktop().setScreens({Desktop::screen({10, 0}, {100, 100}, 1)});
    EXPECT_FALSE(Screens::primary());
}

// This test verifies the edges of the screen under the pointer: left and top inside, right and
// bottom outside, nothing in a gap.
TEST_F(MotionTest, UnderCursorUsesTheUnflippedEdgeRule) {
    using platform::sim::Desktop;
    // A lower display stacked under the primary, and one to the right with a gap before it.
    desktop().setScreens({Desktop::screen({0, 0}, {1000, 800}, 2),
                          Desktop::screen({0, -600}, {1000, 600}, 2),
                          Desktop::screen({1100, 0}, {500, 500}, 1)});
    // A pointer at y 0 is on the primary's excluded bottom edge and on the included top edge of
    // the display that spans -600 to 0, so the lower one answers. At x 1000 the primary has ended
    // and the next display starts at 1100, so none does.
    struct Case {
        const char* name;
        platform::Point pointer;
        std::optional<double> originY;  // the display expected, by its origin's y
        std::optional<double> originX;
    } cases[] = {
        {"inside the primary", {500, 400}, 0.0, 0.0},
        {"on the primary's top edge", {500, 800}, 0.0, 0.0},
        {"on the primary's bottom edge: the display below", {500, 0}, -600.0, 0.0},
        {"on the left edge", {0, 400}, 0.0, 0.0},
        {"on the right edge: outside", {1000, 400}, std::nullopt, std::nullopt},
        {"in the gap", {1050, 300}, std::nullopt, std::nullopt},
        {"on the lowest display's bottom edge: none", {500, -600}, std::nullopt, std::nullopt},
        {"on the right display", {1100, 250}, 0.0, 1100.0},
    };
    for (const auto& c : cases) {
        desktop().setPointer(c.pointer);
        auto screen = Screens::underCursor();
        // Comparing presence first guarantees that originY holds a value when it is read below; a
        // mismatch ends the whole test.
        ASSERT_EQ(screen.has_value(), c.originY.has_value()) << c.name;
        if (screen) {
            EXPECT_EQ(screen->frame.origin.y, *c.originY) << c.name;
            EXPECT_EQ(screen->frame.origin.x, *c.originX) << c.name;
        }
    }
}

}  // namespace
}  // namespace kestramond
