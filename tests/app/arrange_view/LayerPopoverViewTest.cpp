// The layer popover's form drawn from a model alone: the caption and the name's prompt, the
// lane-name warning, the start layer, the delete button and its confirmation, and pictures of
// the popover asking and not asking to delete.

#include <gtest/gtest.h>

#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/arrange/LayerPopoverView.h"
#include "Kestramond/log/StandInCalls.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::testing::control;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using Control = ui::ControlInfo::Kind;

class LayerPopoverViewTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        model.menuKey = "universal";
        model.number = 2;
        model.storedName = "Work";
        model.nameDraft = "Work";
        model.storedKey = "2";
        model.layerCount = 4;
        model.pillCount = 3;
    }
    // The form hosted at the panel's size; the model's actions reach no controller.
    Probe host() {
        host_ = std::make_unique<ui::HostingView>(LayerPopoverView{&model, {}});
        host_->setFrame({0, 0, LayerPopoverController::kWidth, LayerPopoverController::kHeight});
        return Probe(*host_);
    }

    LayerPopoverModel model;
    std::unique_ptr<ui::HostingView> host_;
};

// This test verifies the caption and the name field's prompt: an unnamed layer shows its number
// alone and "Layer" with it; the launcher menu's unnamed second layer shows "Open Windows".
TEST_F(LayerPopoverViewTest, CaptionAndPrompt) {
    struct Case {
        const char* menuKey;
        int number;
        const char* stored;
        const char* caption;
        const char* prompt;
    };
    const Case cases[] = {
        {"universal", 2, "Work", "2 · Work", "Work"},
        {"universal", 2, "", "2", "Layer 2"},
        {"apps", 2, "", "2 · Open Windows", "Open Windows"},
        {"apps", 3, "", "3", "Layer 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menuKey) + " " + c.caption);
        model.menuKey = c.menuKey;
        model.number = c.number;
        model.storedName = c.stored;
        model.nameDraft = "";
        Probe p = host();
        EXPECT_TRUE(p.exists(text(c.caption)));
        EXPECT_TRUE(p.exists(text(c.prompt)));
        EXPECT_FALSE(p.exists(text("Opens here")));
    }
}

// This test verifies the lane-name warning: a draft that echoes another menu's name in any case,
// with spaces around it, shows it; other names and an empty field do not.
TEST_F(LayerPopoverViewTest, LaneNameWarning) {
    const std::pair<const char*, bool> cases[] = {
        {"Control Deck", true}, {"  cONTROL dECK \n", true}, {"apps", true},
        {"", false},            {"Deck", false},             {"Control  Deck", false},
    };
    Probe p = host();
    for (const auto& [draft, warns] : cases) {
        SCOPED_TRACE(draft);
        model.nameDraft = draft;
        EXPECT_EQ(p.exists(text(LayerPopoverView::laneNameWarning)), warns);
    }
}

// This test verifies the confirmation's words: " pill" takes no "s" for exactly one pill, and
// the detail tells which key will open which shown layer when keys no longer match.
TEST_F(LayerPopoverViewTest, TheConfirmationCountsPillsAndTellsOfKeys) {
    model.confirmingDelete = true;
    struct Case {
        int pills;
        std::optional<LayerPopoverModel::KeyShift> shift;
        const char* question;
        const char* detail;
    };
    const Case cases[] = {
        {1, std::nullopt, "Delete layer 2 and its 1 pill?", "They go to the Pill Library's History."},
        {2, std::nullopt, "Delete layer 2 and its 2 pills?",
         "They go to the Pill Library's History."},
        {12, LayerPopoverModel::KeyShift{"7", 3}, "Delete layer 2 and its 12 pills?",
         "They go to the Pill Library's History. Keys stay as they are — key 7 then opens the "
         "layer shown as 3."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        model.pillCount = c.pills;
        model.keyShift = c.shift;
        Probe p = host();
        EXPECT_TRUE(p.exists(text(c.question)));
        EXPECT_TRUE(p.exists(text(c.detail)));
        EXPECT_FALSE(p.exists(tag("deleteLayer")));
    }
}

// This test verifies the start layer and the single layer: "Opens here" with the switch on and
// disabled; with one layer the delete button is disabled and says why.
TEST_F(LayerPopoverViewTest, StartLayerAndTheOnlyLayer) {
    model.isStart = true;
    model.layerCount = 1;
    Probe p = host();
    EXPECT_TRUE(p.exists(text("Opens here")));
    auto start = p.find(tag("startLayer"));
    EXPECT_EQ(start.value(), "on");
    EXPECT_TRUE(start.isDisabled());
    EXPECT_TRUE(p.find(tag("deleteLayer")).isDisabled());
    EXPECT_TRUE(p.exists(text("A menu keeps at least one layer")));
    // With the controller gone, its buttons and fields change nothing.
    model.layerCount = 2;
    p.find(tag("deleteLayer")).press();
    EXPECT_FALSE(model.confirmingDelete.get());
}

// This test verifies the modifier-key picker's choices and the note under it.
TEST_F(LayerPopoverViewTest, ModifierKeyChoicesAndNote) {
    model.storedFocusKey = "option";
    Probe p = host();
    auto picker = p.find(control(Control::picker, "Modifier key"));
    EXPECT_EQ(picker.control()->optionTags,
              (std::vector<std::string>{"None", "Option", "Command", "Control", "Shift"}));
    EXPECT_EQ(picker.value(), "Option");
    EXPECT_TRUE(p.exists(text("In this app, Option opens this layer instead of its usual menu")));
    EXPECT_EQ(LayerPopoverView::focusKeyLabel("fn"), "Fn");
    EXPECT_EQ(LayerPopoverView::focusKeyLabel("capslock"), "capslock");
}

// Pictures of the popover as a user sees it, not asking and asking to delete its layer.
TEST_F(LayerPopoverViewTest, Pictures) {
    model.storedFocusKey = "command";
    model.isStart = false;
    model.keyWarning = "Layer 1 already opens with 1 — pick another key";
    model.keyShift = LayerPopoverModel::KeyShift{"7", 3};
    for (const bool asking : {false, true}) {
        model.confirmingDelete = asking;
        host();
        for (const auto scheme :
             {platform::drawing::ColorScheme::light, platform::drawing::ColorScheme::dark}) {
            host_->environment().colorScheme = scheme;
            const std::string name = std::string(asking ? "layer-popover-asking" : "layer-popover") +
                                     (scheme == platform::drawing::ColorScheme::dark ? "-dark" : "");
            EXPECT_TRUE(std::filesystem::exists(
                platform::testing::snapshotPng(*host_, name, 2, "ArrangeOverlaysTest")));
        }
    }
}

}  // namespace
}  // namespace kestramond::testing
