// The timing guide beside the pointer: its panel and place, the run its layers play on the
// clock (moved back for a late show), the fade after the swipe window, ends, restarts and the
// switch; pictures at the start, the tap mark and the end of a run.

#include <gtest/gtest.h>

#include <cstdio>

#include "Kestramond/tours/TimingGuide.h"
#include "Kestramond/windows/OverlayPanel.h"
#include "Platform/drawing/Layer.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/SimInput.h"
#include "ToursFixture.h"

namespace kestramond::testing {
namespace {

class TimingGuideTest : public ToursFixture {
protected:
    TimingGuide& guide() { return TimingGuide::shared(); }
    double now() { return platform::Clock::shared().uptime(); }
    // A press at `pressedAt`, shown on the main queue's next turn.
    void press(double pressedAt) {
        TimingGuide::begin(pressedAt, true);
        runUntilIdle();
    }
    bool showing() { return guide().panel() && guide().panel()->isVisible(); }
    double drawn() { return *guide().ring()->presentedValue("strokeEnd", now()); }
    double ringAlpha() { return *guide().ring()->presentedValue("opacity", now()); }
    double markAlpha() { return *guide().mark()->presentedValue("opacity", now()); }
};

// This test verifies the panel: level 104, click-through, never key, 38 pt, placed from a fresh
// pointer event 13 pt right and 27 pt below, and following the pointer. (The desktop's
// coordinates are AppKit's, y up.)
TEST_F(TimingGuideTest, APressShowsTheDiscBesideThePointerAndFollowsIt) {
    input().moveTo({400, 300});
    press(now());
    ASSERT_TRUE(showing());
    OverlayPanel& panel = *guide().panel();
    EXPECT_EQ(panel.level(), 104);
    EXPECT_TRUE(panel.ignoresMouseEvents());
    EXPECT_FALSE(panel.canBecomeKey());
    EXPECT_DOUBLE_EQ(panel.alphaValue(), 1);
    EXPECT_EQ(panel.frame(), (platform::Rect{413, 300 - 27, 38, 38}));
    input().moveTo({500, 200});
    advance(0.05);
    EXPECT_EQ(panel.frame().origin, (platform::Point{513, 200 - 27}));
    EXPECT_TRUE(guide().isFollowing());
}

// This test verifies one run on the clock: the ring drains linearly, holds full opacity to the
// tap mark and dims to 0.4, the mark goes as the drain passes it, the fade starts 0.4 s after
// the press and the panel is hidden when it ends, its follow timer stopped.
TEST_F(TimingGuideTest, TheRunDrainsDimsAndFadesAfterTheSwipeWindow) {
    press(now());
    EXPECT_DOUBLE_EQ(drawn(), 1);
    advance(0.1);
    EXPECT_NEAR(drawn(), 0.75, 1e-9);
    EXPECT_DOUBLE_EQ(ringAlpha(), 1);
    EXPECT_DOUBLE_EQ(markAlpha(), 1);
    advance(0.15);  // the tap mark
    EXPECT_NEAR(drawn(), 0.375, 1e-9);
    EXPECT_NEAR(ringAlpha(), 1, 1e-9);
    advance(0.05);
    EXPECT_NEAR(ringAlpha(), 0.4, 1e-9);
    EXPECT_NEAR(markAlpha(), 0, 1e-9);
    EXPECT_FALSE(guide().panel()->isFading());
    advance(0.11);  // 0.41 s
    EXPECT_TRUE(guide().panel()->isFading());
    EXPECT_NEAR(drawn(), 0, 1e-9) << "the run holds its end while it fades";
    advance(0.05);
    EXPECT_LT(guide().panel()->alphaValue(), 1);
    advance(0.15);
    EXPECT_FALSE(showing());
    EXPECT_FALSE(guide().isFollowing());
    EXPECT_TRUE(guide().ring()->animationKeys().empty());
}

// This test verifies a late show starts where the press has got to: 0.2 s late it is half way
// to the mark; 0.5 s late the ring is empty, the mark gone and the fade starts at once.
TEST_F(TimingGuideTest, ALateShowShowsThePressWhereItIs) {
    press(now() - 0.2);
    EXPECT_NEAR(drawn(), 0.5, 1e-9);
    advance(0.21);
    EXPECT_TRUE(guide().panel()->isFading()) << "0.4 s after the press, not after the show";

    advance(1);
    press(now() - 0.5);
    ASSERT_TRUE(showing());
    EXPECT_NEAR(drawn(), 0, 1e-9);
    EXPECT_NEAR(markAlpha(), 0, 1e-9);
    EXPECT_NEAR(ringAlpha(), 0.4, 1e-9);
    advance(0.001);
    EXPECT_TRUE(guide().panel()->isFading());
}

// This test verifies what leaves a run alone and what stops it: `begin` with show false touches
// nothing; `end` while hidden keeps the generation; `end` during the fade hides at once and the
// fade's end changes nothing after; two presses 0.1 s apart restart the run and fade 0.4 s after
// the second.
TEST_F(TimingGuideTest, EndsAndRestartsGoByTheGeneration) {
    TimingGuide::end("released");
    runUntilIdle();
    EXPECT_EQ(guide().generation(), 0) << "nothing showed";

    press(now());
    const int shown = guide().generation();
    advance(0.1);
    TimingGuide::begin(now(), false);
    runUntilIdle();
    EXPECT_EQ(guide().generation(), shown);
    EXPECT_NEAR(drawn(), 0.75, 1e-9);

    advance(0.35);  // fading
    ASSERT_TRUE(guide().panel()->isFading());
    TimingGuide::end("menu open");
    runUntilIdle();
    EXPECT_FALSE(showing());
    EXPECT_EQ(guide().generation(), shown + 1);
    press(now());
    advance(0.2);
    EXPECT_TRUE(showing()) << "the old fade's end does not hide the new run";

    advance(1);
    const double first = now();
    press(first);
    advance(0.1);
    press(now());
    EXPECT_DOUBLE_EQ(drawn(), 1);
    advance(0.35);  // 0.45 s after the first press
    EXPECT_TRUE(showing());
    EXPECT_FALSE(guide().panel()->isFading());
    EXPECT_DOUBLE_EQ(guide().panel()->alphaValue(), 1);
    advance(0.06);  // 0.41 s after the second
    EXPECT_TRUE(guide().panel()->isFading());
}

// This test verifies the switch: on by default and for a value that is not a Bool; off is stored,
// logged and hides a showing guide; on again is logged too.
TEST_F(TimingGuideTest, TheSwitchIsOnByDefaultAndOffHidesTheGuide) {
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_TRUE(TimingGuide::enabled());
    defaults.set(TimingGuide::kEnabledKey, std::string("no"));
    EXPECT_TRUE(TimingGuide::enabled());
    press(now());
    TimingGuide::setEnabled(false);
    runUntilIdle();
    EXPECT_FALSE(TimingGuide::enabled());
    EXPECT_EQ(defaults.boolean(TimingGuide::kEnabledKey), false);
    EXPECT_FALSE(showing());
    TimingGuide::setEnabled(true);
    EXPECT_EQ(logged("[TIMING]"),
              (std::vector<std::string>{"[TIMING] guide off", "[TIMING] guide on"}));
}

// This test verifies the pictures of one run: full ring and mark at the press, the ring drained to
// the mark at 0.25 s, and the empty dimmed disc at 0.4 s.
TEST_F(TimingGuideTest, PicturesOfOneRun) {
    press(now());
    const double at[] = {0, 0.25, 0.4};
    double last = 0;
    for (double t : at) {
        advance(t - last);
        last = t;
        char name[32];
        std::snprintf(name, sizeof name, "timing-guide-%.2f", t);
        EXPECT_TRUE(writePicture(*guide().panel(), name, 4)) << name;
    }
}

}  // namespace
}  // namespace kestramond::testing
