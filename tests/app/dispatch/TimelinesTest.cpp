// Fires over time: following steps and sequences, activation waits, launches and the raise of
// the window under the fire's point.

#include "Kestramond/config/AppName.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Platform/appkit/Pasteboard.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimWindowServer.h"
#include "tests/app/dispatch/DispatchFixture.h"

namespace kestramond::testing {
namespace {

// Fires pills and moves a simulated clock with play(), so that each expected line pins down both
// an event and its time. The pauses differ by what came before: a launched app, a paste, typed
// text and a plain key each hold up the next step for their own length. Work aimed at an app also
// waits for that app to come forward, up to a limit of 1.5 s. The helpers build steps and bring an
// app forward at a chosen time. Where a test fires several times, startTimeline() sets the clock
// back to 0.000 and empties the record.
class Timelines : public DispatchFixture {
protected:
    // An empty condition is left unset instead of being stored as an empty string, so the step
    // runs unconditionally.
    static SliceConfig keyStep(const std::string& hotkey, const std::string& condition = {}) {
        SliceConfig step = pill("step " + hotkey, "hotkey");
        step.hotkey = hotkey;
        if (!condition.empty()) step.stepCondition = condition;
        return step;
    }
    static SequenceStep seqStep(const std::string& kind, const std::string& value,
                                const std::string& condition = {}) {
        SequenceStep step;
        step.kind = kind;
        step.value = value;
        if (!condition.empty()) step.condition = condition;
        return step;
    }
    // Schedules the activation on the simulated main queue, so it happens only while play() passes
    // that time. Apps are looked up at that moment, and one that isn't running is skipped. The
    // closure holds the fixture, which must still exist when it runs.
    void bringForwardAt(const std::string& bundleId, double seconds) {
        platform::MainQueue::asyncAfter(seconds, [this, bundleId] {
            for (const auto& app : desktop().runningApps())
                if (app.bundleIdentifier == bundleId) desktop().activate(app.pid);
        });
    }
};

// ---- Following steps ----

TEST_F(Timelines, LaunchPillWithTwoHotkeyStepsAimsThemAtTheLaunchedApp) {
    SliceConfig open = pill("Open Safari", "launch");
    open.bundleId = kBehind;
    open.thenSteps = std::vector<SliceConfig>{keyStep("cmd+t"), keyStep("cmd+l")};
    PillDispatch::executeSlice(open);
    play(1.0);

    // The pill itself counts as step 1, so its two followers are logged as 2/3 and 3/3. Keys for
    // an app in front go out 0.060 s after firing, which puts the two steps at 0.350 and 0.470,
    // 0.120 s apart. They are aimed at Safari although the steps name no app of their own.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"0.000 AppActivated com.apple.Safari",
                                        "0.410 " + keysFor("cmd+t"), "0.530 " + keysFor("cmd+l")}));
    EXPECT_EQ(
        logStartingWith("[STEPS]"),
        (std::vector<std::string>{"[STEPS] 'Open Safari' step 2/3 hotkey → com.apple.Safari",
                                  "[STEPS] 'Open Safari' step 3/3 hotkey → com.apple.Safari"}));
}

TEST_F(Timelines, PasteWithoutTargetSendsItsStepToWhateverIsInFront) {
    SliceConfig paste = pill("Sign", "paste", "Best, Robin");
    paste.thenSteps = std::vector<SliceConfig>{keyStep("cmd+s")};
    PillDispatch::executeSlice(paste);
    play(1.0);

    // A paste holds its next step until 0.300, well after its own keys at 0.040, so that cmd+s
    // can't overtake the pasted text. With no target there is no extra 0.060 s.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"0.000 Pasteboard cleared", "0.000 Pasteboard Best, Robin",
                                        "0.040 Keys cmd+v", "0.300 Keys cmd+s"}));
    EXPECT_EQ(logStartingWith("[STEPS]"),
              (std::vector<std::string>{"[STEPS] 'Sign' step 2/2 hotkey → whatever is in front"}));
}

TEST_F(Timelines, SkippedStepStillWaitsItsPause) {
    SliceConfig go = pill("Go", "system", "mute");
    go.thenSteps =
        std::vector<SliceConfig>{keyStep("cmd+1", "notfront:com.apple.TextEdit"), keyStep("cmd+2")};
    PillDispatch::executeSlice(go);
    play(1.0);

    // TextEdit is in front, so the first step's condition fails at 0.120. Its own 0.120 s pause
    // still passes, which puts cmd+2 at 0.240; without that pause it would come at 0.120.
    EXPECT_EQ(events(), (std::vector<std::string>{"0.000 MediaKey 7", "0.240 Keys cmd+2"}));
    EXPECT_TRUE(logged("[STEPS] 'Go' step 2/3 skipped — condition notfront:com.apple.TextEdit"));
}

TEST_F(Timelines, KindsWithoutFollowingStepsAndTheTypingPause) {
    for (const char* kind : {"dial", "focusWindow", "layout", "settings"}) {
        SCOPED_TRACE(kind);
        startTimeline();
        SliceConfig quiet = pill("Quiet", kind);
        quiet.thenSteps = std::vector<SliceConfig>{keyStep("cmd+9")};
        PillDispatch::executeSlice(quiet);
        play(2.0);
        // Only the step's keys are looked for, as these kinds may leave other events of their own.
        for (const auto& e : events()) EXPECT_EQ(e.find("cmd+9"), std::string::npos) << e;
    }
    startTimeline();
    SliceConfig typed = pill("Type", "typeText", "abc");
    typed.thenSteps = std::vector<SliceConfig>{keyStep("return")};
    PillDispatch::executeSlice(typed);
    play(1.0);
    // The pause after typing grows with the text, so that Return can't arrive among the letters: 3
    // × 0.012 s for "abc" plus 0.150 s gives 0.186.
    EXPECT_EQ(events(), (std::vector<std::string>{"0.000 Keys a", "0.012 Keys b", "0.024 Keys c",
                                                  "0.186 Keys return"}));
}

TEST_F(Timelines, RunPillStepNamingTheFiringPillIsACycle) {
    SliceConfig go = pill("Go", "system", "mute");
    SliceConfig again = pill("Again", "runPill");
    again.script = go.id.toString();
    go.thenSteps = std::vector<SliceConfig>{again};
    // The pill has to be findable by its id. Otherwise the step would fail as unknown and the
    // cycle check would not be reached.
    setUniversal({go});
    PillDispatch::executeSlice(go);
    play(1.0);
    EXPECT_EQ(events(), (std::vector<std::string>{"0.000 MediaKey 7"}));
    EXPECT_TRUE(
        logged("[STEPS] run pill refused — 'Go' is already running in this chain (a cycle)"));
}

// ---- Sequences ----

TEST_F(Timelines, SequencePausesByKindAndWaitValue) {
    // Starting at 0.250 after the first wait, each key step adds 0.120 s. The waits " 250" and
    // "abc" are not read as numbers and add nothing, so cmd+2 comes at 0.370. "not a key" sends
    // nothing at 0.490 but still takes its pause, giving cmd+3 at 0.610. Step kinds are
    // case-sensitive: "Key" does nothing at 0.730 except pause, which leaves cmd+5 at 0.850.
    SliceConfig seq = pill("Seq", "sequence");
    seq.steps = std::vector<SequenceStep>{
        seqStep("wait", "250"),  seqStep("key", "cmd+1"), seqStep("wait", " 250"),
        seqStep("key", "cmd+2"), seqStep("wait", "abc"),  seqStep("key", "not a key"),
        seqStep("key", "cmd+3"), seqStep("Key", "cmd+4"), seqStep("key", "cmd+5")};
    PillDispatch::executeSlice(seq);
    play(2.0);
    EXPECT_EQ(events(), (std::vector<std::string>{"0.250 Keys cmd+1", "0.370 Keys cmd+2",
                                                  "0.610 Keys cmd+3", "0.850 Keys cmd+5"}));
    EXPECT_EQ(console(),
              (std::vector<std::string>{"Kestramond: Cannot parse hotkey string 'not a key'"}));
}

TEST_F(Timelines, SequenceStepWithFailingConditionGoesStraightOn) {
    SliceConfig seq = pill("Seq", "sequence");
    seq.steps = std::vector<SequenceStep>{
        seqStep("key", "cmd+1", "front:com.apple.Safari"), seqStep("key", "cmd+2"),
        seqStep("app", kBehind, "notfront:com.apple.TextEdit"), seqStep("key", "cmd+3")};
    PillDispatch::executeSlice(seq);
    play(1.0);
    // Unlike a skipped following step, a skipped sequence step costs no time: cmd+2 goes out at
    // 0.000 as if it were first. The log counts these steps from 0.
    EXPECT_EQ(events(), (std::vector<std::string>{"0.000 Keys cmd+2", "0.120 Keys cmd+3"}));
    EXPECT_EQ(logStartingWith("[SEQ]"),
              (std::vector<std::string>{
                  "[SEQ] step 0 (key) skipped — condition front:com.apple.Safari",
                  "[SEQ] step 2 (app) skipped — condition notfront:com.apple.TextEdit"}));
}

TEST_F(Timelines, SequenceRunningItselfStopsAtDepthThree) {
    SliceConfig a = pill("A", "sequence");
    a.steps = std::vector<SequenceStep>{seqStep("pill", ""), seqStep("key", "cmd+1")};
    // The step names its own pill, and this has to be set before the pill is put in the universal
    // set, where the nested runs look it up.
    a.steps->at(0).value = a.id.toString();
    setUniversal({a});
    PillDispatch::executeSlice(a);

    // Checked before any time is played, so the nesting happens within the one call. The first run
    // and three nested ones make four fires, and the pill step of the deepest is refused at depth
    // 3.
    EXPECT_EQ(PillLibrary::shared().fireCount(a.id), 4);
    EXPECT_EQ(logStartingWith("[SEQ]"),
              (std::vector<std::string>{"[SEQ] pill step refused — depth 3 (cycle?)"}));
    // The depth is shared by all sequences. If it did not return to 0, pill steps in later
    // sequences would be refused too early.
    EXPECT_EQ(PillDispatch::sequencePillDepth, 0);
    // The refused step pauses 0.12 s, the dispatched ones 0.3 s.
    play(1.0);
    EXPECT_EQ(events(), (std::vector<std::string>{"0.120 Keys cmd+1", "0.300 Keys cmd+1",
                                                  "0.300 Keys cmd+1", "0.300 Keys cmd+1"}));
}

TEST_F(Timelines, SequencePillStepThatIsNoPill) {
    SliceConfig seq = pill("Seq", "sequence");
    seq.steps = std::vector<SequenceStep>{seqStep("pill", "xyz"), seqStep("key", "cmd+1")};
    PillDispatch::executeSlice(seq);
    play(1.0);
    // An unknown pill does not end the sequence. The step is logged and takes the short 0.120 s
    // pause, not the 0.300 s of a pill that was run.
    EXPECT_TRUE(logged("[SEQ] pill step skipped — pill xyz not found"));
    EXPECT_EQ(events(), (std::vector<std::string>{"0.120 Keys cmd+1"}));
}

// ---- Activation ----

TEST_F(Timelines, KeysForAnAppAlreadyInFrontGoOneRaiseLater) {
    SliceConfig keys = pill("Keys", "appHotkey");
    keys.bundleId = kFront;
    keys.hotkey = "cmd+b";
    PillDispatch::executeSlice(keys);
    play(1.0);
    // The app is activated again even though it is in front, and the keys keep their 0.060 s
    // distance from that.
    EXPECT_EQ(events(), (std::vector<std::string>{"0.000 AppActivated com.apple.TextEdit",
                                                  "0.060 " + keysFor("cmd+b")}));
    EXPECT_TRUE(
        logged("[appHotkey] sent after activation settled: bundleId=com.apple.TextEdit, "
               "keyCode=11"));
}

TEST_F(Timelines, SlowAppGetsItsKeysUntilOnePointFiveSeconds) {
    // Makes Safari ignore the request to come forward that the pill sends. The scheduled
    // desktop().activate() still works, so the test decides when the app arrives.
    desktop().ignoresActivation.insert(kBehind);
    SliceConfig keys = pill("Keys", "appHotkey");
    keys.bundleId = kBehind;
    keys.hotkey = "cmd+r";

    bringForwardAt(kBehind, 1.4);
    PillDispatch::executeSlice(keys);
    play(3.0);
    // Arriving at 1.400 is within the limit, and the keys follow 0.070 s later. The keys are due
    // after the app has settled, so they may go out later than the arrival itself, here at 1.470.
    EXPECT_EQ(events(), (std::vector<std::string>{"1.400 AppActivated com.apple.Safari",
                                                  "1.470 " + keysFor("cmd+r")}));

    // Puts TextEdit back in front, since otherwise Safari would count as already there and the
    // second run would not wait.
    for (const auto& app : desktop().runningApps())
        if (app.bundleIdentifier == kFront) desktop().activate(app.pid);
    startTimeline();
    bringForwardAt(kBehind, 1.6);
    PillDispatch::executeSlice(keys);
    play(3.0);
    // At 1.500 the wait ends with a toast and the keys are dropped for good. Safari's late arrival
    // at 1.600 does not bring them back, so they can't land in an app the user has moved on from.
    EXPECT_EQ(events(), (std::vector<std::string>{
                            "1.500 Toast 'Safari didn't come to the front — nothing was sent' 2.6s",
                            "1.600 AppActivated com.apple.Safari"}));
    EXPECT_TRUE(
        logged("[appHotkey] REFUSED — com.apple.Safari did not come forward in 1.5s "
               "(front=com.apple.TextEdit); 'cmd+r' was NOT sent"));
}

TEST_F(Timelines, UnparsableHotkeySendsNothingAndShowsNoToast) {
    SliceConfig keys = pill("Keys", "appHotkey");
    keys.bundleId = kFront;
    keys.hotkey = "cmd+nonsense";
    PillDispatch::executeSlice(keys);
    play(2.0);
    // The app still comes forward, so the activation is the only event. The reason goes to the log
    // and the user sees no message.
    EXPECT_EQ(events(), (std::vector<std::string>{"0.000 AppActivated com.apple.TextEdit"}));
    EXPECT_TRUE(logged("[appHotkey] cannot parse 'cmd+nonsense'"));
}

TEST_F(Timelines, AppSystemWaitsForItsAppOrOnePointFiveSeconds) {
    SliceConfig ready = pill("Ready", "appSystem", "mute");
    ready.bundleId = kFront;
    PillDispatch::executeSlice(ready);
    play(2.0);
    EXPECT_EQ(events(), (std::vector<std::string>{"0.000 AppActivated com.apple.TextEdit",
                                                  "0.060 MediaKey 7"}));
    EXPECT_TRUE(logged("[appSystem] mute after activation of com.apple.TextEdit"));

    desktop().ignoresActivation.insert(kBehind);
    // Without the window server's theme calls the switch goes through System Events.
    windowServer().setMissing(platform::sim::SimWindowServer::Entry::theme, true);
    startTimeline();
    SliceConfig stuck = pill("Stuck", "appSystem", "darkmode");
    stuck.bundleId = kBehind;
    PillDispatch::executeSlice(stuck);
    play(2.0);
    // Unlike keys, a system action does not depend on which app is in front, so it is carried out
    // even when the wait runs out: 1.500 s of waiting and the usual 0.060 s make 1.560.
    EXPECT_EQ(events(), (std::vector<std::string>{
                            "1.560 ProcessRan /usr/bin/osascript -e tell application \"System "
                            "Events\" to tell appearance preferences to set dark mode to not dark "
                            "mode"}));
    // The script flips the setting, and the simulated desktop applies it, so the desktop that
    // started light ends up dark.
    EXPECT_TRUE(desktop().darkMode);
}

TEST_F(Timelines, ClosedAppLaunchesHiddenOnThePointersSecondDisplay) {
    makeSharedController();
    SliceConfig notes = pill("Notes", "launch");
    notes.bundleId = kClosed;

    // One display: the ordinary launch.
    PillDispatch::executeSlice(notes);
    EXPECT_EQ(events(), (std::vector<std::string>{"0.000 AppLaunched com.apple.Notes",
                                                  "0.000 AppActivated com.apple.Notes"}));
    EXPECT_TRUE(logStartingWith("[LAUNCH]").empty());
    // Notes must be closed again before each case, because a running app would only be activated,
    // not launched.
    for (const auto& app : desktop().runningApps())
        if (app.bundleIdentifier == kClosed) desktop().terminate(app.pid);

    // The second display starts at the right edge of the first and covers x from 1512 up to 3432.
    auto second = platform::sim::Desktop::screen({1512, 0}, {1920, 1080}, 1);
    second.displayID = 2;
    desktop().addScreen(second);
    struct Case {
        const char* name;
        platform::Point pointer;
        std::vector<std::string> expected;
        // How many [LAUNCH] lines to expect. It is used as the length of the expected list, so 0
        // gives an empty one.
        std::size_t launchLines;
    };
    // The pointer decides the case. At x = 2000 it is on the second display; at 1512 + 1920 + 10 =
    // 3442 it is 10 points past the right edge, on no display, and the ordinary launch is used.
    for (const Case& c :
         {Case{"on the second",
               {2000, 500},
               // Launched hidden and left behind the front app, to be shown once its window
               // is on the pill's display.
               {"0.000 AppLaunched com.apple.Notes"},
               1},
          Case{"between",
               {1512 + 1920 + 10, 500},
               {"0.000 AppLaunched com.apple.Notes", "0.000 AppActivated com.apple.Notes"},
               0}}) {
        SCOPED_TRACE(c.name);
        startTimeline();
        desktop().setPointer(c.pointer);
        PillDispatch::executeSlice(notes);
        EXPECT_EQ(events(), c.expected);
        EXPECT_EQ(logStartingWith("[LAUNCH]"),
                  (std::vector<std::string>(c.launchLines,
                                            "[LAUNCH] com.apple.Notes was closed — launching it "
                                            "hidden, to show it on the pill's display")));
        for (const auto& app : desktop().runningApps())
            if (app.bundleIdentifier == kClosed) desktop().terminate(app.pid);
    }
}

TEST_F(Timelines, AppThatIsNotInstalledIsNamedByItsLastPiece) {
    // The name is the last part between dots that isn't empty: "com.example.Tool." gives Tool in
    // spite of its final dot, and an id without dots is used whole. The log keeps the full id.
    for (auto [id, name] : std::vector<std::pair<std::string, std::string>>{
             {"com.example.Tool", "Tool"}, {"com.example.Tool.", "Tool"}, {"Tool", "Tool"}}) {
        startTimeline();
        SliceConfig app = pill("App", "launch");
        app.bundleId = id;
        PillDispatch::executeSlice(app);
        EXPECT_EQ(events(), (std::vector<std::string>{"0.000 Toast '" + name +
                                                      " isn't installed on this Mac' 2.2s"}));
        EXPECT_TRUE(logged("[EXECUTE] launch refused — " + id + " not installed"));
    }
}

TEST_F(Timelines, KeysAimedAtAPointRaiseTheWindowUnderIt) {
    auto app = platform::AxElement::application(safariPid());
    // The point (130, 170) lies in the button, so the window is found by climbing from the button
    // through the group. The button itself is not pressed.
    auto window = ax().add(app, "AXWindow", "Quarterly report", platform::Rect{100, 100, 600, 400});
    auto group = ax().add(window, "AXGroup", "", platform::Rect{100, 150, 600, 350});
    ax().add(group, "AXButton", "Send", platform::Rect{120, 160, 80, 30});

    SliceConfig keys = pill("Keys", "hotkey");
    keys.hotkey = "cmd+return";
    PillDispatch::executeSlice(keys, std::string(kBehind), platform::Point{130, 170});
    play(1.0);
    // The raise is finished at 0.000, before the keys at 0.060, so that they reach the window
    // under the point and not another one of Safari's.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"0.000 AppActivated com.apple.Safari",
                                        "0.000 AxSet AXMain=true AXWindow 'Quarterly report'",
                                        "0.000 AxSet AXFocused=true AXWindow 'Quarterly report'",
                                        "0.000 AxAction AXRaise AXWindow 'Quarterly report'",
                                        "0.060 " + keysFor("cmd+return")}));
    EXPECT_EQ(ax().messagingTimeout(window), 0.25);
    EXPECT_EQ(ax().messagingTimeout(app), 0.2);  // the probe's, last
    EXPECT_TRUE(logged("[appHotkey] raised window under captured point"));
    EXPECT_TRUE(
        logged("[appHotkey] probe ourKey=nil active=false targetFocusedWindow='Quarterly "
               "report' sameAsRaised=true focusedEl=NONE targetFrontmost=false"));
}

TEST_F(Timelines, RaiseMissesStillSendTheKeys) {
    auto app = platform::AxElement::application(safariPid());
    // A window 25 levels above the hit element is out of reach.
    auto deep = ax().add(app, "AXWindow", "Deep", platform::Rect{0, 0, 1000, 1000});
    // Each group becomes the parent of the next, so a hit at (50, 50) lands on the innermost one.
    for (int level = 0; level < 25; ++level)
        deep = ax().add(deep, "AXGroup", "", platform::Rect{0, 0, 1000, 1000});

    SliceConfig keys = pill("Keys", "hotkey");
    keys.hotkey = "cmd+1";
    PillDispatch::executeSlice(keys, std::string(kBehind), platform::Point{50, 50});
    // This point is outside the 1000 × 1000 frames, so nothing is hit. The log cuts the
    // coordinates down to whole numbers, 1500 for 1500.7.
    PillDispatch::executeSlice(keys, std::string(kBehind), platform::Point{1500.7, 5.2});
    play(1.0);
    EXPECT_TRUE(logged("[appHotkey] raiseWindow: no window ancestor found"));
    EXPECT_TRUE(logged("[appHotkey] raiseWindow: no AX element of com.apple.Safari at (1500,5)"));
    // Both pills are fired before any time passes and each sends its keys at 0.060, but Safari is
    // activated only once, as it is in front by the second fire.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"0.000 AppActivated com.apple.Safari",
                                        "0.060 " + keysFor("cmd+1"), "0.060 " + keysFor("cmd+1")}));
}

TEST_F(Timelines, AppExposeThroughTheDockItemTitledLikeTheApp) {
    // This is a copy, so the name changed further down affects only the value passed to
    // triggerAppExpose, not the running app.
    auto safari = *platform::Workspace::shared().runningApplications(kBehind).begin();
    // No Dock: nothing at all.
    PillDispatch::triggerAppExpose(safari);
    EXPECT_TRUE(events().empty());

    ax().addDock({"Finder", "Safari"});
    startTimeline();
    PillDispatch::triggerAppExpose(safari);
    EXPECT_EQ(events(),
              (std::vector<std::string>{"0.000 AxAction AXShowExpose AXDockItem 'Safari'"}));

    // The Dock item is matched by the app's displayed name and not by its bundle id. With another
    // name the "Safari" item no longer fits, and the miss is logged.
    safari.localizedName = "Safari Technology Preview";
    PillDispatch::triggerAppExpose(safari);
    EXPECT_TRUE(logged("[WINPICK] App Exposé: no Dock item titled \"Safari Technology Preview\""));
}

}  // namespace
}  // namespace kestramond::testing
