// The dispatch itself: practice pills, fire counts, the suppressions, the pill's own condition,
// run-pill chains, the slow-dispatch line and the lookups over the live configuration.

#include <algorithm>

#include "Kestramond/actions/SystemAction.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Platform/foundation/NotificationCenter.h"
#include "tests/app/dispatch/DispatchFixture.h"

namespace kestramond::testing {
namespace {

// Keeps a frame session open during each test so that fires leave marks to count.
class Dispatch : public DispatchFixture {
protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        FrameMeter::shared().beginSession("open");  // an open frame session takes the marks
    }
    // A total over all sessions, so a test that fires in several rounds has to compare it with the
    // value before.
    static int fireMarks() {
        int n = 0;
        for (const FrameMeter::Session& s : FrameMeter::shared().sessions)
            n += static_cast<int>(std::count_if(s.marks.begin(), s.marks.end(),
                                                [](const auto& m) { return m.label == "fire"; }));
        return n;
    }
    void TearDown() override {
        // The hook may hold a lambda that refers to a test's local variables, so it must not
        // outlive the test.
        SystemAction::onRun() = nullptr;
        DispatchFixture::TearDown();
    }
    // A hotkey step ("cmd+1") with an optional condition.
    static SliceConfig keyStep(const std::string& hotkey, const std::string& condition = {}) {
        // The label is built from the hotkey, and an empty condition leaves stepCondition unset,
        // so the step has no condition at all.
        SliceConfig step = pill("step " + hotkey, "hotkey");
        step.hotkey = hotkey;
        if (!condition.empty()) step.stepCondition = condition;
        return step;
    }
};

// The pill has a real URL, so the absence of a URLOpened event shows that the action was held back
// and not merely empty.
TEST_F(Dispatch, PracticePillRunsNothingAndTellsTheLessonHowItFired) {
    // The confetti lines expected below need the shared controller; the next test leaves it out.
    makeSharedController();
    std::vector<std::string> vias;
    platform::NotificationCenter::default_().addObserver(
        OnboardingPractice::fired, [&](const platform::Notification& n) {
            // A notification without the key is recorded as "?", which would show up in the
            // comparison.
            vias.push_back(n.value<std::string>(OnboardingPractice::viaKey).value_or("?"));
        });
    SliceConfig practice = pill("Practice", "url", "https://example.com");
    practice.isPractice = true;

    // Set once for two fires. The first takes the value and clears it, so the second reports
    // "hand", and the variable is empty at the end.
    PillDispatch::practiceFireVia = "key";
    PillDispatch::executeSlice(practice);
    PillDispatch::executeSlice(practice);
    play(1.0);

    EXPECT_EQ(vias, (std::vector<std::string>{"key", "hand"}));
    EXPECT_FALSE(PillDispatch::practiceFireVia);
    EXPECT_EQ(events(),
              (std::vector<std::string>{"0.000 Toast 'It works — that was a practice pill' 1.6s",
                                        "0.000 Toast 'It works — that was a practice pill' 1.6s"}));
    EXPECT_EQ(logStartingWith("[CONFETTI]"),
              (std::vector<std::string>(2, "[CONFETTI] burst at (756,491)")));
    // Practice leaves neither a fire count nor a frame mark, unlike a suppressed fire, which
    // leaves both.
    EXPECT_EQ(PillLibrary::shared().fireCount(practice.id), 0);
    EXPECT_EQ(fireMarks(), 0);
    EXPECT_EQ(logStartingWith("[EXECUTE]"),
              (std::vector<std::string>(
                  2, "[EXECUTE] practice pill — nothing runs (the intro's own menu)")));
}

// The toast comes without a controller too; only the burst and its log line are missing.
TEST_F(Dispatch, PracticeWithoutASharedControllerPlaysNoConfetti) {
    SliceConfig practice = pill("Practice", "hotkey");
    practice.isPractice = true;
    PillDispatch::executeSlice(practice);
    EXPECT_EQ(events(),
              (std::vector<std::string>{"0.000 Toast 'It works — that was a practice pill' 1.6s"}));
    EXPECT_TRUE(logStartingWith("[CONFETTI]").empty());
}

TEST_F(Dispatch, SuppressedFireIsCountedAndMarkedButRunsNothing) {
    struct Case {
        const char* name;
        bool* flag;
        std::string line;
    };
    // Each case pairs a suppressing flag with the log line it should give. The flag is held as a
    // pointer, so the loop can raise one at a time.
    for (const Case& c : {Case{"screenshot", &PillDispatch::captureQuiet,
                               "[EXECUTE] suppressed — screenshot selection in progress"},
                          Case{"probe", &PillDispatch::probeHoldsRing,
                               "[EXECUTE] suppressed — 'Go' on a DEV probe's ring"}}) {
        SCOPED_TRACE(c.name);
        *c.flag = true;
        // Restarted for each case, so the empty event list and the log line belong to this round
        // alone.
        startTimeline();
        // The marks of the first round are still in the session, so only the difference is
        // checked.
        int marksBefore = fireMarks();
        SliceConfig go = pill("Go", "url", "https://example.com");
        // The step would press a key if the chain went on. Two seconds of play outlast its delay,
        // so the empty list covers the steps as well as the pill's own action.
        go.thenSteps = std::vector<SliceConfig>{keyStep("cmd+1")};
        PillDispatch::executeSlice(go, std::string(kBehind));
        play(2.0);
        *c.flag = false;

        EXPECT_EQ(PillLibrary::shared().fireCount(go.id), 1);
        EXPECT_EQ(fireMarks(), marksBefore + 1);
        // The message after << is evaluated only when the check fails, that is when the list has
        // an entry, so front() is never called on an empty one.
        EXPECT_TRUE(events().empty()) << events().front();
        EXPECT_TRUE(logged(c.line));
        // The line that names kind, label and target is not written, so the fire stops before that
        // point.
        EXPECT_TRUE(logStartingWith("[EXECUTE] type=").empty());
    }
}

// The last argument marks the call as a step of a chain. It gets through although the flag that
// stops ordinary fires is raised.
TEST_F(Dispatch, StepsAreNeitherSuppressedNorCounted) {
    PillDispatch::captureQuiet = true;
    SliceConfig step = pill("Step", "system", "mute");
    PillDispatch::executeSlice(step, std::nullopt, std::nullopt, {}, StepChain{}, true);
    EXPECT_EQ(events(), (std::vector<std::string>{"0.000 MediaKey 7"}));
    EXPECT_EQ(PillLibrary::shared().fireCount(step.id), 0);
    // The usage count stays at 0, but the step still leaves a frame mark.
    EXPECT_EQ(fireMarks(), 1);
}

// A focusWindow pill ends up in the window picker, and its fire count stays at 0 even though the
// fire was handled.
TEST_F(Dispatch, WindowPillIsNotCounted) {
    SliceConfig window = pill("Window", "focusWindow");
    PillDispatch::executeSlice(window);
    EXPECT_EQ(PillLibrary::shared().fireCount(window.id), 0);
    EXPECT_TRUE(events().empty());
    // The pill names no window, so the place for the name is empty and the expected text has two
    // spaces in a row.
    EXPECT_TRUE(logged("[WINPICK] no target for petal 'Window' → switch to  if it runs"));
}

// Covers two ways to lack a proper kind: an unknown name, logged as it is stored, and no kind,
// logged as "hotkey". A missing target is logged as "-".
TEST_F(Dispatch, LogLineNamesTheStoredKindLabelHotkeyAndTarget) {
    SliceConfig odd = pill("Odd", "frobnicate");
    odd.hotkey = "cmd+k";
    PillDispatch::executeSlice(odd, std::string(kFront));
    SliceConfig plain = pill("Plain", "");
    plain.actionType.reset();
    plain.hotkey = "cmd+j";
    PillDispatch::executeSlice(plain);
    // Long enough for the fire with a target, whose keys come 0.060 s later. That is why the pill
    // fired second, without a target, stands first in the events.
    play(0.1);

    EXPECT_EQ(logStartingWith("[EXECUTE] type="),
              (std::vector<std::string>{
                  "[EXECUTE] type=frobnicate label='Odd' hotkey='cmd+k' target=com.apple.TextEdit",
                  "[EXECUTE] type=hotkey label='Plain' hotkey='cmd+j' target=-"}));
    // A name outside the kinds runs as a hotkey.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"0.000 Keys cmd+j", "0.060 " + keysFor("cmd+k")}));
}

// TextEdit is in front, so the condition asking for Safari fails and no URL opens. The two steps
// follow at 0.350 and 0.470 s, 0.120 s apart.
TEST_F(Dispatch, FailingOwnConditionSkipsTheActionButNotTheFollowingSteps) {
    SliceConfig go = pill("Go", "url", "https://example.com");
    go.stepCondition = "front:com.apple.Safari";
    go.thenSteps = std::vector<SliceConfig>{keyStep("cmd+1"), keyStep("cmd+2")};
    PillDispatch::executeSlice(go);
    play(1.0);

    EXPECT_EQ(events(), (std::vector<std::string>{"0.350 Keys cmd+1", "0.470 Keys cmd+2"}));
    EXPECT_TRUE(logged("[STEPS] 'Go' first step skipped — condition front:com.apple.Safari"));
}

// A names B and B names A. Firing A runs B, which leads back to A, and there the chain stops. The
// third pill is the shortest cycle, one that names itself.
TEST_F(Dispatch, RunPillFollowsItsTargetAndRefusesCycles) {
    SliceConfig a = pill("A", "runPill");
    SliceConfig b = pill("B", "runPill");
    SliceConfig self = pill("Self", "runPill");
    a.script = b.id.toString();
    b.script = a.id.toString();
    self.script = self.id.toString();
    // The targets are looked up by id in the saved configuration, so all three pills have to be in
    // it before the first fire.
    setUniversal({a, b, self});

    PillDispatch::executeSlice(a);
    EXPECT_TRUE(
        logged("[STEPS] run pill refused — 'A' is already running in this chain (a cycle)"));
    // The refused second arrival at A is not counted, so A stays at 1. B, reached through the
    // chain, counts as a fire of its own.
    EXPECT_EQ(PillLibrary::shared().fireCount(a.id), 1);
    EXPECT_EQ(PillLibrary::shared().fireCount(b.id), 1);

    PillDispatch::executeSlice(self);
    EXPECT_TRUE(
        logged("[STEPS] run pill refused — 'Self' is already running in this chain (a cycle)"));
}

// A target has to be the exact id of a pill that can be run. The folder itself, a pill in an app's
// context menu, a text that is no id and a valid id after a blank are all refused.
TEST_F(Dispatch, RunPillTargetsThatAreNotPillsAreNotFound) {
    SliceConfig child = pill("Child", "url", "https://example.com/child");
    SliceConfig folder = pill("Folder", "submenu");
    folder.children = std::vector<SliceConfig>{child};
    SliceConfig inContext = pill("In context", "url", "https://example.com/ctx");
    setUniversal({folder});
    RadialConfig copy = ConfigManager::shared().config();
    // Makes sure the context menu exists before its first layer is filled; setUniversal() only
    // reaches the universal ring.
    copy.ensureMenu("ctx:com.apple.Safari");
    copy.menus["ctx:com.apple.Safari"].layers.at(0).slices = {inContext};
    ConfigManager::shared().save(copy);

    for (const std::string& script : {folder.id.toString(), inContext.id.toString(),
                                      std::string("not-a-pill"), " " + child.id.toString()}) {
        PillDispatch::executeSlice(pill("Run", "runPill", script));
        EXPECT_TRUE(logged("[EXECUTE] run pill skipped — pill " + script + " not found")) << script;
    }
    // Checked before the fire that succeeds, because events() keeps adding to the same list.
    EXPECT_TRUE(events().empty());
    // A folder's child is a pill of its own.
    PillDispatch::executeSlice(pill("Run", "runPill", child.id.toString()));
    // "(behind)" is the fixture's mark for a URL opened without activating the app that shows it.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"0.000 URLOpened https://example.com/child (behind)"}));
}

// The limit itself is not slow: 8 ms gives no line, 9 ms gives one.
TEST_F(Dispatch, SlowDispatchIsLoggedAboveEightMilliseconds) {
    double spend = 0;
    // The hook moves the simulated clock while the action runs, so the dispatch measures exactly
    // the time set in spend. The lambda refers to that variable, so each round of the loop changes
    // the delay without a new hook.
    SystemAction::onRun() = [&](const std::string&) { clock().advance(spend); };
    for (double ms : {8.0, 9.0}) {
        spend = ms / 1000;
        PillDispatch::executeSlice(pill("Slow", "system", "mute"));
    }
    EXPECT_EQ(logStartingWith("[ACTION]"),
              (std::vector<std::string>{"[ACTION] system 'Slow' BLOCKED THE MAIN THREAD for 9ms"}));
}

// An alternative comes right after its owner's place and before the owner's children: Folder gives
// "Alt", then "C1" and "C2". The folder itself is not listed, while a folder used as an
// alternative is.
TEST_F(Dispatch, AllConfigPillsListsUniversalAndWindowPillsDepthFirst) {
    SliceConfig first = pill("First", "url", "https://a");
    SliceConfig alt = pill("Alt", "system", "mute");
    SliceConfig c1 = pill("C1", "hotkey");
    SliceConfig c2 = pill("C2", "hotkey");
    SliceConfig grandAlt = pill("Alt's child", "hotkey");
    SliceConfig altFolder = pill("Alt folder", "submenu");
    altFolder.children = std::vector<SliceConfig>{grandAlt};
    SliceConfig folder = pill("Folder", "submenu");
    folder.children = std::vector<SliceConfig>{c1, c2};
    folder.setAltAction(alt);
    SliceConfig withFolderAlt = pill("Host", "hotkey");
    // Host's alternative is a folder with a child, so the list shows whether the walk enters it.
    // "Alt's child" must not appear.
    withFolderAlt.setAltAction(altFolder);
    SliceConfig windowPill = pill("Window pill", "window", "leftHalf");
    setUniversal({first, folder, withFolderAlt});
    // The window ring is filled by a save of its own. Its pill comes last, after the whole
    // universal ring.
    RadialConfig copy = ConfigManager::shared().config();
    copy.menus["window"].layers.at(0).slices = {windowPill};
    ConfigManager::shared().save(copy);

    std::vector<std::string> labels;
    for (const auto& entry : PillDispatch::allConfigPills()) {
        // The entry's own id and label have to agree with the slice it carries.
        EXPECT_EQ(entry.id, entry.slice.id);
        EXPECT_EQ(entry.label, entry.slice.label);
        labels.push_back(entry.label);
    }
    // The alternative is listed whatever its kind, without its own children.
    EXPECT_EQ(labels, (std::vector<std::string>{"First", "Alt", "C1", "C2", "Host", "Alt folder",
                                                "Window pill"}));
}

// The same pill is saved twice under one id with different labels. The lookup has to return the
// second, so a result kept from the first save would fail here.
TEST_F(Dispatch, ConfigSliceReadsTheLiveConfiguration) {
    SliceConfig go = pill("Go", "url", "https://a");
    setUniversal({go});
    go.label = "Go now";
    setUniversal({go});
    auto found = PillDispatch::configSlice(go.id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->label, "Go now");
    // An id that is in no menu gives an empty result.
    EXPECT_FALSE(PillDispatch::configSlice(platform::Uuid::random()));
}

// No controller is set up, so the fire has nothing to open a dial on and must end without an
// effect or a crash.
TEST_F(Dispatch, DialWithoutASharedControllerDoesNothing) {
    PillDispatch::executeSlice(pill("Dial", "dial", "volumedown"));
    play(0.5);
    EXPECT_TRUE(events().empty());
}

// The shared pointer is cleared after the fire but before the clock moves, so an opening put off
// until later finds no controller. The object itself lives on in the fixture until TearDown; only
// the shared pointer is gone.
TEST_F(Dispatch, DialOpensOnlyIfTheControllerStillExists) {
    makeSharedController();
    PillDispatch::executeSlice(pill("Dial", "dial", "volumedown"));
    RadialMenuController::setShared(nullptr);
    play(0.5);
    EXPECT_TRUE(events().empty());
}

}  // namespace
}  // namespace kestramond::testing
