// Hold to confirm: the ring fills by the clock; a commit once it is full fires the pill, a commit
// before that cancels; a new hold replaces the old one. And the encoder's two-step commit.

#include <gtest/gtest.h>

#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "OpenRingFixture.h"

namespace kestramond {
namespace {

class ConfirmHold : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        editConfig([](RadialConfig& c) { c.confirmStyle = ConfirmStyle::hold; });
        std::vector<SliceConfig> rows = pills(8);
        for (const int i : {2, 5}) {
            rows[static_cast<std::size_t>(i)] = pill("G" + std::to_string(i));
            rows[static_cast<std::size_t>(i)].actionType = "shell";
            rows[static_cast<std::size_t>(i)].requireConfirm = true;
        }
        openOn({layer("A", rows)});
        withFrameClock();
        clearLog();
    }
    std::vector<std::string> fires() { return logged("[ALT-DOORS] fire '"); }
};

// This test verifies the hold: a commit at 0.9 s of a one-second hold cancels and fires nothing; at
// 1.1 s the ring is full, and the commit says so, drops the ring, then fires the pill as a click
// in place; a second commit does nothing.
TEST_F(ConfirmHold, FillsThenFires) {
    ring->ringFiring().startConfirmHold(2);
    EXPECT_EQ(model->confirmingSlice.peek(), 2);
    advance(0.9);
    EXPECT_NEAR(model->confirmingProgress.peek(), 0.9, 0.02);
    ring->ringFiring().handleConfirmCommit();
    EXPECT_FALSE(model->confirmingSlice.peek());
    EXPECT_EQ(model->confirmingProgress.peek(), 0);
    EXPECT_TRUE(fires().empty());
    EXPECT_EQ(logged("[CONFIRM] commit before ring full → cancel").size(), 1u);

    clearLog();
    ring->ringFiring().startConfirmHold(2);
    advance(1.1);
    EXPECT_EQ(model->confirmingProgress.peek(), 1);
    EXPECT_EQ(model->confirmingSlice.peek(), 2) << "a full ring waits for the commit";
    ring->ringFiring().handleConfirmCommit();
    EXPECT_EQ(logged("[CONFIRM]"),
              (std::vector<std::string>{
                  "[CONFIRM] startConfirmHold index=2 duration=1s",
                  "[CONFIRM] hold ring full — slice 2 armed, awaiting release/click",
                  "[CONFIRM] commit on armed slice 2 → firing",
                  "[CONFIRM] cancelConfirmHold (released early)"}));
    ASSERT_EQ(fires().size(), 1u);
    EXPECT_TRUE(fires()[0].starts_with("[ALT-DOORS] fire 'G2'"));
    EXPECT_EQ(model->fireInPlace.peek(), true);
    ring->ringFiring().handleConfirmCommit();
    EXPECT_EQ(fires().size(), 1u);
}

// This test verifies that a new hold replaces the old one, and that slow animations leave the
// hold's length alone.
TEST_F(ConfirmHold, OneHoldAtATimeOnTheClock) {
    editConfig([](RadialConfig& c) {
        c.confirmHoldDuration = ConfirmHoldDuration::fast;
        c.slowAnimations = true;
    });
    ring->ringFiring().startConfirmHold(2);
    ring->ringFiring().startConfirmHold(5);
    EXPECT_EQ(model->confirmingSlice.peek(), 5);
    EXPECT_EQ(logged("[CONFIRM] cancelConfirmHold (released early)").size(), 1u);
    advance(0.6);
    EXPECT_EQ(model->confirmingProgress.peek(), 1);
    EXPECT_EQ(logged("[CONFIRM] hold ring full — slice 5").size(), 1u);
}

// This test verifies the encoder's commit on a guarded pill: with its gate off it is not taken;
// with it on, the first push arms the hold, a push on another pill arms that one instead, and the
// second push on the armed pill fires it.
TEST_F(ConfirmHold, EncoderCommitsInTwoSteps) {
    EXPECT_FALSE(ring->ringFiring().handleDiscreteCommit(2, false, "knob-toggle"));
    EXPECT_FALSE(ring->ringFiring().handleDiscreteCommit(0, true, "knob-toggle")) << "a plain pill";
    EXPECT_TRUE(ring->ringFiring().handleDiscreteCommit(2, true, "knob-toggle"));
    EXPECT_EQ(model->confirmingSlice.peek(), 2);
    EXPECT_TRUE(ring->ringFiring().handleDiscreteCommit(5, true, "knob-toggle"));
    EXPECT_EQ(model->confirmingSlice.peek(), 5);
    EXPECT_TRUE(fires().empty());
    EXPECT_TRUE(ring->ringFiring().handleDiscreteCommit(5, true, "knob-smart"));
    EXPECT_EQ(
        logged("[CONFIRM-knob"),
        (std::vector<std::string>{"[CONFIRM-knob-toggle] first commit → arming slice 2",
                                  "[CONFIRM-knob-toggle] first commit → arming slice 5",
                                  "[CONFIRM-knob-smart] second commit on armed slice 5 → firing"}));
    ASSERT_EQ(fires().size(), 1u);
    EXPECT_TRUE(fires()[0].starts_with("[ALT-DOORS] fire 'G5'"));
    EXPECT_FALSE(model->confirmingSlice.peek());
}

}  // namespace
}  // namespace kestramond
