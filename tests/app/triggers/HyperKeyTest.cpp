// The hyper key on the tap: its quick press, the joins of a held modifier, its flick alone and the
// finger-tap ring released at key up.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimInput.h"

namespace kestramond {
namespace {

using namespace testing::keys;

constexpr std::uint16_t kHyperCommandKey = 55, kHyperOptionKey = 58, kHyperLetterA = 0;

class HyperKeyTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->start("cmd+k", "");
        engine->hyperKeyEnabled = true;
        settle();
    }
    void quickPress(HyperKeySpec::QuickPress press) {
        engine->updateHyperOptions(true, press, HyperKeySpec::MouseStamp{true, false, false, false},
                                   HyperKeySpec::defaultFingerTaps(),
                                   HyperKeySpec::defaultModifierHolds());
        settle();
    }
    std::vector<std::string> hyperLines() { return logged("[HYPER]"); }
};

// This test verifies the quick press: alone, Escape goes out once down and once up (unmarked, at
// the HID level, back through the tap to the application); a key typed meanwhile gets the hyper
// flags and the release sends nothing; in Caps-trigger mode the release only logs.
TEST_F(HyperKeyTest, TheQuickPressSendsOneEscape) {
    quickPress(HyperKeySpec::QuickPress::escape);
    input().keyDown(kHyper, 0);
    input().keyUp(kHyper, 0);
    settle();
    auto posted = journal().effects<platform::sim::EventPosted>();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].event.type, platform::EventType::keyDown);
    EXPECT_EQ(posted[1].event.type, platform::EventType::keyUp);
    EXPECT_EQ(posted[0].event.keyCode, kEscape);
    EXPECT_TRUE(posted[0].hid);
    EXPECT_EQ(posted[0].event.sourceUserData, 0);

    input().keyDown(kHyper, 0);
    auto typed = input().keyDown(kHyperLetterA, 0);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->flags & HyperKeySpec::mask(true), HyperKeySpec::mask(true));
    input().keyUp(kHyperLetterA, 0);
    input().keyUp(kHyper, 0);
    engine->hyperKeyEnabled = false;
    engine->capsTriggerEnabled = true;
    input().keyDown(kHyper, 0);
    input().keyUp(kHyper, 0);
    settle();
    EXPECT_EQ(journal().effects<platform::sim::EventPosted>().size(), 2u);
    EXPECT_EQ(logged("[CHORD]"), (std::vector<std::string>{"[CHORD] hyper up", "[CHORD] hyper up",
                                                           "[CHORD] caps trigger up"}));
}

// This test verifies the joins, refusals in table order: a held Command joins the hyper key and
// the press opens its hyper row's lane as a tap; with "With a modifier" off, or with no row for
// Option, or in Caps-trigger mode, the held press becomes a chord.
TEST_F(HyperKeyTest, AHeldModifierJoinsOrIsRefused) {
    input().setModifiers(kCmd, kHyperCommandKey);
    advance(0.05);
    input().keyDown(kHyper, 0);
    input().setModifiers(0, kHyperCommandKey);
    input().keyUp(kHyper, 0);
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"fired main control tap", "trigger main",
                                               "release main parked=1"}));
    const auto joined = hyperLines();
    EXPECT_NE(std::find(joined.begin(), joined.end(),
                        "[HYPER] command down 50 ms before Caps Lock → one Caps Lock + command "
                        "press (main)"),
              joined.end());

    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::uint64_t flags;
        std::uint16_t key;
        std::string line;
    };
    const std::vector<Case> cases{
        {"off", [this] { engine->updateOpeners(true, true, true, false, true, false); }, kCmd,
         kHyperCommandKey,
         "[HYPER] Caps Lock 50 ms after command — \"With a modifier\" is off: a chord"},
        {"no row",
         [this] {
             engine->updateOpeners(true, true, true, true, true, false);
             engine->updateModifierMenus({{"option", "window"}});
         },
         kOpt, kHyperOptionKey,
         "[HYPER] Caps Lock 50 ms after option — no Caps Lock row for this key: a chord"},
        {"caps trigger",
         [this] {
             engine->hyperKeyEnabled = false;
             engine->capsTriggerEnabled = true;
         },
         kOpt, kHyperOptionKey,
         "[HYPER] Caps Lock 50 ms after option — the Caps-trigger mode: a chord"},
    };
    engine->updateModifierMenus({{"command", "context"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        settle();
        advance(1);
        calls.clear();
        input().setModifiers(c.flags, c.key);
        advance(0.05);
        input().keyDown(kHyper, 0);
        input().setModifiers(0, c.key);
        input().keyUp(kHyper, 0);
        settle();
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(hyperLines().back(), c.line);
    }
    EXPECT_EQ(logged("[CTRLKEY] Caps Lock joined").size(), 3u);
}

// This test verifies the flick of the key alone: a quick swipe opens the Caps Lock lane parked,
// and the key's release goes to the ring; a slow one opens nothing.
TEST_F(HyperKeyTest, TheKeyAloneFlicks) {
    engine->updateOpeners(true, true, true, true, true, true);
    engine->updateModifierMenus({{"capslock", "window"}});
    engine->onFlickKeyUp = [this] { calls.push_back("flickKeyUp"); };
    settle();
    input().moveTo({100, 100});
    input().keyDown(kHyper, 0);
    advance(0.01);
    input().moveTo({110, 100});
    advance(0.03);
    input().moveTo({180, 100});
    input().keyUp(kHyper, 0);
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"fired window control flick", "trigger window",
                                               "release window parked=1", "flickKeyUp"}));
    calls.clear();
    engine->setMenuIsOpen(false);
    ringOpen = false;
    input().keyDown(kHyper, 0);
    advance(0.01);
    input().moveTo({190, 100});
    advance(0.06);
    input().moveTo({260, 100});
    advance(0.5);
    input().keyUp(kHyper, 0);
    settle();
    EXPECT_EQ(logged("[CAPSKEY] swipe too slow — nothing opens").size(), 1u);
    // Unused, the release is the key's tap: Caps Lock has no tap time limit.
    EXPECT_EQ(calls, (std::vector<std::string>{"fired window control tap", "trigger window",
                                               "release window parked=1"}));
}

}  // namespace
}  // namespace kestramond
