#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/panel/BigChoiceButton.h"
#include "Kestramond/panel/MonoSlider.h"
#include "Kestramond/windows/PanelSlide.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Layer.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/NativeView.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;

class PanelControlsTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ConfigManager::shared().load();
    }
    std::size_t pulses() { return journal().effects<platform::sim::HapticActuated>().size(); }
};

MonoSlider sliderOf(double lower, double upper, std::optional<double> step,
                    std::optional<double> defaultValue) {
    return MonoSlider{{[] { return 0.0; }, [](double) {}}, lower, upper, step, defaultValue, {}};
}

// This test verifies the slider's arithmetic: the knob's travel maps onto the range, steps count
// from zero and round halves away from zero without clamping again, a default pulls in values
// within 8 pt of travel, and narrow or empty ranges behave.
TEST(MonoSliderMath, PressesLandWhereTheKnobWouldBe) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double lower, upper;
        std::optional<double> step, def;
        double x, width, want;
    };
    const std::vector<Case> cases{
        {0, 100, std::nullopt, std::nullopt, 11, 222, 0},      // knob centre at the start
        {0, 100, std::nullopt, std::nullopt, 211, 222, 100},   // and at the end
        {0, 100, std::nullopt, std::nullopt, -inf, 222, 0},    // clamped before the track
        {0, 100, std::nullopt, std::nullopt, 111, 222, 50},    // halfway
        {3, 13, 4.0, std::nullopt, 211, 222, 12},              // 13 → 3.25 steps → 12
        {0, 10, 4.0, std::nullopt, 171, 222, 8},               // 8 exactly
        {-10, 10, 5.0, std::nullopt, 11 + 200 * 0.375, 222, -5},   // −2.5 → −5, away from zero
        {1, 3, 4.0, std::nullopt, 211, 222, 4},                // past the range: not clamped
        {0, 100, std::nullopt, 50.0, 111 + 7.5, 222, 50},      // 7.5 pt off: snaps
        {0, 100, std::nullopt, 50.0, 111 - 8.5, 222, 45.75},   // 8.5 pt off: does not
        {5, 5, std::nullopt, std::nullopt, 150, 222, 5},       // empty range: always lower
        {0, 100, std::nullopt, std::nullopt, 11.5, 20, 50},    // narrow: t unscaled
        {0, 100, std::nullopt, 30.0, 12, 20, 30},              // narrow: the default wins
    };
    for (const Case& c : cases) {
        const MonoSlider slider = sliderOf(c.lower, c.upper, c.step, c.def);
        EXPECT_DOUBLE_EQ(slider.valueAt(c.x, c.width), c.want)
            << c.lower << "…" << c.upper << " at x " << c.x << " of " << c.width;
    }
}

// This test verifies the snap pulse through the hosted slider: crossing the default plays one
// pulse on entering its zone, none while inside, another after leaving and coming back; a new
// drag that starts inside the zone after a release plays none; with the snap moment switched
// off the value still snaps but nothing plays.
TEST_F(PanelControlsTest, TheDefaultSnapsWithOnePulsePerEntry) {
    struct Host {
        ui::View body(ui::Context& ctx) const {
            const ui::StateRef<double> v = ctx.state<double>("value", 0.0);
            return ui::View(MonoSlider{v.binding(), 0, 100, std::nullopt, 50.0, {}}).frame(222, 30);
        }
    };
    ui::HostingView host{ui::View(Host{})};
    host.setFrame({0, 0, 222, 30});
    host.updateNow();
    const auto at = [](double value) { return platform::Point{11 + 2 * value, 15}; };
    const auto dragThrough = [&](std::vector<double> values) {
        host.pointerDown(at(values.front()));
        for (std::size_t i = 1; i < values.size(); ++i) host.pointerDragged(at(values[i]));
        host.pointerUp(at(values.back()));
        runUntilIdle();
    };
    journal().clear();
    dragThrough({10, 30, 48, 50, 52, 70});
    EXPECT_EQ(pulses(), 1u) << "one pulse on entering, none inside";
    journal().clear();
    dragThrough({70, 49, 90, 51});
    EXPECT_EQ(pulses(), 2u) << "left and came back";
    journal().clear();
    dragThrough({52, 48});
    EXPECT_EQ(pulses(), 0u) << "the release inside the zone does not re-arm the pulse";

    RadialConfig off = ConfigManager::shared().config();
    off.hapticFeelsOff.insert("snap");
    ConfigManager::shared().save(std::move(off));
    journal().clear();
    dragThrough({90, 80, 53});
    EXPECT_EQ(pulses(), 0u) << "the snap moment is switched off";
}

// This test verifies the day captions: stored ISO days read in English, anything else unchanged.
TEST(BigChoiceDay, StoredDaysReadAsCaptions) {
    EXPECT_EQ(BigChoiceButton::day("2026-08-23"), "23 Aug 2026");
    EXPECT_EQ(BigChoiceButton::day("2026-09-23"), "23 Sep 2026");
    for (const char* odd : {"", "soon", "2026-13-01", "2025-02-29", "2026-8-23"})
        EXPECT_EQ(BigChoiceButton::day(odd), odd);
}

class PanelSlideTest : public platform::testing::PlatformFixture {
protected:
    std::unique_ptr<platform::Window> window(bool withContent = true) {
        auto w = std::make_unique<platform::Window>(platform::Rect{100, 100, 200, 120}, 0,
                                                    platform::BackingStore::buffered, false);
        if (withContent) w->setContentView(std::make_shared<ui::NativeView>());
        return w;
    }
};

// This test verifies the glide: idle windows carry no offset; a glide starts at its offset (y up,
// drawn y-down on the layer), springs to rest and runs its completion once; a second glide
// replaces the first under the same key; a window without content completes at once.
TEST_F(PanelSlideTest, GlidesSpringBackToRestAndReplaceEachOther) {
    auto w = window();
    EXPECT_EQ(PanelSlide::glideOffset(*w), platform::Size());
    int done = 0;
    PanelSlide::glide(*w, {30, -20}, 2 * M_PI / 0.3, 0.68, 1, [&] { ++done; });
    const platform::drawing::Layer* layer = w->contentView()->layer();
    ASSERT_TRUE(layer && layer->animation("glide"));
    const platform::Size start = PanelSlide::glideOffset(*w);
    EXPECT_NEAR(start.width, 30, 1e-6);
    EXPECT_NEAR(start.height, -20, 1e-6);
    advance(0.05);
    const platform::Size midway = PanelSlide::glideOffset(*w);
    EXPECT_LT(std::abs(midway.width), 30);
    EXPECT_GT(std::abs(midway.width), 0.5);

    PanelSlide::glide(*w, platform::Size{midway.width + 10, midway.height}, 2 * M_PI / 0.3, 0.68, 1, [&] { done += 10; });
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"glide"});
    EXPECT_NEAR(PanelSlide::glideOffset(*w).width, midway.width + 10, 1e-6);
    advance(3);
    runUntilIdle();
    EXPECT_EQ(PanelSlide::glideOffset(*w), platform::Size()) << "at rest";
    EXPECT_EQ(done, 11) << "each completion once";

    auto bare = window(false);
    bool called = false;
    PanelSlide::glide(*bare, {5, 5}, 10, 1, 1, [&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(PanelSlide::glideOffset(*bare), platform::Size());
}

// This test verifies the fade: the window stays opaque while its frame layer fades, ends at the
// target alpha with the layer back at opacity 1 and the shadow as it was (none added); a window
// without content goes straight to the target and completes before `fade` returns.
TEST_F(PanelSlideTest, FadesRunOnTheFrameLayerAndEndClean) {
    for (const bool shadow : {true, false}) {
        auto w = window();
        w->setHasShadow(shadow);
        bool done = false;
        PanelSlide::fade(*w, 0, 0.2, [&] { done = true; });
        const platform::drawing::Layer* layer = w->contentView()->layer();
        ASSERT_TRUE(layer && layer->animation("fade"));
        EXPECT_FALSE(w->hasShadow()) << "no shadow while fading";
        advance(0.1);
        EXPECT_EQ(w->alphaValue(), 1);
        EXPECT_GT(layer->presentation()->opacity(), 0);
        EXPECT_LT(layer->presentation()->opacity(), 1);
        EXPECT_FALSE(done);
        advance(0.15);
        runUntilIdle();
        EXPECT_TRUE(done);
        EXPECT_EQ(w->alphaValue(), 0);
        EXPECT_EQ(layer->opacity(), 1);
        EXPECT_FALSE(layer->animation("fade"));
        EXPECT_EQ(w->hasShadow(), shadow);
    }
    auto bare = window(false);
    bool done = false;
    PanelSlide::fade(*bare, 0.4, 0.2, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(bare->alphaValue(), 0.4);
}

}  // namespace
}  // namespace kestramond::testing
