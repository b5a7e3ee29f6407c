#include <gtest/gtest.h>

#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Kestramond/phone/PhoneRemote.h"
#include "KestramondCore/guides/Discover.h"
#include "PanelFixture.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/input/Pointer.h"

namespace kestramond::testing {
namespace {

class SidePanelPicturesTest : public PanelFixture {
protected:
    void beforeLoad() override { platform::Bundle::main().setDeveloperBuild(true); }
    // Every collapsible card of every tab open.
    static std::vector<std::string> allOpen() {
        return {"Keyboard shortcuts", "Trackpad", "Hyper key", "Triggers", "Pointer & glide",
                "Feel",          "Test tools"};
    }
    // The hyper key on, so its rows and the Caps Lock rows of the other cards show.
    static void hyperOn() {
        editConfig([](RadialConfig& c) {
            c.hyperKey = true;
            c.contextTrigger = "ctrl+alt+space";
        });
    }
};

// This test verifies the tree of every tab, with the folding cards and the list of sounds open,
// against its golden dump (the fixed shaper's text), and writes each tab's picture for a person
// to look at.
TEST_F(SidePanelPicturesTest, EveryTabDumpsAndDraws) {
    hyperOn();
    editConfig([](RadialConfig& c) {
        c.cursorStyle = "dot";
        c.soundCuesOff = {"whoosh"};
        c.soundCueVoice = {{"edit", "kit:soft_knock"}};
    });
    AppVolume::shared().levels = std::map<std::string, double>{{"com.example.player", 0.4}};
    PhoneRemote::shared().setPortForTesting(0);
    PhoneRemote::shared().setEnabled(true);
    PhoneRemote::shared().setCodeForTesting("0427");
    platform::UserDefaults::standard().set("discover.done", std::vector<std::string>{"open"});
    for (SidePanelTab tab : SidePanelTabs::allCases) {
        SCOPED_TRACE(std::string(SidePanelTabs::rawValue(tab)));
        const bool look = tab == SidePanelTab::look;
        Probe& p = mount(tab, allOpen(), look ? 3800 : 2600, true);
        if (look) {
            p.find(tag("disclosure Every sound")).press();
            settle();
            advance(1);
            settle();
        }
        platform::testing::expectGolden("panel_tab_" + std::string(SidePanelTabs::rawValue(tab)),
                                        p.dump());
        platform::testing::snapshotPng(host(), "tab-" + std::string(SidePanelTabs::rawValue(tab)),
                                       2, "panel");
    }
}

}  // namespace
}  // namespace kestramond::testing
