#include "Kestramond/app/AppDelegate.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/actions/UpdaterManager.h"
#include "Kestramond/app/AccessibilityPrefs.h"
#include "Kestramond/app/CrashReporter.h"
#include "Kestramond/app/FeedbackChipController.h"
#include "Kestramond/app/InstanceGuard.h"
#include "Kestramond/app/LaunchOptions.h"
#include "Kestramond/app/LaunchStamp.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/diagnostics/FlipProbe.h"
#include "Kestramond/diagnostics/SnapCards.h"
#include "Kestramond/dials/CornerDialController.h"
#include "Kestramond/dials/DialController.h"
#include "Kestramond/dials/RingDials.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/insights/ShortcutMapWindowController.h"
#include "Kestramond/insights/SuggestionNudger.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/overlays/ScreenCornersController.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/phone/PhoneRemote.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/StripZones.h"
#include "Kestramond/tours/IntroWindowController.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Kestramond/triggers/CapsLockTrigger.h"
#include "Kestramond/triggers/FingerBadge.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/triggers/TouchScope.h"
#include "Kestramond/view/KestramondMark.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Kestramond/windows/SystemDialog.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/audio/AudioHardware.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {

namespace {

constexpr const char* kCalibrationDoneKey = "CalibrationDone";

// The class names AppKit gives an icon's representations: bitmaps, or the icon services' own
// drawing when the image holds no pixels.
std::vector<std::string> representationClasses(const platform::drawing::Image& icon) {
    if (icon.representations.empty())
        return {icon.hasPixels() ? "NSBitmapImageRep" : "NSISIconImageRep"};
    return std::vector<std::string>(icon.representations.size(), "NSBitmapImageRep");
}

constexpr double kWarmUpDelay = 0.2;
constexpr double kSettingsDelay = 0.25;
constexpr double kPrebuildDelay = 0.8;
constexpr double kWakeFollowUpDelay = 1.0;
// The bundle's icon, in points, drawn at a scale that gives the largest handed-over size.
constexpr double kBundleIconSide = 128;
constexpr double kBundleIconScale = 4;
// How often the launch's warm-ups look again while the ring is up.
constexpr double kWarmUpRingWait = 0.25;
// Leaves the library column, the tether and the sound players to be made on first use, as they
// are before a launch has warmed them. They are about half of what a sanitized test launch costs;
// tests that look at none of them launch so.
constexpr const char* kColdFireSurfaces = "--cold-fire-surfaces";

// The queue the sound players load on: background work of utility quality.
platform::SerialQueue& utilityQueue() {
    static auto& queue = *new platform::SerialQueue("Kestramond.utility");
    return queue;
}

// Runs `steps[next]`, then the rest one per main-queue turn. While the ring is up the rest wait
// for it to close: a warm-up's windows and drawing would take the frames of the open ring.
void runWarmUpsInTurns(std::weak_ptr<AppDelegate*> weak, std::vector<std::function<void()>> steps,
                       std::size_t next) {
    if (next >= steps.size()) return;
    if (next > 0) {
        auto self = weak.lock();
        if (!self) return;
        if ((*self)->menuController().isVisible()) {
            platform::MainQueue::asyncAfter(kWarmUpRingWait, [weak, steps = std::move(steps),
                                                              next]() mutable {
                runWarmUpsInTurns(weak, std::move(steps), next);
            });
            return;
        }
    }
    steps[next]();
    platform::MainQueue::async([weak, steps = std::move(steps), next]() mutable {
        runWarmUpsInTurns(weak, std::move(steps), next + 1);
    });
}

}  // namespace

AppDelegate::AppDelegate(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)),
      hotkeyManager_(std::make_unique<HotkeyManager>()),
      menuController_(std::make_unique<RadialMenuController>()),
      alive_(std::make_shared<AppDelegate*>(this)) {}

AppDelegate::~AppDelegate() {
    alive_.reset();
    sweepTimer_.invalidate();
    tapRetryTimer_.invalidate();
    for (auto token : observers_) platform::NotificationCenter::default_().removeObserver(token);
    for (auto token : workspaceObservers_)
        platform::Workspace::shared().notificationCenter().removeObserver(token);
    if (RadialMenuController::shared() == menuController_.get())
        RadialMenuController::setShared(nullptr);
}

void AppDelegate::applicationDidFinishLaunching() {
    using platform::MainQueue;
    std::weak_ptr<AppDelegate*> weak = alive_;
    // The program's own icon, where the About page and the alerts show it.
    platform::Application::shared().setBundleIcon([] {
        return KestramondMark::appIcon(kBundleIconSide, kBundleIconScale)
            .value_or(platform::drawing::Image::blank({kBundleIconSide, kBundleIconSide},
                                                      "bundle icon"));
    });
    auto& defaults = platform::UserDefaults::standard();
    auto& workspaceCenter = platform::Workspace::shared().notificationCenter();
    auto& center = platform::NotificationCenter::default_();
    constexpr auto onMain = platform::NotificationCenter::Delivery::mainQueue;

    // Developer aids, watchers and probes.
    if (AppPaths::isDevBuild() && defaults.boolean("touchScopeOn").value_or(false))
        TouchScope::shared().show();
    SuggestionNudger::shared().start();
    CustomCursor::startVisibilityProbe();
    if (AppPaths::isDevBuild() && defaults.boolean("stripZonesOn").value_or(false))
        StripZones::shared().show();
    MainQueue::async([] { FolderStripController::shared().restoreSession(); });
    MainQueue::async([] { CornerDialController::shared().refresh(); });
    AppVolume::shared().restore();
    observers_.push_back(center.addObserver(
        platform::kApplicationDidChangeScreenParametersNotification,
        [](const platform::Notification&) {
            FolderStripController::shared().screensChanged();
            CornerDialController::shared().refresh();
        },
        onMain));

    // The process activity that keeps the ring fast, the launch kind, the crash reporter.
    latencyActivity_ =
        platform::ActivityToken::begin(kLatencyActivityOptions, kLatencyActivityReason);
    logLaunchKind();
    watchForScreenCapture();
    systemDialogTapGate = [weak](bool paused) {
        if (auto self = weak.lock()) (*self)->hotkeyManager_->paused.store(paused);
    };
    UpdaterManager::shared();
    CrashReporter::shared().appDidLaunch();

    // The command-line probes render and exit.
    // A relative folder is taken from the current folder.
    auto probeFolder = [](const std::string& value) {
        std::error_code error;
        auto folder = std::filesystem::absolute(value, error);
        return error ? std::filesystem::path(value) : folder;
    };
    if (auto folder = LaunchOptions::valueAfter(arguments_, "--snap-cards")) {
        SnapCards::run(probeFolder(*folder));
        exitSkippingQuit(0);
        return;
    }
    if (auto folder = LaunchOptions::valueAfter(arguments_, "--flip-probe")) {
        FlipProbe::run(probeFolder(*folder));
        exitSkippingQuit(0);
        return;
    }

    // The intruder guard and the wake watchers.
    workspaceObservers_.push_back(workspaceCenter.addObserver(
        platform::kWorkspaceDidLaunchApplicationNotification,
        [](const platform::Notification& n) { InstanceGuard::checkLaunchedApplication(n); },
        onMain));
    sweepIntruders();
    sweepTimer_ = platform::Timer::scheduled(
        platform::RunLoop::main(), InstanceGuard::kSweepInterval, true, [weak](platform::Timer&) {
            if (auto self = weak.lock()) (*self)->sweepIntruders();
        });
    workspaceObservers_.push_back(workspaceCenter.addObserver(
        platform::kWorkspaceDidWakeNotification,
        [weak](const platform::Notification&) {
            auto self = weak.lock();
            if (!self) return;
            (*self)->hotkeyManager_->reassertTap("wake");
            MainQueue::asyncAfter(kWakeFollowUpDelay, [weak] {
                auto again = weak.lock();
                if (!again) return;
                TouchMonitor::restart();
                (*again)->hotkeyManager_->reassertTap("wake+1s");
            });
        },
        onMain));
    workspaceObservers_.push_back(workspaceCenter.addObserver(
        platform::kWorkspaceScreensDidWakeNotification,
        [weak](const platform::Notification&) {
            if (auto self = weak.lock()) (*self)->hotkeyManager_->reassertTap("screens-wake");
        },
        onMain));
    workspaceObservers_.push_back(workspaceCenter.addObserver(
        platform::kWorkspaceSessionDidBecomeActiveNotification,
        [weak](const platform::Notification&) {
            if (auto self = weak.lock()) (*self)->hotkeyManager_->reassertTap("session-active");
        },
        onMain));

    // The configuration and its watcher.
    ConfigManager::shared().load();
    const RadialConfig config = ConfigManager::shared().config();
    if (config.onboardingDone) {
        OnboardingWindowController::showUpdateNoticeIfNeeded();
    } else {
        MainQueue::asyncAfter(kPrebuildDelay, [] {
            IntroWindowController::shared().play(
                [] { OnboardingWindowController::shared().show(0, true); });
        });
    }
    ConfigManager::shared().onConfigChanged = [weak] {
        if (auto self = weak.lock()) (*self)->configDidChange();
    };
    ConfigManager::shared().startWatching();

    // The first-run calibration session.
    if (!defaults.boolean(kCalibrationDoneKey).value_or(false)) {
        TouchMonitor::calibrating.store(true);
        DebugLog::write("[CALIB] session START (3 min)");
        MainQueue::asyncAfter(kCalibrationSeconds, [] {
            TouchMonitor::calibrating.store(false);
            platform::UserDefaults::standard().set(kCalibrationDoneKey, true);
            DebugLog::write("[CALIB] session END");
        });
    }

    FingerBadge::shared().sync(config.showFingerBadge);
    RadialMenuController::setShared(menuController_.get());
    menuController_->ringDials().armDictationYield();
    PhoneRemote::shared().startIfEnabled();

    MainQueue::asyncAfter(kWarmUpDelay, [] {
        RingWarmth::prewarm();
        // A sound server not reached yet is left alone: the Volume dial's first show reads it.
        if (platform::AudioHardware::shared().connected())
            DialController::glanceLevel(DialController::Readout::volume);
        DialController::glanceLevel(DialController::Readout::brightness);
        DialController::glanceLevel(DialController::Readout::keyboardLight);
        auto& app = platform::Application::shared();
        // Drawn again from the same source whenever it is read after the idle program let its
        // pixels go.
        std::optional<AppIconCache::Image> source;
        if (!app.iconIsBundles()) source = app.applicationIconImage();
        auto draw = [source = std::move(source)] {
            // The bundle's own is drawn afresh rather than kept.
            return AppIconCache::rasterised(
                source ? *source : platform::Application::shared().bundleIcon(), 512);
        };
        app.setApplicationIconImage(draw(), draw);
        std::string classes;
        for (const auto& name : representationClasses(app.applicationIconImage()))
            classes += (classes.empty() ? "" : ",") + name;
        DebugLog::write("[APPICON] handed to AppKit as a bitmap (" + classes + ")");
    });

    // One warm-up a turn: a trigger that comes meanwhile opens the ring at the next turn, not
    // after all of them.
    const auto ofSelf = [weak](void (*step)(AppDelegate&)) {
        return [weak, step] {
            if (auto self = weak.lock()) step(**self);
        };
    };
    const bool heavyFireSurfaces = !LaunchOptions::contains(arguments_, kColdFireSurfaces);
    MainQueue::asyncAfter(
        kPrebuildDelay,
        [weak, steps = std::vector<std::function<void()>>{
                   ofSelf([](AppDelegate& self) { self.menuController_->prebuildPanel(); }),
                   [] { RingWarmth::prewarmSwitcherNames(); },
                   [] { SidePanelController::shared().prewarm(); },
                   [] { AccessibilityPrefs::shared(); },
                   [] { ShortcutMapWindowController::shared().prewarm(); },
                   [] { FiredToast::prewarm(); },
                   [] { FeedbackChipController::shared().prewarm(); },
                   [] { FolderStripController::shared().prewarm(); },
                   [weak, heavyFireSurfaces] {
                       if (auto self = weak.lock())
                           (*self)->menuController_->ringWarmth().prewarmFireTimeSurfaces(
                               heavyFireSurfaces);
                   },
                   [] { SettingsWindowController::shared().prewarm(); },
                   [] {
                       platform::Pointer::shared().setArrowCursor();
                       RadialConfig::verifyFourHomes(
                           [](const std::string& line) { platform::Console::write(line); });
                   },
                   ofSelf([](AppDelegate& self) {
                       self.keepAwakeForInstantOpens();
                       self.menuController_->ringWarmth().syncAlwaysOnTrail();
                   })}]() mutable { runWarmUpsInTurns(weak, std::move(steps), 0); });

    menuController_->setHotkeyManager(hotkeyManager_.get());
    updatePrimaryHeight();
    observers_.push_back(center.addObserver(
        platform::kApplicationDidChangeScreenParametersNotification,
        [](const platform::Notification&) {
            updatePrimaryHeight();
            ScreenCornersController::shared().sync();
        },
        onMain));
    ScreenCornersController::shared().sync();

    // The trigger engine: callbacks, settings, the pointer dot, the event tap.
    installTriggerCallbacks();
    applyHotkeySettings(config);
    syncCapsTrigger(config, true);
    startOrStopRoamingPointer();
    hotkeyManager_->start(config.trigger, config.triggerAlt);
    if (!hotkeyManager_->hasEventTap()) startTapRetry();
    menuController_->syncFlickScope();

    // The menus, the status item, the sound players, launch at login.
    setupMainMenu();
    if (config.showMenuBarIcon || config.trigger.empty()) setupStatusItem();
    // The stored voices go along as a copy: the configuration belongs to the main thread.
    if (!LaunchOptions::contains(arguments_, kColdFireSurfaces))
        utilityQueue().async([voices = config.soundCueVoice] { NavThud::prewarm(voices); });
    syncLaunchAtLogin(config.launchAtLogin);
    platform::Console::write("Kestramond: Launched. Trigger: " +
                             HotkeyDisplay::named(config.trigger));

    if (LaunchOptions::contains(arguments_, "--settings")) {
        auto choice = LaunchOptions::settingsTab(arguments_);
        if (choice.given) SettingsWindowController::launchTab = choice.tab;
        MainQueue::asyncAfter(kSettingsDelay, [] { SettingsWindowController::shared().show(); });
    }
}

void AppDelegate::startTapRetry() {
    std::weak_ptr<AppDelegate*> weak = alive_;
    tapRetryTimer_ = platform::Timer::scheduled(
        platform::RunLoop::main(), kTapRetryInterval, true, [weak](platform::Timer& timer) {
            auto self = weak.lock();
            if (!self) return timer.invalidate();
            HotkeyManager& engine = *(*self)->hotkeyManager_;
            if (engine.hasEventTap()) return timer.invalidate();
            if (!platform::SystemInfo::shared().isProcessTrusted()) return;
            const RadialConfig& live = ConfigManager::shared().config();
            engine.start(live.trigger, live.triggerAlt);
            if (engine.hasEventTap()) timer.invalidate();
        });
}

void AppDelegate::updatePrimaryHeight() {
    auto screen = platform::Screen::primary();
    if (!screen) screen = platform::Screen::main();
    if (screen) ScreenSpace::setPrimaryHeight(screen->frame.maxY());
}

void AppDelegate::applicationWillTerminate() {
    FolderStripController::shared().writeSession();
    DebugLog::write("[QUIT] teardown begin");
    hotkeyManager_->stop();
    TouchMonitor::stop();
    platform::Pointer::shared().associateMouseAndCursorPosition(true);
    shutDownRoamingPointer();
    StationarySpace::destroyAll();
    DebugLog::write("[QUIT] teardown complete — tap off, pad released, spaces gone");
    if (awakeToken_) {
        awakeToken_->end();
        awakeToken_.reset();
    }
    CrashReporter::shared().appWillTerminate();
    ConfigManager::shared().stopWatching();
    CapsLockTrigger::syncRemap(false, CapsLockTrigger::kCapsLockUsage, false);
    // Nothing of the program stays on screen, whoever holds its windows (the shared panels'
    // warmed and parked ones included).
    const std::vector<platform::Window*> windows = platform::Application::shared().windows();
    for (platform::Window* window : windows) window->orderOut();
}

void AppDelegate::keepAwakeForInstantOpens() {
    if (awakeToken_) return;
    awakeToken_ =
        platform::ActivityToken::begin(kKeepAwakeActivityOptions, kKeepAwakeActivityReason);
    DebugLog::write("[PERF] App Nap disabled — opens stay warm while idle");
}

void AppDelegate::logLaunchKind() {
    auto line = LaunchStamp::record(platform::Bundle::main().executablePath(),
                                    AppPaths::configDir(), std::string(BuildInfo::kBuildStamp));
    if (line) DebugLog::write(*line);
}

void AppDelegate::sweepIntruders() {
    InstanceGuard::sweepIntruders();
}

void AppDelegate::exitSkippingQuit(int status) {
    CrashReporter::shared().appWillTerminate();
    platform::Application::shared().exit(status);
}

}  // namespace kestramond
