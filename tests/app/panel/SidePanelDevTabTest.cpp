#include <gtest/gtest.h>

#include "Kestramond/diagnostics/GuideBench.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DefaultsCache.h"
#include "Kestramond/panel/SidePanelView.h"
#include "PanelFixture.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/input/Pointer.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace kestramond::testing {
namespace {

class SidePanelDevTabTest : public PanelFixture {
protected:
    void beforeLoad() override { platform::Bundle::main().setDeveloperBuild(true); }
    static const std::vector<std::string>& devCards() {
        static const std::vector<std::string> titles{"Triggers", "Pointer & glide", "Feel",
                                                     "Test tools"};
        return titles;
    }
    Probe& mountDev() { return mount(SidePanelTab::dev, devCards()); }
    static std::optional<bool> defaultsBool(const char* key) {
        return platform::UserDefaults::standard().boolean(key);
    }
};

// This test verifies the dev cards open by the snapshot list (other strings open nothing) and a
// tap on an open header closes only that card.
TEST_F(SidePanelDevTabTest, CardsOpenByTitleAndCloseOneAtATime) {
    Probe& p = mount(SidePanelTab::dev, {"Triggers", "Test tools"});
    EXPECT_TRUE(p.exists(tag("row Four-finger gesture")));
    EXPECT_TRUE(p.exists(tag("toggle Guide test bench")));
    EXPECT_FALSE(p.exists(tag("toggle Fast hand during the glide")));
    EXPECT_FALSE(p.exists(tag("toggle Charge while holding")));
    p.find(tag("cardHeader Triggers")).press();
    settle();
    advance(1);
    settle();
    EXPECT_FALSE(probe().exists(tag("row Four-finger gesture")));
    EXPECT_TRUE(probe().exists(tag("toggle Guide test bench")));

    mount(SidePanelTab::dev, {"triggers", "Dev"});
    for (const char* row : {"row Four-finger gesture", "toggle Fast hand during the glide",
                            "toggle Charge while holding", "toggle Guide test bench"})
        EXPECT_FALSE(probe().exists(tag(row))) << row;
}

// This test verifies the trigger choices: each stores its raw value, an unknown pad style reads
// "Tap or press", and choosing what is shown stores nothing.
TEST_F(SidePanelDevTabTest, TriggerChoicesStoreTheirValue) {
    editConfig([](RadialConfig& c) {
        c.padGestureStyle = "swipe";
        c.triggerMode = TriggerMode::toggle;
    });
    mountDev();
    EXPECT_EQ(shown("row Four-finger gesture"), "Tap or press");
    EXPECT_EQ(offered("row Four-finger gesture"),
              (std::vector<std::string>{"Tap", "Press", "Tap or press"}));
    EXPECT_EQ(offered("row Hotkey behaviour"),
              (std::vector<std::string>{"Tap to toggle", "Hold & release to select",
                                        "Smart (tap or hold)"}));
    EXPECT_EQ(savedBy([&] { choose("row Four-finger gesture", "Press"); }).paths,
              std::set<std::string>{"padGestureStyle"});
    EXPECT_EQ(live().padGestureStyle, "press");
    choose("row Four-finger gesture", "Tap or press");
    EXPECT_EQ(live().padGestureStyle, "both");
    EXPECT_EQ(savedBy([&] { choose("row Hotkey behaviour", "Smart (tap or hold)"); }).paths,
              std::set<std::string>{"triggerMode"});
    EXPECT_EQ(live().triggerMode, TriggerMode::smart);
    EXPECT_EQ(savedBy([&] { choose("row Hotkey behaviour", "Smart (tap or hold)"); }).saves, 0u);
}

// This test verifies each developer switch writes its Bool under its key and saves no
// configuration; the speed chip reads on for a key never written.
TEST_F(SidePanelDevTabTest, EachSwitchWritesItsDefaultsKey) {
    platform::UserDefaults::standard().remove("dev.animSpeedChip");
    mountDev();
    EXPECT_TRUE(isOn("Animation speed chip"));
    const struct {
        const char* title;
        const char* key;
    } cases[] = {
        {"Fast hand during the glide", "dev.fastHandGlide"},
        {"Charge while holding", "dev.armCharge"},
        {"Guide test bench", "dev.guideBench"},
        {"Animation speed chip", "dev.animSpeedChip"},
        {"Lag test: hide layer row", "dev.lagTest.hideLayerRow"},
        {"Lag test: no blur", "dev.lagTest.noBlur"},
        {"Lag test: pointer jumps", "dev.lagTest.pointerJumps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const bool was = isOn(c.title);
        Saved flipped = savedBy([&] { flip(c.title); });
        EXPECT_EQ(flipped.saves, 0u);
        EXPECT_EQ(defaultsBool(c.key), !was);
        flip(c.title);
        EXPECT_EQ(defaultsBool(c.key), was);
    }
}

// This test verifies the switches with an effect at once: the held pill's charge reads the new
// value on the next read, the bench shows and hides, the speed chip comes up and closes.
TEST_F(SidePanelDevTabTest, SwitchesActAtOnce) {
    mountDev();
    EXPECT_FALSE(RingHand::armChargeStore().value());
    flip("Charge while holding");
    EXPECT_TRUE(RingHand::armChargeStore().value());

    flip("Guide test bench");
    ASSERT_TRUE(GuideBench::shared().panel());
    EXPECT_TRUE(GuideBench::shared().panel()->isVisible());
    flip("Guide test bench");
    EXPECT_FALSE(GuideBench::shared().panel()->isVisible());

    forgetLogged();
    if (!isOn("Animation speed chip")) flip("Animation speed chip");
    flip("Animation speed chip");
    flip("Animation speed chip");
    EXPECT_EQ(logged("[ANIMSPEED]"),
              (std::vector<std::string>{"[ANIMSPEED] chip closed — motion back to normal",
                                        "[ANIMSPEED] chip up — 1×"}));
}

// This test verifies the haptic probe: the shown pulse plays nothing, another plays exactly one
// pulse of that id, and nothing is stored.
TEST_F(SidePanelDevTabTest, HapticPulsePlaysTheChosenId) {
    mountDev();
    EXPECT_EQ(shown("row Haptic pulse"), "Pulse 6");
    EXPECT_EQ(offered("row Haptic pulse").size(), 20u);
    journal().clear();
    choose("row Haptic pulse", "Pulse 6");
    EXPECT_TRUE(journal().effects<platform::sim::HapticActuated>().empty());
    Saved chosen = savedBy([&] { choose("row Haptic pulse", "Pulse 9"); });
    EXPECT_EQ(chosen.saves, 0u);
    runUntilIdle();
    const auto pulses = journal().effects<platform::sim::HapticActuated>();
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0].pulse, 9);
}

// This test verifies the pointer scope row: absent for the system pointer, present for any other
// style (an empty one too, and right after the custom pointer switch, whatever the delegate),
// unknown scopes read "Everywhere", and a choice goes through the app's delegate only.
TEST_F(SidePanelDevTabTest, PointerScopeFollowsTheStyleAndTheApp) {
    for (const char* style : {"system", "", "dot"}) {
        SCOPED_TRACE(style);
        editConfig([&](RadialConfig& c) {
            c.cursorStyle = style;
            c.cursorScope = "roaming";
        });
        mountDev();
        EXPECT_EQ(probe().exists(tag("row Show pointer")), std::string(style) != "system");
    }
    EXPECT_EQ(shown("row Show pointer"), "Everywhere");
    EXPECT_EQ(savedBy([&] { choose("row Show pointer", "Only in the menu"); }).saves, 0u)
        << "another delegate: only the panel's copy";

    editConfig([](RadialConfig& c) { c.cursorStyle = "system"; });
    mount(SidePanelTab::look, devCards());
    flip("Custom pointer");
    probe().find(tag("tab dev")).press();
    settle();
    EXPECT_TRUE(probe().exists(tag("row Show pointer")));

    launchApp();
    editConfig([](RadialConfig& c) {
        c.cursorStyle = "dot";
        c.cursorScope = "global";
    });
    mountDev();
    forgetLogged();
    EXPECT_EQ(savedBy([&] { choose("row Show pointer", "Only in the menu"); }).paths,
              std::set<std::string>{"cursorScope"});
    EXPECT_EQ(live().cursorScope, "local");
    EXPECT_EQ(logged("[CURSOR] scope").size(), 1u);
}

}  // namespace
}  // namespace kestramond::testing
