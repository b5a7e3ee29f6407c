#include <gtest/gtest.h>

#include <string>

#include "DialsFixture.h"
#include "Kestramond/view/dials/DialFace.h"
#include "Platform/sim/SimAudio.h"

namespace kestramond {
namespace {

using Readout = DialController::Readout;

class DialFaceTest : public testing::DialsFixture {};

// This test verifies the panel's face: a volume dial turned twice shows its level as a bare
// number on the ink disc, with the lit notch and its trail on the scale.
TEST_F(DialFaceTest, PanelFaceShowsTheLevelAndTheLitNotch) {
    audio().setOutputVolume(platform::sim::SimAudio::kBuiltInOutput, 0.42f);
    DialController& dial = DialController::shared();
    dial.show(
        platform::Screen::main()->visibleFrame.center(), "speaker.wave.2", "Volume",
        Readout::volume, 1, std::nullopt, [](int, bool) {}, [] {});
    advance(0.5);
    dial.keyTurn(1);
    advance(0.06);
    EXPECT_EQ(dial.model().centreText(), "42");
    EXPECT_FALSE(dial.model().trail().empty());
    EXPECT_TRUE(snapshot(*dial.panel(), "panel-face"));
}

TEST_F(DialFaceTest, RestingPanelFaceShowsTheSymbol) {
    DialController& dial = DialController::shared();
    dial.show(platform::Screen::main()->visibleFrame.center(), "sun.max", "Brightness", Readout{},
              1, std::nullopt, nullptr, nullptr);
    advance(2);
    EXPECT_FALSE(dial.model().active());
    EXPECT_TRUE(snapshot(*dial.panel(), "panel-face-resting"));
}

}  // namespace
}  // namespace kestramond
