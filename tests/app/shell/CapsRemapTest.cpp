// The Caps Lock remap, the Caps Lock trigger and the hyper key's options as the engine gets them.
#include <gtest/gtest.h>

#include <algorithm>

#include "Kestramond/triggers/CapsLockTrigger.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimHid.h"
#include "TriggerFixture.h"

namespace kestramond {
namespace {

using platform::KeyMappingEntry;
using platform::sim::KeyMappingSet;

constexpr std::uint64_t kCaps = 0x700000039;
constexpr std::uint64_t kApplicationKey = 0x700000065;
constexpr std::uint64_t kRightOption = 0x7000000E6;
// Another program's entry: Home becomes End.
constexpr KeyMappingEntry kForeign{0x70000004A, 0x70000004D};

// The key mapping starts out with another program's entry, so a check on the whole mapping also
// shows that this entry keeps its place and value. Presetting the mapping adds no KeyMappingSet
// effect to the journal, so the counts below cover the delegate's writes alone.
class CapsRemapTest : public testing::TriggerFixture {
protected:
    void SetUp() override {
        TriggerFixture::SetUp();
        hid().presetMapping({kForeign});
    }
    // Each call edits a fresh RadialConfig, so options from an earlier call don't carry over:
    // sync(capsOn) after sync(hyperOn) asks for the trigger with the hyper key back at its
    // default. The wait lets pending work finish before a test reads the mapping or the log.
    void sync(const std::function<void(RadialConfig&)>& edit, bool force = false) {
        RadialConfig config;
        edit(config);
        delegate().syncCapsTrigger(config, force);
        runUntilIdle();
    }
    // Counts attempts to write the mapping, refused ones included.
    std::size_t sets() { return journal().effects<KeyMappingSet>().size(); }
    // Empty when the key has no stored value, which differs from a stored false. The test of a
    // refused first write accepts either.
    static std::optional<bool> recordedApplied() {
        return platform::UserDefaults::standard().boolean(CapsLockTrigger::kAppliedKey);
    }
    // Matched against whole console lines, so one changed character makes the count zero.
    static constexpr const char* kStandingDown =
        "Kestramond: caps-trigger standing down — Hyperkey/Karabiner is running";
    std::size_t standingDownLines() {
        auto lines = consoleLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), kStandingDown));
    }
};

const auto hyperOn = [](RadialConfig& c) { c.hyperKey = true; };
const auto capsOn = [](RadialConfig& c) { c.capsLockTrigger = true; };
const auto bothOff = [](RadialConfig&) {};

// This test verifies that the remap is applied once, again only when forced, removed once, and
// that only the program's own entry of the key mapping changes.
TEST_F(CapsRemapTest, TheRemapIsAppliedAndRemovedOnceBesideOtherEntries) {
    sync(hyperOn);
    EXPECT_EQ(hid().userKeyMapping(),
              (std::vector<KeyMappingEntry>{kForeign, {kCaps, kApplicationKey}}));
    EXPECT_EQ(recordedApplied(), true);
    EXPECT_EQ(platform::UserDefaults::standard().integer(CapsLockTrigger::kUsageKey),
              static_cast<std::int64_t>(kCaps));
    EXPECT_TRUE(logged("[CAPS] remap applied (usage 700000039 → Application key)"));
    EXPECT_TRUE(engine().hyperKeyEnabled);
    EXPECT_FALSE(engine().capsTriggerEnabled);

    // The trigger needs the same entry as the hyper key, so switching between them writes nothing
    // and the count stays at 1.
    sync(capsOn);
    EXPECT_EQ(sets(), 1u);
    EXPECT_TRUE(engine().capsTriggerEnabled);
    // Forcing writes again even though the entry is already there, and must replace it rather than
    // append a duplicate.
    sync(capsOn, true);
    EXPECT_EQ(sets(), 2u);
    EXPECT_EQ(hid().userKeyMapping(),
              (std::vector<KeyMappingEntry>{kForeign, {kCaps, kApplicationKey}}));

    // Removal is the third write: it puts back the mapping without the own entry instead of
    // clearing the whole list.
    sync(bothOff);
    EXPECT_EQ(sets(), 3u);
    EXPECT_EQ(hid().userKeyMapping(), std::vector<KeyMappingEntry>{kForeign});
    EXPECT_EQ(recordedApplied(), false);
    EXPECT_TRUE(logged("[CAPS] remap restored (Caps Lock is Caps Lock again)"));
    EXPECT_FALSE(engine().hyperKeyEnabled);
    EXPECT_FALSE(engine().capsTriggerEnabled);

    // Force repeats an applied remap but not a removal. With nothing recorded as applied there is
    // nothing to take out, so the count stays at 3.
    sync(bothOff, true);
    EXPECT_EQ(sets(), 3u);
}

// Choosing another physical key must drop the entry for the old one. If both stayed, Caps Lock
// would go on sending the Application key.
TEST_F(CapsRemapTest, AnotherPhysicalKeyReplacesTheOwnEntry) {
    sync(hyperOn);
    sync([](RadialConfig& c) {
        c.hyperKey = true;
        c.hyperPhysicalKey = "rightOption";
    });
    EXPECT_EQ(hid().userKeyMapping(),
              (std::vector<KeyMappingEntry>{kForeign, {kRightOption, kApplicationKey}}));
    EXPECT_TRUE(logged("[CAPS] remap applied (usage 7000000E6 → Application key)"));

    // A key id that names no key is Caps Lock.
    sync([](RadialConfig& c) {
        c.hyperKey = true;
        c.hyperPhysicalKey = "pedal";
    });
    EXPECT_EQ(hid().userKeyMapping(),
              (std::vector<KeyMappingEntry>{kForeign, {kCaps, kApplicationKey}}));
}

// This test verifies the stand-down while another remapper runs: the console line for the Caps
// Lock trigger on each call, both engine switches off, the remap removed, and the remap back once
// the other remapper quits (its launch and quit forget the cached answer).
TEST_F(CapsRemapTest, AnotherRemapperTakesCapsLockOver) {
    sync(capsOn);
    // The remap has to be in place first, or its absence further down would prove nothing about
    // the stand-down.
    ASSERT_EQ(recordedApplied(), true);
    auto karabiner = desktop().launch({0, "org.pqrs.Karabiner-Menu", "Karabiner-Menu", "", ""});
    runUntilIdle();

    // With both options on, the call still prints one console line, not one per option.
    sync([](RadialConfig& c) {
        c.capsLockTrigger = true;
        c.hyperKey = true;
    });
    EXPECT_EQ(standingDownLines(), 1u);
    EXPECT_FALSE(engine().capsTriggerEnabled);
    EXPECT_FALSE(engine().hyperKeyEnabled);
    EXPECT_EQ(hid().userKeyMapping(), std::vector<KeyMappingEntry>{kForeign});
    sync(capsOn);
    EXPECT_EQ(standingDownLines(), 2u);
    // The hyper key alone stands down silently.
    sync(hyperOn);
    EXPECT_EQ(standingDownLines(), 2u);
    EXPECT_FALSE(engine().hyperKeyEnabled);

    desktop().terminate(karabiner.pid);
    runUntilIdle();
    sync(capsOn);
    EXPECT_TRUE(engine().capsTriggerEnabled);
    EXPECT_EQ(hid().userKeyMapping(),
              (std::vector<KeyMappingEntry>{kForeign, {kCaps, kApplicationKey}}));
}

TEST_F(CapsRemapTest, ARefusedMappingIsNotRecordedAsApplied) {
    hid().setRefuseSets(true);
    sync(hyperOn);
    // The refused write is journaled with the full mapping it asked for, and false as its last
    // field.
    EXPECT_EQ(journal().effects<KeyMappingSet>(),
              (std::vector<KeyMappingSet>{{{kForeign, {kCaps, kApplicationKey}}, false}}));
    EXPECT_FALSE(recordedApplied().value_or(false));
    EXPECT_TRUE(logged("[CAPS] remap refused by the keyboard driver (usage 700000039) — not "
                       "recorded as applied"));
    EXPECT_EQ(loggedCount("[CAPS] remap applied"), 0u);

    // Because the refusal wasn't recorded as applied, an ordinary sync tries again without force.
    // That makes two attempts, of which the second succeeds.
    hid().setRefuseSets(false);
    sync(hyperOn);
    EXPECT_EQ(sets(), 2u);
    EXPECT_EQ(recordedApplied(), true);

    // A refused removal leaves the record at true. That is what makes the next sync try the
    // removal again; a record cleared too early would leave the key remapped.
    hid().setRefuseSets(true);
    sync(bothOff);
    EXPECT_EQ(recordedApplied(), true);
    hid().setRefuseSets(false);
    sync(bothOff);
    EXPECT_EQ(hid().userKeyMapping(), std::vector<KeyMappingEntry>{kForeign});
}

// The hyper key itself stays off here, so the options must reach the engine whether or not it is
// on. The unknown case differs from a valid id by its capital letter alone, which shows that ids
// are matched by exact case and fall back to none.
TEST_F(CapsRemapTest, HyperOptionsReachTheEngine) {
    struct Case {
        const char* name;
        std::string quickPress;
        HyperKeySpec::QuickPress expected;
    } cases[] = {
        {"none", "none", HyperKeySpec::QuickPress::none},
        {"escape", "escape", HyperKeySpec::QuickPress::escape},
        {"caps lock", "capsLock", HyperKeySpec::QuickPress::capsLock},
        {"unknown", "Escape", HyperKeySpec::QuickPress::none},
    };
    // Only the quick press varies between passes. The other options are the same each time, so
    // checking them once after the loop is enough.
    for (const auto& c : cases) {
        sync([&](RadialConfig& config) {
            config.hyperQuickPress = c.quickPress;
            config.hyperIncludesShift = false;
            config.hyperClick = false;
            config.hyperScroll = true;
            config.hyperFingerTaps = {{"3", "window"}};
            config.hyperModifierHolds = {{"shift", "context"}, {"fn", "off"}};
        });
        EXPECT_EQ(engine().hyperQuickPress, c.expected) << c.name;
    }
    // Shift is missing because hyperIncludesShift is false.
    EXPECT_EQ(engine().hyperMask, ModifierFlags::command | ModifierFlags::option |
                                      ModifierFlags::control);
    EXPECT_EQ(engine().hyperMouse, (HyperKeySpec::MouseStamp{false, false, false, true}));
    EXPECT_EQ(engine().hyperFingerTaps(), (std::map<std::string, std::string>{{"3", "window"}}));
    EXPECT_TRUE(engine().fingerTapsWanted);
    // Two holds go in and one row comes out: a hold set to off gets no lane.
    EXPECT_EQ(engine().hyperLanes,
              (std::vector<HotkeyManager::BoundRow>{{"shift", ModifierFlags::shift, "context"}}));

    // A tap entry whose action is off doesn't count as wanted, although the map isn't empty.
    sync([](RadialConfig& config) { config.hyperFingerTaps = {{"2", "off"}}; });
    EXPECT_FALSE(engine().fingerTapsWanted);
}

}  // namespace
}  // namespace kestramond
