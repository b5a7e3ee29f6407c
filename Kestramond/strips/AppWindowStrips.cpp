/*
 * Turns an app's windows into a folder of pills and keeps the open strips current. A census read
 * goes to apply, which stores it, has build make the folder and hands that to the strip
 * controller. The shared State links these steps: orders carries window places from one build to
 * the next, and targets maps pill ids to what they open. refresh drops apps outside the open set,
 * so opened has to register an app first; closed undoes this and stops the watching with the last
 * strip. restore works apart from that loop, polling until the icons are in or time is up.
 */
#include "Kestramond/strips/AppWindowStrips.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/PillHome.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/strips/AppWindowsStrip.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/windows/WindowCensus.h"
#include "Kestramond/windows/WindowPreview.h"
#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"

namespace kestramond {

namespace {

// Waits summed from 0.05 s polls land a hair short of a whole number of milliseconds.
constexpr double kAppWindowStripsClockSlack = 1e-6;

// The windows a census answer gives a strip: none for a closed app, nothing to say for an app
// whose window list could not be read.
std::optional<std::vector<CensusWindow>> appWindowStripsWindows(const WindowCensus::Answer& a) {
    // An empty list and no list lead to different strips: the empty one is applied and leaves only
    // the launch pill, while nullopt keeps the app out of the refresh and its strip as it stands.
    if (a.kind == WindowCensus::Answer::Kind::closed) return std::vector<CensusWindow>{};
    return a.windows;
}

// A site stored under the window's key wins over one stored under its window id. With neither, the
// pill gets no favicon and a restore does not wait for it.
std::optional<std::string> appWindowStripsSite(const CensusWindow& window) {
    const WindowPicker::State& picker = WindowPicker::state();
    if (auto at = picker.siteMemory.find(WindowPicker::windowKey(window));
        at != picker.siteMemory.end())
        return at->second;
    if (auto at = picker.lastSiteOfWindow.find(window.windowID);
        at != picker.lastSiteOfWindow.end())
        return at->second;
    return std::nullopt;
}

// The static empty vector gives the reference something to point at when there are no children.
// Otherwise it points into the folder, which must outlive its use.
const std::vector<SliceConfig>& appWindowStripsPills(const SliceConfig& folder) {
    static const std::vector<SliceConfig> none;
    return folder.children ? *folder.children : none;
}

// A copy, so a strip that opens or closes later does not disturb a list already handed out.
std::vector<std::string> appWindowStripsOpen() {
    const auto& open = AppWindowStrips::state().open;
    return {open.begin(), open.end()};
}

}  // namespace

// One restore under way: what the census found and whether the sites have been read.
struct AppWindowStrips::Restoring {
    std::string bundleId;
    std::function<void(const SliceConfig&)> show;
    // Uptime in seconds when the restore began, so the time the census takes counts toward the
    // wait cap.
    double start = 0;
    // Stays empty when the app is not running or its windows could not be read, which gives the
    // launch pill.
    std::vector<CensusWindow> windows;
    bool sitesRead = false;
    bool done = false;
};

AppWindowStrips::State& AppWindowStrips::state() {
    // The lambda runs once, so one reset hook is added. A reset assigns into the same object,
    // which keeps references to the state valid.
    static State& made = *[] {
        auto* s = new State;  // kept for the life of the process
        platform::ResetHooks::add("AppWindowStrips", [s] { *s = State{}; });
        return s;
    }();
    return made;
}

// Rebuilds the whole folder and, on the way, replaces the app's stored order and targets. A
// missing list and an empty one both end in the launch pill alone and clear the stored order.
SliceConfig AppWindowStrips::build(const std::string& bundleId,
                                   const std::optional<std::vector<CensusWindow>>& windows) {
    State& s = state();
    // 1.
    SliceConfig folder;
    if (auto face = s.faces.find(bundleId); face != s.faces.end())
        folder = face->second;
    else
        folder = SliceConfig::launch(bundleId, false);
    // 2.
    std::vector<WindowFacts> facts;
    if (windows)
        for (const CensusWindow& w : *windows) facts.push_back(w.facts);
    std::map<std::uint32_t, CensusWindow> byID;
    std::vector<std::uint32_t> offered;
    // The indices count into facts, which was filled one for one from windows, so they fit both.
    // With no windows, facts is empty and must yield no index, because windows is dereferenced
    // here.
    for (int i : WindowPick::order(facts)) {
        const CensusWindow& w = (*windows)[static_cast<std::size_t>(i)];
        // A window id listed twice is offered once, with its first entry kept.
        if (byID.emplace(w.windowID, w).second) offered.push_back(w.windowID);
    }
    // 3.
    const std::vector<std::uint32_t> order = AppWindowsStrip::order(s.orders[bundleId], offered);
    s.orders[bundleId] = order;
    // 4.
    forgetTargets(bundleId);
    // 5, 6.
    const std::size_t shown =
        order.size() <= AppWindowsStrip::cap ? order.size() : AppWindowsStrip::cap - 1;
    // The id depends on the app and window and not on the position, so a pill keeps its id and
    // stays resolvable by target when its neighbours change.
    const auto make = [&folder, &bundleId](std::uint32_t windowID, const std::string& label) {
        SliceConfig pill = WindowPicker::windowPill(folder, bundleId, label, false);
        pill.id = AppWindowsStrip::petalID(bundleId, windowID);
        pill.faceSize = AppWindowsStrip::pillSize;
        pill.hideLabel = true;
        return pill;
    };
    std::vector<SliceConfig> children;
    for (std::size_t i = 0; i < shown; ++i) {
        // The lookup cannot miss: order returns ids from offered only, and each of those was put
        // in byID.
        const CensusWindow& w = byID.at(order[i]);
        SliceConfig pill =
            make(w.windowID, WindowPick::petalLabel(w.facts.title, static_cast<int>(i)));
        // attemptRestore later looks up the icon by this script, so the site and the favicon flag
        // are set together.
        if (std::optional<std::string> site = appWindowStripsSite(w)) {
            pill.script = *site;
            pill.useFavicon = true;
        }
        // Stored before the pill is moved away, because its id is read here.
        s.targets.insert_or_assign(pill.id, WindowPicker::Target::forWindow(w, bundleId));
        children.push_back(std::move(pill));
    }
    // 7.
    if (order.size() > AppWindowsStrip::cap)
        if (auto next = byID.find(order[AppWindowsStrip::cap - 1]); next != byID.end()) {
            // Stands for the windows from the twelfth place on, two of them when there are
            // thirteen. The first one left out supplies the process id for the target.
            SliceConfig more = make(0, "More…");
            more.hideLabel = false;
            s.targets.insert_or_assign(more.id,
                                       WindowPicker::Target::expose(bundleId, next->second.pid));
            children.push_back(std::move(more));
        }
    // 8.
    if (children.empty()) {
        // No target is stored for the launch pill, so target answers nullopt for its id.
        SliceConfig launch = SliceConfig::launch(bundleId, false);
        launch.id = AppWindowsStrip::launchID(bundleId);
        launch.faceSize = AppWindowsStrip::pillSize;
        children.push_back(std::move(launch));
    }
    // 9.
    folder.id = AppWindowsStrip::stripID(bundleId);
    folder.children = std::move(children);
    return folder;
}

SliceConfig AppWindowStrips::folder(const SliceConfig& tornFrom, const std::string& bundleId) {
    // Tearing the app's pill again replaces the remembered face, so the latest tear decides the
    // look.
    state().faces.insert_or_assign(bundleId, tornFrom);
    return build(bundleId, WindowPicker::windowsForTear(bundleId));
}

SliceConfig AppWindowStrips::restoredFolder(const std::string& bundleId) {
    State& s = state();
    // A face already known is kept. Otherwise the first launch pill for this app in the
    // configuration is taken, and if there is none build falls back to a plain one.
    if (!s.faces.contains(bundleId))
        for (const PillWithHome& found : pillsWithHomes(ConfigManager::shared().config()))
            if (ActionType::from(found.slice.actionType) == ActionType::launch &&
                found.slice.bundleId == bundleId) {
                s.faces.emplace(bundleId, found.slice);
                break;
            }
    return build(bundleId, std::nullopt);
}

void AppWindowStrips::restore(const std::string& bundleId,
                              std::function<void(const SliceConfig&)> show) {
    // 1.
    (void)restoredFolder(bundleId);
    // Shared by the census callbacks and each scheduled poll, so it lives until the last of them
    // is gone.
    auto r = std::make_shared<Restoring>();
    r->bundleId = bundleId;
    r->show = std::move(show);
    r->start = platform::Clock::shared().uptime();
    // 2, 3.
    WindowCensus::take(
        {bundleId},
        [r](const std::string&, const WindowCensus::Answer& answer) {
            if (answer.kind == WindowCensus::Answer::Kind::running && answer.windows)
                r->windows = *answer.windows;
        },
        [r] {
            // The first attempt does not wait for the sites. The time cap therefore holds even if
            // their callback is late or never comes.
            WindowPicker::learnSites(r->windows, r->bundleId, [r](bool) { r->sitesRead = true; });
            attemptRestore(r);
        });
}

void AppWindowStrips::attemptRestore(const std::shared_ptr<Restoring>& r) {
    // 4.
    if (r->done) return;
    // Built again on each attempt, because sites learnt since the last one add favicons to the
    // pills.
    const SliceConfig folder = build(r->bundleId, r->windows);
    int loading = 0;
    // Counts pills whose icon is not in the cache yet; one marked for a favicon but lacking a
    // script counts as loading too.
    for (const SliceConfig& child : appWindowStripsPills(folder))
        if (child.useFavicon && (!child.script || !FaviconCache::shared().icon(*child.script)))
            ++loading;
    // 5.
    const double waited =
        platform::Clock::shared().uptime() - r->start + kAppWindowStripsClockSlack;
    if (waited >= AppWindowsStrip::restoreWaitCap || (loading == 0 && r->sitesRead)) {
        r->done = true;
        state().lastRead[r->bundleId] = r->windows;
        DebugLog::write(logText(
            "[WINSTRIP] %s restored whole after %d ms (%d pill(s), %d icon(s) still loading)",
            r->bundleId.c_str(), static_cast<int>(waited * 1000),
            static_cast<int>(appWindowStripsPills(folder).size()), loading));
        r->show(folder);
        return;
    }
    // 6.
    platform::MainQueue::asyncAfter(kRestorePoll, [r] { attemptRestore(r); });
}

void AppWindowStrips::opened(const std::string& bundleId) {
    // Inserted before the refresh, which would otherwise filter this app out.
    state().open.insert(bundleId);
    watch();
    refresh({bundleId}, "opened");
}

// The face stays behind for a later strip, while the order is dropped, so the next strip starts in
// the order the windows are then offered.
void AppWindowStrips::closed(const std::string& bundleId) {
    State& s = state();
    s.open.erase(bundleId);
    forgetTargets(bundleId);
    s.orders.erase(bundleId);
    s.lastRead.erase(bundleId);
    if (s.open.empty()) unwatch();
}

void AppWindowStrips::hovered(const std::string& bundleId) {
    refresh({bundleId}, "pointer");
}

// Returns a copy, which stays usable when the next rebuild replaces the map's entries.
std::optional<WindowPicker::Target> AppWindowStrips::target(const platform::Uuid& pillID) {
    const State& s = state();
    auto at = s.targets.find(pillID);
    if (at == s.targets.end()) return std::nullopt;
    return at->second;
}

// Matches on the bundle id inside the target, so a target must carry the same id its strip was
// built with.
void AppWindowStrips::forgetTargets(const std::string& bundleId) {
    std::erase_if(state().targets,
                  [&bundleId](const auto& entry) { return entry.second.bundleId == bundleId; });
}

// Runs on each opening; the timer and the observers are checked separately and set up only if
// absent.
void AppWindowStrips::watch() {
    State& s = state();
    // 1.
    if (!s.timer) {
        s.timer = platform::Timer::scheduled(
            platform::RunLoop::main(), AppWindowsStrip::refreshEvery, true,
            [](platform::Timer&) { refresh(appWindowStripsOpen(), std::nullopt); });
        s.timer->setTolerance(kTimerTolerance);
    }
    // 2.
    if (!s.observers.empty()) return;
    auto& center = platform::Workspace::shared().notificationCenter();
    using Delivery = platform::NotificationCenter::Delivery;
    // 3.
    for (const char* name : {platform::kWorkspaceDidTerminateApplicationNotification,
                             platform::kWorkspaceDidLaunchApplicationNotification})
        s.observers.push_back(center.addObserver(
            name,
            [](const platform::Notification& note) {
                const std::optional<std::string> bundleId =
                    note.value<std::string>(platform::kWorkspaceApplicationBundleKey);
                // Launches and quits of apps without an open strip cost no census read.
                if (bundleId && state().open.contains(*bundleId))
                    refresh({*bundleId}, "launch/quit");
            },
            Delivery::mainQueue));
    // 4.
    s.observers.push_back(center.addObserver(
        platform::kWorkspaceDidActivateApplicationNotification,
        [](const platform::Notification&) {
            refresh(appWindowStripsOpen(), std::nullopt);
            // The open strips are listed when the delay ends, so one closed within those 0.4 s is
            // left out.
            platform::MainQueue::asyncAfter(kKeepVisibleOnActivate, [] {
                WindowPreview::keepVisible(appWindowStripsOpen(), "app forward", false);
            });
        },
        Delivery::mainQueue));
    // 5.
    s.observers.push_back(center.addObserver(
        platform::kWorkspaceActiveSpaceDidChangeNotification,
        [](const platform::Notification&) {
            // No census read is asked for here; changed windows come in with the next tick.
            platform::MainQueue::asyncAfter(kKeepVisibleOnSpace, [] {
                WindowPreview::keepVisible(appWindowStripsOpen(), "space", false);
            });
        },
        Delivery::mainQueue));
}

// Empties both the timer and the token list, since watch tests these to decide whether to start
// again.
void AppWindowStrips::unwatch() {
    State& s = state();
    if (s.timer) s.timer->invalidate();
    s.timer.reset();
    auto& center = platform::Workspace::shared().notificationCenter();
    for (platform::NotificationCenter::Token token : s.observers) center.removeObserver(token);
    s.observers.clear();
}

void AppWindowStrips::refresh(const std::vector<std::string>& bundleIds,
                              const std::optional<std::string>& why) {
    State& s = state();
    // 1.
    std::vector<std::string> kept;
    for (const std::string& id : bundleIds)
        if (s.open.contains(id)) kept.push_back(id);
    // A request made during a read is lost, even one from a strip just opened; a later tick makes
    // up for it.
    if (kept.empty() || s.reading) return;
    // 2.
    s.reading = true;
    auto read = std::make_shared<std::vector<std::pair<std::string, std::vector<CensusWindow>>>>();
    WindowCensus::take(
        kept,
        [read](const std::string& bundleId, const WindowCensus::Answer& answer) {
            if (std::optional<std::vector<CensusWindow>> windows = appWindowStripsWindows(answer))
                read->emplace_back(bundleId, std::move(*windows));
        },
        // 3.
        [read, why] {
            state().reading = false;
            for (const auto& entry : *read) {
                const std::string& bundleId = entry.first;
                // The strip may have closed during the read, and applying now would bring back the
                // order and targets that closed removed.
                if (!state().open.contains(bundleId)) continue;
                // Shows the windows at once with the sites known so far; a second apply follows
                // only if learnSites reports a change.
                apply(bundleId, entry.second, why);
                WindowPicker::learnSites(entry.second, bundleId, [bundleId](bool changed) {
                    const State& now = state();
                    if (!changed || !now.open.contains(bundleId)) return;
                    auto last = now.lastRead.find(bundleId);
                    if (last == now.lastRead.end()) return;
                    // Takes the latest read, which may be newer than the one that started the
                    // lookup. It is copied because apply assigns to this same map entry.
                    const std::vector<CensusWindow> windows = last->second;
                    apply(bundleId, windows, "sites");
                });
            }
        });
}

void AppWindowStrips::apply(const std::string& bundleId, const std::vector<CensusWindow>& windows,
                            const std::optional<std::string>& why) {
    state().lastRead[bundleId] = windows;
    const SliceConfig folder = build(bundleId, windows);
    // build has already renewed the targets and order by now. Stopping on false only keeps ticks
    // that replaced nothing out of the log.
    if (!FolderStripController::shared().replaceContent(folder, std::nullopt)) return;
    DebugLog::write(logText("[WINSTRIP] %s → %d pill(s) (%s)", bundleId.c_str(),
                            static_cast<int>(appWindowStripsPills(folder).size()),
                            why.value_or("tick").c_str()));
}

}  // namespace kestramond
