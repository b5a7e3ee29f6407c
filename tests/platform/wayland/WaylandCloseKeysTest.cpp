// The keys a ring's close hands on, on a headless Sway of the test's own: the ring's catcher
// takes the keys typed while the ring is open, and at the close those typed after the event the
// close answers go on to the program in focus (here another program's surface that takes the
// keyboard), before any key the user types once the catcher is gone.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/wayland/WaylandInput.h"
#include "Platform/wayland/WaylandLayers.h"
#include "Platform/wayland/WaylandSeat.h"
#include "Platform/wayland/testing/OtherSurface.h"
#include "Platform/wayland/testing/Sway.h"
#include "tests/platform/wayland/WaylandFixture.h"

namespace platform::wayland {
namespace {

using wayland::testing::OtherSurface;

constexpr double kCloseKeysDeadline = 30;

class WaylandCloseKeysTest : public WaylandFixture {};

// This test verifies that a burst of keys the catcher held through a close reaches the program
// in focus whole, before a key the user types the moment the compositor has read the close's
// first write: the hand types that key as soon as the other surface has a key of that write.
// Sent in more writes than one, the compositor hands the user's key on between two of them.
TEST_F(WaylandCloseKeysTest, KeysHeldThroughACloseComeBeforeAKeyTypedAsTheyLeave) {
    std::string why;
    auto other = OtherSurface::open(*sway_, why, true);
    ASSERT_TRUE(other) << why;
    ASSERT_TRUE(other->hasKeyboard());
    WaylandInput& input = desktop_->input();

    // The ring opens: its catcher takes the keyboard.
    input.setExclusive(true);
    ASSERT_TRUE(catcherHoldsKeyboard(kCloseKeysDeadline));
    ASSERT_FALSE(other->hasKeyboard());

    // Forty letters typed after the pick the close answers, read by the catcher.
    const std::uint64_t pick = input.letGoMark();
    const std::vector<std::uint32_t> letters = {KEY_H, KEY_E, KEY_L, KEY_O, KEY_SPACE, KEY_T};
    std::vector<std::uint32_t> typed;
    for (std::size_t i = 0; i < 40; ++i) typed.push_back(letters[i % letters.size()]);
    ASSERT_TRUE(hand_->type(typed));
    ASSERT_TRUE(waitUntil([&] { return input.letGoMark() >= pick + 2 * typed.size(); },
                          kCloseKeysDeadline));

    // The close: at its first write the user types x, once the compositor has handed a key of
    // it to the other surface.
    bool typedX = false;
    input.onPostsWritten = [&] {
        if (typedX) return;
        typedX = true;
        // Each look is a round trip of the other surface's connection.
        for (int looks = 0; looks < 1000 && other->keys().empty(); ++looks) {
        }
        hand_->type({KEY_X});
    };
    input.beginAnswering(pick);
    input.setExclusive(false);
    input.endAnswering();
    std::vector<std::uint32_t> expected = typed;
    expected.push_back(KEY_X);
    EXPECT_TRUE(waitUntil([&] { return other->keys().size() >= expected.size(); },
                          kCloseKeysDeadline))
        << other->keys().size() << " keys of " << expected.size();
    input.onPostsWritten = nullptr;
    EXPECT_TRUE(typedX);
    EXPECT_EQ(other->keys(), expected);
}

}  // namespace
}  // namespace platform::wayland
