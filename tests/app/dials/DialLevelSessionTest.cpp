// The dials' system levels over a whole session: an audio system that connects at its first use
// (the Linux sound server) is not read by the idle program, and is read once the ring shows a
// Volume dial, before any hover.

#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/dials/DialController.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/sim/SimAudio.h"
#include "tests/app/menu/SessionFixture.h"

namespace kestramond {
namespace {

class DialLevelSession : public testing::SessionFixture {};

// This test verifies that the launch's warm-ups and the parked panel's rehearsals of a ring
// holding a Volume dial leave an audio system not reached yet alone, and that the ring showing
// the dial reads its level in the background, so the first hover's face has it.
TEST_F(DialLevelSession, TheVolumeIsReadWhenTheRingShowsItsDialNotBefore) {
    audio().setOutputVolume(platform::sim::SimAudio::kBuiltInOutput, 0.25f);
    audio().startUnreached();
    launch();
    RadialConfig config = ConfigManager::shared().config();
    const std::string universal(MenuStoreKey::universal);
    std::vector<SliceConfig> pills = config.startSlices(universal);
    ASSERT_FALSE(pills.empty());
    SliceConfig& dial = pills.front();
    dial.label = "Volume";
    dial.icon = "speaker.wave.2.fill";
    dial.actionType = "dial";
    dial.hotkey = "sys:volumeUp";
    dial.script = "sys:volumeDown";
    ASSERT_TRUE(config.setSlices(pills, *config.startRef(universal)));
    ConfigManager::shared().save(std::move(config));
    advance(400);
    EXPECT_FALSE(audio().connected()) << "the idle program read the volume";

    openMain();
    ASSERT_EQ(ring().ensureModel().slices().front().hotkey, "sys:volumeUp");
    frames(12);
    EXPECT_TRUE(audio().connected());
    EXPECT_EQ(DialController::Readout::volume.glanceLevel(), 0.25);
}

}  // namespace
}  // namespace kestramond
