#include <gtest/gtest.h>

#include "../shell/StatusMenuFixture.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond::testing {
namespace {

using platform::testing::control;
using platform::testing::Probe;
using platform::testing::tag;
using Kind = platform::ui::ControlInfo::Kind;

// The application launched, its side panel opened from the status item and reached as the user
// does: through the panel's own hosting view, and with clicks and keys through the event tap.
class SidePanelFlowTest : public StatusMenuFixture {
protected:
    SidePanelController& side() { return SidePanelController::shared(); }
    void openFromItem() {
        click(Click::left);
        advance(0.5);
    }
    Probe& panelProbe() {
        probe_ = std::make_unique<Probe>(*side().host());
        side().host()->updateNow();
        return *probe_;
    }
    void settle() {
        runUntilIdle();
        if (side().host()->isStale()) side().host()->updateNow();
        runUntilIdle();
    }
    void choose(const std::string& row, const std::string& item) {
        panelProbe().find(tag(row)).find(control(Kind::menu)).press();
        panelProbe().find(tag("menu " + item)).press();
        settle();
    }
    std::vector<std::string> sidePanelLines() {
        std::vector<std::string> out;
        for (const auto& line : logLines())
            if (line.starts_with("[SIDEPANEL]") || line.starts_with("[PANEL-COST] scroll"))
                // The cost line up to its open's kind ("rebuilt" or "light").
                out.push_back(line.starts_with("[PANEL-COST]")
                                  ? line.substr(0, line.find(' ', line.find(' ', 13) + 1))
                                  : line);
        return out;
    }
    void TearDown() override {
        probe_.reset();
        StatusMenuFixture::TearDown();
    }

private:
    std::unique_ptr<Probe> probe_;
};

// This test verifies the status item opens the panel on the pointer's screen (a rebuild, then a
// light open), and that an outside click and Escape close it through the live tap, the click
// swallowed, while a pinned panel stays.
TEST_F(SidePanelFlowTest, TheItemOpensItAndTheTapClosesItUnlessPinned) {
    launch();
    input().moveTo({700, 400});
    openFromItem();
    ASSERT_TRUE(side().isShowing());
    EXPECT_EQ(side().panel()->frame().maxX(), 1512);
    const platform::Rect frame = side().panel()->frame();

    // A click inside goes on to the panel; one outside is eaten and closes it.
    EXPECT_TRUE(input().moveTo({frame.midX(), frame.midY()}));
    EXPECT_TRUE(input().mouseDown());
    input().mouseUp();
    runUntilIdle();
    EXPECT_TRUE(side().isShowing());
    input().moveTo({200, 400});
    EXPECT_FALSE(input().mouseDown()) << "swallowed";
    input().mouseUp();
    runUntilIdle();
    advance(0.5);
    EXPECT_FALSE(side().isShowing());

    openFromItem();
    EXPECT_FALSE(input().keyDown(53)) << "Escape is the panel's";
    input().keyUp(53);
    runUntilIdle();
    advance(0.5);
    EXPECT_FALSE(side().isShowing());

    openFromItem();
    side().setPinned(true);
    EXPECT_TRUE(input().mouseDown()) << "a pinned panel lets clicks through";
    input().mouseUp();
    input().keyDown(53);
    input().keyUp(53);
    runUntilIdle();
    advance(0.5);
    EXPECT_TRUE(side().isShowing());
    EXPECT_EQ(sidePanelLines(),
              (std::vector<std::string>{
                  "[PANEL-COST] scroll=0 rebuilt=0", "[SIDEPANEL] show",
                  "[SIDEPANEL] outside click swallowed → close (200,400) frame=(1072,0,440,945)",
                  "[SIDEPANEL] hide", "[PANEL-COST] scroll=0 light=0", "[SIDEPANEL] show",
                  "[SIDEPANEL] Escape swallowed → close", "[SIDEPANEL] hide",
                  "[PANEL-COST] scroll=0 light=0", "[SIDEPANEL] show", "[SIDEPANEL] pin → true"}));
}

// This test verifies the hyper key's way through the application's delegate: the Hyper key switch
// logs its change, and choosing "Caps Lock + key" with the hyper key off turns it on first.
TEST_F(SidePanelFlowTest, TheHyperKeyGoesThroughTheDelegate) {
    RadialConfig config;
    config.hyperKey = false;
    config.hyperModifierOpens = false;
    launch(config);
    openFromItem();
    panelProbe().find(tag("keysWay")).select("Caps Lock + key");
    settle();
    EXPECT_TRUE(ConfigManager::shared().config().hyperKey);
    EXPECT_TRUE(ConfigManager::shared().config().hyperModifierOpens);
    EXPECT_TRUE(logged("[HYPER] enabled"));
    panelProbe().find(tag("keysWay")).select("Single keys");
    settle();
    EXPECT_TRUE(ConfigManager::shared().config().hyperKey) << "single keys keep the hyper key";
    EXPECT_FALSE(ConfigManager::shared().config().hyperModifierOpens);
}

// This test verifies a veil mode chosen on the Look card sets the spotlight through the delegate
// and the veil sliders then show the values of the mode's side.
TEST_F(SidePanelFlowTest, AVeilModeSetsTheSpotlightThroughTheDelegate) {
    RadialConfig config;
    config.appearance.backdropEnabled = true;
    config.appearance.backdropSpotlight = false;
    config.appearance.spotBlurRadius = 12;
    config.appearance.veilBlurRadius = 34;
    SidePanelView::lastTab() = SidePanelTab::look;
    launch(config);
    openFromItem();
    choose("row Backdrop", "Around the menu");
    EXPECT_TRUE(ConfigManager::shared().config().appearance.backdropSpotlight);
    EXPECT_EQ(panelProbe().find(tag("slider Blur")).find(control(Kind::slider)).value(), "12");
    choose("row Backdrop", "Glass");
    EXPECT_TRUE(ConfigManager::shared().config().appearance.backdropSpotlight)
        << "glass leaves the spotlight alone";
    choose("row Backdrop", "Whole screen");
    EXPECT_FALSE(ConfigManager::shared().config().appearance.backdropSpotlight);
    EXPECT_EQ(panelProbe().find(tag("slider Blur")).find(control(Kind::slider)).value(), "34");
}

// This test verifies the Arrange card's button closes the panel and, a main-queue turn later,
// opens the universal menu in arrange mode.
TEST_F(SidePanelFlowTest, TheArrangeButtonLeavesForArrangeMode) {
    SidePanelView::lastTab() = SidePanelTab::use;
    launch();
    openFromItem();
    panelProbe().find(tag("arrange open")).press();
    advance(0.5);
    EXPECT_FALSE(side().isShowing());
    RadialMenuController& ring = delegate().menuController();
    EXPECT_TRUE(ring.isVisible());
    ASSERT_NE(ring.model(), nullptr);
    EXPECT_TRUE(ring.model()->editArrangeMode.peek());
}

}  // namespace
}  // namespace kestramond::testing
