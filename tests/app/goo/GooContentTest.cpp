/*
 * Runs the content view's own goo entry points against the fixture's model: building a picture,
 * seeding on an emerge pulse, ticking, isolating a hovered pill and resetting bridges. The tests
 * make the view before they change the model, so the view has to read the model at the call and
 * not at construction. The spring state hangs off the view through a shared pointer, which is why
 * a const view can still be stepped.
 */
#include <gtest/gtest.h>

#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/GooContentReads.h"
#include "tests/app/goo/GooScene.h"

namespace kestramond::testing {
namespace {

// The goo members of the real content view, over its own geometry.
class GooContentTest : public GooFixture {
protected:
    KestramondContent content() const { return KestramondContent(model.get()); }
};

TEST_F(GooContentTest, TheRingsPictureHasTheHubAndABodyPerPill) {
    const KestramondContent view = content();
    model->emergePulse = 1;
    model->primedPulse = 1;
    model->emergence.bodyT = 1;
    view.gooState->present = 1;  // the canvas emerges with the goo's presence
    view.hubSwallowT.set(1);
    const auto picture = view.gooPicture();
    ASSERT_TRUE(picture.hubDisc);
    EXPECT_EQ(picture.shared.front(), *picture.hubDisc) << "swallowed at first";
    EXPECT_EQ(picture.shared.size(), 1u + 8 + 1) << "hub, eight bodies, the strands";
}

TEST_F(GooContentTest, AnOpenPulseSeedsTheGooAndTheTickSteps) {
    const KestramondContent view = content();
    view.hubSwallowT.set(0);
    model->emergeKind = KestramondModel::EmergeKind::open;
    model->emergePulse = 3;
    view.handleEmergePulse();
    EXPECT_EQ(view.hubSwallowT.peek(), 1);
    EXPECT_EQ(view.gooState->present, 0);
    EXPECT_EQ(model->primedPulse(), 3);
    EXPECT_TRUE(model->gooBusy());
    // Seeding stamps the current media time, so the tick below measures 1/60 s and not the gap
    // since an older frame.
    const double start = view.gooState->lastTime;
    EXPECT_EQ(start, platform::Clock::shared().mediaTime());
    advance(1.0 / 60);
    view.tickGoo(platform::Clock::shared().mediaTime());
    EXPECT_GT(view.gooState->present, 0);
    // Copies share the physics.
    const KestramondContent copy = view;
    EXPECT_EQ(copy.gooState.get(), view.gooState.get());
}

TEST_F(GooContentTest, AHoveredPillIsIsolatedOnceFullyOut) {
    const KestramondContent view = content();
    model->emergePulse = 1;
    model->primedPulse = 1;
    model->emergence.bodyT = 1;
    model->hoveredSlice = 3;
    EXPECT_EQ(view.isolatedRootPill(), 3);
    view.stepGooSpring(1.0 / 60);
    EXPECT_EQ(view.gooState->active.targetIndex, 3);
    // Sets a full strand by hand, so the reset is seen to release a bridge that is really out.
    view.gooState->active.shown = 1;
    view.resetBridges();
    EXPECT_EQ(view.gooState->active.targetIndex, -1);
}

TEST_F(GooContentTest, TheStrandProbeDescribesTheRealTarget) {
    const KestramondContent view = content();
    const GooContentReads reads(view);
    model->hoveredSlice = 3;
    const std::string root = reads.strandProbeBody(false, 3);
    // Searching backwards from position 0 can match only at the start, so 0 means the line begins
    // with this text.
    EXPECT_EQ(root.rfind("coloured=false owner=", 0), 0u) << root;
    for (const char* part : {" sticky=nil hov=Optional(3) gooMuted=false arrange=false fill=nil",
                             " defocus=0.0 "})
        EXPECT_NE(root.find(part), std::string::npos) << root;
    model->satelliteSlices = std::vector<SliceConfig>{pill("a")};
    model->satOpenT = 0.99;
    EXPECT_EQ(reads.strandProbeBody(true, 0),
              "coloured=false open=0.990 hides=true reacting=false pressed=false turning=false");
    // One petal leaves index 0 as the sole seat; 5 is past the end and gives an empty line.
    EXPECT_EQ(reads.strandProbeBody(true, 5), "") << "no petal there";
}

}  // namespace
}  // namespace kestramond::testing
