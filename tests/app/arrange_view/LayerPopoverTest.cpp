// The layer popover end to end on a four-layer menu being arranged: retargeting, names, keys, the
// modifier key, the start layer, deletion with and without its confirmation, refusals with a
// folder open, closing, and where the panel stands.

#include <gtest/gtest.h>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimEvents.h"
#include "Platform/testing/Probe.h"
#include "tests/app/arrange/ArrangeFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::testing::control;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using Control = ui::ControlInfo::Kind;

class LayerPopover : public ArrangeFixture {
protected:
    void SetUp() override {
        ArrangeFixture::SetUp();
        arrangeLayers(4, 2);
        // Layer 3 holds no pills.
        RadialConfig copy = ConfigManager::shared().config();
        copy.menus.at("universal").layers[2].slices.clear();
        ConfigManager::shared().save(std::move(copy));
        keyLayers();
    }

    LayerPopoverController& popover() { return LayerPopoverController::shared(); }
    const MenuLayer<SliceConfig>& layerAt(int i) const {
        return menu().layers.at(static_cast<std::size_t>(i));
    }
    void present(int i, std::optional<platform::Screen> screen = std::nullopt,
                 std::optional<platform::Point> anchor = std::nullopt) {
        popover().present(layerID(i), "universal", anchor.value_or(hub()), screen,
                          ring->arrangeMode());
    }
    // A probe of the open panel's form (the found views refer to it).
    Probe& probe() {
        probe_.emplace(*popover().host);
        return *probe_;
    }
    // Selects the name field's text and types over it.
    void typeName(const std::string& name) { ui::ControlActions::type(*popover().host, name); }
    // Types over the name and presses Return.
    void submitName(const std::string& name) {
        typeName(name);
        popover().host->keyDown({ui::keys::returnKey, {}, 0});
    }
    std::size_t beeps() { return journal().effects<platform::sim::Beeped>().size(); }
    // A key press the event tap hands to the recording key field, as the tap does.
    void tapKey(std::uint16_t keyCode, std::uint64_t flags = 0) {
        auto capture = HotkeyManager::takeCaptureCallback();
        ASSERT_TRUE(capture) << "no field is recording";
        capture(keyCode, flags);
        runUntilIdle();
    }
    std::size_t steps() const {
        return ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.size();
    }

    std::optional<Probe> probe_;
};

// This test verifies retargeting: presenting another layer saves the name typed for the first
// and shows the second's saved name; presenting the same layer again drops the typed name; a
// layer that is gone closes the popover.
TEST_F(LayerPopover, RetargetingSavesTheDraftAndTheSameLayerDropsIt) {
    present(0);
    ASSERT_TRUE(popover().panel);
    EXPECT_TRUE(popover().panel->isKeyWindow());
    EXPECT_EQ(popover().panel->level(), 102);
    const ZonePanel* first = popover().panel.get();
    int announced = 0;
    {
        const auto watch = popover().model.subscribe([&] { ++announced; });
        EXPECT_TRUE(popover().model.reload());
    }
    EXPECT_EQ(announced, 0) << "an unchanged reload announces nothing";
    typeName("Home");
    EXPECT_EQ(layerAt(0).name, "A") << "typing alone saves nothing";

    present(1);
    EXPECT_EQ(layerAt(0).name, "Home");
    EXPECT_EQ(popover().panel.get(), first) << "the open panel is retargeted";
    EXPECT_EQ(popover().model.nameDraft.get(), "B");
    EXPECT_EQ(probe().find(control(Control::textField, "Name")).value(), "B");
    EXPECT_EQ(logged("[ARRANGE] layers: rename a layer (universal)").size(), 1u);

    typeName("Zed");
    present(1);
    EXPECT_EQ(popover().model.nameDraft.get(), "B");
    EXPECT_EQ(layerAt(1).name, "B");
    EXPECT_EQ(steps(), 1u);

    present(0);
    popover().present(platform::Uuid::random(), "universal", hub(), std::nullopt,
                      ring->arrangeMode());
    EXPECT_FALSE(popover().panel) << "a layer that is gone closes the popover";
}

// This test verifies naming through Return: surrounding spaces alone change nothing, a new name
// is trimmed and saved, a cleared field removes the name.
TEST_F(LayerPopover, ReturnSavesTheTrimmedName) {
    struct Case {
        const char* typed;
        const char* stored;
        bool saved;
    };
    const Case cases[] = {{"  B ", "B", false}, {" Work \t", "Work", true}, {"", "", true}};
    present(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::size_t before = steps();
        submitName(c.typed);
        EXPECT_EQ(layerAt(1).name, c.stored);
        EXPECT_EQ(popover().model.storedName.get(), c.stored);
        EXPECT_EQ(steps() - before, c.saved ? 1u : 0u);
    }
    EXPECT_EQ(probe().find(control(Control::textField, "Name")).value(), "");
    EXPECT_TRUE(probe().exists(text("2"))) << "an unnamed layer shows its number alone";
    popover().host->clearFocus();
    EXPECT_TRUE(probe().exists(text("Layer 2"))) << "and prompts with it";
}

// This test verifies the key field: a key another layer holds is refused with a note naming that
// layer and a beep while recording goes on; a free key is saved and clears the note; the layer's
// own key again saves nothing; a duplicate reaching the setter also beeps and warns.
TEST_F(LayerPopover, KeysRefusedSavedAndUnchanged) {
    present(1);
    probe().find(tag("layerKey")).press();
    tapKey(20);  // 3
    const std::string note = "Layer 3 already opens with 3 — pick another key";
    EXPECT_EQ(layerAt(1).key, "2");
    EXPECT_EQ(popover().model.keyWarning.get(), note);
    EXPECT_TRUE(probe().exists(text(note)));
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(logged("[RECORDER] layer key '3' refused — " + note).size(), 1u);
    EXPECT_TRUE(probe().exists(text(HotkeyRecorderField::recordingPrompt)));

    tapKey(25);  // 9
    EXPECT_EQ(layerAt(1).key, "9");
    EXPECT_EQ(popover().model.storedKey.get(), "9");
    EXPECT_FALSE(popover().model.keyWarning.get());
    EXPECT_FALSE(probe().exists(text(note)));
    EXPECT_FALSE(probe().exists(text(HotkeyRecorderField::recordingPrompt)));
    EXPECT_EQ(beeps(), 1u);

    popover().setKey("9");
    EXPECT_EQ(logged("[ARRANGE] set a layer's key — nothing changed").size(), 1u);
    popover().setKey("1");
    EXPECT_EQ(beeps(), 2u);
    EXPECT_EQ(popover().model.keyWarning.get(), "Layer 1 already opens with 1 — pick another key");
    EXPECT_EQ(layerAt(1).key, "9");

    probe().find(tag("layerKey")).hover();
    probe().find(tag("clearShortcut")).press();
    EXPECT_EQ(layerAt(1).key, "");
    EXPECT_FALSE(popover().model.keyWarning.get());
}

// This test verifies the modifier key: choosing Command for layer 3 while layer 1 holds it moves
// it, with the note under the picker; None clears it.
TEST_F(LayerPopover, TheModifierKeyMovesBetweenLayers) {
    RadialConfig copy = ConfigManager::shared().config();
    copy.menus.at("universal").layers[0].focusKey = "command";
    ConfigManager::shared().save(std::move(copy));
    present(2);
    probe().find(control(Control::picker, "Modifier key")).select("Command");
    EXPECT_EQ(layerAt(0).focusKey, "");
    EXPECT_EQ(layerAt(2).focusKey, "command");
    EXPECT_TRUE(
        probe().exists(text("In this app, Command opens this layer instead of its usual menu")));
    probe().find(control(Control::picker, "Modifier key")).select("None");
    EXPECT_EQ(layerAt(2).focusKey, "");
    EXPECT_EQ(popover().model.storedFocusKey.get(), "");
    EXPECT_EQ(steps(), 2u);
}

// This test verifies the start switch: turning it on makes the layer the start, which then shows
// "Opens here" and a switched-on, disabled switch.
TEST_F(LayerPopover, OpenOnThisLayer) {
    present(3);
    auto start = probe().find(tag("startLayer"));
    EXPECT_FALSE(start.isDisabled());
    EXPECT_FALSE(probe().exists(text("Opens here")));
    start.toggle();
    EXPECT_EQ(menu().startLayerID, layerID(3));
    EXPECT_TRUE(probe().exists(text("Opens here")));
    auto after = probe().find(tag("startLayer"));
    EXPECT_TRUE(after.isDisabled());
    EXPECT_EQ(after.value(), "on");
}

// This test verifies deletion: a layer with pills asks first and Cancel keeps it; Delete removes
// it and closes the popover; a layer without pills goes at once; the only layer cannot go.
TEST_F(LayerPopover, DeletingWithAndWithoutConfirmation) {
    present(1);
    probe().find(tag("deleteLayer")).press();
    EXPECT_TRUE(popover().model.confirmingDelete.get());
    EXPECT_EQ(menu().layers.size(), 4u);
    EXPECT_TRUE(probe().exists(text("Delete layer 2 and its 2 pills?")));
    probe().find(tag("cancelDelete")).press();
    EXPECT_FALSE(popover().model.confirmingDelete.get());
    EXPECT_EQ(menu().layers.size(), 4u);

    probe().find(tag("deleteLayer")).press();
    probe().find(tag("confirmDelete")).press();
    EXPECT_EQ(menu().layers.size(), 3u);
    EXPECT_FALSE(popover().panel);
    advance(0);

    present(1);  // the layer without pills, now second
    ASSERT_EQ(popover().model.pillCount.get(), 0);
    probe().find(tag("deleteLayer")).press();
    EXPECT_EQ(menu().layers.size(), 2u);
    EXPECT_FALSE(popover().panel);
    EXPECT_EQ(logged("[ARRANGE] layer 2 'C' deleted — 0 pill(s) → History (C)").size(),
              1u);
    advance(0);

    RadialConfig copy = ConfigManager::shared().config();
    copy.menus.at("universal").layers.resize(1);
    ConfigManager::shared().save(std::move(copy));
    present(0);
    auto button = probe().find(tag("deleteLayer"));
    EXPECT_TRUE(button.isDisabled());
    popover().askDelete();
    EXPECT_FALSE(popover().model.confirmingDelete.get());
    EXPECT_EQ(menu().layers.size(), 1u);
    EXPECT_TRUE(probe().exists(text("A menu keeps at least one layer")));
}

// This test verifies that with a folder open every change is refused with the layer-caption
// refusal, and the popover keeps showing the saved values.
TEST_F(LayerPopover, ChangesAreRefusedWithAFolderOpen) {
    present(1);
    model->satelliteParent = 0;
    const RadialConfig before = ConfigManager::shared().config();
    submitName("Work");
    popover().setKey("7");
    probe().find(control(Control::picker, "Modifier key")).select("Shift");
    probe().find(tag("startLayer")).toggle();
    EXPECT_TRUE(ConfigManager::shared().config() == before);
    for (const char* tag : {"rename a layer", "set a layer's key", "set a layer's modifier key",
                            "open on another layer"}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(logged(std::string("[ARRANGE] ") + tag +
                         " refused — a folder is open (submenuPath 0, satellite true)")
                      .size(),
                  1u);
    }
    EXPECT_EQ(popover().model.storedKey.get(), "2");
    EXPECT_EQ(probe().find(control(Control::picker, "Modifier key")).value(), "None");
    EXPECT_EQ(probe().find(tag("startLayer")).value(), "off");
    EXPECT_EQ(steps(), 0u);
}

// This test verifies closing: Escape in the panel saves the typed name, stops a recording key
// field and gives the keyboard back to the ring; the panel closing by itself saves nothing.
TEST_F(LayerPopover, EscapeSavesTheNameAndClosing) {
    int cancels = 0;
    const auto token = platform::NotificationCenter::default_().addObserver(
        HotkeyRecorderField::cancelRecordingNotification,
        [&](const platform::Notification&) { ++cancels; });
    ring->panel()->makeKeyAndOrderFront();
    present(2);
    typeName("Later");
    probe().find(tag("layerKey")).press();
    EXPECT_TRUE(probe().exists(text(HotkeyRecorderField::recordingPrompt)));
    std::shared_ptr<platform::ui::HostingView> host = popover().host;
    platform::sim::SimEvents::post(platform::EventType::keyDown,
                                   platform::sim::SimEvents::Target::thisApplication, 53);
    EXPECT_FALSE(popover().panel);
    EXPECT_EQ(layerAt(2).name, "Later");
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(platform::Application::shared().keyWindow(), ring->panel().get());
    advance(0);
    Probe(*host).refresh();
    EXPECT_FALSE(Probe(*host).exists(text(HotkeyRecorderField::recordingPrompt)));

    present(2);
    typeName("Dropped");
    popover().panel->close();
    EXPECT_FALSE(popover().panel);
    EXPECT_EQ(layerAt(2).name, "Later");
    EXPECT_EQ(cancels, 1);
    platform::NotificationCenter::default_().removeObserver(token);
}

// This test verifies that an undo made while the popover is open is not written back when it
// closes: a draft that holds no edit follows the saved name, a typed one is kept.
TEST_F(LayerPopover, AnUndoWhileOpenIsNotWrittenBackOnClose) {
    ring->panel()->makeKeyAndOrderFront();
    present(1);
    submitName("Work");
    ASSERT_EQ(layerAt(1).name, "Work");
    ring->arrangeMode().arrangeUndoStep();
    EXPECT_EQ(layerAt(1).name, "B");
    EXPECT_EQ(popover().model.nameDraft.get(), "B");
    platform::sim::SimEvents::post(platform::EventType::keyDown,
                                   platform::sim::SimEvents::Target::thisApplication, 53);
    EXPECT_FALSE(popover().panel);
    EXPECT_EQ(layerAt(1).name, "B") << "the undo stands";

    present(1);
    submitName("Work");
    typeName("Typed");
    ring->arrangeMode().arrangeUndoStep();
    EXPECT_EQ(popover().model.nameDraft.get(), "Typed");
}

// This test verifies placing: the anchor is the middle of the bottom edge, kept 8 points inside
// the visible frame; on a visible frame smaller than the panel the right and top margins win.
TEST_F(LayerPopover, PlacedInsideTheVisibleFrame) {
    struct Case {
        const char* name;
        platform::Rect visible;
        platform::Point anchor;
        platform::Point origin;
    };
    const Case cases[] = {
        {"free", {0, 0, 1440, 875}, {700, 200}, {540, 200}},
        {"left and bottom", {100, 50, 1340, 825}, {0, 0}, {108, 58}},
        {"right and top", {0, 0, 1440, 875}, {1440, 875}, {1112, 437}},
        {"small frame", {20, 30, 300, 400}, {170, 100}, {320 - 328, 430 - 438}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Screen screen;
        screen.frame = c.visible;
        screen.visibleFrame = c.visible;
        present(0, screen, c.anchor);
        ASSERT_TRUE(popover().panel);
        EXPECT_EQ(popover().panel->frame(), platform::Rect(c.origin.x, c.origin.y, 320, 430));
    }
}

}  // namespace
}  // namespace kestramond::testing
