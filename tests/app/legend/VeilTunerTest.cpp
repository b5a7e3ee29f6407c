// The veil tuner: its panel, placed on the screen under the pointer at every show, and its
// sliders, which save the appearance (and the active design profile's) at every step of a drag
// and once more at its end.

#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/legend/VeilTunerBody.h"
#include "Kestramond/legend/VeilTunerWindowController.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/legend/LegendFixture.h"

namespace kestramond::testing {
namespace {

using platform::Rect;
using platform::testing::Probe;
using platform::testing::tag;

class VeilTunerTest : public LegendFixture {
protected:
    void SetUp() override {
        LegendFixture::SetUp();
        saves_ = 0;
        ConfigManager::shared().onConfigChanged = [this] { ++saves_; };
    }
    void TearDown() override {
        ConfigManager::shared().onConfigChanged = nullptr;
        LegendFixture::TearDown();
    }
    const AppearanceConfig& appearance() const {
        return ConfigManager::shared().config().appearance;
    }
    platform::ui::HostingView& body() {
        return *dynamic_cast<platform::ui::HostingView*>(
            VeilTunerWindowController::shared().panel()->contentView());
    }
    int saves_ = 0;
};

TEST_F(VeilTunerTest, ShowsCentredUnderThePointerAndKeepsItsFirstCallback) {
    desktop().addScreen({{1512, 0, 1440, 900}, {1512, 0, 1440, 875}, 2});
    input().moveTo({2000, 400});
    auto& tuner = VeilTunerWindowController::shared();
    int first = 0, second = 0;
    tuner.show({}, [&] { ++first; });
    ZonePanel* panel = tuner.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->frame().size, (platform::Size{250, 196}));
    EXPECT_NEAR(panel->frame().midX(), 1512 + 720, 1e-9);
    EXPECT_NEAR(panel->frame().midY(), 875.0 / 2, 1e-9);
    EXPECT_EQ(panel->level(), 102);
    EXPECT_EQ(panel->collectionBehavior(), 0x109u);
    EXPECT_FALSE(panel->canBecomeKey());
    EXPECT_FALSE(panel->hasShadow());
    EXPECT_TRUE(StationarySpace::isPinned(*panel));

    input().moveTo({300, 300});
    tuner.show({}, [&] { ++second; });
    EXPECT_EQ(tuner.panel(), panel);
    EXPECT_NEAR(panel->frame().midX(), 756, 1e-9) << "centred again, on the main screen";
    body().updateNow();
    Probe(body()).find(tag("veil-Grain amount")).setValue(0.8);
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, 0);

    tuner.hide();
    EXPECT_FALSE(panel->isVisible());
    tuner.hide();
    EXPECT_EQ(tuner.panel(), panel);
}

TEST_F(VeilTunerTest, ADragSavesEveryStepAndOnceMoreAtItsEnd) {
    editConfig([](RadialConfig& c) {
        c.appearance.backdropGrain = 0.4;
        DesignProfile a, b;
        a.name = "A";
        b.name = "B";
        c.designProfiles = {a, b};
        c.activeProfileIndex = 1;
    });
    int changes = 0;
    auto& tuner = VeilTunerWindowController::shared();
    tuner.show({}, [&] { ++changes; });
    body().setFrame({0, 0, 250, 196});
    body().updateNow();
    runUntilIdle();
    Probe p(body());
    // The sliders start from the configuration.
    EXPECT_TRUE(p.exists(platform::testing::text("0.40")));
    saves_ = 0;
    p.find(tag("veil-Grain amount")).setValue(0.9);
    runUntilIdle();
    EXPECT_NEAR(appearance().backdropGrain, 0.9, 0.02);
    // Every drag step saves; the release applies the last value once more, which the store
    // skips as unchanged, and the callback runs for each.
    EXPECT_GE(saves_, 4);
    EXPECT_GE(changes, saves_ + 1);
    const RadialConfig& live = ConfigManager::shared().config();
    EXPECT_EQ(live.designProfiles[1].appearance, live.appearance) << "the active profile keeps it";
    EXPECT_NE(live.designProfiles[0].appearance, live.appearance);
    // Over a dark veil, as the tuner floats over it.
    platform::ui::HostingView shown(
        platform::ui::View(VeilTunerBody{})
            .background(platform::ui::ColorView(platform::drawing::Color::rgb(0.2, 0.22, 0.26))));
    shown.setFrame({0, 0, 250, 196});
    shown.updateNow();
    runUntilIdle();
    platform::testing::snapshotPng(shown, "veil-tuner", 2, "legends");

    // With no valid active profile the appearance alone changes.
    editConfig([](RadialConfig& c) { c.activeProfileIndex = 7; });
    const auto profiles = ConfigManager::shared().config().designProfiles;
    p.find(tag("veil-Softness")).setValue(0.1);
    runUntilIdle();
    EXPECT_NEAR(appearance().backdropSpotlightSoftness, 0.1, 0.02);
    EXPECT_EQ(ConfigManager::shared().config().designProfiles, profiles);
}

}  // namespace
}  // namespace kestramond::testing
