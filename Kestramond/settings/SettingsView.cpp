/*
 * Loads the live configuration into editable copies, writes those copies back, and runs the tab
 * history, the arrow keys and the root layout. `SettingsViewHost::body` makes the view once and
 * then evaluates it repeatedly; each evaluation of `body` recomputes `isDirty()`, and a change of
 * that answer to true leads to `save()`. Writers start from a copy of the current configuration,
 * replace just their own fields and hand the whole to `ConfigManager`, so settings they do not own
 * survive. Callbacks that outlive a call hold the view weakly, which requires it to be owned by a
 * `shared_ptr` before it appears or builds its body.
 */
#include "Kestramond/settings/SettingsView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/settings/SettingsCloseCoordinator.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/triggers/GestureLab.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// Compared with the event's `keyCode`, which names a physical key, not a character.
constexpr std::uint16_t kSettingsViewDownArrow = 125;
constexpr std::uint16_t kSettingsViewUpArrow = 126;

// Minutes shown for a stored length in seconds: rounded to the whole minute, halves away from
// zero; a length under a minute as its exact fraction, so that saving it back keeps it.
double settingsViewMinutes(double seconds) {
    // 90 s gives 1.5 and shows as 2; 45 s stays 0.75.
    const double minutes = seconds / 60;
    return seconds < 60 ? minutes : std::round(minutes);
}

// Needs a count of at least 1: with 0 the upper bound would be -1, below the lower one, which
// `std::clamp` does not allow. With 3 profiles, index 7 becomes 2 and -1 becomes 0.
int settingsViewClamped(std::int64_t index, std::size_t count) {
    return static_cast<int>(std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(count) - 1));
}

// The whole-number part, within the range of the stored integer.
std::int64_t settingsViewWhole(double value, std::int64_t fallback) {
    // NaN and the infinities have no integer value, so the caller's fallback stands in for them.
    if (!std::isfinite(value)) return fallback;
    // Just under the largest 64-bit signed integer (about 9.22e18), so the cast below stays
    // defined for huge values. In range, 3.9 becomes 3 and -2.7 becomes -2.
    constexpr double kLimit = 9.0e18;
    return static_cast<std::int64_t>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

// Returns null for number 0 or for a window no longer in the application's list; the caller then
// treats the event as having no text being edited.
platform::Window* settingsViewWindow(int number) {
    if (number == 0) return nullptr;
    for (platform::Window* w : platform::Application::shared().windows())
        if (w->windowNumber() == number) return w;
    return nullptr;
}

}  // namespace

// Defined here, like the destructor, because the header only forward-declares `KestramondModel`
// and the `unique_ptr` needs the complete type.
SettingsView::SettingsView() : previewModel_(std::make_unique<KestramondModel>()) {}

// Covers a view destroyed without having disappeared; after `disappeared()` the token is already 0
// and the call does nothing.
SettingsView::~SettingsView() {
    removeArrowKeyMonitor();
}

std::shared_ptr<SettingsView> SettingsView::make() {
    // The constructor is private, so `std::make_shared` cannot reach it. The `shared_ptr` is also
    // what makes `weak_from_this()` work later.
    std::shared_ptr<SettingsView> made(new SettingsView);
    SettingsView& v = *made;
    // A new general setting needs a line here and one in `writeGeneralFields`; with the second
    // alone, the next save would overwrite the stored value with the member's default.
    const RadialConfig& c = ConfigManager::shared().config();
    v.trigger = c.trigger;
    v.triggerAlt = c.triggerAlt;
    v.contextTrigger = c.contextTrigger;
    v.contextTriggerAlt = c.contextTriggerAlt;
    v.windowTrigger = c.windowTrigger;
    v.windowTriggerAlt = c.windowTriggerAlt;
    v.switcherTrigger = c.switcherTrigger;
    v.switcherTriggerAlt = c.switcherTriggerAlt;
    v.pickerTrigger = c.pickerTrigger;
    v.pickerTriggerAlt = c.pickerTriggerAlt;
    v.padClickTrigger = c.padClickTrigger;
    v.padGestureStyle = c.padGestureStyle;
    v.capsLockTrigger = c.capsLockTrigger;
    v.doubleTapWindow = c.doubleTapWindow;
    v.modifierMenus = c.modifierMenus;
    v.compassPillStyle = c.compassPillStyle;
    v.compassOrder = c.compassOrder;
    v.compassIcons = c.compassIcons;
    v.compassLabels = c.compassLabels;
    v.slowTearOff = c.slowTearOff;
    v.armFillEnabled = c.armFillEnabled;
    v.navScheme = c.navScheme;
    v.triggerMode = c.triggerMode;
    v.menuPosition = c.menuPosition;
    v.pinToMainDisplay = c.pinToMainDisplay;
    v.selectionStyle = c.selectionStyle;
    v.armReach = c.armReach;
    v.submenuStyle = c.submenuStyle;
    v.submenuAutoOpenSpeed = c.submenuAutoOpenSpeed;
    v.autoDismissTimeout = c.autoDismissTimeout;
    v.sliceCardIconStyle = c.sliceCardIconStyle;
    v.confirmHoldDuration = c.confirmHoldDuration;
    v.confirmStyle = c.confirmStyle;
    v.confirmKnobPurist = c.confirmKnobPurist;
    v.flickRequireConfirmBehavior = c.flickRequireConfirmBehavior;
    v.confirmKeyboardPurist = c.confirmKeyboardPurist;
    v.showHitTestDebug = c.showHitTestDebug;
    v.showFPS = c.showFPS;
    v.modifierHoldChooser = c.modifierHoldChooser;
    v.showFlickScope = c.showFlickScope;
    v.showLiveLog = c.showLiveLog;
    v.showFingerBadge = c.showFingerBadge;
    v.wedgeInfiniteReach = c.wedgeInfiniteReach;
    v.pinSettingsToMainDisplay = c.pinSettingsToMainDisplay;
    v.showLegend = c.showLegend;
    v.showToggles = c.showToggles;
    v.wedgeMaxReach = c.wedgeMaxReach;
    v.recenterWarps = static_cast<double>(c.recenterWarps);
    v.launchAtLogin = c.launchAtLogin;
    v.showMenuBarIcon = c.showMenuBarIcon;
    v.hoverHapticsOn = c.hoverHaptics;
    v.mouseTrail = c.mouseTrail;
    v.glideTrail = c.glideTrail;
    v.trailAlwaysOn = c.trailAlwaysOn;
    v.trailWidth = c.trailWidth;
    v.trailStreamline = c.trailStreamline;
    v.trailOpacity = c.trailOpacity;
    v.trailLifetime = c.trailLifetime;
    v.trailColor = c.trailColor;
    v.echoStyle = c.echoStyle;
    v.pomodoroMode = c.pomodoroMode;
    v.pomodoroWorkMin = settingsViewMinutes(c.pomodoroWork);
    v.pomodoroRestMin = settingsViewMinutes(c.pomodoroRest);
    v.appBlacklist = c.appBlacklist;

    v.designProfiles = c.designProfiles;
    // The fallback profile must come before the clamp below, which needs a non-empty list. It
    // takes the current appearance, so saving it leaves the look unchanged.
    if (v.designProfiles.empty())
        v.designProfiles.push_back({platform::Uuid::random(), "Default", c.appearance});
    v.activeProfileIndex = settingsViewClamped(c.activeProfileIndex, v.designProfiles.size());
    v.navigationProfiles = c.navigationProfiles;
    if (v.navigationProfiles.empty())
        v.navigationProfiles.push_back({platform::Uuid::random(), "Default", c.navScheme,
                                        c.triggerMode, c.menuPosition, c.pinToMainDisplay,
                                        c.autoDismissTimeout});
    // Clamped against this view's own list, which holds at least one profile by now.
    v.activeNavigationProfileIndex =
        settingsViewClamped(c.activeNavigationProfileIndex, v.navigationProfiles.size());

    const GestureLab::Store& lab = GestureLab::shared().store;
    v.glEnabled = lab.enabled.load();
    v.glChord = lab.chord;
    v.glSectors = lab.sectors.load();

    // Without a requested launch tab the view opens on `more`. This sets the member directly, so
    // the history starts empty.
    v.selectedTab = SettingsWindowController::launchTab.value_or(SettingsTab::more);
    // The snapshot comes last, after the fallback profile and the clamped index. Neither of those
    // repairs counts as an edit; they reach the configuration with a later save.
    v.savedTrigger = v.trigger;
    v.savedNavScheme = v.navScheme;
    v.savedProfiles = v.designProfiles;
    v.savedActiveProfileIndex = v.activeProfileIndex;
    return made;
}

// --- Saving ------------------------------------------------------------------------------------

void SettingsView::writeGeneralFields(RadialConfig& c) const {
    c.trigger = trigger;
    c.triggerAlt = triggerAlt;
    c.contextTrigger = contextTrigger;
    c.contextTriggerAlt = contextTriggerAlt;
    c.windowTrigger = windowTrigger;
    c.windowTriggerAlt = windowTriggerAlt;
    c.switcherTrigger = switcherTrigger;
    c.switcherTriggerAlt = switcherTriggerAlt;
    c.pickerTrigger = pickerTrigger;
    c.pickerTriggerAlt = pickerTriggerAlt;
    c.padClickTrigger = padClickTrigger;
    c.padGestureStyle = padGestureStyle;
    c.capsLockTrigger = capsLockTrigger;
    c.doubleTapWindow = doubleTapWindow;
    c.modifierMenus = modifierMenus;
    c.compassPillStyle = compassPillStyle;
    c.compassOrder = compassOrder;
    c.compassIcons = compassIcons;
    c.compassLabels = compassLabels;
    c.slowTearOff = slowTearOff;
    c.armFillEnabled = armFillEnabled;
    c.navScheme = navScheme;
    c.triggerMode = triggerMode;
    c.menuPosition = menuPosition;
    c.pinToMainDisplay = pinToMainDisplay;
    c.selectionStyle = selectionStyle;
    c.armReach = armReach;
    c.submenuStyle = submenuStyle;
    c.submenuAutoOpenSpeed = submenuAutoOpenSpeed;
    c.autoDismissTimeout = autoDismissTimeout;
    c.sliceCardIconStyle = sliceCardIconStyle;
    c.confirmHoldDuration = confirmHoldDuration;
    c.confirmStyle = confirmStyle;
    c.confirmKnobPurist = confirmKnobPurist;
    c.flickRequireConfirmBehavior = flickRequireConfirmBehavior;
    c.confirmKeyboardPurist = confirmKeyboardPurist;
    c.showHitTestDebug = showHitTestDebug;
    c.showFPS = showFPS;
    c.modifierHoldChooser = modifierHoldChooser;
    c.showFlickScope = showFlickScope;
    c.showLiveLog = showLiveLog;
    c.showFingerBadge = showFingerBadge;
    c.wedgeInfiniteReach = wedgeInfiniteReach;
    c.pinSettingsToMainDisplay = pinSettingsToMainDisplay;
    c.showLegend = showLegend;
    c.showToggles = showToggles;
    c.wedgeMaxReach = wedgeMaxReach;
    // The value already in `c` is the fallback, so a non-finite entry leaves the stored count
    // alone.
    c.recenterWarps = settingsViewWhole(recenterWarps, c.recenterWarps);
    c.launchAtLogin = launchAtLogin;
    c.showMenuBarIcon = showMenuBarIcon;
    c.hoverHaptics = hoverHapticsOn;
    c.appBlacklist = appBlacklist;
    // The navigation list and its index go together, since the index only means something for this
    // list.
    c.navigationProfiles = navigationProfiles;
    c.activeNavigationProfileIndex = activeNavigationProfileIndex;
}

// Leaves the snapshot alone: a changed `trigger` or `navScheme` still counts as dirty afterwards,
// until `save()` runs.
void SettingsView::applyGeneralFieldsNow() {
    RadialConfig copy = ConfigManager::shared().config();
    writeGeneralFields(copy);
    ConfigManager::shared().save(std::move(copy));
}

void SettingsView::save() {
    RadialConfig copy = ConfigManager::shared().config();
    writeGeneralFields(copy);
    copy.designProfiles = designProfiles;
    copy.activeProfileIndex = activeProfileIndex;
    // The configuration keeps the active profile's appearance a second time as its own. The
    // subscript relies on a non-empty list and a valid index.
    copy.appearance = designProfiles[static_cast<std::size_t>(activeProfileIndex)].appearance;
    ConfigManager::shared().save(std::move(copy));
    // Refreshing the snapshot and then re-evaluating lets `isDirty()` fall back to false, so the
    // next edit is again a change to true and sets off another save.
    savedTrigger = trigger;
    savedNavScheme = navScheme;
    savedProfiles = designProfiles;
    savedActiveProfileIndex = activeProfileIndex;
    changed();
}

// Trigger, navigation scheme and design profiles are compared with the snapshot, the rest with the
// live configuration, so those read as clean once any writer has stored them. A field not listed
// here does not start the automatic save and depends on a write-through of its own.
bool SettingsView::isDirty() const {
    const RadialConfig& live = ConfigManager::shared().config();
    return trigger != savedTrigger || navScheme != savedNavScheme ||
           triggerMode != live.triggerMode || menuPosition != live.menuPosition ||
           launchAtLogin != live.launchAtLogin || showMenuBarIcon != live.showMenuBarIcon ||
           autoDismissTimeout != live.autoDismissTimeout || appBlacklist != live.appBlacklist ||
           designProfiles != savedProfiles || activeProfileIndex != savedActiveProfileIndex ||
           sliceCardIconStyle != live.sliceCardIconStyle;
}

void SettingsView::applyTrailNow() {
    RadialConfig copy = ConfigManager::shared().config();
    copy.mouseTrail = mouseTrail;
    copy.glideTrail = glideTrail;
    copy.trailWidth = trailWidth;
    copy.trailLifetime = trailLifetime;
    copy.trailColor = trailColor;
    copy.trailStreamline = trailStreamline;
    copy.trailOpacity = trailOpacity;
    copy.trailAlwaysOn = trailAlwaysOn;
    copy.echoStyle = echoStyle;
    ConfigManager::shared().save(std::move(copy));
    // Runs after the save, so the live configuration has already been handed the new values. The
    // ring may not exist yet, in which case there is nothing to sync.
    if (RadialMenuController* ring = RadialMenuController::shared())
        ring->ringWarmth().syncAlwaysOnTrail();
}

// The values are matched by position and all eleven are strings, so two swapped entries would
// still compile. Of these, `isDirty()` tests only `trigger`; the others rely on this
// write-through.
TriggerAutoSaveTriggers SettingsView::triggerAutoSaveTriggers() {
    return {trigger,         contextTrigger,    windowTrigger,    switcherTrigger,
            padClickTrigger, pickerTrigger,     pickerTriggerAlt, triggerAlt,
            contextTriggerAlt, windowTriggerAlt, switcherTriggerAlt,
            action([](SettingsView& v) { v.applyGeneralFieldsNow(); })};
}

// `isDirty()` tests none of these five values, so changing one alone is stored through this
// action, not through the automatic save.
ConfirmationAutoSaveTriggers SettingsView::confirmationAutoSaveTriggers() {
    return {confirmHoldDuration, confirmStyle, confirmKnobPurist, confirmKeyboardPurist,
            flickRequireConfirmBehavior, action([](SettingsView& v) { v.applyGeneralFieldsNow(); })};
}

// --- Tabs ----------------------------------------------------------------------------------------

void SettingsView::selectTab(SettingsTab tab) {
    // Choosing the shown tab again must not add a history step or drop the forward steps.
    if (tab == selectedTab) return;
    tabBackStack.push_back(selectedTab);
    // A fresh choice starts a new branch, so the tabs gone back from can no longer be reached by
    // going forward.
    tabForwardStack.clear();
    selectedTab = tab;
    changed();
}

// Sets the tab directly, because `selectTab` would clear the forward stack. On `more` with
// `trigger` on the back stack, this shows `trigger` and puts `more` on the forward stack.
void SettingsView::navigateBack() {
    if (tabBackStack.empty()) return;
    const SettingsTab to = tabBackStack.back();
    tabBackStack.pop_back();
    tabForwardStack.push_back(selectedTab);
    selectedTab = to;
    changed();
}

void SettingsView::navigateForward() {
    if (tabForwardStack.empty()) return;
    const SettingsTab to = tabForwardStack.back();
    tabForwardStack.pop_back();
    tabBackStack.push_back(selectedTab);
    selectedTab = to;
    changed();
}

void SettingsView::moveSelectedTab(int delta) {
    const auto it = std::find(sidebarTabs.begin(), sidebarTabs.end(), selectedTab);
    if (it == sidebarTabs.end()) return;
    const int n = static_cast<int>(sidebarTabs.size());
    const int i = static_cast<int>(it - sidebarTabs.begin());
    // C++ keeps the sign in `%`, hence the added `n`. From index 0 with delta -1 and 2 tabs: -1 %
    // 2 is -1, plus 2 is 1, so the last tab is chosen. Going through `selectTab` makes arrow steps
    // part of the history.
    selectTab(sidebarTabs[static_cast<std::size_t>(((i + delta) % n + n) % n)]);
}

// --- The arrow keys ------------------------------------------------------------------------------

void SettingsView::installArrowKeyMonitor() {
    if (arrowKeyMonitor) return;
    // A strong reference held by the monitor would keep the view alive, and the destructor that
    // removes the monitor would never run.
    std::weak_ptr<SettingsView> weak = weak_from_this();
    arrowKeyMonitor = platform::EventMonitor::addLocalMonitor(
        platform::eventMaskFor(platform::EventType::keyDown),
        [weak](const platform::Event& event) -> std::optional<platform::Event> {
            auto self = weak.lock();
            // Returning the event passes it on; `std::nullopt` consumes it, so an arrow that moved
            // the tab does not also act on the focused control.
            if (!self) return event;
            // A text being edited keeps its arrows.
            if (platform::Window* window = settingsViewWindow(event.windowNumber))
                if (dynamic_cast<platform::TextView*>(window->firstResponder())) return event;
            if (event.keyCode == kSettingsViewDownArrow) {
                self->moveSelectedTab(1);
                return std::nullopt;
            }
            if (event.keyCode == kSettingsViewUpArrow) {
                self->moveSelectedTab(-1);
                return std::nullopt;
            }
            return event;
        });
}

void SettingsView::removeArrowKeyMonitor() {
    if (!arrowKeyMonitor) return;
    platform::EventMonitor::removeMonitor(arrowKeyMonitor);
    // Zero means not installed: it makes a second removal harmless and lets the monitor be
    // installed again when the view reappears.
    arrowKeyMonitor = 0;
}

void SettingsView::appeared() {
    std::weak_ptr<SettingsView> weak = weak_from_this();
    SettingsCloseCoordinator& coordinator = SettingsCloseCoordinator::shared();
    // Replaces the closures of any view that appeared earlier, so the coordinator asks the latest
    // one. Once that view is gone, it answers not dirty and saving does nothing.
    coordinator.isDirty = [weak] {
        auto self = weak.lock();
        return self && self->isDirty();
    };
    coordinator.save = [weak] {
        if (auto self = weak.lock()) self->save();
    };
    installArrowKeyMonitor();
}

// The coordinator's closures stay in place, so it can still ask this view to save for as long as
// the object exists.
void SettingsView::disappeared() {
    removeArrowKeyMonitor();
}

// --- The root layout -----------------------------------------------------------------------------

ui::View SettingsView::body(ui::Context& ctx) {
    windowActiveState = ctx.env().appearsActive;
    // An infinite maximum in both directions lets the detail panel fill the space the sidebar
    // leaves.
    constexpr double kWide = std::numeric_limits<double>::infinity();
    std::weak_ptr<SettingsView> weak = weak_from_this();
    ui::View detail = ui::ZStack({detailPanel()}, ui::Alignment::bottomTrailing())
                          .flexFrame(std::nullopt, std::nullopt, kWide, std::nullopt, std::nullopt,
                                     kWide);
    return ui::HStack({sidebarPanel(), detail}, 0)
        .onChange(isDirty(),
                  [weak] {
                      // The handler can also run when the answer turns false after a save; testing
                      // again keeps that from saving a second time.
                      auto self = weak.lock();
                      if (self && self->isDirty()) self->save();
                  })
        .background(ui::ColorView(ui::Color::windowBackground))
        .flexFrame(1080, std::nullopt, std::nullopt, 817, std::nullopt, std::nullopt)
        .onAppear([weak] {
            if (auto self = weak.lock()) self->appeared();
        })
        .onDisappear([weak] {
            if (auto self = weak.lock()) self->disappeared();
        });
}

ui::View SettingsViewHost::body(ui::Context& ctx) const {
    // The factory runs only at the element's first evaluation, so edits and tab history survive
    // later ones.
    auto view = ctx.stateMade<std::shared_ptr<SettingsView>>("view", [] { return SettingsView::make(); });
    const std::shared_ptr<SettingsView>& made = view.get();
    // Set before the body is built, so that `changed()` can request a new evaluation from the
    // first control write on.
    made->setInvalidate(ctx.invalidator());
    // Stores a weak reference, so whoever holds `shown` does not prolong the view's life.
    if (shown) *shown = made;
    return made->body(ctx);
}

}  // namespace kestramond
