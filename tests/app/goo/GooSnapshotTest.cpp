/*
 * Renders the goo at chosen moments of the ring's and folder's motion and writes PNG files. No
 * pixels are compared: a test fails only when there is no composite or the file cannot be written.
 * Each test sets up a state, steps the springs where motion matters, and then takes the picture
 * from whatever the model, springs and reads hold at that moment.
 */
#include <gtest/gtest.h>

#include <string>

#include "Kestramond/view/layers/GooPicture.h"
#include "Platform/drawing/GooLayer.h"
#include "Platform/drawing/GooRenderer.h"
#include "Platform/testing/Probe.h"
#include "tests/app/goo/GooScene.h"

namespace kestramond::testing {
namespace {

using platform::drawing::GooFieldPicture;
using platform::drawing::GooRenderer;

// Pictures of the goo as the ring moves, for a person to look at.
class GooSnapshotTest : public GooFixture {
protected:
    void SetUp() override {
        GooFixture::SetUp();
        // Petals sit 110 + 90 - 120 - 0 points from the top less their lift, that is at y = 30, so
        // a body of 60 points just fits inside the 400-point extent.
        reads.centre = {200, 230};
    }
    void snapshot(const std::string& name) {
        GooFieldPicture field;
        field.picture = GooPictureBuilder(*model, root, sat, hubSwallowT, reads).gooPicture();
        field.blur = root.blurNow;
        GooRenderer::Frame frame;
        frame.picture = field;
        frame.extent = platform::Rect(0, 0, 400, 400);
        frame.scale = 2;
        frame.ink = {0.1, 0.1, 0.12, 1};
        frame.neverBlocks = false;
        GooRenderer renderer;
        renderer.render(frame);
        // Ends only this helper on failure; the calling test goes on to its next picture.
        ASSERT_TRUE(renderer.layer()->composite());
        const auto path = platform::testing::snapshotPath("x").parent_path().parent_path() / "goo" /
                          (name + ".png");
        EXPECT_TRUE(renderer.layer()->composite()->writePng(path));
    }
};

TEST_F(GooSnapshotTest, PillsMeltOutOfTheHubAndABridgeGrows) {
    // Mid-emergence: each pill a little further out than the last.
    for (int i = 0; i < 8; ++i) reads.placementClock[i] = 0.3 + i * 0.1;
    snapshot("ring-emerging");
    // With no entries the placement clocks fall back to 1, so the bridge grows in a fully emerged
    // ring.
    reads.placementClock.clear();
    model->hoveredSlice = 2;
    // Eight frames are about 0.13 seconds, early enough to catch the bridge while it is still
    // growing; the 60 frames after it add a full second.
    frames(8);
    snapshot("ring-bridge-growing");
    frames(60);
    snapshot("ring-bridge-held");
}

TEST_F(GooSnapshotTest, AFolderOpensAndCloses) {
    std::vector<SliceConfig> petals{pill("a"), pill("b"), pill("c")};
    model->satelliteParent = 0;
    model->satelliteSlices = petals;
    model->fanOpen = true;
    model->satOpenT = 1;
    reads.owners[0] = RootBodyOwner::pillView;
    model->satelliteHovered = 1;
    frames(60);
    snapshot("folder-open");
    // Closing: the petals return toward the folder.
    model->satelliteParent = std::nullopt;
    model->satelliteSlices = std::vector<SliceConfig>{};
    model->fanOpen = false;
    model->satelliteHovered = std::nullopt;
    model->satCloseSlices = petals;
    model->satCloseParent = 0;
    // Pill 0 goes back to the default canvas owner now that its folder is closing.
    reads.owners.clear();
    reads.closeAnchor = reads.pillCenter(0);
    // The three points equal the open petals' centres, 80 points beyond pill 0 at (200, 110), so
    // the closing picture starts from where the petals were.
    reads.closeBloom = GooReads::Bloom{{200, 30}, {{130, 30}, {200, 30}, {270, 30}}};
    // No frame is stepped after this, so the picture uses the springs as the open folder left
    // them.
    model->satCloseT = 0.55;
    snapshot("folder-closing");
}

}  // namespace
}  // namespace kestramond::testing
