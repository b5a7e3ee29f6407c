#include "Kestramond/actions/OpenApps.h"

#include <algorithm>
#include <cstdio>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/WindowCensus.h"
#include "KestramondCore/model/OpenAppsLayer.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// Touched on the main thread only.
struct OpenAppsState {
    std::vector<std::string> activated;
    std::map<std::string, std::optional<int>> counts;
    bool observing = false;
    bool reading = false;
    double readAt = 0;
};

OpenAppsState& openAppsState() {
    static auto& state = *new OpenAppsState;
    return state;
}

const bool openAppsResetRegistered = [] {
    platform::ResetHooks::add("OpenApps", [] { openAppsState() = {}; });
    return true;
}();

bool openAppsRunsRegular(const platform::RunningApplication& app) {
    return app.activationPolicy == platform::ActivationPolicy::regular &&
           !platform::Workspace::shared().isTerminated(app.processIdentifier);
}

// The apps of the list shown by these counts: every app but those known to have no window.
std::set<std::string> openAppsShown(const std::vector<std::string>& apps,
                                    const std::map<std::string, std::optional<int>>& counts) {
    std::set<std::string> shown;
    for (const auto& id : apps) {
        auto it = counts.find(id);
        if (OpenAppsLayer::showsApp(it == counts.end() ? std::nullopt : it->second))
            shown.insert(id);
    }
    return shown;
}

SliceConfig openAppsPill(const std::string& bundleId) {
    SliceConfig pill = SliceConfig::launch(bundleId, false);
    pill.id = OpenAppsLayer::pillID(bundleId);
    pill.isFabricated = true;
    return pill;
}

void openAppsActivated(const platform::Notification& note) {
    auto it = note.userInfo.find(platform::kWorkspaceApplicationKey);
    if (it == note.userInfo.end()) return;
    const auto* pid = std::get_if<std::int64_t>(&it->second);
    if (!pid) return;
    auto app = platform::Workspace::shared().application(static_cast<pid_t>(*pid));
    if (!app || !app->bundleIdentifier) return;
    auto& activated = openAppsState().activated;
    std::erase(activated, *app->bundleIdentifier);
    activated.insert(activated.begin(), *app->bundleIdentifier);
    if (activated.size() > OpenApps::kActivatedCap) activated.resize(OpenApps::kActivatedCap);
    OpenApps::refresh();
}

}  // namespace

void OpenApps::start() {
    auto& state = openAppsState();
    if (state.observing) return;
    state.observing = true;
    auto& workspace = platform::Workspace::shared();
    if (auto front = workspace.frontmostApplication(); front && front->bundleIdentifier)
        state.activated = {*front->bundleIdentifier};
    auto& center = workspace.notificationCenter();
    using Delivery = platform::NotificationCenter::Delivery;
    center.addObserver(platform::kWorkspaceDidActivateApplicationNotification, openAppsActivated,
                       Delivery::mainQueue);
    for (const char* name : {platform::kWorkspaceDidLaunchApplicationNotification,
                             platform::kWorkspaceDidTerminateApplicationNotification})
        center.addObserver(
            name, [](const platform::Notification&) { refresh(); }, Delivery::mainQueue);
    refresh();
}

void OpenApps::refresh() {
    auto& state = openAppsState();
    const double now = platform::Clock::shared().uptime();
    if (state.reading || (state.readAt > 0 && now - state.readAt <= kCountInterval)) return;
    state.reading = true;
    state.readAt = now;
    platform::GlobalQueue::async(platform::QualityOfService::userInitiated, [] {
        const std::vector<std::string> apps = running();
        WindowCensus::countsLater(
            apps, [apps](const std::map<std::string, std::optional<int>>& counts, double ms) {
                auto& state = openAppsState();
                state.reading = false;
                const auto before = openAppsShown(apps, state.counts);
                state.counts = counts;
                const auto after = openAppsShown(apps, state.counts);
                const bool changed = before != after;
                DebugLog::write([&] {
                    char took[32];
                    std::snprintf(took, sizeof took, "%.1f", ms);
                    return "[OPENAPPS] " + std::to_string(after.size()) + " of " +
                           std::to_string(apps.size()) +
                           " running app(s) have a window — read off main in " + took + " ms" +
                           (changed ? " (changed)" : "");
                });
                if (!changed) return;
                if (onShownChange) onShownChange();
            });
    });
}

std::vector<std::string> OpenApps::running() {
    const std::string own = platform::Bundle::main().identifier();
    std::vector<std::string> apps;
    for (const auto& app : platform::Workspace::shared().runningApplications()) {
        if (!openAppsRunsRegular(app) || !app.bundleIdentifier) continue;
        if (!own.empty() && *app.bundleIdentifier == own) continue;
        apps.push_back(*app.bundleIdentifier);
    }
    return apps;
}

std::set<std::string> OpenApps::dockApps() {
    std::set<std::string> apps;
    for (const auto& app : platform::Workspace::shared().runningApplications())
        if (openAppsRunsRegular(app) && app.bundleIdentifier) apps.insert(*app.bundleIdentifier);
    return apps;
}

std::vector<SliceConfig> OpenApps::slices() {
    const auto& state = openAppsState();
    const std::vector<std::string> apps = running();
    const auto shownSet = openAppsShown(apps, state.counts);
    std::vector<std::string> shown;
    for (const auto& id : apps)
        if (shownSet.count(id)) shown.push_back(id);
    refresh();
    const auto seating =
        OpenAppsLayer::seat(OpenAppsLayer::recencyOrder(shown, openAppsState().activated), kSeats);
    std::vector<SliceConfig> pills;
    for (const auto& id : seating.pills) pills.push_back(openAppsPill(id));
    if (!seating.more.empty()) {
        SliceConfig more;
        more.id = OpenAppsLayer::moreFolderID();
        more.label = "More";
        more.icon = "ellipsis";
        more.actionType = "submenu";
        std::vector<SliceConfig> children;
        for (const auto& id : seating.more) children.push_back(openAppsPill(id));
        more.children = std::move(children);
        more.isFabricated = true;
        pills.push_back(std::move(more));
    }
    return pills;
}

std::vector<std::string> OpenApps::activated() {
    return openAppsState().activated;
}
std::map<std::string, std::optional<int>> OpenApps::counts() {
    return openAppsState().counts;
}
bool OpenApps::reading() {
    return openAppsState().reading;
}

}  // namespace kestramond
