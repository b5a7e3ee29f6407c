#include <gtest/gtest.h>

#include <string>

#include "Kestramond/config/DesignProfile.h"
#include "Kestramond/editor/SymbolPicker.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/geometry/Rect.h"
#include "PanelFixture.h"

namespace kestramond::testing {
namespace {

class SidePanelLookTest : public PanelFixture {
protected:
    const AppearanceConfig& look() { return live().appearance; }
    static const AppearanceConfig& shipped() { return ConfigManager::shippedDefaults().appearance; }
};

// This test verifies each backdrop mode stores the veil's flags as its table says: off and glass
// leave the spotlight and the top fade alone, the veil modes set both; the menu's label follows
// what the stored flags describe when the panel reloads.
TEST_F(SidePanelLookTest, EachBackdropModeStoresItsFlags) {
    struct Case {
        const char* label;
        const char* raw;
        bool enabled, glassPad, glassFull, spotlight;
        std::optional<double> fade;  // none: unchanged
    } cases[] = {
        {"Off", "off", false, false, false, true, std::nullopt},
        {"Around the menu", "around", true, false, false, true, 0.0},
        {"Whole screen", "whole", true, false, false, false, 0.0},
        {"Faded at top", "faded", true, false, false, false, shipped().veilTopFade},
        {"Glass", "glass", false, true, false, false, std::nullopt},
        {"Glass, full screen", "glassFull", true, false, true, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // From another mode: off for every case but "Off", which starts around the menu.
        editConfig([&](RadialConfig& config) {
            config.appearance.backdropEnabled = std::string(c.raw) == "off";
            config.appearance.backdropSpotlight = c.spotlight;  // what off and glass keep
            config.appearance.veilTopFade = 0.37;
            config.appearance.glassPad = false;
            config.appearance.glassFull = false;
        });
        mount(SidePanelTab::look);
        choose("row Backdrop", c.label);
        EXPECT_EQ(look().backdropEnabled, c.enabled);
        EXPECT_EQ(look().glassPad, c.glassPad);
        EXPECT_EQ(look().glassFull, c.glassFull);
        EXPECT_EQ(look().backdropSpotlight, c.spotlight);
        EXPECT_DOUBLE_EQ(look().veilTopFade, c.fade.value_or(0.37));
        EXPECT_EQ(SidePanelView::backdropModeOf(look()),
                  std::string(c.raw) == "faded" && shipped().veilTopFade <= 0 ? "whole" : c.raw);
        mount(SidePanelTab::look);
        EXPECT_EQ(shown("row Backdrop"), std::string(c.raw) == "faded" && shipped().veilTopFade <= 0
                                             ? "Whole screen"
                                             : c.label);
    }
}

// This test verifies the mode a reload reads from the five flags.
TEST_F(SidePanelLookTest, TheModeIsReadFromTheFlagsInOrder) {
    struct Case {
        bool enabled, spotlight, glassPad, glassFull;
        double fade;
        const char* mode;
    } cases[] = {
        {true, true, true, true, 0.2, "glassFull"}, {false, true, true, false, 0, "glass"},
        {false, true, false, false, 0.2, "off"},    {true, true, false, false, 0.2, "around"},
        {true, false, false, false, 0.2, "faded"},  {true, false, false, false, 0, "whole"},
    };
    for (const Case& c : cases) {
        AppearanceConfig a;
        a.backdropEnabled = c.enabled;
        a.backdropSpotlight = c.spotlight;
        a.glassPad = c.glassPad;
        a.glassFull = c.glassFull;
        a.veilTopFade = c.fade;
        EXPECT_EQ(SidePanelView::backdropModeOf(a), c.mode);
    }
}

// This test verifies the veil sliders write the spotlight's fields while it is on and the veil's
// while it is off, the spotlight's own sliders show only around the menu, and every appearance
// write lands in the active design profile too (and only in a valid one).
TEST_F(SidePanelLookTest, SlidersWriteBySpotlightAndTheActiveProfileFollows) {
    editConfig([](RadialConfig& c) {
        c.appearance.backdropEnabled = true;
        c.appearance.backdropSpotlight = true;
        c.appearance.spotBlurRadius = 10;
        c.appearance.veilBlurRadius = 30;
        DesignProfile profile;
        profile.name = "Mine";
        c.designProfiles = {profile};
        c.activeProfileIndex = 0;
    });
    Probe& p = mount(SidePanelTab::look);
    EXPECT_EQ(p.find(tag("slider Blur")).find(control(Kind::slider)).value(), "10");
    EXPECT_TRUE(p.exists(tag("slider Radius")));
    Saved spot = savedBy([&] { p.find(tag("slider Blur")).setValue(42); });
    EXPECT_EQ(look().spotBlurRadius, 42);
    EXPECT_EQ(look().veilBlurRadius, 30);
    EXPECT_EQ(live().designProfiles.at(0).appearance, look()) << "the profile follows";
    EXPECT_EQ(spot.saves, 1u);

    // The spotlight goes off (the application's delegate stores that on a mode change).
    editConfig([](RadialConfig& c) { c.appearance.backdropSpotlight = false; });
    mount(SidePanelTab::look);
    EXPECT_FALSE(probe().exists(tag("slider Radius")));
    EXPECT_EQ(probe().find(tag("slider Blur")).find(control(Kind::slider)).value(), "30")
        << "the veil's own value";
    probe().find(tag("slider Blur")).setValue(7);
    settle();
    EXPECT_EQ(look().veilBlurRadius, 7);
    EXPECT_EQ(look().spotBlurRadius, 42);

    editConfig([](RadialConfig& c) { c.activeProfileIndex = 1; });
    const AppearanceConfig kept = live().designProfiles.at(0).appearance;
    mount(SidePanelTab::look);
    probe().find(tag("slider Grain")).setValue(0.5);
    settle();
    EXPECT_DOUBLE_EQ(look().backdropGrain, 0.5);
    EXPECT_EQ(live().designProfiles.at(0).appearance, kept) << "an index past the list";
}

// This test verifies a drag on a slider is one edit: while the press lasts its steps show but
// store nothing, and the last value is stored (in the active profile too) when the press ends,
// after a quiet moment with the press still held, or when the program quits mid-drag.
TEST_F(SidePanelLookTest, ASliderDragStoresItsLastValueOnce) {
    enum class End { released, quiet, quit };
    for (End end : {End::released, End::quiet, End::quit}) {
        SCOPED_TRACE(static_cast<int>(end));
        editConfig([](RadialConfig& c) {
            c.appearance.pillSize = 80;
            DesignProfile profile;
            profile.name = "Mine";
            c.designProfiles = {profile};
            c.activeProfileIndex = 0;
        });
        Probe& p = mount(SidePanelTab::look);
        const platform::Rect f = p.find(tag("slider Pill size")).frame();
        const auto at = [&](double share) {
            return platform::Point{f.minX() + f.width() * share, f.center().y};
        };
        host().pointerDown(at(0.1));
        settle();
        for (double share : {0.2, 0.3, 0.35}) {
            host().pointerDragged(at(share));
            settle();
        }
        const std::string shown =
            p.find(tag("slider Pill size")).find(control(Kind::slider)).value();
        EXPECT_NE(shown, "80");
        EXPECT_EQ(look().pillSize, 80) << "nothing stored while the press lasts";
        switch (end) {
            case End::released:
                host().pointerUp(at(0.35));
                settle();
                break;
            case End::quiet:
                advance(1);
                break;
            case End::quit:
                platform::NotificationCenter::default_().post(
                    platform::kApplicationWillTerminateNotification);
                break;
        }
        EXPECT_EQ(look().pillSize, std::stod(shown));
        EXPECT_EQ(live().designProfiles.at(0).appearance, look()) << "the profile follows";
        if (end != End::released) {
            host().pointerUp(at(0.35));
            settle();
        }
    }
}

// This test verifies the glass picker: a pick writes the card glass and the log line, an unknown
// stored style shows "Clear" and stays stored.
TEST_F(SidePanelLookTest, GlassStyles) {
    editConfig([](RadialConfig& c) { c.appearance.cardGlass = "velvet"; });
    mount(SidePanelTab::look);
    EXPECT_EQ(shown("row Glass"), "Clear");
    EXPECT_EQ(look().cardGlass, "velvet");
    EXPECT_EQ(offered("row Glass"),
              (std::vector<std::string>{"Apple glass", "Apple clear, tinted", "Frost", "Clear"}));
    choose("row Glass", "Apple glass");
    EXPECT_EQ(look().cardGlass, "original");
    EXPECT_EQ(logged("[GLASS] pick original").size(), 1u);
}

// This test verifies the centre hub: the symbol picker opens; a pick is stored as
// the main lane's compass icon, the shipped icon removes the entry instead, and the reset button
// shows only while the icon differs from the shipped one.
TEST_F(SidePanelLookTest, TheCentreHubIconAndItsReset) {
    const std::string shippedIcon = SidePanelView::initialState().hubIcon;
    Probe& p = mount(SidePanelTab::look);
    EXPECT_FALSE(p.exists(tag("hub reset")));
    SymbolPickerWindowController& picker = SymbolPickerWindowController::shared();
    // What a click on a symbol of the open picker hands back.
    auto pickIcon = [&picker](const std::string& icon) {
        auto handler = std::exchange(picker.onPick, nullptr);
        ASSERT_TRUE(handler) << "the picker is open";
        handler(icon);
    };
    p.find(tag("hub icon")).press();
    ASSERT_TRUE(picker.panel);
    EXPECT_TRUE(picker.panel->isVisible());
    pickIcon("star.fill");
    settle();
    EXPECT_EQ(live().compassIcons.at("main"), "star.fill");
    EXPECT_TRUE(p.exists(tag("hub reset")));
    p.find(tag("hub reset")).press();
    settle();
    EXPECT_FALSE(live().compassIcons.contains("main"));
    EXPECT_FALSE(p.exists(tag("hub reset")));
    p.find(tag("hub icon")).press();
    pickIcon(shippedIcon);
    settle();
    EXPECT_FALSE(live().compassIcons.contains("main")) << "the shipped icon is no entry";
}

}  // namespace
}  // namespace kestramond::testing
