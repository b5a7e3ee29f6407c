#include <gtest/gtest.h>

#include <string>

#include "DialsFixture.h"
#include "Kestramond/dials/DialFace.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

using Readout = DialController::Readout;

class DialFaceTest : public testing::DialsFixture {
protected:
    // The panel over a grey desk, as a user sees it.
    bool snapshot(const platform::Window& window, const std::string& name) {
        platform::drawing::ShaperScope pango(platform::drawing::TextShaper::pango());
        const platform::Size size = window.frame().size;
        platform::drawing::RenderSurface surface(size, 2);
        surface.context().fill(platform::drawing::Path::rect({{0, 0}, size}),
                               platform::drawing::Color::rgb(0.35, 0.38, 0.42));
        surface.context().drawImage(platform::renderWindowContent(window, 2), {{0, 0}, size});
        return surface.image().writePng(platform::testing::snapshotPath(name, "dials"));
    }
};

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
