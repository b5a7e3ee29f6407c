// The fn witness: the keyboards' own fn state, read only while a menu key is fn, fed to the
// modifier machine when Universal Control in front kept the system from making the event.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "Kestramond/triggers/KeyboardWitness.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimHid.h"

namespace kestramond {
namespace {

class FnWitnessTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->start("cmd+k", "");
        settle();
    }
    void bindFn() {
        engine->updateModifierMenus({{"fn", "main"}});
        settle();
    }
    void universalControlInFront() {
        const auto agent = desktop().launch(
            {0, std::string(ModifierTap::universalControlBundle), "Universal Control", "", ""});
        desktop().activate(agent.pid);
        settle();
    }
    // The keyboard reports fn down, held `held` s, then up; each edge after its grace.
    void fnTap(double held) {
        hid().fnValue(1);
        advance(held);
        hid().fnValue(0);
        advance(0.2);
        settle();
    }
};

// This test verifies when the witness runs: never without a fn row; a hyper hold on fn counts
// only while the hyper key is on; removing the last fn row closes it once; a second start only
// swaps the handler.
TEST_F(FnWitnessTest, RunsOnlyWhileAMenuKeyIsFn) {
    engine->updateModifierMenus({{"control", "main"}});
    engine->updateHyperOptions(true, HyperKeySpec::QuickPress::none, {}, {}, {{"fn", "window"}});
    settle();
    EXPECT_EQ(hid().fnReaderOpens(), 0);
    engine->hyperKeyEnabled = true;
    engine->updateHyperOptions(true, HyperKeySpec::QuickPress::none, {}, {}, {{"fn", "window"}});
    settle();
    EXPECT_TRUE(hid().fnReaderOpen());
    bindFn();
    EXPECT_EQ(hid().fnReaderOpens(), 1);
    engine->hyperKeyEnabled = false;
    engine->updateModifierMenus({});
    settle();
    EXPECT_FALSE(hid().fnReaderOpen());
    EXPECT_FALSE(KeyboardWitness::shared().isOn());
    engine->updateModifierMenus({{"control", "main"}});
    settle();
    EXPECT_EQ(logged("[FNWITNESS]"),
              (std::vector<std::string>{"[FNWITNESS] on — fn read from the keyboard too",
                                        "[FNWITNESS] off — no menu key is fn"}));
}

// This test verifies the witness's failures: Input Monitoring refused (asked once per start),
// and keyboards that cannot be opened; it stays off either way.
TEST_F(FnWitnessTest, RefusedAccessAndAFailedOpenLeaveItOff) {
    hid().setListenAccess(false, false);
    bindFn();
    EXPECT_EQ(hid().listenRequests(), 1);
    hid().setListenAccess(true, true);
    hid().setFnReaderOpenCode(-536870203);
    bindFn();
    EXPECT_FALSE(hid().fnReaderOpen());
    EXPECT_EQ(logged("[FNWITNESS]"),
              (std::vector<std::string>{
                  "[FNWITNESS] off — Input Monitoring not granted",
                  "[FNWITNESS] off — the keyboards could not be opened (-536870203)"}));
}

// This test verifies the feed: with Universal Control in front and the arrow showing, a fn tap
// the system made no event for opens fn's lane as a tap; with another app in front, the arrow
// hidden, or a change undone within the grace, nothing is fed.
TEST_F(FnWitnessTest, FeedsTheModifierMachineOnlyWhenTheSystemMadeNoEvent) {
    bindFn();
    struct Case {
        const char* what;
        bool universalControl;
        bool arrow;
        double held;
        bool fed;
    };
    const std::vector<Case> cases{
        {"Universal Control in front", true, true, 0.15, true},
        {"another app in front", false, true, 0.15, false},
        {"the arrow on another device", true, false, 0.15, false},
        {"undone within the grace", true, true, 0.03, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop().activate(platform::sim::Desktop::kFinderPid);
        if (c.universalControl) universalControlInFront();
        desktop().cursorVisible = c.arrow;
        ringOpen = false;
        engine->setMenuIsOpen(false);
        advance(1);
        calls.clear();
        const std::size_t before = logged("[FNWITNESS] fn").size();
        fnTap(c.held);
        const auto all = logged("[FNWITNESS] fn");
        const std::vector<std::string> fed(all.begin() + std::ptrdiff_t(before), all.end());
        if (c.fed) {
            EXPECT_EQ(fed, (std::vector<std::string>{
                               "[FNWITNESS] fn down from the keyboard — macOS made no event "
                               "(Universal Control in front)",
                               "[FNWITNESS] fn up from the keyboard — macOS made no event "
                               "(Universal Control in front)"}));
            EXPECT_EQ(calls, (std::vector<std::string>{"fired main control tap", "trigger main",
                                                       "release main parked=1"}));
        } else {
            EXPECT_TRUE(fed.empty());
            EXPECT_TRUE(calls.empty());
        }
        EXPECT_EQ(HotkeyManager::liveModifierRaws.load() & ModifierFlags::fn, 0u);
    }
}

}  // namespace
}  // namespace kestramond
