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
    std::vector<SliceConfig> rows = model.slices();
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].icon = icons[i];
    rows[1] = folder("Apps");
    rows[2].actionType = "dial";
    rows[2].label = "Volume";
    rows[2].hotkey = "sys:volume+";
    rows[2].script = "sys:volume-";
    rows[6].actionType = "dial";
    rows[6].label = "Brightness";
    rows[6].hotkey = "sys:brightness+";
    rows[6].script = "sys:brightness-";
    rows[5].tint = "#CC5533";
    rows[4].label = "Quit";
    rows[4].requireConfirm = true;
    model.slices = rows;
    std::vector<SliceConfig> petals = pills("Petal ", 4);
    petals[0].tint = "#33AA66";
    petals[2].icon = "bolt";
    model.satelliteParent = 1;
    model.satelliteSlices = petals;
    model.satOpenT = 1;
    model.fanOpen = true;
    model.primedPulse = model.emergePulse();
    model.emergence.bodyT = 1;
    model.isPresented = true;
    model.annotateActive = false;
    setStyle("centered");

    EXPECT_TRUE(std::filesystem::exists(ringSnapshot("ring")));
}

}  // namespace
}  // namespace kestramond
