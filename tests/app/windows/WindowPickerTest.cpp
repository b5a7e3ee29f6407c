#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/triggers/HotkeyManager.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/strips/AppWindowStrips.h"
#include "Kestramond/windows/RunningWindows.h"
#include "PickerFixture.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {
namespace {

using picker_test::launchPill;

using picker_test::kMail;
using picker_test::kNotes;
constexpr const char* kGone = "com.example.Gone";
constexpr const char* kSafari = "com.apple.Safari";

class WindowPickerTest : public PickerFixture {
protected:
    void SetUp() override {
        PickerFixture::SetUp();
        launch(kNotes, "Notes");
        launch(kMail, "Mail");
    }
    void TearDown() override {
        HotkeyManager::exposeActive = false;
        PickerFixture::TearDown();
    }
    WindowPicker::State& state() { return WindowPicker::state(); }
    // Notes with `n` windows, Mail with one.
    void desktopOf(int notes) {
        for (int i = 0; i < notes; ++i)
            addWindow(kNotes, "Note " + std::to_string(i + 1), {40.0 + i, 40, 600, 400});
        addWindow(kMail, "Inbox");
    }
    // A session on one layer naming Notes, Mail and an app that does not run.
    void begin() {
        WindowPicker::beginSession({{launchPill(kNotes), launchPill(kMail), launchPill(kGone)}}, 0);
    }
    // Drops the census reads waiting on its queue: their answers never come.
    static void loseCensusReads() {
        platform::SerialQueue::named(WindowCensus::kQueueLabel)->discardPending();
    }
};

// This test verifies which apps a ring's layers bring into the session: launch pills, their
// alternatives, children and the children's alternatives, each app once at its first
// appearance, all layers, never a grandchild.
TEST_F(WindowPickerTest, SessionAppsOfAllLayers) {
    SliceConfig folder;
    folder.label = "folder";
    SliceConfig child = launchPill("c.child");
    child.altActionBox = std::vector<SliceConfig>{launchPill("c.childAlt")};
    SliceConfig withGrandchild;
    withGrandchild.children = std::vector<SliceConfig>{launchPill("c.grandchild")};
    folder.children = std::vector<SliceConfig>{child, launchPill(kNotes), withGrandchild};
    SliceConfig withAlt = launchPill("c.first");
    withAlt.altActionBox = std::vector<SliceConfig>{launchPill(kNotes)};
    SliceConfig empty = launchPill("");
    SliceConfig script;
    script.actionType = "shellScript";
    script.bundleId = "c.script";
    WindowPicker::beginSession({{withAlt, empty, script, folder}, {launchPill(kMail), withAlt}}, 1);
    EXPECT_EQ(state().sessionApps,
              (std::vector<std::string>{"c.first", kNotes, "c.child", "c.childAlt", kMail}));
    EXPECT_EQ(state().awaiting.size(), 5u);
    EXPECT_TRUE(state().asked.empty());
}

// This test verifies the survey of a ring naming three apps (nine offerable windows, one, and
// one that does not run): one quiet census, its line, the pick of six with "More…" and the
// overflow process, the single window, and the counts handed back.
TEST_F(WindowPickerTest, SurveyOfThreeApps) {
    desktopOf(9);
    begin();
    forgetLog();
    std::optional<std::map<std::string, int>> counts;
    WindowPicker::survey([&](const std::map<std::string, int>& c) { counts = c; });
    EXPECT_FALSE(counts);
    EXPECT_EQ(logged("[WINPICK]"),
              (std::vector<std::string>{
                  "[WINPICK] com.example.Notes → pick: 6 petal(s) of 9 window(s) (+More…)",
                  "[WINPICK] survey: 3 app(s) in 0 ms — running: Mail=1 Notes=9"}));
    EXPECT_EQ(counts, (std::map<std::string, int>{{kMail, 1}, {kNotes, 9}}));
    const WindowPicker::Pick& pick = state().picks.at(kNotes);
    ASSERT_EQ(pick.windows.size(), 6u);
    EXPECT_EQ(pick.labels, (std::vector<std::string>{"Note 1", "Note 2", "Note 3", "Note 4",
                                                     "Note 5", "Note 6"}));
    EXPECT_EQ(pick.overflowPid, pids[kNotes]);
    EXPECT_EQ(state().singles.at(kMail).facts.title, "Inbox");
    EXPECT_FALSE(state().picks.contains(kMail));
    EXPECT_TRUE(state().awaiting.empty());
    EXPECT_EQ(WindowPicker::windowsForTear(kMail)->size(), 1u);
    EXPECT_EQ(WindowPicker::windowsForTear(kNotes)->size(), 6u);
    EXPECT_FALSE(WindowPicker::windowsForTear(kGone));

    // A ring with no launch pills: nothing asked, no call back.
    WindowPicker::endSession();
    WindowPicker::beginSession({{SliceConfig{}}}, 0);
    bool called = false;
    WindowPicker::survey([&](const std::map<std::string, int>&) { called = true; });
    runUntilIdle();
    EXPECT_FALSE(called);
}

// This test verifies the answers the window list cannot give: a single offerable window beside
// two of zero area goes to the singles; unreadable windows and no offerable window leave
// neither a pick nor a single; only the first answer publishes, later ones refresh the count.
TEST_F(WindowPickerTest, AnswersPublishOnce) {
    begin();
    const int gen = WindowPicker::generation();
    const CensusWindow real{pids[kMail], 7, {true, false, "Inbox", 1000}, {0, 0, 400, 300}};
    CensusWindow flat = real;
    flat.windowID = 8;
    flat.facts.area = 0;
    CensusWindow odd = real;
    odd.windowID = 9;
    odd.facts.standard = false;
    forgetLog();
    WindowPicker::answered(
        kMail, WindowCensus::Answer::running(std::vector{flat, real, odd}, {pids[kMail]}, 12), gen,
        false);
    EXPECT_EQ(logged("[WINPICK]"),
              (std::vector<std::string>{
                  "[WINPICK] census com.example.Mail: 3 window(s) in 12 ms",
                  "[WINPICK] com.example.Mail → activate (1 window(s) to choose from)"}));
    EXPECT_EQ(state().singles.at(kMail).windowID, 7u);
    EXPECT_EQ(state().windowCounts.at(kMail), 3);
    // A later answer only refreshes the count.
    WindowPicker::answered(kMail, WindowCensus::Answer::running(std::vector{flat}, {}, 1), gen,
                           false);
    EXPECT_TRUE(logged("[WINPICK]").empty());
    EXPECT_EQ(state().windowCounts.at(kMail), 1);
    EXPECT_EQ(state().singles.at(kMail).windowID, 7u);

    WindowPicker::answered(kNotes, WindowCensus::Answer::running(std::nullopt, {}, 3), gen, false);
    EXPECT_EQ(logged("[WINPICK]"),
              (std::vector<std::string>{"[WINPICK] census com.example.Notes: unreadable in 3 ms",
                                        "[WINPICK] com.example.Notes → activate (census could "
                                        "not read it)"}));
    EXPECT_EQ(state().windowCounts.at(kNotes), 0);
    EXPECT_FALSE(state().singles.contains(kNotes));
    WindowPicker::answered(kGone, WindowCensus::Answer::closed(), gen, false);
    EXPECT_FALSE(state().windowCounts.contains(kGone));
    EXPECT_TRUE(state().awaiting.empty());
}

// This test verifies the waits for an answer: at once for an app answered or not in the
// session; in time with true; late with false, the late answer calling nothing again but still
// publishing; and `askEarly` calling back only for an answer in time.
TEST_F(WindowPickerTest, WaitsInTimeAndLate) {
    desktopOf(2);
    begin();
    std::vector<std::string> heard;
    const auto note = [&heard](const std::string& what) {
        return [&heard, what](bool answered) {
            heard.push_back(what + (answered ? " true" : " false"));
        };
    };
    WindowPicker::whenAnswered("c.other", 0.15, note("other"));
    EXPECT_EQ(heard, (std::vector<std::string>{"other true"}));

    forgetLog();
    WindowPicker::whenAnswered(kNotes, 0.15, note("notes"));
    WindowPicker::whenAnswered(kNotes, 0.15, note("notes again"));
    EXPECT_EQ(logged("→ asking"),
              (std::vector<std::string>{"[WINPICK] a fire waits → asking com.example.Notes"}));
    advance(0.2);
    EXPECT_EQ(heard, (std::vector<std::string>{"other true", "notes true", "notes again true"}));
    WindowPicker::whenAnswered(kNotes, 0.15, note("answered"));
    EXPECT_EQ(heard.back(), "answered true");

    // Late: the read never comes back within the wait.
    heard.clear();
    const int gen = WindowPicker::generation();
    WindowPicker::whenAnswered(kMail, 0.15, note("mail"));
    loseCensusReads();
    advance(0.15);
    EXPECT_EQ(heard, (std::vector<std::string>{"mail false"}));
    WindowPicker::answered(kMail, WindowCensus::Answer::running(std::vector<CensusWindow>{}, {}, 0),
                           gen, false);
    runUntilIdle();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_FALSE(state().awaiting.contains(kMail));

    // Early asks: an app added while the ring was open joins; the answer in time calls back.
    int early = 0;
    launch("com.example.Late", "Late");
    forgetLog();
    WindowPicker::askEarly("com.example.Late", [&early] { ++early; });
    EXPECT_EQ(logged("[WINPICK]"),
              (std::vector<std::string>{
                  "[WINPICK] com.example.Late joined this ring's census at its fire (added while "
                  "the ring was open)",
                  "[WINPICK] the hand reached its pill → asking com.example.Late",
                  "[WINPICK] census com.example.Late: 0 window(s) in 0 ms",
                  "[WINPICK] com.example.Late → activate (0 window(s) to choose from)"}));
    EXPECT_EQ(early, 1);
    WindowPicker::askEarly("com.example.Late", [&early] { ++early; });
    WindowPicker::askEarly("com.example.Slow", [&early] { ++early; });
    loseCensusReads();
    advance(0.5);
    EXPECT_EQ(early, 1);
}

// This test verifies that an answer delivered after its session ended is dropped with its line
// and leaves the next session's tables alone; and that asking twice asks once.
TEST_F(WindowPickerTest, LateAnswersAreDropped) {
    desktopOf(3);
    begin();
    WindowPicker::askNow({kNotes}, "the hand reached its pill");
    WindowPicker::askNow({kNotes}, "a fire waits");
    WindowPicker::endSession();
    begin();
    EXPECT_EQ(logged("[WINPICK]"),
              (std::vector<std::string>{
                  "[WINPICK] the hand reached its pill → asking com.example.Notes",
                  "[WINPICK] census app=com.example.Notes answered after its ring closed — "
                  "dropped"}));
    EXPECT_TRUE(state().awaiting.contains(kNotes));
    EXPECT_FALSE(state().picks.contains(kNotes));
    EXPECT_TRUE(state().windowCounts.empty());

    // A survey after an early ask lists the app; its pick is not rebuilt.
    WindowPicker::askNow({kNotes}, "the hand reached its pill");
    runUntilIdle();
    const auto built = state().picks.at(kNotes);
    forgetLog();
    WindowPicker::survey(nullptr);
    EXPECT_EQ(
        logged("[WINPICK]"),
        (std::vector<std::string>{"[WINPICK] survey: 3 app(s) in 0 ms — running: Mail=1 Notes=3"}));
    EXPECT_EQ(state().picks.at(kNotes), built);
}

// This test verifies the dots of launch pills from the published counts and Dock apps, and that
// publishing equal values notifies nobody.
TEST_F(WindowPickerTest, RunningDots) {
    RunningWindows& running = RunningWindows::shared();
    running.publish({{kNotes, 0}, {kMail, 12}, {"c.hidden", 2}}, {kNotes, kMail});
    struct Case {
        SliceConfig pill;
        int dots;
        bool gray;
    } cases[] = {{launchPill(kNotes), 1, true},
                 {launchPill(kMail), 7, false},
                 {launchPill("c.hidden"), 0, false},
                 {launchPill("c.none"), 0, false},
                 {[] {
                      SliceConfig p = launchPill(kMail);
                      p.actionType = "shellScript";
                      return p;
                  }(),
                  0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(running.dots(c.pill), c.dots) << *c.pill.bundleId;
        EXPECT_EQ(running.dotsGray(c.pill), c.gray) << *c.pill.bundleId;
    }
    int changes = 0;
    auto token = running.subscribe([&changes] { ++changes; });
    running.publish({{kNotes, 0}, {kMail, 12}, {"c.hidden", 2}}, {kNotes, kMail});
    EXPECT_EQ(changes, 0);
    running.publish({{kNotes, 1}}, {kNotes, kMail});
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace kestramond
