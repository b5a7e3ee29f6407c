#include "Kestramond/usage/ActionRecorder.h"

#include "Kestramond/actions/MenuBarScanner.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/usage/RecommendationEngine.h"
#include "Kestramond/usage/RecordingHUD.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

constexpr std::uint64_t kRecorderChordMods =
    ModifierFlags::control | ModifierFlags::option | ModifierFlags::command;

std::optional<std::string> recorderFrontApp() {
    const auto front = platform::Workspace::shared().frontmostApplication();
    if (!front || !front->bundleIdentifier || front->bundleIdentifier->empty()) return std::nullopt;
    return front->bundleIdentifier;
}

// Reads the app's menu titles into the scanner's cache off the main thread, so a chord recorded
// in it seldom waits on a scan.
void recorderWarm(const std::optional<std::string>& bundleId) {
    if (!bundleId) return;
    platform::GlobalQueue::async(platform::QualityOfService::utility,
                                 [app = *bundleId] { (void)MenuBarScanner::quickLabels(app); });
}

}  // namespace

ActionRecorder& ActionRecorder::shared() {
    static ActionRecorder& instance = *[] {
        auto* made = new ActionRecorder;  // kept for the life of the process
        platform::ResetHooks::add("ActionRecorder", [made] {
            made->recording_.store(false);
            std::lock_guard lock(made->mutex_);
            made->observations_.clear();
            made->lastBundleId_.reset();
            made->activationObserver_.reset();
            made->onStateChange = nullptr;
        });
        return made;
    }();
    return instance;
}

SliceConfig ActionRecorder::slice(const RecognisedAction& action) {
    SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
    pill.label = action.label;
    pill.hotkey = action.hotkey;
    pill.bundleId = action.bundleId;
    pill.actionType = action.kind == std::optional<std::string>("hotkey") ? std::nullopt : action.kind;
    pill.icon = action.kind == std::optional<std::string>("launch")   ? "arrow.up.forward.app"
                : action.kind == std::optional<std::string>("hotkey") ? "keyboard"
                                                                      : "questionmark.circle";
    return pill;
}

std::vector<ActionObservation> ActionRecorder::observations() const {
    std::lock_guard lock(mutex_);
    return observations_;
}

void ActionRecorder::start() {
    if (recording_.load()) return;
    const std::optional<std::string> front = recorderFrontApp();
    {
        std::lock_guard lock(mutex_);
        observations_.clear();
        lastBundleId_ = front;
        recording_.store(true);
    }
    RecordingHUD::shared().show();
    activationObserver_ = platform::Workspace::shared().notificationCenter().addObserver(
        platform::kWorkspaceDidActivateApplicationNotification,
        [this](const platform::Notification& note) { activated(note); },
        platform::NotificationCenter::Delivery::mainQueue);
    recorderWarm(front);
    DebugLog::write([&] { return "[RECORD] started in " + front.value_or("?"); });
    if (onStateChange) onStateChange(true);
}

void ActionRecorder::observeChord(std::uint16_t keyCode, std::uint64_t flags) {
    if (!recording_.load() || !(flags & kRecorderChordMods)) return;
    const std::optional<std::string> chord = KeyCodeMap::chord(
        keyCode, flags & (kRecorderChordMods | ModifierFlags::shift));
    if (!chord) return;
    const std::optional<std::string> app = recorderFrontApp();
    std::optional<std::string> title;
    if (app)
        if (const auto labels = MenuBarScanner::quickLabels(*app))
            if (const auto found = labels->find(RecommendationEngine::normalized(*chord));
                found != labels->end())
                title = found->second;
    {
        std::lock_guard lock(mutex_);
        if (!recording_.load()) return;
        observations_.push_back({chord, app, title, false});
    }
    const std::string glyphs = ActionRecognition::prettyChord(*chord);
    RecordingHUD::shared().add(
        {platform::Uuid::random(), "hotkey", title ? *title : glyphs, title ? glyphs : "unnamed"});
    DebugLog::write([&] {
        return "[RECORD] " + *chord + " in " + app.value_or("?") + " → " + title.value_or("unnamed");
    });
}

void ActionRecorder::activated(const platform::Notification& note) {
    if (!recording_.load()) return;
    const auto pid = note.value<std::int64_t>(platform::kWorkspaceApplicationKey);
    if (!pid) return;
    const auto app = platform::Workspace::shared().application(static_cast<pid_t>(*pid));
    if (!app || !app->bundleIdentifier || app->bundleIdentifier->empty()) return;
    const std::string& bundleId = *app->bundleIdentifier;
    if (bundleId == platform::Bundle::main().identifier()) return;
    {
        std::lock_guard lock(mutex_);
        lastBundleId_ = bundleId;
        observations_.push_back({std::nullopt, bundleId, std::nullopt, true});
    }
    const std::string name = app->localizedName && !app->localizedName->empty()
                                 ? *app->localizedName
                                 : AppName::display(bundleId);
    RecordingHUD::shared().add({platform::Uuid::random(), "launch", name, "launch"});
    recorderWarm(bundleId);
}

std::optional<RecognisedAction> ActionRecorder::stop() {
    if (!recording_.load()) return std::nullopt;
    std::vector<ActionObservation> seen;
    {
        std::lock_guard lock(mutex_);
        recording_.store(false);
        seen.swap(observations_);
    }
    RecordingHUD::shared().stop();
    if (activationObserver_) {
        platform::Workspace::shared().notificationCenter().removeObserver(*activationObserver_);
        activationObserver_.reset();
    }
    if (onStateChange) onStateChange(false);
    const std::optional<RecognisedAction> result = ActionRecognition::recognise(seen);
    DebugLog::write([&] {
        std::string line = "[RECORD] stopped — " + std::to_string(seen.size()) + " observations → ";
        if (!result) return line + "nothing";
        return line + result->kind.value_or("draft") + ": " + result->label;
    });
    return result;
}

}  // namespace kestramond
