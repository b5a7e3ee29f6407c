// The whole composed ring for people to look at: eight pills (two dials, one tinted, one
// guarded), one folder of four open (the other pills recede behind it), the goo bodies under
// them, every band drawn by the real sprite pass among the body's own layers.

#include <filesystem>

#include "Kestramond/view/sprites/SpritePass.h"
#include "RingFixture.h"

namespace kestramond {
namespace {

class RingSnapshotTest : public testing::RingFixture {
protected:
    void TearDown() override {
        SpritePass::clear();
        RingFixture::TearDown();
    }
};

TEST_F(RingSnapshotTest, ComposedRing) {
    const char* icons[] = {"doc.on.doc",     "",     "speaker.wave.2", "safari",
                           "gearshape.fill", "bolt", "sun.max",        "scope"};
    std::vector<SliceConfig> rows = picturedPills(icons);
    makeDial(rows[6], "Brightness", "brightness");
    rows[4].label = "Quit";
    rows[4].requireConfirm = true;
    model.slices = rows;
    openPicturedFolder(1);
    model.fanOpen = true;
    presentEmerged();
    model.annotateActive = false;
    setStyle("centered");

    EXPECT_TRUE(std::filesystem::exists(ringSnapshot("ring")));
}

}  // namespace
}  // namespace kestramond
