// The arrange aim pass: a nil aim state touches nothing, a change of what it read marks the next
// frame and a resting ring stays quiet, a settling main's riding glyph points at its resting
// seat, root glyphs are left alone while a folder is open, and only the live controller's own
// model is passed early.

#include <gtest/gtest.h>

#include "ArrangeCaptureFixture.h"
#include "Kestramond/view/ArrangeAimPass.h"

namespace kestramond::testing {
namespace {

class ArrangeAimPassTest : public ArrangeCaptureFixture {
protected:
    void TearDown() override {
        RadialMenuController::setShared(nullptr);
        ArrangeAimPass::dirty = true;
        ArrangeCaptureFixture::TearDown();
    }
};

// This test verifies a nil aim state (arrange mode off): the flag is cleared and neither the
// motion nor its reset hook is touched.
TEST_F(ArrangeAimPassTest, ANilStateTouchesNothing) {
    model->editArrangeMode = false;
    ArrangeAimPass::dirty = true;
    ArrangeAimPass::run(*model);
    EXPECT_FALSE(ArrangeAimPass::dirty);
    EXPECT_FALSE(ArrangeMotion::shared().onReset);
    EXPECT_EQ(ArrangeMotion::shared().shownAngle(ArrangeSurface::root, row(0).id), std::nullopt);
}

// This test verifies the tracking: after a pass a resting ring stays clean, a hover it does not
// read leaves it clean, a preview change marks it dirty; a motion reset marks it dirty too, and
// a hook set by someone else is kept.
TEST_F(ArrangeAimPassTest, WhatMarksTheNextFrame) {
    fixedEight();
    ArrangeAimPass::run(*model);
    EXPECT_FALSE(ArrangeAimPass::dirty);
    ASSERT_TRUE(ArrangeMotion::shared().onReset);
    EXPECT_TRUE(ArrangeMotion::shared().shownAngle(ArrangeSurface::root, row(1).id));
    model->hoveredSlice = 3;
    EXPECT_FALSE(ArrangeAimPass::dirty) << "not read by the pass";
    preview({{row(0).id, {3, false}}});
    EXPECT_TRUE(ArrangeAimPass::dirty);

    ArrangeAimPass::run(*model);
    ArrangeMotion::shared().reset();
    EXPECT_TRUE(ArrangeAimPass::dirty);

    int heard = 0;
    ArrangeMotion::shared().onReset = [&heard] { ++heard; };
    ArrangeAimPass::run(*model);
    ArrangeMotion::shared().reset();
    EXPECT_EQ(heard, 1) << "someone else's hook is kept";
}

// This test verifies the riding glyphs of the root ring: a settling main's glyph points at its
// resting seat however far the settle still has to go; the held main's glyph follows the hand.
TEST_F(ArrangeAimPassTest, RidingGlyphsOfASettlingAndAHeldMain) {
    fixedEight();
    const Uuid alt = giveAlt(3);
    ArrangeMotion& motion = ArrangeMotion::shared();
    motion.beginSettle(ArrangeSurface::root, row(3).id, platform::Size(60, -40));
    ArrangeAimPass::run(*model);
    ASSERT_TRUE(motion.shownGlyph(ArrangeSurface::root, alt));
    EXPECT_NEAR(*motion.shownGlyph(ArrangeSurface::root, alt), 3 * 45.0 - 90, 1e-9);

    model->editDragIndex = 3;
    model->hand.offset = platform::Size(0, orbit());
    ArrangeAimPass::run(*model);
    EXPECT_GT(*motion.shownGlyph(ArrangeSurface::root, alt), 3 * 45.0 - 90 + 5)
        << "pulled toward the hand";
}

// This test verifies that root glyphs are neither aimed, pinned nor pruned while a folder is
// open: a root glyph pinned before stays as it was.
TEST_F(ArrangeAimPassTest, RootGlyphsWaitWhileAFolderIsOpen) {
    fixedEight();
    const Uuid stray = Uuid::random();
    ArrangeMotion& motion = ArrangeMotion::shared();
    motion.pinGlyph(ArrangeSurface::root, stray, 12);
    openFolder(2, 3);
    ArrangeAimPass::run(*model);
    EXPECT_EQ(motion.shownGlyph(ArrangeSurface::root, stray), 12);
    model->satelliteParent = std::nullopt;
    ArrangeAimPass::run(*model);
    EXPECT_EQ(motion.shownGlyph(ArrangeSurface::root, stray), std::nullopt) << "pruned";
}

// This test verifies the early pass: only for the live controller's own model, never for an
// offscreen copy.
TEST_F(ArrangeAimPassTest, EnsureOnlyForTheLiveModel) {
    ArrangeAimPass::dirty = true;
    ArrangeAimPass::ensure(*model);
    EXPECT_TRUE(ArrangeAimPass::dirty) << "no live controller";
    RadialMenuController::setShared(&controller);
    KestramondModel copy;
    copy.isOffscreenCopy = true;
    ArrangeAimPass::ensure(copy);
    EXPECT_TRUE(ArrangeAimPass::dirty);
    ArrangeAimPass::ensure(*model);
    EXPECT_FALSE(ArrangeAimPass::dirty);
}

}  // namespace
}  // namespace kestramond::testing
