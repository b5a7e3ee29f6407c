#include <any>
#include <functional>

#include "Kestramond/actions/UpdaterManager.h"
#include "Kestramond/app/FeedbackReporter.h"
#include "Kestramond/diagnostics/GuideBench.h"
#include "Kestramond/insights/ShortcutMapWindowController.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/phone/PhoneRemote.h"
#include "Kestramond/settings/PartsPanel.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/strips/StripZones.h"
#include "Kestramond/tours/IntroWindowController.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/triggers/TouchScope.h"
#include "Kestramond/view/RingEntrance.h"
#include "KestramondCore/guides/Discover.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimMultitouch.h"
#include "StatusMenuFixture.h"

namespace kestramond {
namespace {

using platform::sim::AlertShown;

// Adds two ways of looking past the app's own memory: re-reading the configuration from disk and
// collecting posted notifications. The collected notifications live in the fixture, so they last
// for the whole test.
class AppMenuActionsTest : public testing::StatusMenuFixture {
protected:
    // The configuration as written in config.json now.
    RadialConfig stored() {
        // Goes to the file rather than to the manager's memory, so a check on the result shows
        // that the change was saved as well as made. A failed read is reported without stopping
        // the test, and decoding still runs on whatever bytes came back.
        auto file = platform::Files::read(ConfigManager::shared().configFile());
        EXPECT_TRUE(file.ok());
        return RadialConfig::decode(file.bytes, nullptr);
    }
    std::string lastLine() {
        auto lines = logLines();
        // An empty log gives an empty text, because back() on an empty vector is undefined.
        return lines.empty() ? "" : lines.back();
    }
    // Records distributed notifications of `name`.
    std::vector<platform::UserInfo>& observe(const std::string& name) {
        // Each observer appends to the same vector, whatever name it listens for. A test that
        // observes a second name must clear the vector first, or the two kinds of notification
        // mix.
        platform::DistributedNotificationCenter::default_().addObserver(
            name, [this](const platform::Notification& n) { posted_.push_back(n.userInfo); });
        // Returned by reference, so a caller that keeps it sees notifications posted later without
        // asking again.
        return posted_;
    }

private:
    std::vector<platform::UserInfo> posted_;
};

// This test verifies each setting switch: it writes its field (and only what it names), saves and
// announces the change, makes its apply call, and logs the new value last.
TEST_F(AppMenuActionsTest, SwitchesWriteSaveApplyAndLog) {
    // One row per switch. `before` edits a default configuration ahead of launch and may be left
    // empty, `change` is the action, `written` judges the result both in memory and on disk,
    // `applied` lists the expected side effects in order, and `line` is the log line that must
    // come last.
    struct Case {
        const char* name;
        std::function<void(RadialConfig&)> before;
        std::function<void(AppDelegate&)> change;
        std::function<bool(const RadialConfig&)> written;
        std::vector<std::string> applied;
        const char* line;
    } cases[] = {
        {"trail off",
         {},
         [](AppDelegate& a) { a.setTrail(false); },
         [](const RadialConfig& c) { return !c.mouseTrail; },
         {"[TRAIL] sync"},
         "[TRAIL] toggle → false"},
        {"glide trail off",
         {},
         [](AppDelegate& a) { a.setGlideTrail(false); },
         [](const RadialConfig& c) { return !c.glideTrail; },
         {"[TRAIL] sync"},
         "[TRAIL] glide trail → false"},
        {"pomodoro off",
         {},
         [](AppDelegate& a) { a.setPomodoro(false); },
         [](const RadialConfig& c) { return !c.pomodoroEnabled; },
         // Before the ring's first open there is no Pomodoro on it to clear.
         {},
         "[POMODORO] toggle → false"},
        {"pomodoro on",
         [](RadialConfig& c) { c.pomodoroEnabled = false; },
         [](AppDelegate& a) { a.setPomodoro(true); },
         [](const RadialConfig& c) { return c.pomodoroEnabled; },
         {},
         "[POMODORO] toggle → true"},
        {"frame rate on",
         {},
         [](AppDelegate& a) { a.setFPS(true); },
         [](const RadialConfig& c) { return c.showFPS; },
         {"[TRAIL] sync"},
         "[FPS] overlay → true"},
        {"hyper key on",
         {},
         [](AppDelegate& a) { a.setHyperKey(true); },
         [](const RadialConfig& c) { return c.hyperKey; },
         {},
         "[HYPER] enabled"},
        {"hyper key off",
         [](RadialConfig& c) { c.hyperKey = true; },
         [](AppDelegate& a) { a.setHyperKey(false); },
         [](const RadialConfig& c) { return !c.hyperKey; },
         {},
         "[HYPER] disabled"},
        {"dot style, global scope",
         [](RadialConfig& c) { c.cursorScope = "global"; },
         [](AppDelegate& a) { a.setCursorStyle(std::string("dot")); },
         [](const RadialConfig& c) { return c.cursorStyle == "dot" && c.cursorScope == "global"; },
         {"dot running"},
         "[CURSOR] style → dot"},
        {"dot style, local scope",
         {},
         [](AppDelegate& a) { a.setCursorStyle(std::string("dot")); },
         [](const RadialConfig& c) { return c.cursorStyle == "dot" && c.cursorScope == "local"; },
         {},
         "[CURSOR] style → dot"},
        {"system style, global scope",
         [](RadialConfig& c) {
             // The dot has to be running at launch, since its state is reported just when it
             // changes. From the default style the switch to "system" would leave the dot off
             // before and after, and "dot off" would not appear.
             c.cursorStyle = "dot";
             c.cursorScope = "global";
         },
         [](AppDelegate& a) { a.setCursorStyle(std::string("system")); },
         [](const RadialConfig& c) {
             // Also checks the scope, so that changing the style cannot quietly reset it.
             return c.cursorStyle == "system" && c.cursorScope == "global";
         },
         {"dot off"},
         "[CURSOR] style → system"},
        {"local scope",
         [](RadialConfig& c) { c.cursorScope = "global"; },
         [](AppDelegate& a) { a.setCursorScope(std::string("local")); },
         [](const RadialConfig& c) { return c.cursorScope == "local"; },
         {},
         "[CURSOR] scope → local"},
        {"global scope",
         [](RadialConfig& c) { c.cursorStyle = "ring"; },
         [](AppDelegate& a) { a.setCursorScope(std::string("global")); },
         [](const RadialConfig& c) { return c.cursorScope == "global" && c.cursorStyle == "ring"; },
         {"dot running"},
         "[CURSOR] scope → global"},
        {"custom pointer on from a local scope",
         {},
         [](AppDelegate& a) { a.setCustomPointer(true); },
         [](const RadialConfig& c) { return c.cursorStyle == "dot" && c.cursorScope == "global"; },
         {"dot running"},
         "[CURSOR] custom pointer → on"},
        {"custom pointer off keeps the scope",
         [](RadialConfig& c) {
             // Starts with a running dot in global scope, so turning the pointer off has both a
             // visible effect and a scope that could be lost.
             c.cursorStyle = "dot";
             c.cursorScope = "global";
         },
         [](AppDelegate& a) { a.setCustomPointer(false); },
         [](const RadialConfig& c) {
             return c.cursorStyle == "system" && c.cursorScope == "global";
         },
         {"dot off"},
         "[CURSOR] custom pointer → off"},
        {"spotlight on",
         {},
         [](AppDelegate& a) { a.setSpotlight(true); },
         [](const RadialConfig& c) { return c.appearance.backdropSpotlight; },
         {},
         "[BACKDROP] spotlight → true"},
        {"round corners on",
         {},
         [](AppDelegate& a) { a.setRoundBottomCorners(true); },
         [](const RadialConfig& c) { return c.roundBottomCorners; },
         {"[CORNERS] sync"},
         "[CORNERS] toggle → true"},
        {"veil tuner",
         {},
         [](AppDelegate& a) { a.toggleVeilTuner(); },
         [](const RadialConfig& c) { return c.appearance.veilTunerInArrange; },
         {},
         "[BACKDROP] veil tuner in arrange → true"},
        {"frame rate toggled",
         {},
         [](AppDelegate& a) { a.toggleFPS(); },
         [](const RadialConfig& c) { return c.showFPS; },
         {"[TRAIL] sync"},
         "[FPS] overlay → true"},
        {"trail toggled",
         {},
         [](AppDelegate& a) { a.toggleTrail(); },
         [](const RadialConfig& c) { return !c.mouseTrail; },
         {"[TRAIL] sync"},
         "[TRAIL] toggle → false"},
        {"hyper key toggled",
         {},
         [](AppDelegate& a) { a.toggleHyperKey(); },
         [](const RadialConfig& c) { return c.hyperKey; },
         {},
         "[HYPER] enabled"},
        {"spotlight toggled",
         {},
         [](AppDelegate& a) { a.toggleSpotlight(); },
         [](const RadialConfig& c) { return c.appearance.backdropSpotlight; },
         {},
         "[BACKDROP] spotlight → true"},
    };
    // The roaming dot's state, recorded when a switch changes it.
    auto dotState = [] {
        // Turns the overlay's running flag into the same texts the `applied` lists use, so the
        // state can be compared and recorded directly.
        return std::string(GlobalCursorOverlay::shared().isRunning() ? "dot running" : "dot off");
    };
    // Every case relaunches with a fresh configuration, so no switch inherits the result of the
    // one before it.
    for (const auto& c : cases) {
        RadialConfig config;
        // Cases written with {} hold an empty std::function, and calling one throws
        // std::bad_function_call.
        if (c.before) c.before(config);
        auto& app = launch(config);
        // The store's announcement is counted here, so only the switch's own steps are seen.
        ConfigManager::shared().onConfigChanged = [] {
            StandInCalls::record("AppDelegate.configDidChange");
        };
        RadialConfig expected = ConfigManager::shared().config();
        // Cleared after launch, so that calls recorded during start-up do not count towards the
        // switch.
        StandInCalls::clear();
        // Marks where the log stands now. The lines from this index on are the ones the switch
        // added.
        const std::size_t linesBefore = logLines().size();
        const std::string dotBefore = dotState();

        c.change(app);
        EXPECT_TRUE(c.written(ConfigManager::shared().config())) << c.name;
        EXPECT_TRUE(c.written(stored())) << c.name;
        // Exactly one announcement is expected, even for a switch that changes two fields: "custom
        // pointer on from a local scope" sets both style and scope, and must still save them as a
        // single change.
        EXPECT_EQ(StandInCalls::count("AppDelegate.configDidChange"), 1u) << c.name;
        // The trail's and the corners' syncs show in their log lines.
        std::vector<std::string> made;
        // Takes the log again after the switch, then rebuilds the list of side effects from the
        // added lines in the order they were written.
        const auto lines = logLines();
        for (std::size_t i = linesBefore; i < lines.size(); ++i) {
            if (lines[i].starts_with("[TRAIL] sync: ")) made.push_back("[TRAIL] sync");
            // The prefix alone is not enough, because the switch's closing line "[CORNERS] toggle
            // → true" shares it. The "overlay(s)" part picks out the line written by the sync.
            if (lines[i].starts_with("[CORNERS] ") &&
                lines[i].find("overlay(s)") != std::string::npos)
                made.push_back("[CORNERS] sync");
        }
        // Added after the log entries, and just on a change. For "dot style, local scope" the dot
        // is off before and after, so nothing is added and the empty `applied` list matches.
        if (dotState() != dotBefore) made.push_back(dotState());
        // Comparing whole lists also catches repeats: two trail syncs would give {"[TRAIL] sync",
        // "[TRAIL] sync"} and fail against the single expected entry.
        EXPECT_EQ(made, c.applied) << c.name;
        // The switch must log its new value after its apply step, so a sync that wrote its line
        // later would fail here.
        EXPECT_EQ(lastLine(), c.line) << c.name;
    }
}

// This test verifies that a switch set to the value it has still applies and logs, while the
// store writes and announces nothing.
TEST_F(AppMenuActionsTest, AnUnchangedSwitchStillAppliesAndLogs) {
    RadialConfig config;
    // Makes the later setRoundBottomCorners(true) a change to the same value. The trail needs no
    // such setup, as it is on by default.
    config.roundBottomCorners = true;
    auto& app = launch(config);
    ConfigManager::shared().onConfigChanged = [] {
        StandInCalls::record("AppDelegate.configDidChange");
    };
    // Keeps the raw bytes, so that even a rewrite with the same settings in another layout would
    // show as a difference.
    auto before = platform::Files::read(ConfigManager::shared().configFile()).bytes;
    StandInCalls::clear();
    const std::size_t syncs = loggedCount("[TRAIL] sync: ");
    app.setTrail(true);
    // Counted after setTrail() has run, so that the increase of one checked below belongs to the
    // corner switch alone.
    const std::size_t corners = loggedCount("[CORNERS] 0 overlay(s), radius 16.0");
    app.setRoundBottomCorners(true);
    EXPECT_EQ(platform::Files::read(ConfigManager::shared().configFile()).bytes, before);
    // Together with the unchanged bytes, this shows that equal values stop at the store while the
    // apply steps, counted below, still run.
    EXPECT_FALSE(StandInCalls::contains("AppDelegate.configDidChange"));
    EXPECT_EQ(loggedCount("[TRAIL] sync: "), syncs + 1);
    EXPECT_EQ(loggedCount("[CORNERS] 0 overlay(s), radius 16.0"), corners + 1);
    EXPECT_TRUE(logged("[TRAIL] toggle → true"));
    EXPECT_EQ(lastLine(), "[CORNERS] toggle → true");
}

// Covers the actions that log no value of their own, and the overloads of the cursor setters that
// take a menu item as sender.
TEST_F(AppMenuActionsTest, SoundsHapticsAndMenuItemSendersSaveWithoutALogLine) {
    auto& app = launch();
    // Remembers the log's length, so that the check below can skip the lines from launch.
    std::size_t lines = logLines().size();
    app.toggleSounds();
    app.toggleHaptics();
    // Both settings are on by default, so one toggle each must leave them off in the file.
    EXPECT_FALSE(stored().soundsEnabled);
    EXPECT_FALSE(stored().hoverHaptics);
    // The configuration update's overlay sync brings the trail up to date, as after any change.
    auto added = logLines();
    // Looks at the added lines alone and fails on the first one that is neither a "[CONFIG]" line
    // nor a trail sync. A line such as "[SOUNDS] toggle → false" would therefore break the test.
    EXPECT_TRUE(
        std::none_of(added.begin() + static_cast<long>(lines), added.end(), [](const auto& l) {
            return !l.starts_with("[CONFIG]") && !l.starts_with("[TRAIL] sync: ");
        }));

    platform::MenuItem style("Dot");
    // The setting comes from the represented object, not the title: the item is titled "Dot",
    // while the value expected in the file is "dot".
    style.setRepresentedObject(std::string("dot"));
    app.setCursorStyle(style);
    platform::MenuItem scope("Global");
    scope.setRepresentedObject(std::string("global"));
    app.setCursorScope(scope);
    EXPECT_EQ(stored().cursorStyle, "dot");
    EXPECT_EQ(stored().cursorScope, "global");

    // A sender without a text changes nothing.
    platform::MenuItem odd("Odd");
    // A number stands in for a represented object of the wrong type. Both setters must ignore it
    // rather than fail or store something made from it.
    odd.setRepresentedObject(42);
    app.setCursorStyle(odd);
    app.setCursorScope(odd);
    // This item has no represented object at all, which is a separate case from one of the wrong
    // type.
    platform::MenuItem empty("Empty");
    app.setCursorStyle(empty);
    // The values from the earlier, valid senders must still be there after the three ignored
    // calls.
    EXPECT_EQ(stored().cursorStyle, "dot");
    EXPECT_EQ(stored().cursorScope, "global");
}

// This test verifies that each row of the app menu reaches the service it names.
TEST_F(AppMenuActionsTest, RowsReachTheirServices) {
    // `row` is the path of titles from the top of the menu down to the row, so {"Discover",
    // "Reminders"} is a row inside a submenu. `calls` may be empty when the effect is a window,
    // which is checked separately.
    struct Case {
        std::vector<std::string> row;
        std::vector<std::string> calls;
    } cases[] = {
        // Plays the intro, then shows the onboarding (checked below).
        {{"Setup & Shortcuts..."}, {}},
        // Shows the side panel (checked below).
        {{"Discover", "All tours in Settings..."}, {}},
        // Calls starting with "[" are log lines.
        {{"Discover", "Reminders"}, {"[DISCOVER] reminders off"}},
        {{"Discover", "Timing guide"}, {"[TIMING] guide off"}},
        {{"Discover", "Show a reminder now (DEV)"}, {"[DISCOVER] nudge forced: swipe"}},
        {{"Discover", "Reset tours"}, {"[DISCOVER] tours reset"}},
        {{"Discover", "Reset reminders"}, {"[DISCOVER] reminders reset"}},
        // Opens the shortcut map (checked below).
        {{"Shortcut Map..."}, {}},
        {{"Strip Zones"}, {}},
        {{"Advanced..."}, {}},
        {{"Arrange Menus..."}, {}},
    };
    // Must come before launch(), since rows such as "Show a reminder now (DEV)" are chosen from
    // the menu of a developer build.
    developerBuild();
    launch();
    for (const auto& c : cases) {
        StandInCalls::clear();
        EXPECT_TRUE(choose(c.row)) << c.row.back();
        for (const auto& call : c.calls) {
            if (call.starts_with("["))
                EXPECT_GT(loggedCount(call), 0u) << call;
            else
                EXPECT_TRUE(StandInCalls::contains(call)) << call;
        }
        if (c.row.back() == "Setup & Shortcuts...") {
            // The intro comes first and the onboarding follows it. The intro's window must exist
            // right after the choice and be gone after advance(3), by which time the onboarding
            // has taken its place.
            EXPECT_TRUE(IntroWindowController::shared().window());
            advance(3);
            EXPECT_FALSE(IntroWindowController::shared().window());
            ASSERT_TRUE(OnboardingWindowController::shared().window);
            EXPECT_TRUE(OnboardingWindowController::shared().window->isVisible());
            // Closed here so that the onboarding window is not left open while the remaining rows
            // are chosen.
            OnboardingWindowController::shared().window->close();
        }
        if (c.row.back() == "All tours in Settings...") {
            // Time has to pass before the panel's state is read, because showing it is not
            // finished at the moment the row is chosen.
            advance(0.5);
            EXPECT_TRUE(SidePanelController::shared().isShowing());
        }
    }
    // The windows opened by rows in the loop are checked together here, since no later row in the
    // table is expected to close them.
    EXPECT_TRUE(StripZones::shared().isShowing());
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(ShortcutMapWindowController::shared().window(), nullptr);
    EXPECT_TRUE(ShortcutMapWindowController::shared().window()->isVisible());
    // "Advanced..." opened the settings window.
    ASSERT_NE(SettingsWindowController::shared().window(), nullptr);
    EXPECT_TRUE(SettingsWindowController::shared().window()->isVisible());

    EXPECT_TRUE(choose({"Trackpad Scope"}));
    EXPECT_TRUE(TouchScope::enabled());

    EXPECT_TRUE(choose({"Report a Bug..."}));
    ASSERT_TRUE(FeedbackReporter::shared().panel());
    EXPECT_TRUE(FeedbackReporter::shared().panel()->isVisible());
    EXPECT_EQ(FeedbackReporter::shared().panel()->title(), "Report a Bug");

    // Settings toggles the side panel as the item's left click does.
    SidePanelController& side = SidePanelController::shared();
    // Lets any showing or hiding still under way finish, so that the state read next is a settled
    // one.
    advance(0.5);
    // The expectations are relative to the present state, so they do not depend on what the rows
    // above did to the panel. If it is showing now, the first choice must hide it and the second
    // must bring it back.
    const bool shownBefore = side.isShowing();
    EXPECT_TRUE(choose({"Settings..."}));
    advance(0.5);
    EXPECT_EQ(side.isShowing(), !shownBefore);
    EXPECT_TRUE(choose({"Settings..."}));
    advance(0.5);
    EXPECT_EQ(side.isShowing(), shownBefore);

    EXPECT_TRUE(choose({"Edit JSON..."}));
    // Compares the complete list of opened files, so a second file, or the same one opened twice,
    // fails as well as a wrong path.
    EXPECT_EQ(
        journal().effects<platform::sim::FileOpened>(),
        std::vector<platform::sim::FileOpened>{{ConfigManager::shared().configFile().string()}});

    // The watcher must exist before quitting. Otherwise finding none afterwards would say nothing
    // about the quit sequence.
    ASSERT_NE(ConfigManager::shared().fileWatcherSource(), nullptr);
    // Kept as the last choice, because it ends the app that all the steps above need running.
    EXPECT_TRUE(choose({"Quit Kestramond"}));
    EXPECT_EQ(platform::Application::shared().exitStatus(), 0);
    // The quit sequence ran: the watcher of config.json is gone.
    EXPECT_EQ(ConfigManager::shared().fileWatcherSource(), nullptr);
}

// Covers two actions in turn: re-reading an edited config.json, then switching the phone remote on
// and off.
TEST_F(AppMenuActionsTest, ReloadConfigReloadsAndSaysSo) {
    auto& app = launch();
    // Starts from a copy of the current configuration, so the trigger is the one setting that
    // differs in the file.
    RadialConfig edited = ConfigManager::shared().config();
    edited.trigger = "cmd+k";
    // Written straight to disk, going round the manager. Its memory keeps the old trigger until
    // the file is read again, which is what reloadConfig() has to do.
    platform::Files::write(ConfigManager::shared().configFile(),
                           platform::writeJsonPretty(edited.toJSON()));
    app.reloadConfig();
    EXPECT_EQ(ConfigManager::shared().config().trigger, "cmd+k");
    EXPECT_EQ(consoleLines().back(), "Kestramond: Config reloaded manually.");
    // Port 0 asks the system for any free port, so the test cannot collide with one in use. The
    // real port is then known from boundPort(), which must be non-zero while the remote is on and
    // 0 once it is off.
    PhoneRemote::shared().setPortForTesting(0);
    app.togglePhoneRemote();
    EXPECT_TRUE(PhoneRemote::shared().store().enabled);
    EXPECT_NE(PhoneRemote::shared().boundPort(), 0);
    app.togglePhoneRemote();
    EXPECT_FALSE(PhoneRemote::shared().store().enabled);
    EXPECT_EQ(PhoneRemote::shared().boundPort(), 0);
}

// This test verifies the developer notifications: the idle simulation, and the entrance toggle
// stepping through the three modes from the stored one (Reduce Motion counting as static).
TEST_F(AppMenuActionsTest, DeveloperRowsPostTheirNotifications) {
    developerBuild();
    // Stored before launch so that the stepping starts from a known mode, the one whose row is
    // titled "Entrance: Goo (test)".
    platform::UserDefaults::standard().set(RingEntrance::kEntranceModeKey, std::int64_t{0});
    launch();
    auto& idle = observe("com.kestramond.simulateIdle");
    EXPECT_TRUE(choose({"Simulate 20 min Idle"}));
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_TRUE(idle[0].empty());
    EXPECT_TRUE(logged("[IDLESIM] requested from the menu bar"));

    // `idle` and `entrance` refer to the same vector. Without this clear, the empty idle entry
    // would stay in front, and info.at("to") below would throw for want of that key.
    idle.clear();
    auto& entrance = observe(RingEntrance::kStaticEntranceNotification);
    // The ring controller's observer stores each new mode, so the next toggle steps from it.
    for (const char* title :
         {"Entrance: Goo (test)", "Entrance: Static (test)", "Entrance: Crisp (test)"})
        EXPECT_TRUE(choose({title})) << title;
    // The three choices above went 0 → 1 → 2 → 0, so the stored mode is 0 again. With Reduce
    // Motion on, the mode counts as static, which is 1: the row is now titled "Static", and the
    // next step sends 2 instead of 1.
    desktop().reduceMotion = true;
    EXPECT_TRUE(choose({"Entrance: Static (test)"}));
    std::vector<std::string> sent;
    for (const auto& info : entrance) sent.push_back(std::get<std::string>(info.at("to")));
    // The first three values are the ordinary cycle starting from 0, and the last "2" is the step
    // taken under Reduce Motion.
    EXPECT_EQ(sent, (std::vector<std::string>{"1", "2", "0", "2"}));
}

TEST_F(AppMenuActionsTest, RepairTrackpadSaysHowItWent) {
    struct Case {
        // The number of trackpads the simulation should offer. It also appears in the message, as
        // "Re-started 1" or "Re-started 2".
        int devices;
        const char* message;
        const char* text;
    } cases[] = {
        {0, "No trackpad found", "Could not reach the multitouch device."},
        {1, "Trackpad restarted",
         "Re-started 1 trackpad. If gestures are still dead, sleep and wake the Mac — that "
         "rebuilds macOS's own connection to the device."},
        {2, "Trackpad restarted",
         "Re-started 2 trackpad. If gestures are still dead, sleep and wake the Mac — that "
         "rebuilds macOS's own connection to the device."},
    };
    auto& app = launch();
    for (const auto& c : cases) {
        // With no devices wanted, the simulated listing itself yields nothing, which leads to the
        // "No trackpad found" alert.
        multitouch().setListing(c.devices ? platform::sim::SimMultitouch::Listing::list
                                          : platform::sim::SimMultitouch::Listing::none);
        // The app is launched once, so devices added for one case are still there for the next,
        // and each pass adds just the missing ones. The cases must therefore stay in rising order
        // of `devices`.
        while (static_cast<int>(multitouch().devices().size()) < c.devices)
            multitouch().addDevice();
        // Drops the previous case's alert, so that exactly one is expected each time.
        journal().clear();
        app.repairTrackpad();
        auto shown = journal().effects<AlertShown>();
        ASSERT_EQ(shown.size(), 1u) << c.devices;
        EXPECT_EQ(shown[0].messageText, c.message);
        EXPECT_EQ(shown[0].informativeText, c.text);
        // The hotkeys must not be left paused once the repair is over, including when no trackpad
        // was found.
        EXPECT_FALSE(app.hotkeyManager().paused.load());
    }
}

TEST_F(AppMenuActionsTest, TheNextTourOpensOnlyWhileOneIsLeft) {
    auto& app = launch();
    app.openNextTour();
    ASSERT_TRUE(OnboardingWindowController::shared().window);
    // With no tour done yet, the next one is "open", and its title must appear in the window's
    // title.
    EXPECT_EQ(OnboardingWindowController::shared().window->title(), "Discover — " + Discover::tour("open")->title);

    // Marks six tours as done, which leaves none to open. The menu then shows "All tours done" in
    // place of a next tour.
    platform::UserDefaults::standard().set("discover.done",
                                           std::vector<std::string>{"open", "swipe", "arrows", "alternates", "folders", "layers"});
    StandInCalls::clear();
    app.openNextTour();
    // Nothing may be recorded at all, so a window opened for a finished tour would show up here.
    EXPECT_TRUE(StandInCalls::all().empty());
    // A disabled row cannot be chosen.
    EXPECT_FALSE(choose({"Discover", "All tours done"}));
}

TEST_F(AppMenuActionsTest, TheGuideBenchFlagFlipsAndTheBenchFollows) {
    // `wasOn` is the flag just before the toggle, and `shownBefore` says whether a bench panel was
    // already created. They are separate because a flag can be on without a panel having been
    // shown.
    struct Case {
        const char* name;
        bool wasOn;
        bool shownBefore;
        bool panelVisible;
    } cases[] = {
        {"switched on", false, false, true},
        {"switched off after showing", true, true, false},
        {"switched off, never shown", true, false, false},
    };
    developerBuild();
    auto& defaults = platform::UserDefaults::standard();
    auto& app = launch();
    for (const auto& c : cases) {
        // All cases share one launch and one bench, so the panel left by the previous case has to
        // be dropped first.
        GuideBench::shared().forgetPanelForTesting();
        // showIfDev() depends on this flag, so it is set first to get the panel built, and then
        // set to the case's real starting value once that is done.
        defaults.set("dev.guideBench", c.shownBefore);
        if (c.shownBefore) GuideBench::showIfDev();
        defaults.set("dev.guideBench", c.wasOn);
        StandInCalls::clear();

        app.toggleGuideBench();
        EXPECT_EQ(defaults.boolean("dev.guideBench"), !c.wasOn) << c.name;
        const auto& panel = GuideBench::shared().panel();
        // A missing panel counts as not visible, which lets one comparison serve the cases with
        // and without a panel.
        EXPECT_EQ(panel && panel->isVisible(), c.panelVisible) << c.name;
        // A panel may exist just if it was built earlier or is showing now. For "switched off,
        // never shown" both are false, so turning the flag off must not build a panel merely to
        // hide it.
        EXPECT_EQ(panel != nullptr, c.shownBefore || c.panelVisible) << c.name;
    }
}

// Differs from the test above in leaving out developerBuild(): the flag is still flipped and
// stored, but no panel is created.
TEST_F(AppMenuActionsTest, AnOrdinaryBuildSetsTheGuideBenchFlagButShowsNoBench) {
    auto& app = launch();
    app.toggleGuideBench();
    EXPECT_EQ(platform::UserDefaults::standard().boolean("dev.guideBench"), true);
    EXPECT_EQ(GuideBench::shared().panel(), nullptr);
}

TEST_F(AppMenuActionsTest, PartsShowHideAndShowAgainWithoutRebuilding) {
    auto& app = launch();
    app.toggleParts();
    auto& parts = PartsPanel::shared();
    ASSERT_TRUE(parts.panel);
    // Remembers the panel's address, so that the last showing can be proved to reuse the same
    // object.
    const platform::Panel* built = parts.panel.get();
    EXPECT_TRUE(parts.panel->isVisible());
    EXPECT_TRUE(parts.panel->isKeyWindow());
    // Showing the panel brings the app to the front once. The count is taken over the whole test,
    // so it reaches 2 after the second showing, and hiding in between must not add to it.
    EXPECT_EQ(journal().effects<platform::sim::OwnAppActivated>().size(), 1u);
    app.toggleParts();
    EXPECT_FALSE(parts.panel->isVisible());
    app.toggleParts();
    EXPECT_TRUE(parts.panel->isVisible());
    EXPECT_EQ(parts.panel.get(), built) << "built once";
    EXPECT_EQ(journal().effects<platform::sim::OwnAppActivated>().size(), 2u);
}

TEST_F(AppMenuActionsTest, ArrangeMenusWaitsForTheNextTurnAndNeedsTheController) {
    auto& app = launch();
    const std::string line = "[ARRANGE] menu bar → arrange universal";
    app.arrangeMenus();
    // Checked before the run loop turns: arrangeMenus() must have queued the work, not done it on
    // the spot.
    EXPECT_FALSE(
        StandInCalls::contains("RadialMenuController.enterArrangeMode via=menu bar → universal"));
    runUntilIdle();
    EXPECT_EQ(loggedCount(line), 1u);

    // Queues a second request and removes the controller before it can run. The count stays at 1,
    // which shows that the controller is looked for when the work runs, not when it is requested.
    app.arrangeMenus();
    RadialMenuController::setShared(nullptr);
    runUntilIdle();
    EXPECT_EQ(loggedCount(line), 1u);
}

// This test verifies the updater: the version text, the policy it starts with, and the check the
// menu asks for, which a developer build (with no updater) does not make.
TEST_F(AppMenuActionsTest, UpdaterChecksOnlyOutsideADeveloperBuild) {
    auto& bundle = platform::Bundle::main();
    EXPECT_EQ(UpdaterManager::currentVersion(), "1.0.0");
    // "dev" is the fallback both for a missing version and, below, for one that is a number
    // instead of a text.
    bundle.setInfoValue("CFBundleShortVersionString", std::nullopt);
    EXPECT_EQ(UpdaterManager::currentVersion(), "dev");
    bundle.setInfoValue("CFBundleShortVersionString", 3);
    EXPECT_EQ(UpdaterManager::currentVersion(), "dev");
    // A text is returned as it stands, with no parsing, so a beta suffix survives.
    bundle.setInfoValue("CFBundleShortVersionString", "3.0b2");
    EXPECT_EQ(UpdaterManager::currentVersion(), "3.0b2");

    auto& app = launch();
    const auto* controller = UpdaterManager::shared().controller();
    // Fatal, because the checks that follow all go through this pointer.
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->updater().isStarted());
    EXPECT_TRUE(controller->updater().automaticallyChecksForUpdates());
    EXPECT_FALSE(controller->updater().automaticallyDownloadsUpdates());
    EXPECT_EQ(controller->updater().updateCheckInterval(), 3600);
    EXPECT_TRUE(choose({"Check for Updates..."}));
    // Exactly one request in the journal means the menu choice made it, and starting the updater
    // added none of its own.
    EXPECT_EQ(journal().effects<platform::sim::UpdateCheckRequested>().size(), 1u);
    (void)app;
}

TEST_F(AppMenuActionsTest, ADeveloperBuildHasNoUpdater) {
    developerBuild();
    auto& app = launch();
    EXPECT_EQ(UpdaterManager::shared().controller(), nullptr);
    // Called directly, since the menu offers no row that could be chosen. The action itself must
    // cope with having no updater and make no request.
    app.checkForUpdatesFromMenu();
    EXPECT_TRUE(journal().effects<platform::sim::UpdateCheckRequested>().empty());
    // The row that takes the place of the update check cannot be chosen, so choose() returns
    // false.
    EXPECT_FALSE(choose({"Updates off (DEV build)"}));
}

}  // namespace
}  // namespace kestramond
