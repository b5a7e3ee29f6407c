// The shortcut map: its window (prewarmed, opened over the front app, closed), the press
// detective, and the map view's checker, cards and tested list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/insights/ShortcutMapDetective.h"
#include "Kestramond/insights/ShortcutMapView.h"
#include "Kestramond/insights/ShortcutMapWindowController.h"
#include "Kestramond/usage/RecommendationEngine.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "Kestramond/view/kit/ParkedAppearance.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/Probe.h"
#include "tests/app/shell/TriggerFixture.h"

namespace kestramond::testing {
namespace {

using platform::testing::Probe;
using platform::testing::symbol;
using platform::testing::tag;
using platform::testing::text;
using Sighting = ShortcutMapDetective::Sighting;

constexpr std::uint64_t kMapCmd = ModifierFlags::command;
constexpr std::uint64_t kMapShift = ModifierFlags::shift;
constexpr std::uint64_t kMapCtrl = ModifierFlags::control;
constexpr std::uint64_t kMapOpt = ModifierFlags::option;
constexpr std::uint16_t kMapK = 40, kMapF5 = 96, kMapJ = 38;

class ShortcutMapTest : public TriggerFixture {
protected:
    ShortcutMapWindowController& ctl() { return ShortcutMapWindowController::shared(); }
    ShortcutMapDetective& detective() { return ShortcutMapDetective::shared(); }
    ShortcutMapModel& model() { return *ctl().model(); }
    pid_t launch(const std::string& bid, std::optional<std::string> name) {
        platform::sim::RunningApp app;
        app.bundleIdentifier = bid;
        if (name) app.localizedName = *name;
        return desktop().launch(app).pid;
    }
    pid_t textEdit() { return desktop().frontApp()->pid; }
    // This program in front, as when its own window is key.
    void ownAppInFront() {
        desktop().activate(launch(platform::Bundle::main().identifier(), std::string("Kestramond")));
    }
    std::vector<std::string> verdicts() {
        std::vector<std::string> out;
        for (const Sighting& s : detective().sightings()) out.push_back(s.display + " " + s.verdict);
        return out;
    }
    // An app with an Edit menu (⌘C, ⌘K) and a View menu (⌘K again, ⌘0).
    pid_t appWithMenus(const std::string& bid, const std::string& name) {
        const pid_t pid = launch(bid, name);
        const platform::AxElement bar = ax().menuBar(pid);
        const platform::AxElement edit = ax().addMenu(bar, "Edit");
        ax().addMenuItem(edit, "Copy " + name, "c");
        ax().addMenuItem(edit, "Kill " + name, "k");
        const platform::AxElement view = ax().addMenu(bar, "View");
        ax().addMenuItem(view, "Keep " + name, "k");
        ax().addMenuItem(view, "Zero", "0");
        return pid;
    }
    // Opens the map over the front app and lets its scan finish.
    Probe& open() {
        ctl().show();
        settleMap();
        probe_.emplace(*ctl().host());
        return *probe_;
    }
    void settleMap() {
        // Fields a test set by hand are drawn too.
        if (ctl().model() && model().changed) model().changed();
        for (int i = 0; i < 3; ++i) {
            ctl().host()->updateNow();
            platform::GlobalQueue::drain();
            runUntilIdle();
        }
        if (probe_) probe_->refresh();
    }
    void snapshot(const std::string& name) {
        settleMap();
        platform::testing::snapshotPng(*ctl().host(), name, 2, "insights");
    }

    std::optional<Probe> probe_;
};

// This test verifies the prewarm: built off the right edge at alpha 0, drawn once, then ordered
// out, centred and parked; the first show then opens that window over the front app.
TEST_F(ShortcutMapTest, PrewarmThenOpenOverTheFrontApp) {
    ctl().prewarm();
    platform::Window* window = ctl().window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), "Shortcut Map");
    EXPECT_EQ(window->frame().origin.x, 1512 + 100);
    EXPECT_EQ(window->alphaValue(), 0);
    EXPECT_TRUE(window->isVisible());
    runUntilIdle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->alphaValue(), 1);
    EXPECT_TRUE(ParkedAppearance::isParked(*window));
    EXPECT_TRUE(logged("[SHORTCUTMAP] prewarmed (built + rendered once, parked out)"));
    const platform::Point centred = window->frame().origin;
    // Drawn once: the own and system tables are read already.
    EXPECT_FALSE(model().systemRows.empty());

    ctl().prewarm();
    EXPECT_EQ(ctl().window(), window);
    ctl().show();
    EXPECT_EQ(ctl().window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frame().origin, centred);
    EXPECT_FALSE(ParkedAppearance::isParked(*window));
    EXPECT_EQ(ctl().openToken(), 1);
    ASSERT_TRUE(ctl().capturedApp);
    EXPECT_EQ(ctl().capturedApp->bundleIdentifier, "com.apple.TextEdit");
    EXPECT_TRUE(logged("[SHORTCUTMAP] open — app=TextEdit detective=armed"));
    EXPECT_TRUE(HotkeyManager::detectiveHook());
}

// This test verifies the captured app: kept while this program is in front (the map already key),
// none-named in the log for an app without a name; every show raises the token.
TEST_F(ShortcutMapTest, ShowCapturesTheFrontAppUnlessItIsThisProgram) {
    ctl().show();  // no prewarm: built on the spot
    ASSERT_NE(ctl().window(), nullptr);
    EXPECT_TRUE(ctl().window()->isVisible());
    ctl().prewarm();
    runUntilIdle();
    EXPECT_TRUE(ctl().window()->isVisible());
    ownAppInFront();
    ctl().show();
    EXPECT_EQ(ctl().capturedApp->bundleIdentifier, "com.apple.TextEdit");
    EXPECT_EQ(ctl().openToken(), 2);
    desktop().activate(launch("com.example.nameless", std::nullopt));
    ctl().show();
    EXPECT_EQ(ctl().capturedApp->bundleIdentifier, "com.example.nameless");
    EXPECT_TRUE(logged("[SHORTCUTMAP] open — app=none detective=armed"));
}

// This test verifies the detective through the keyboard: a chord the front app keeps, one that
// brings another app forward, one that brings this program forward, and what leaves no trace.
TEST_F(ShortcutMapTest, TheDetectiveTellsWhoReceivedEachChord) {
    delegate().installTriggerCallbacks();
    engine().start("ctrl+alt+shift+cmd+tab", "");
    settle();
    const pid_t browser = launch("com.example.browser", std::string("Browser"));
    ctl().show();
    desktop().activate(textEdit());
    auto press = [this](std::uint16_t key, std::uint64_t flags) {
        input().keyDown(key, flags);
        input().keyUp(key, flags);
        settle();
    };

    press(kMapK, kMapCmd | kMapShift);
    advance(0.3);
    EXPECT_TRUE(detective().sightings().empty());  // the verdict comes 0.35 s after the key
    advance(0.1);
    press(kMapJ, kMapCtrl | kMapOpt);
    desktop().activate(browser);
    advance(0.4);
    ownAppInFront();
    // Shift alone is no shortcut; and chords pressed in this program tell nothing.
    press(kMapF5, kMapShift);
    press(kMapK, kMapCmd);
    advance(0.4);
    const std::string cmdShiftK = HotkeyDisplay::format("shift+cmd+k");
    const std::string ctrlOptJ = HotkeyDisplay::format("ctrl+alt+j");
    EXPECT_EQ(verdicts(), (std::vector<std::string>{
                              ctrlOptJ + " grabbed by Browser — it came to front",
                              cmdShiftK + " reached TextEdit — no app switch seen"}));
    EXPECT_TRUE(detective().sightings()[0].certain);
    EXPECT_FALSE(detective().sightings()[1].certain);
    EXPECT_TRUE(logged("[DETECTIVE] " + cmdShiftK + " → reached TextEdit — no app switch seen"));

    // A chord that brings this program forward is no grab.
    desktop().activate(browser);
    press(kMapK, kMapCmd);
    ownAppInFront();
    advance(0.4);
    EXPECT_EQ(verdicts().front(), HotkeyDisplay::format("cmd+k") + " reached Browser — no app switch seen");

    // Closing disarms it; a chord pressed before still gets its verdict; reopening keeps them.
    desktop().activate(browser);
    press(kMapK, kMapCmd | kMapOpt);
    ctl().window()->close();
    press(kMapJ, kMapCmd | kMapOpt);
    advance(0.4);
    EXPECT_EQ(detective().sightings().size(), 4u);
    EXPECT_EQ(verdicts().front(), HotkeyDisplay::format("alt+cmd+k") + " reached Browser — no app switch seen");
    ctl().show();
    EXPECT_EQ(detective().sightings().size(), 4u);
}

TEST_F(ShortcutMapTest, TheDetectiveKeepsTheFiftyNewestSightings) {
    detective().observe(250, kMapCmd);  // a key without a name
    for (int i = 0; i < 51; ++i) {
        detective().observe(i % 2 ? kMapK : kMapJ, kMapCmd);
        advance(0.05);
    }
    advance(0.4);
    ASSERT_EQ(detective().sightings().size(), 50u);
    EXPECT_EQ(detective().sightings().front().display, HotkeyDisplay::format("cmd+j"));  // the 51st
    for (std::size_t i = 1; i < 50; ++i)
        EXPECT_GE(detective().sightings()[i - 1].when.secondsSince1970,
                  detective().sightings()[i].when.secondsSince1970);
}

// This test verifies closing: the appearance parked, a listening key recorder told to stop, the
// capture and the detective cleared.
TEST_F(ShortcutMapTest, ClosingStopsTheCaptureAndTheDetective) {
    ctl().show();
    int cancels = 0;
    platform::NotificationCenter::default_().addObserver(
        HotkeyRecorderField::cancelRecordingNotification,
        [&cancels](const platform::Notification&) { ++cancels; });
    HotkeyManager::setCaptureCallback([](std::uint16_t, std::uint64_t) {});
    ctl().window()->close();
    EXPECT_FALSE(ctl().window()->isVisible());
    EXPECT_TRUE(ParkedAppearance::isParked(*ctl().window()));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(HotkeyManager::takeCaptureCallback());
    EXPECT_FALSE(HotkeyManager::detectiveHook());
    EXPECT_TRUE(logged("[SHORTCUTMAP] closed — capture + detective cleared"));
}

// This test verifies judging chords: own owners before system ones (one each), scanned apps by
// name with one entry each, and the tested list's texts.
TEST_F(ShortcutMapTest, AChordIsTakenByOwnOrSystemShortcutsAndOverridesAppMenus) {
    change([](RadialConfig& config) {
        SliceConfig spot = SliceConfig::blank(platform::Uuid::random());
        spot.label = "Spot";
        spot.hotkey = "cmd+space";
        SliceConfig second = spot;
        second.id = platform::Uuid::random();
        second.label = "Spot again";
        config.setSlices({spot, second}, *config.editableStartRef("universal"));
    });
    desktop().activate(appWithMenus("com.example.zeta", "Zeta"));
    open();
    desktop().activate(appWithMenus("com.example.alpha", "Alpha"));
    open();
    const struct {
        const char* chord;
        std::vector<std::string> globals;
        std::vector<std::string> apps;  // "bid/label"
        const char* tested;
    } cases[] = {
        {"ctrl+alt+shift+cmd+tab", {"Kestramond — Open the radial menu"}, {}, "taken: Kestramond — Open the radial menu"},
        {"cmd+space", {"Kestramond — Spot", "macOS — Show Spotlight"}, {},
         "taken: Kestramond — Spot · macOS — Show Spotlight"},
        {"cmd+k", {}, {"com.example.alpha/Kill Alpha", "com.example.zeta/Kill Zeta"},
         "free · overrides 2 apps"},
        {"cmd+0", {}, {"com.example.alpha/Zero", "com.example.zeta/Zero"}, "free · overrides 2 apps"},
        {"ctrl+cmd+y", {}, {}, "free"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chord);
        const ShortcutMapModel::Verdict v = model().verdict(c.chord);
        EXPECT_EQ(v.globals, c.globals);
        std::vector<std::string> apps;
        for (const auto& a : v.apps) apps.push_back(a.bid + "/" + a.label);
        EXPECT_EQ(apps, c.apps);
        model().setProbe(c.chord);
        EXPECT_EQ(model().store.tested.front().verdict, c.tested);
        EXPECT_EQ(model().store.tested.front().display, HotkeyDisplay::format(c.chord));
    }
    EXPECT_EQ(ShortcutMapModel::verdictText({{}, {{"a", "A", "x"}}}), "free · overrides 1 app");
    // Clearing records nothing; testing again moves the chord up without a copy.
    model().setProbe("");
    EXPECT_EQ(model().store.tested.size(), 5u);
    model().setProbe("cmd+k");
    EXPECT_EQ(model().store.tested.size(), 5u);
    EXPECT_EQ(model().store.tested.front().key, RecommendationEngine::normalized("cmd+k"));
    EXPECT_EQ(ShortcutMapStore::load().tested.size(), 5u);
}

// This test verifies the checker's box and the tested card as drawn: orange and the triangle for a
// taken chord, green for a free one with its "Would override:" chips, nothing once cleared.
TEST_F(ShortcutMapTest, TheCheckerShowsTheVerdictBox) {
    desktop().activate(appWithMenus("com.example.zeta", "Zeta"));
    Probe& p = open();
    model().setProbe("ctrl+alt+shift+cmd+tab");
    settleMap();
    EXPECT_EQ(p.find(tag("verdictBox")).find(text("Taken globally: Kestramond — Open the radial menu")).foreground(),
              platform::drawing::Color::orange);
    EXPECT_TRUE(p.find(tag("verdictBox")).contains(symbol("exclamationmark.triangle.fill")));
    model().expTested = true;
    detective().observe(kMapK, kMapCmd | kMapShift);
    advance(0.4);
    snapshot("shortcut_map_taken");
    EXPECT_EQ(p.find(text("taken: Kestramond — Open the radial menu")).foreground(),
              platform::drawing::Color::orange);
    // A sighting an app switch proved is orange, another one secondary.
    detective().observe(kMapJ, kMapCmd);
    desktop().activate(launch("com.example.other", std::string("Other")));
    advance(0.4);
    settleMap();
    EXPECT_EQ(p.find(text("grabbed by Other — it came to front")).foreground(),
              platform::drawing::Color::orange);
    EXPECT_EQ(p.find(text("reached Zeta — no app switch seen")).foreground(),
              platform::drawing::Color::secondary);

    model().setProbe("cmd+k");
    model().expandedCategories = {"Edit"};
    settleMap();
    EXPECT_EQ(p.find(tag("verdictBox")).find(text("Free globally")).foreground(),
              platform::drawing::Color::green);
    EXPECT_TRUE(p.exists(text("Would override:")));
    EXPECT_TRUE(p.exists(text("\u201CKill Zeta\u201D")));
    EXPECT_EQ(p.find(text("free · overrides 1 app")).foreground(), platform::drawing::Color::green);
    snapshot("shortcut_map_free");

    model().setProbe("");
    settleMap();
    EXPECT_FALSE(p.exists(tag("verdictBox")));
}

// This test verifies the cards: the detective's open at first, the others closed; an app scanned
// before opens at once and gets a fresh scan date; a category opened in one app opens in all; an
// app card offers "Rescan" only while the app runs.
TEST_F(ShortcutMapTest, CardsOpenAndRescan) {
    const pid_t zeta = appWithMenus("com.example.zeta", "Zeta");
    desktop().activate(zeta);
    Probe& p = open();
    EXPECT_FALSE(model().expKestramond);
    EXPECT_FALSE(model().expSystem);
    EXPECT_FALSE(model().expTested);
    EXPECT_TRUE(model().expDetective);
    EXPECT_TRUE(p.exists(text("Switch to any app and press a shortcut — who really receives it appears here. "
                              "Catches background apps' globals; a few system-reserved combos (like ⌘Space) "
                              "are invisible even here — the macOS System list covers those.")));
    EXPECT_FALSE(p.exists(text("Show Spotlight")));
    // The map opened over Zeta: its card is open with its menus.
    EXPECT_TRUE(model().expandedApps.contains("com.example.zeta"));
    EXPECT_TRUE(p.exists(text("Edit")));
    EXPECT_FALSE(p.exists(text("Kill Zeta")));

    ASSERT_TRUE(p.find(text("Edit")).press());
    settleMap();
    EXPECT_TRUE(p.exists(text("Kill Zeta")));
    const platform::Date first = model().store.apps.at("com.example.zeta").scanned;

    // Another app: its card joins, open, with the same category open.
    const pid_t alpha = appWithMenus("com.example.alpha", "Alpha");
    desktop().activate(alpha);
    advance(120);
    ctl().show();
    settleMap();
    EXPECT_TRUE(p.exists(text("Kill Alpha")));
    EXPECT_EQ(p.findAll(text("Rescan")).size(), 3u);  // the checker's and two apps'

    // Back over Zeta: open at once, scanned again.
    model().expandedApps.clear();
    desktop().terminate(alpha);
    desktop().activate(zeta);
    ctl().show();
    platform::GlobalQueue::setMode(platform::GlobalQueue::Mode::manual);
    ctl().host()->updateNow();
    EXPECT_TRUE(model().expandedApps.contains("com.example.zeta"));
    EXPECT_EQ(model().store.apps.at("com.example.zeta").scanned, first);
    settleMap();
    EXPECT_GT(model().store.apps.at("com.example.zeta").scanned.since(first), 100);
    EXPECT_EQ(p.findAll(text("Rescan")).size(), 2u);  // Alpha no longer runs

    // The system card opens from its header.
    ASSERT_TRUE(p.find(text("macOS System")).press());
    settleMap();
    EXPECT_TRUE(model().expSystem);
    EXPECT_TRUE(p.exists(text("Show Spotlight")));
}

TEST_F(ShortcutMapTest, EmptyCardsSaySo) {
    platform::UserDefaults::removeAllSuites();
    change([](RadialConfig& config) {
        config.trigger = "";
        config.contextTrigger = "";
        config.menus = {};
    });
    Probe& p = open();
    model().expKestramond = model().expSystem = model().expTested = true;
    settleMap();
    EXPECT_TRUE(p.exists(text("No hotkeys configured")));
    EXPECT_TRUE(p.exists(text("Could not read the system shortcut list")));
    EXPECT_TRUE(p.exists(text("Combos you check above are remembered here.")));
}

}  // namespace
}  // namespace kestramond::testing
