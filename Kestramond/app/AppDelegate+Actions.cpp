// The app menu's actions and the setting switches that the menu and the side panel call.
#include <algorithm>

#include "Kestramond/actions/UpdaterManager.h"
#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/app/FeedbackReporter.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/GuideBench.h"
#include "Kestramond/dials/RingDials.h"
#include "Kestramond/insights/ShortcutMapWindowController.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/overlays/ScreenCornersController.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/phone/PhoneRemote.h"
#include "Kestramond/settings/PartsPanel.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/strips/StripZones.h"
#include "Kestramond/tours/DiscoverProgress.h"
#include "Kestramond/tours/IntroWindowController.h"
#include "Kestramond/tours/NudgeCenter.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Kestramond/tours/TimingGuide.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/triggers/TouchScope.h"
#include "Kestramond/view/RingEntrance.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Kestramond/windows/SystemDialog.h"
#include "KestramondCore/arrange/ArrangeNav.h"
#include "KestramondCore/guides/Discover.h"
#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// A distributed notification can reach other processes, so an observer must use exactly this text.
constexpr const char* kSimulateIdleNotification = "com.kestramond.simulateIdle";

std::string flag(bool on) {
    return on ? "true" : "false";
}

}  // namespace

// ---- Setting switches ----

void AppDelegate::saveChanged(const std::function<void(RadialConfig&)>& change) {
    // The change is made on a copy and takes effect only through save(), with all other settings
    // carried over. It runs before this method returns, which is why callers may capture their
    // arguments by reference.
    RadialConfig copy = ConfigManager::shared().config();
    change(copy);
    ConfigManager::shared().save(std::move(copy));
}

void AppDelegate::startOrStopRoamingPointer() {
    // The overlay itself says whether it should run, so callers save the setting first and then
    // call this for either direction.
    auto& overlay = GlobalCursorOverlay::shared();
    if (overlay.wanted())
        overlay.start();
    else
        overlay.stop();
}

void AppDelegate::shutDownRoamingPointer() {
    // Goes further than the stop() above: the overlay is shut down, and CustomCursor is then told
    // to show.
    GlobalCursorOverlay::shared().shutdown();
    CustomCursor::show(true);
}

void AppDelegate::setTrail(bool on) {
    saveChanged([on](RadialConfig& c) { c.mouseTrail = on; });
    // The sync is given no value, so the new setting has to be saved before it is called.
    menuController_->ringWarmth().syncAlwaysOnTrail();
    DebugLog::write("[TRAIL] toggle → " + flag(on));
}

void AppDelegate::setGlideTrail(bool on) {
    saveChanged([on](RadialConfig& c) { c.glideTrail = on; });
    menuController_->ringWarmth().syncAlwaysOnTrail();
    DebugLog::write("[TRAIL] glide trail → " + flag(on));
}

void AppDelegate::setPomodoro(bool on) {
    saveChanged([on](RadialConfig& c) { c.pomodoroEnabled = on; });
    // Only switching off needs a step at the dials; switching on is just the saved setting.
    if (!on) menuController_->ringDials().pomodoroSwitchedOff();
    DebugLog::write("[POMODORO] toggle → " + flag(on));
}

void AppDelegate::setFPS(bool on) {
    saveChanged([on](RadialConfig& c) { c.showFPS = on; });
    menuController_->syncFlickScope();
    DebugLog::write("[FPS] overlay → " + flag(on));
}

void AppDelegate::setHyperKey(bool on) {
    saveChanged([on](RadialConfig& c) { c.hyperKey = on; });
    // Works from the configuration read back after the save, not from the argument.
    syncCapsTrigger(ConfigManager::shared().config(), true);
    DebugLog::write(std::string("[HYPER] ") + (on ? "enabled" : "disabled"));
}

void AppDelegate::setCursorStyle(const std::string& raw) {
    saveChanged([&raw](RadialConfig& c) { c.cursorStyle = raw; });
    // The style "system" ends the roaming pointer outright, while another style, such as "dot",
    // leaves the decision to the overlay. The text is saved as it comes, without a check against
    // known styles.
    if (raw == "system")
        shutDownRoamingPointer();
    else
        startOrStopRoamingPointer();
    DebugLog::write("[CURSOR] style → " + raw);
}

void AppDelegate::setCursorScope(const std::string& raw) {
    saveChanged([&raw](RadialConfig& c) { c.cursorScope = raw; });
    // Mirrors the style switch: "local" shuts the roaming pointer down whatever the style is, and
    // another scope lets the overlay decide.
    if (raw == "local")
        shutDownRoamingPointer();
    else
        startOrStopRoamingPointer();
    DebugLog::write("[CURSOR] scope → " + raw);
}

void AppDelegate::setCustomPointer(bool on) {
    // Switching on sets both style and scope, switching off only the style. From "system" and
    // "local", on gives "dot" and "global", and off then gives "system" with the scope still
    // "global".
    saveChanged([on](RadialConfig& c) {
        c.cursorStyle = on ? "dot" : "system";
        if (on) c.cursorScope = "global";
    });
    if (on)
        startOrStopRoamingPointer();
    else
        shutDownRoamingPointer();
    DebugLog::write(std::string("[CURSOR] custom pointer → ") + (on ? "on" : "off"));
}

void AppDelegate::setSpotlight(bool on) {
    saveChanged([on](RadialConfig& c) { c.appearance.backdropSpotlight = on; });
    DebugLog::write("[BACKDROP] spotlight → " + flag(on));
}

void AppDelegate::setRoundBottomCorners(bool on) {
    saveChanged([on](RadialConfig& c) { c.roundBottomCorners = on; });
    ScreenCornersController::shared().sync();
    DebugLog::write("[CORNERS] toggle → " + flag(on));
}

// ---- The app menu's actions ----

void AppDelegate::checkForUpdatesFromMenu() {
    UpdaterManager::shared().checkForUpdates();
}

void AppDelegate::openBugReporter() {
    FeedbackReporter::shared().show();
}

void AppDelegate::openOnboarding() {
    // The onboarding window is opened from the callback handed to the intro, not directly here.
    IntroWindowController::shared().play(
        [] { OnboardingWindowController::shared().show(0, false); });
}

void AppDelegate::openNextTour() {
    // Discover picks from the tours already done; when it returns none, no window opens.
    if (auto tour = Discover::next(doneTours())) OnboardingWindowController::shared().show(*tour);
}

void AppDelegate::openDiscoverCard() {
    SidePanelController::shared().show();
}

void AppDelegate::toggleReminders() {
    NudgeCenter::setEnabled(!NudgeCenter::enabled());
}

void AppDelegate::toggleTimingGuide() {
    TimingGuide::setEnabled(!TimingGuide::enabled());
}

void AppDelegate::showReminderNow() {
    NudgeCenter::showNextNow();
}

void AppDelegate::toggleGuideBench() {
    auto& defaults = platform::UserDefaults::standard();
    // A key that was never stored counts as off, so the first toggle switches the bench on. The
    // new value is stored before the bench is shown or hidden.
    const bool was = defaults.boolean(GuideBench::kDefaultsKey).value_or(false);
    defaults.set(GuideBench::kDefaultsKey, !was);
    if (!was) {
        GuideBench::showIfDev();
    } else {
        GuideBench::hide();
    }
}

void AppDelegate::resetTours() {
    DiscoverProgress::reset();
}

void AppDelegate::resetReminders() {
    NudgeCenter::reset();
}

void AppDelegate::openShortcutMap() {
    ShortcutMapWindowController::shared().show();
}

void AppDelegate::simulateIdle() {
    // This only posts the request; the log line below records that it was sent, not that anything
    // acted on it.
    platform::DistributedNotificationCenter::default_().post(kSimulateIdleNotification);
    DebugLog::write("[IDLESIM] requested from the menu bar");
}

void AppDelegate::toggleTouchScope() {
    TouchScope::shared().toggle();
}

void AppDelegate::toggleStripZones() {
    StripZones::shared().toggle();
}

void AppDelegate::toggleStaticEntrance() {
    // A mode stored by hand below 0 counts as the first one, so the next is always a known mode.
    const int mode = std::max(0, RingEntrance::entranceMode());
    // Sends the next mode as text and stores nothing here. The modes go round as 0, 1, 2, 0; a
    // stored -1 counts as 0 and so sends "1".
    platform::DistributedNotificationCenter::default_().post(
        RingEntrance::kStaticEntranceNotification, {{"to", std::to_string((mode + 1) % 3)}});
}

void AppDelegate::repairTrackpad() {
    // The repair runs before the alert is built, because both texts depend on the count: 0 gives
    // "No trackpad found", 2 gives "Re-started 2 trackpad".
    const int devices = TouchMonitor::repairDevices();
    platform::Alert alert;
    alert.messageText = devices > 0 ? "Trackpad restarted" : "No trackpad found";
    alert.informativeText =
        devices < 1 ? "Could not reach the multitouch device."
                    : "Re-started " + std::to_string(devices) +
                          " trackpad. If gestures are still dead, sleep and wake the Mac — that "
                          "rebuilds macOS's own connection to the device.";
    runSystemDialog([&] { return alert.runModal(); });
}

void AppDelegate::toggleVeilTuner() {
    // Worked out once, so that the saved value and the logged one are the same.
    const bool on = !ConfigManager::shared().config().appearance.veilTunerInArrange;
    saveChanged([on](RadialConfig& c) { c.appearance.veilTunerInArrange = on; });
    DebugLog::write("[BACKDROP] veil tuner in arrange → " + flag(on));
}

void AppDelegate::toggleFPS() {
    // Goes through the setter, so the scope sync and the log line happen as with a direct switch.
    setFPS(!ConfigManager::shared().config().showFPS);
}

void AppDelegate::toggleParts() {
    PartsPanel::shared().toggle();
}

void AppDelegate::arrangeMenus() {
    // Queued, so the menu action returns before arranging begins. The controller is looked up when
    // the block runs, and nothing happens if there is none by then.
    platform::MainQueue::async([] {
        if (auto* controller = RadialMenuController::shared())
            controller->arrangeMode().arrangeFromOutside(ArrangeNav::Dest::universal(), "menu bar");
    });
}

void AppDelegate::openSettings() {
    // Despite the name this toggles the side panel, so it can also close it; the settings window
    // belongs to openFullSettings().
    toggleSidePanel();
}

void AppDelegate::openFullSettings() {
    SettingsWindowController::shared().show();
}

void AppDelegate::editConfig() {
    platform::Workspace::shared().openFile(ConfigManager::shared().configFile());
}

void AppDelegate::quit() {
    platform::Application::shared().terminate();
}

// ---- Actions no row of the app menu sends ----

void AppDelegate::toggleTrail() {
    // The toggles that have a setter read the saved value and hand its opposite to that setter, so
    // its follow-up steps are not skipped.
    setTrail(!ConfigManager::shared().config().mouseTrail);
}

void AppDelegate::toggleHyperKey() {
    setHyperKey(!ConfigManager::shared().config().hyperKey);
}

void AppDelegate::toggleSpotlight() {
    setSpotlight(!ConfigManager::shared().config().appearance.backdropSpotlight);
}

void AppDelegate::toggleSounds() {
    // Flipped inside the change, so the value read and the value written belong to the same copy.
    // There is no setter here and no follow-up step.
    saveChanged([](RadialConfig& c) { c.soundsEnabled = !c.soundsEnabled; });
}

void AppDelegate::toggleHaptics() {
    saveChanged([](RadialConfig& c) { c.hoverHaptics = !c.hoverHaptics; });
}

void AppDelegate::setCursorStyle(platform::MenuItem& sender) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so an item
    // that carries no std::string is ignored. The match is exact: a stored const char* would be
    // ignored too.
    if (const auto* raw = std::any_cast<std::string>(&sender.representedObject()))
        setCursorStyle(*raw);
}

void AppDelegate::setCursorScope(platform::MenuItem& sender) {
    if (const auto* raw = std::any_cast<std::string>(&sender.representedObject()))
        setCursorScope(*raw);
}

void AppDelegate::togglePhoneRemote() {
    // Reads and writes the remote's own switch; the configuration is not saved here.
    PhoneRemote::shared().setEnabled(!PhoneRemote::shared().enabled());
}

void AppDelegate::reloadConfig() {
    ConfigManager::shared().reload();
    // The message is chosen by the save latch as it stands after the reload, so this has to follow
    // reload().
    platform::Console::write(ConfigManager::shared().saveLatchedOff()
                                 ? "Kestramond: Manual reload did not load config.json; saves "
                                   "latched off."
                                 : "Kestramond: Config reloaded manually.");
}

}  // namespace kestramond
