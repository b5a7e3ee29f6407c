// The trigger engine's process-wide callbacks: lanes, releases, the encoder, the end of a
// recording, the failed tap and the modifier hold.
#include <gtest/gtest.h>

#include "Kestramond/log/AppPaths.h"
#include "Platform/foundation/Files.h"

#include "Kestramond/view/KestramondModel.h"

#include "Kestramond/cues/RingCues.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/ModifierChooserPanel.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/panel/DraftShelf.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/insights/RecognisedAction.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "TriggerFixture.h"

namespace kestramond {
namespace {

using Placement = FiredToast::Placement;

class TriggerWiringTest : public testing::TriggerFixture {
protected:
    void SetUp() override {
        TriggerFixture::SetUp();
        delegate().installTriggerCallbacks();
        StandInCalls::clear();
    }
    void setMode(TriggerMode mode) {
        change([mode](RadialConfig& c) { c.triggerMode = mode; });
        StandInCalls::clear();
    }
};

struct LaneCase {
    const char* name;
    std::function<void()> HotkeyManager::*trigger;
    std::function<void(bool)> HotkeyManager::*release;
};
const LaneCase kLaneCases[] = {
    {"main", &HotkeyManager::onTrigger, &HotkeyManager::onHoldRelease},
    {"context", &HotkeyManager::onContextTrigger, &HotkeyManager::onContextHoldRelease},
    {"window", &HotkeyManager::onWindowTrigger, &HotkeyManager::onWindowHoldRelease},
    {"switcher", &HotkeyManager::onSwitcherTrigger, &HotkeyManager::onSwitcherHoldRelease},
    // The engine's picker lane opens the compass ring.
    {"compass", &HotkeyManager::onPickerTrigger, &HotkeyManager::onPickerHoldRelease},
};

// This test verifies that each lane's trigger opens the ring on that lane: the open's notice
// names the lane.
TEST_F(TriggerWiringTest, EachLaneOpensItsRing) {
    std::vector<std::string> lanes;
    platform::NotificationCenter::default_().addObserver(
        "KestramondMenuDidShow", [&](const platform::Notification& n) {
            lanes.push_back(n.value<std::string>("lane").value_or("?"));
        });
    for (const auto& lane : kLaneCases) {
        lanes.clear();
        (engine().*lane.trigger)();
        EXPECT_EQ(lanes, std::vector<std::string>{lane.name});
        EXPECT_TRUE(ring().isVisible()) << lane.name;
        ring().dismiss(false, "next lane");
    }
}

// This test verifies the release rule of every lane under each mode, the mode being read from the
// live configuration at each release, and that a parked release only parks.
TEST_F(TriggerWiringTest, ReleasesFollowTheLiveTriggerMode) {
    struct ModeCase {
        TriggerMode mode;
        bool releaseStopsTheDwell;
    } modes[] = {
        {TriggerMode::toggle, false},
        // The release would choose, but no ring is open (counted below); the key is up.
        {TriggerMode::hold, true},
        // No ring was opened by a smart press: the verdict has no start point.
        {TriggerMode::smart, true},
    };
    KestramondModel& model = ring().ensureModel();
    for (const auto& m : modes) {
        setMode(m.mode);
        for (const auto& lane : kLaneCases) {
            // A hover-open dwell charging on pill 2.
            model.armingSlice = 2;
            ring().stateForTesting().isTriggerActivelyHeld = m.mode != TriggerMode::toggle;
            StandInCalls::clear();
            (engine().*lane.release)(false);
            EXPECT_TRUE(StandInCalls::all().empty()) << lane.name;
            EXPECT_EQ(!model.armingSlice.peek(), m.releaseStopsTheDwell) << lane.name;
            EXPECT_FALSE(ring().isTriggerActivelyHeld()) << lane.name << ": the key is up";
            model.armingSlice = 2;
            (engine().*lane.release)(true);
            EXPECT_TRUE(StandInCalls::all().empty()) << lane.name;
            EXPECT_FALSE(model.armingSlice.peek()) << lane.name << ": a parked release";
        }
    }
    EXPECT_EQ(loggedCount("[SMART] parked — the key is up, no verdict (a modifier tap)"), 15u);
    EXPECT_EQ(loggedCount("[SMART] smartTriggerUp — no startCursor, ignoring"), 5u);
    EXPECT_EQ(loggedCount("[SMART] confirmAndDismiss — not visible, ignoring"), 5u);
}

TEST_F(TriggerWiringTest, EncoderPushAndReleaseReachTheRing) {
    // In toggle mode a push opens the hidden ring.
    engine().onEncoderPush();
    EXPECT_TRUE(ring().isVisible());
    ring().dismiss(false, "test");
    StandInCalls::clear();

    KestramondModel& model = ring().ensureModel();
    setMode(TriggerMode::hold);
    ring().stateForTesting().isTriggerActivelyHeld = true;
    model.armingSlice = 2;
    engine().onEncoderPushRelease();
    EXPECT_FALSE(ring().isTriggerActivelyHeld());
    EXPECT_FALSE(model.armingSlice.peek()) << "the release stops a hover-open dwell";
    EXPECT_EQ(loggedCount("[SMART] confirmAndDismiss — not visible, ignoring"), 1u);

    setMode(TriggerMode::toggle);
    model.armingSlice = 2;
    engine().onEncoderPushRelease();
    EXPECT_FALSE(model.armingSlice.peek());
}

TEST_F(TriggerWiringTest, ARecordingOfNothingSaysSoAndMakesNoDraft) {
    const double now = platform::Clock::shared().uptime();
    engine().onRecordingFinished(std::nullopt);

    EXPECT_EQ(FiredToast::presented(),
              (std::vector<FiredToast::Presented>{
                  {InfoCapsuleView{"Nothing recorded", "info.circle"}, 1.6, Placement::notch}}));
    EXPECT_EQ(FiredToast::capsuleText(), "Nothing recorded");
    EXPECT_DOUBLE_EQ(FiredToast::refusalUntil(), now + 1.6);
    EXPECT_TRUE(PillLibrary::shared().drafts().empty());
    EXPECT_FALSE(DraftShelf::shared().panel);
    EXPECT_EQ(loggedCount("[RECORD]"), 0u);
}

// This test verifies that a recorded action becomes the newest draft, shows the shelf in its own
// floating panel (made once), and is named by its kind, or "Draft" without one.
TEST_F(TriggerWiringTest, ARecordedActionBecomesADraftOnTheShelf) {
    engine().onRecordingFinished(
        RecognisedAction{std::nullopt, "Copy link", "cmd+l", std::nullopt});

    ASSERT_EQ(PillLibrary::shared().drafts().size(), 1u);
    const auto& draft = PillLibrary::shared().drafts()[0];
    EXPECT_EQ(draft.title, "Copy link");
    EXPECT_EQ(draft.slice.hotkey, "cmd+l");
    EXPECT_FALSE(draft.slice.actionType);
    ZonePanel* panel = DraftShelf::shared().panel.get();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->frame().size, (platform::Size{280, 320}));
    EXPECT_EQ(panel->level(), 102);
    EXPECT_TRUE(panel->styleMask() & platform::StyleMask::nonactivatingPanel);
    EXPECT_FALSE(panel->canBecomeKey());
    EXPECT_FALSE(panel->canBecomeMain());
    EXPECT_FALSE(panel->isOpaque());
    EXPECT_TRUE(panel->hasClearBackground());
    EXPECT_TRUE(panel->hasShadow());
    EXPECT_EQ(panel->collectionBehavior(), platform::CollectionBehavior::canJoinAllSpaces |
                                               platform::CollectionBehavior::fullScreenAuxiliary);
    EXPECT_TRUE(panel->isVisible());
    // The draft is on disk by the time the shelf shows it.
    const platform::FileContents stored =
        platform::Files::read(AppPaths::configDir() / PillLibrary::kDraftsFile);
    ASSERT_TRUE(stored.ok());
    const auto onDisk = platform::decodeJson<std::vector<PillLibrary::Entry>>(stored.bytes);
    ASSERT_EQ(onDisk.size(), 1u);
    EXPECT_EQ(onDisk[0].title, "Copy link");
    EXPECT_EQ(onDisk[0].slice, draft.slice);
    EXPECT_EQ(FiredToast::presented().back(),
              (FiredToast::Presented{InfoCapsuleView{"Draft saved: Copy link", "info.circle"}, 4,
                                     Placement::notch}));
    EXPECT_TRUE(logged("[RECORD] → shelf: Draft Copy link hotkey=cmd+l bid=-"));

    engine().onRecordingFinished(
        RecognisedAction{"Menu item", "New Tab", "cmd+t", "com.example.browser"});
    EXPECT_EQ(DraftShelf::shared().panel.get(), panel);
    EXPECT_EQ(PillLibrary::shared().drafts()[0].title, "New Tab");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(FiredToast::presented().back().view.text, "Menu item saved: New Tab");
    EXPECT_TRUE(logged("[RECORD] → shelf: Menu item New Tab hotkey=cmd+t bid=com.example.browser"));
}

TEST_F(TriggerWiringTest, AModifierHoldClosesTheOpenRingQuietlyBeforeTheChooser) {
    ring().setVisible(true);
    advance(5);
    engine().onModifierHold("command");
    EXPECT_FALSE(ring().isVisible());
    EXPECT_TRUE(logged("[LIFECYCLE] dismiss reason=modifier-chooser after=?"));
    EXPECT_TRUE(ModifierChooserPanel::shared().isVisible());
    EXPECT_TRUE(logged("[CTRLKEY] chooser strip (modifierOpens(command)) at (" +
                       std::to_string(int(desktop().pointer().x)) + "," +
                       std::to_string(int(desktop().pointer().y)) + ") current=off"));
    // The cue was silenced by the stamps set just before the close.
    runUntilIdle();
    EXPECT_TRUE(journal().effects<platform::sim::HapticActuated>().empty());
    const double now = platform::Clock::shared().uptime();
    EXPECT_EQ(ring().ringCues().lastCancelCueAt(), now);
    EXPECT_EQ(ring().ringCues().lastNavFeedbackAt(), now);

    // With the ring closed the hold only toggles the strip.
    engine().onModifierHold("command");
    EXPECT_FALSE(ModifierChooserPanel::shared().isVisible());
    EXPECT_TRUE(logged("[CTRLKEY] chooser strip closed"));
}

TEST_F(TriggerWiringTest, AFailedTapRaisesTheAccessibilityAlert) {
    change([](RadialConfig& c) { c.onboardingDone = true; });
    engine().onTapFailed();
    auto alerts = journal().effects<platform::sim::AlertShown>();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].messageText, "Accessibility Permission Required");
}

// This test verifies that the callbacks hold the delegate weakly: once it is gone they do nothing,
// but the modifier hold still toggles the chooser.
TEST_F(TriggerWiringTest, CallbacksOutliveTheDelegateHarmlessly) {
    HotkeyManager engine;
    {
        AppDelegate departed;
        departed.installTriggerCallbacks();
        engine.onTrigger = departed.hotkeyManager().onTrigger;
        engine.onHoldRelease = departed.hotkeyManager().onHoldRelease;
        engine.onEncoderPushRelease = departed.hotkeyManager().onEncoderPushRelease;
        engine.onTapFailed = departed.hotkeyManager().onTapFailed;
        engine.onModifierHold = departed.hotkeyManager().onModifierHold;
    }
    StandInCalls::clear();
    engine.onTrigger();
    engine.onHoldRelease(true);
    engine.onEncoderPushRelease();
    engine.onTapFailed();
    engine.onModifierHold("option");
    EXPECT_TRUE(ModifierChooserPanel::shared().isVisible());
    EXPECT_EQ(ModifierChooserPanel::shared().model->caption(), "Default menu for ⌥ Option");
}

}  // namespace
}  // namespace kestramond
