#include <gtest/gtest.h>

#include "Kestramond/panel/SidePanelView.h"
#include "PanelFixture.h"
#include "Platform/foundation/Bundle.h"

namespace kestramond::testing {
namespace {

class SidePanelPicturesTest : public PanelFixture {
protected:
    void beforeLoad() override { platform::Bundle::main().setDeveloperBuild(true); }
    // Every collapsible card of every tab open.
    static std::vector<std::string> allOpen() {
        return {"Keyboard shortcuts", "Trackpad", "Hyper key", "Triggers"};
    }
    // The hyper key on, so its rows and the Caps Lock rows of the other cards show.
    static void hyperOn() {
        editConfig([](RadialConfig& c) {
            c.hyperKey = true;
            c.contextTrigger = "ctrl+alt+space";
        });
    }
};

// This test verifies the tree of every tab, with the folding cards open, against its golden dump
// (the fixed shaper's text), and writes each tab's picture for a person to look at.
TEST_F(SidePanelPicturesTest, EveryTabDumpsAndDraws) {
    hyperOn();
    for (SidePanelTab tab : SidePanelTabs::allCases) {
        SCOPED_TRACE(std::string(SidePanelTabs::rawValue(tab)));
        Probe& p = mount(tab, allOpen(), 2600, true);
        platform::testing::expectGolden("panel_tab_" + std::string(SidePanelTabs::rawValue(tab)),
                                        p.dump());
        platform::testing::snapshotPng(host(), "tab-" + std::string(SidePanelTabs::rawValue(tab)),
                                       2, "panel");
    }
}

}  // namespace
}  // namespace kestramond::testing
