#include <cmath>

#include "Kestramond/config/AppearanceConfig.h"
#include "Kestramond/config/SettingsRebuild.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/settings/AutoSaveTriggers.h"
#include "Kestramond/triggers/GestureLab.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "Platform/appkit/EventMonitor.h"
#include "SettingsFixture.h"

namespace kestramond {
namespace {

using testing::SettingsFixture;

class SettingsViewTest : public SettingsFixture {};

AppearanceConfig lookWithPillSize(double size) {
    AppearanceConfig a;
    a.pillSize = size;
    return a;
}

// This test verifies that a new view starts clean from the live configuration: opening it
// writes nothing, whatever the copies hold.
TEST_F(SettingsViewTest, ANewViewIsCleanAndWritesNothing) {
    RadialConfig config;
    config.trigger = "cmd+k";
    config.triggerMode = TriggerMode::hold;
    config.appBlacklist = {"com.apple.Safari"};
    load(config);
    SettingsView& v = hostView();
    update();
    EXPECT_FALSE(v.isDirty());
    EXPECT_EQ(writes(), 0u);
    EXPECT_EQ(v.trigger, "cmd+k");
    EXPECT_EQ(v.savedTrigger, "cmd+k");
    EXPECT_EQ(v.appBlacklist, std::vector<std::string>{"com.apple.Safari"});
}

// This test verifies the copies that are converted or filled in when the view is made: the
// Pomodoro minutes, the warps, the profile lists and their indexes, the gesture lab, the tab.
TEST_F(SettingsViewTest, TheCopiesThatAreConvertedOrFilledIn) {
    struct Case {
        const char* name;
        double workSeconds;
        double workMinutes;
    } minutes[] = {
        {"half a minute rounds up", 1530, 26},
        {"half away from zero", 1470, 25},
        {"a whole number", 1500, 25},
        {"under a minute stays exact", 45, 0.75},
    };
    for (const Case& c : minutes) {
        SCOPED_TRACE(c.name);
        RadialConfig config;
        config.pomodoroWork = c.workSeconds;
        load(config);
        EXPECT_DOUBLE_EQ(SettingsView::make()->pomodoroWorkMin, c.workMinutes);
    }

    // The store gives a first configuration its stock profiles: take them away.
    load();
    RadialConfig config = live();
    config.recenterWarps = 7;
    config.appearance = lookWithPillSize(70);
    config.designProfiles.clear();
    config.activeProfileIndex = -3;
    config.navigationProfiles.clear();
    config.navScheme = NavScheme::hjkl;
    config.autoDismissTimeout = 4;
    ConfigManager::shared().save(config);
    GestureLab::shared().store.enabled = true;
    GestureLab::shared().store.chord = "cmd+g";
    GestureLab::shared().store.sectors = 12;
    auto v = SettingsView::make();
    EXPECT_EQ(v->recenterWarps, 7.0);
    ASSERT_EQ(v->designProfiles.size(), 1u);
    EXPECT_EQ(v->designProfiles[0].name, "Default");
    EXPECT_EQ(v->designProfiles[0].appearance, lookWithPillSize(70));
    EXPECT_EQ(v->activeProfileIndex, 0);
    EXPECT_EQ(v->savedProfiles, v->designProfiles);
    ASSERT_EQ(v->navigationProfiles.size(), 1u);
    EXPECT_EQ(v->navigationProfiles[0].name, "Default");
    EXPECT_EQ(v->navigationProfiles[0].navScheme, NavScheme::hjkl);
    EXPECT_EQ(v->navigationProfiles[0].autoDismissTimeout, 4);
    EXPECT_TRUE(v->glEnabled);
    EXPECT_EQ(v->glChord, "cmd+g");
    EXPECT_EQ(v->glSectors, 12);
    EXPECT_EQ(v->selectedTab, SettingsTab::more);
    EXPECT_FALSE(v->isDirty()) << "the generated profiles are the snapshot";

    // Indexes past the end open on the last profile.
    config.designProfiles = {{platform::Uuid::random(), "A", {}}, {platform::Uuid::random(), "B", {}}};
    config.activeProfileIndex = 9;
    config.activeNavigationProfileIndex = -1;
    ConfigManager::shared().save(config);
    SettingsWindowController::launchTab = SettingsTab::behavior;
    v = SettingsView::make();
    EXPECT_EQ(v->activeProfileIndex, 1);
    EXPECT_EQ(v->activeNavigationProfileIndex, 0);
    EXPECT_EQ(v->selectedTab, SettingsTab::behavior);
}

// This test verifies the automatic save: an edit of a covered field saves at once, after which
// the view is clean again and the snapshot holds the new value; the next edit saves again.
TEST_F(SettingsViewTest, ACoveredEditSavesAtOnce) {
    load();
    SettingsView& v = hostView();
    v.bind(&SettingsView::trigger).set("cmd+k");
    update();
    EXPECT_EQ(live().trigger, "cmd+k");
    EXPECT_EQ(writes(), 1u);
    EXPECT_FALSE(v.isDirty());
    EXPECT_EQ(v.savedTrigger, "cmd+k");

    v.bind(&SettingsView::trigger).set("cmd+j");
    update();
    EXPECT_EQ(live().trigger, "cmd+j");
    EXPECT_EQ(writes(), 2u);
}

// This test verifies that choosing another design profile stores its index and makes its look
// the ring's.
TEST_F(SettingsViewTest, ChoosingAProfileMakesItsLookTheRings) {
    RadialConfig config;
    config.designProfiles = {{platform::Uuid::random(), "Small", lookWithPillSize(44)},
                             {platform::Uuid::random(), "Large", lookWithPillSize(90)}};
    config.appearance = lookWithPillSize(44);
    load(config);
    SettingsView& v = hostView();
    v.bind(&SettingsView::activeProfileIndex).set(1);
    update();
    EXPECT_EQ(live().activeProfileIndex, 1);
    EXPECT_EQ(live().appearance.pillSize, 90);
}

// This test verifies which fields the dirty test covers: each of the eleven makes the view
// dirty on its own; other fields never do, and reach the configuration with the next save.
TEST_F(SettingsViewTest, TheDirtyTestCoversElevenFields) {
    struct Case {
        const char* name;
        std::function<void(SettingsView&)> edit;
        bool dirty;
    } cases[] = {
        {"trigger", [](SettingsView& v) { v.trigger = "cmd+k"; }, true},
        {"navScheme", [](SettingsView& v) { v.navScheme = NavScheme::wasd; }, true},
        {"triggerMode", [](SettingsView& v) { v.triggerMode = TriggerMode::smart; }, true},
        {"menuPosition", [](SettingsView& v) { v.menuPosition = MenuPosition::screenCenter; }, true},
        {"launchAtLogin", [](SettingsView& v) { v.launchAtLogin = true; }, true},
        {"showMenuBarIcon", [](SettingsView& v) { v.showMenuBarIcon = false; }, true},
        {"autoDismissTimeout", [](SettingsView& v) { v.autoDismissTimeout = 2.5; }, true},
        {"appBlacklist", [](SettingsView& v) { v.appBlacklist = {"com.a"}; }, true},
        {"designProfiles", [](SettingsView& v) { v.designProfiles[0].name = "Mine"; }, true},
        {"activeProfileIndex", [](SettingsView& v) { v.activeProfileIndex = 1; }, true},
        {"sliceCardIconStyle", [](SettingsView& v) { v.sliceCardIconStyle = SliceCardIconStyle::glass; }, true},
        {"confirmStyle", [](SettingsView& v) { v.confirmStyle = ConfirmStyle::hold; }, false},
        {"showLegend", [](SettingsView& v) { v.showLegend = true; }, false},
        {"trailWidth", [](SettingsView& v) { v.trailWidth = 30; }, false},
        {"pomodoroWorkMin", [](SettingsView& v) { v.pomodoroWorkMin = 50; }, false},
        {"contextTrigger", [](SettingsView& v) { v.contextTrigger = "cmd+l"; }, false},
    };
    RadialConfig config;
    config.designProfiles = {{platform::Uuid::random(), "A", {}}, {platform::Uuid::random(), "B", {}}};
    load(config);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = SettingsView::make();
        ASSERT_FALSE(v->isDirty());
        c.edit(*v);
        EXPECT_EQ(v->isDirty(), c.dirty);
    }

    // An uncovered edit waits for the next save of any road, which writes it.
    SettingsView& v = hostView();
    v.bind(&SettingsView::confirmStyle).set(ConfirmStyle::hold);
    update();
    EXPECT_EQ(writes(), 0u);
    v.bind(&SettingsView::trigger).set("cmd+k");
    update();
    EXPECT_EQ(live().confirmStyle, ConfirmStyle::hold);
}

// This test verifies what the general fields write: every copy under its key, the warps as
// their whole-number part and the hover haptics under their own key; not the profiles, the
// look, the trail or the Pomodoro.
TEST_F(SettingsViewTest, TheGeneralFieldsAndWhatTheyLeave) {
    load();
    struct Warps {
        double shown;
        std::int64_t stored;
    } warps[] = {{29.9, 29}, {-0.5, 0}, {-2.7, -2}, {3, 3}};
    auto v = SettingsView::make();
    for (const Warps& w : warps) {
        RadialConfig c;
        v->recenterWarps = w.shown;
        v->writeGeneralFields(c);
        EXPECT_EQ(c.recenterWarps, w.stored) << w.shown;
    }
    RadialConfig before = live();
    v->hoverHapticsOn = !before.hoverHaptics;
    v->designProfiles[0].appearance.pillSize = 80;
    v->trailWidth = 40;
    v->pomodoroWorkMin = 50;
    v->glEnabled = true;
    v->showLegend = true;
    RadialConfig after = before;
    v->recenterWarps = 30;
    v->writeGeneralFields(after);
    EXPECT_EQ(after.hoverHaptics, !before.hoverHaptics);
    EXPECT_TRUE(after.showLegend);
    EXPECT_EQ(after.designProfiles, before.designProfiles);
    EXPECT_EQ(after.appearance, before.appearance);
    EXPECT_EQ(after.trailWidth, before.trailWidth);
    EXPECT_EQ(after.pomodoroWork, before.pomodoroWork);

    // The write-through saves them alone, and leaves the snapshot.
    v->trigger = "cmd+k";
    v->applyGeneralFieldsNow();
    EXPECT_EQ(live().trigger, "cmd+k");
    EXPECT_TRUE(live().showLegend);
    EXPECT_EQ(live().appearance, before.appearance);
    EXPECT_EQ(v->savedTrigger, before.trigger);
}

// This test verifies a save the store refuses (its latch is on): the snapshot is still taken,
// so a field compared with the live configuration stays dirty and no further automatic save
// runs until the view has been clean again.
TEST_F(SettingsViewTest, ARefusedSaveStillTakesTheSnapshot) {
    load();
    ConfigManager& store = ConfigManager::shared();
    ASSERT_TRUE(platform::Files::write(store.configFile(), "{ not json").ok());
    store.load();
    ASSERT_TRUE(store.saveLatchedOff());
    SettingsView& v = hostView();
    v.bind(&SettingsView::triggerMode).set(TriggerMode::smart);
    v.bind(&SettingsView::trigger).set("cmd+k");
    update();
    EXPECT_EQ(v.savedTrigger, "cmd+k");
    EXPECT_NE(live().triggerMode, TriggerMode::smart);
    EXPECT_TRUE(v.isDirty());
    v.bind(&SettingsView::menuPosition).set(MenuPosition::screenCenter);
    update();
    EXPECT_EQ(logged("[CONFIG] save REFUSED").size(), 1u);
}

// This test verifies the arrow keys: down and up step the sidebar's two tabs whatever the
// modifiers, on any window of the program, and are swallowed; they do nothing on the other
// tabs; while a text is edited in the event's window they pass on untouched. Installing twice
// leaves one monitor.
TEST_F(SettingsViewTest, TheArrowKeysStepTheSidebarTabs) {
    load();
    SettingsView& v = hostView();
    update();
    const std::size_t monitors = platform::EventMonitor::count();
    v.installArrowKeyMonitor();
    EXPECT_EQ(platform::EventMonitor::count(), monitors) << "appearing installed it already";
    v.selectedTab = SettingsTab::trigger;
    struct Case {
        const char* name;
        std::uint16_t key;
        std::uint64_t flags;
        SettingsTab from;
        SettingsTab to;
        bool swallowed;
    } cases[] = {
        {"down on Open", 125, 0, SettingsTab::trigger, SettingsTab::more, true},
        {"down on More wraps", 125, 0, SettingsTab::more, SettingsTab::trigger, true},
        {"up on Open wraps", 126, 0, SettingsTab::trigger, SettingsTab::more, true},
        {"command-down", 125, 0x100000, SettingsTab::trigger, SettingsTab::more, true},
        {"down on Feel", 125, 0, SettingsTab::behavior, SettingsTab::behavior, true},
        {"left arrow", 123, 0, SettingsTab::trigger, SettingsTab::trigger, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.selectedTab = c.from;
        EXPECT_EQ(pressKey(c.key, c.flags), !c.swallowed);
        EXPECT_EQ(v.selectedTab, c.to);
    }

    // A field being edited in another window keeps its arrows: the caret moves there.
    platform::Window other({100, 100, 300, 80}, platform::StyleMask::titled,
                           platform::BackingStore::buffered, false);
    std::string typed = "abc";
    auto field = platform::ui::hostInWindow(
        other, platform::ui::TextField("Name", {[&] { return typed; },
                                                [&](std::string t) { typed = std::move(t); }}));
    other.makeKeyAndOrderFront();
    platform::testing::Probe p(*field);
    p.find(platform::testing::control(platform::ui::ControlInfo::Kind::textField)).press();
    ASSERT_NE(dynamic_cast<platform::TextView*>(other.firstResponder()), nullptr);
    v.selectedTab = SettingsTab::trigger;
    EXPECT_TRUE(pressKey(123));  // the caret to the start of the text
    EXPECT_TRUE(pressKey(125));
    EXPECT_EQ(v.selectedTab, SettingsTab::trigger);
    field->keyDown({0, "X", 0});
    EXPECT_EQ(typed, "abcX") << "down arrow moved the caret to the end";
}

// This test verifies a rebuild: the old view goes with its monitor, a new one reads the live
// configuration and starts over on the launch tab with empty histories.
TEST_F(SettingsViewTest, ARebuildStartsAFreshView) {
    load();
    hostView();
    std::weak_ptr<SettingsView> first = shownView();
    first.lock()->selectTab(SettingsTab::trigger);
    first.lock()->previewPillCount = 12;
    first.lock()->trigger = "cmd+typed";
    update();
    const std::size_t monitors = platform::EventMonitor::count();
    RadialConfig edited = live();
    edited.trigger = "cmd+e";
    ConfigManager::shared().save(edited);
    SettingsRebuild::shared().rebuild("config.json changed on disk");
    update();
    auto now = shownView();
    ASSERT_TRUE(now);
    EXPECT_NE(now, first.lock());
    EXPECT_EQ(now->trigger, "cmd+e");
    EXPECT_EQ(now->selectedTab, SettingsTab::more);
    EXPECT_TRUE(now->tabBackStack.empty());
    EXPECT_EQ(now->previewPillCount, 6);
    EXPECT_EQ(platform::EventMonitor::count(), monitors) << "one monitor went, one came";
    EXPECT_EQ(logged("[SETTINGS] rebuilt"),
              std::vector<std::string>{
                  "[SETTINGS] rebuilt from the live config — config.json changed on disk (generation 1)"});
}

// This test verifies the trail's own save: the nine trail keys alone, so an unsaved edit of a
// general field stays unsaved; the ring's trail is synced again when the ring exists.
TEST_F(SettingsViewTest, TheTrailSavesItsNineKeysAlone) {
    load();
    auto v = SettingsView::make();
    v->showLegend = true;
    v->trailWidth = 30;
    v->echoStyle = EchoStyle::none;
    v->applyTrailNow();
    EXPECT_EQ(live().trailWidth, 30);
    EXPECT_EQ(live().echoStyle, EchoStyle::none);
    EXPECT_FALSE(live().showLegend);
    EXPECT_EQ(writes(), 1u);
    EXPECT_TRUE(logged("[TRAIL] sync").empty()) << "no ring yet: saved, not synced";

    RadialMenuController ring;
    RadialMenuController::setShared(&ring);
    v->trailOpacity = 0.4;
    v->applyTrailNow();
    EXPECT_EQ(live().trailOpacity, 0.4);
    EXPECT_EQ(logged("[TRAIL] sync: mouseTrail=").size(), 1u);
    RadialMenuController::setShared(nullptr);
}

// This test verifies the auto-save modifiers: each watched value calls the action once for
// every later change, never for the first showing, one call per value changed.
TEST_F(SettingsViewTest, TheAutoSaveModifiersCallOncePerChange) {
    int calls = 0;
    TriggerAutoSaveTriggers triggers;
    triggers.onChange = [&] { ++calls; };
    ConfirmationAutoSaveTriggers confirmation;
    confirmation.onChange = [&] { ++calls; };
    auto scene = [&] {
        return platform::ui::Text("x").modifier(triggers).modifier(confirmation);
    };
    platform::ui::HostingView host(scene());
    host.updateNow();
    EXPECT_EQ(calls, 0);
    std::string* strings[] = {&triggers.trigger,          &triggers.contextTrigger,
                              &triggers.windowTrigger,    &triggers.switcherTrigger,
                              &triggers.padClickTrigger,  &triggers.pickerTrigger,
                              &triggers.pickerTriggerAlt, &triggers.triggerAlt,
                              &triggers.contextTriggerAlt, &triggers.windowTriggerAlt,
                              &triggers.switcherTriggerAlt};
    for (std::string* value : strings) {
        *value = "cmd+x";
        host.setRootView(scene());
        host.updateNow();
    }
    EXPECT_EQ(calls, 11);
    confirmation.confirmStyle = ConfirmStyle::hold;
    confirmation.confirmKnobPurist = true;
    host.setRootView(scene());
    host.updateNow();
    EXPECT_EQ(calls, 13) << "two values changed together: two calls";
    host.setRootView(scene());
    host.updateNow();
    EXPECT_EQ(calls, 13);

    // The view's own: the general fields saved on a change.
    load();
    auto v = SettingsView::make();
    auto built = v->triggerAutoSaveTriggers();
    EXPECT_EQ(built.trigger, v->trigger);
    v->contextTrigger = "cmd+l";
    built.onChange();
    EXPECT_EQ(live().contextTrigger, "cmd+l");
}

// This test verifies the root layout's least size: the content never lays out smaller than
// 1080 × 817 points.
TEST_F(SettingsViewTest, TheContentKeepsItsLeastSize) {
    load();
    hostView();
    host().setFrame({0, 0, 700, 500});
    host().updateNow();
    const platform::Rect content = host().root()->children.front()->frame;
    EXPECT_GE(content.width(), 1080);
    EXPECT_GE(content.height(), 817);
}

}  // namespace
}  // namespace kestramond
