/*
 * Keeps a copy of the compositor's window list, grouped into applications, and turns requests on
 * an application into commands for its windows. A change in the list queues one refresh on the
 * main queue; `refresh` has `read` build a new copy, swaps it in under `mutex_`, wakes the waiters
 * in `perform`, and then reports applications and launches. Queries look at that copy, so they can
 * run on other threads. Commands travel the other way, through `send` to the toplevels, and their
 * effect shows only with a later refresh.
 */
#include "Platform/wayland/WaylandWorkspace.h"

#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

#include "Platform/foundation/Bundle.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/wayland/WaylandConnection.h"
#include "Platform/wayland/WaylandSeat.h"
#include "Platform/wayland/WaylandShared.h"
#include "wayland/xdg-activation-v1-client.h"

namespace platform::wayland {

namespace fs = std::filesystem;

namespace {

// How long a launch waits for the compositor's activation token.
constexpr double kWorkspaceTokenSeconds = 0.5;

// The user the compositor runs as (its socket's owner): the one whose programs show windows.
uid_t workspaceCompositorUser(const Connection& connection) {
    // A relative display name is looked up in the runtime folder: "wayland-1" with
    // "/run/user/1000" gives "/run/user/1000/wayland-1". An absolute name stays as it is. When the
    // socket cannot be examined, this process's own user is taken.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    fs::path socket = connection.name();
    if (socket.is_relative() && runtime) socket = fs::path(runtime) / socket;
    struct stat info {};
    if (::stat(socket.c_str(), &info) == 0) return info.st_uid;
    return ::getuid();
}

// A synthetic number belongs to no process, so /proc is not asked about it. A link that cannot be
// read, for a process that has ended or one of another user, also gives an empty string, and
// `read` then sets no executable path.
std::string workspaceExecutable(pid_t pid) {
    if (WindowProcesses::isSynthetic(pid)) return {};
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? std::string() : exe.string();
}

// Runs while `beginStartup` dispatches its private queue; `data` points at that function's local
// variable. A null token is stored as an empty string, so a set optional means "answered" and an
// empty string in it means "answered without a token".
void workspaceTokenDone(void* data, xdg_activation_token_v1*, const char* token) {
    if (data) *static_cast<std::optional<std::string>*>(data) = std::string(token ? token : "");
}
const xdg_activation_token_v1_listener kWorkspaceToken = {workspaceTokenDone};

}  // namespace

WaylandWorkspace::WaylandWorkspace(Connection& connection, Shared& shared, Toplevels& toplevels,
                                   Seat& seat, Process& process)
    : DesktopWorkspace(process),
      connection_(connection),
      shared_(shared),
      toplevels_(toplevels),
      seat_(seat),
      processes_([user = workspaceCompositorUser(connection)] { return readProcesses(user); },
                 [this](const std::string& appId) {
                     // Gives the bare program name of an app id's entry: a command starting with
                     // "/usr/bin/foo" yields "foo". The command is expanded without files; a
                     // missing entry or one that does not expand yields an empty string.
                     auto entry = entryFor(appId, appId);
                     if (!entry) return std::string();
                     std::string error;
                     auto argv = freedesktop::expandExec(*entry, {}, error);
                     return argv && !argv->empty() ? fs::path(argv->front()).filename().string()
                                                   : std::string();
                 }) {
    // The queued refresh can run after this object is gone. The weak pointer does not keep it
    // alive; it fails to lock once the object's members are destroyed, and `this` is then left
    // untouched.
    std::weak_ptr<bool> alive = alive_;
    toplevels_.onChange = [this, alive] {
        // `refresh` clears the flag when it starts, so ten changes before it runs cost one copy,
        // and a change after it queues the next.
        if (refreshQueued_) return;
        refreshQueued_ = true;
        // A batch of changes comes in one read: the copy is taken once, after it.
        MainQueue::async([this, alive] {
            if (alive.lock()) refresh();
        });
    };
}

WaylandWorkspace::~WaylandWorkspace() {
    *alive_ = false;
    // The toplevels are only referenced here and not destroyed with this object, so the callback
    // that captures `this` has to be taken back.
    toplevels_.onChange = nullptr;
}

std::optional<RunningApplication> WaylandWorkspace::appNamed(const std::string& appId,
                                                             pid_t pid) const {
    // The own app id is tested first, then the desktop entries, then the bare app id serves as
    // both identifier and name. Only an entry sets `bundlePath`, which `read` relies on as its
    // grouping key. No entry and an empty app id give none.
    RunningApplication app;
    app.processIdentifier = pid;
    if (appId == kOwnAppId) {
        app.bundleIdentifier = Bundle::main().identifier();
        app.localizedName = "Kestramond";
    } else if (auto entry = entryFor(appId, appId)) {
        app.bundleIdentifier = entry->id;
        app.localizedName = entry->name;
        app.bundlePath = entry->path.string();
    } else if (!appId.empty()) {
        app.bundleIdentifier = appId;
        app.localizedName = appId;
    } else {
        return std::nullopt;
    }
    return app;
}

// The order of the steps matters: processes are assigned first, then the windows are built and
// sorted, and only then grouped, so each app's window list comes out front first without a sort of
// its own.
WaylandWorkspace::State WaylandWorkspace::read() {
    State state;
    const auto listed = toplevels_.list();
    // Own windows are kept out of the guessing, since their process is known to be this one.
    std::vector<WindowProcesses::Window> windows;
    for (const auto& t : listed)
        if (t.appId != kOwnAppId) windows.push_back({t.number, t.appId});
    const auto pids = processes_.assign(windows);
    std::set<int> activeNow;
    for (const auto& t : listed) {
        // The order of activation is the order front to back.
        if (t.activated) {
            // Only the step from inactive to active takes a new number; a window that stays active
            // keeps the one it has. Activating 3, then 5, then 3 again leaves window 3 with order
            // 3 and window 5 with order 2, so 3 stands in front.
            activeNow.insert(t.number);
            if (!activeBefore_.count(t.number)) activatedAt_[t.number] = ++activations_;
        }
        Window w;
        w.number = t.number;
        w.appId = t.appId;
        w.title = t.title;
        w.activated = t.activated;
        w.minimized = t.minimized;
        w.maximized = t.maximized;
        w.fullscreen = t.fullscreen;
        w.own = t.appId == kOwnAppId;
        // Zero means that no process was assigned. Such a window stays in the window list but
        // joins no app, and `foreignWindows` leaves it out.
        w.pid = w.own ? ::getpid() : pids.count(t.number) ? pids.at(t.number) : 0;
        // The output it shows on; the first one's where it shows on none.
        const Output* output = nullptr;
        // The search stops at the first output the connection knows; ones it cannot resolve give
        // null and are passed over.
        for (wl_output* o : t.outputs)
            if ((output = connection_.outputOf(o))) break;
        if (!output && !connection_.outputs().empty()) output = connection_.outputs().front().get();
        if (output) w.frame = output->logical;
        state.windows.push_back(std::move(w));
    }
    activeBefore_ = std::move(activeNow);
    // Forgets windows that are no longer listed, so the map does not grow with each window ever
    // activated. `erase` returns the next position, which keeps the loop valid.
    for (auto it = activatedAt_.begin(); it != activatedAt_.end();)
        it = std::any_of(listed.begin(), listed.end(),
                         [&](const Toplevels::Toplevel& t) { return t.number == it->first; })
                 ? std::next(it)
                 : activatedAt_.erase(it);
    // Activated windows come first, then the most recently activated, then the higher number. The
    // counter starts at 1, so the 0 of a window never activated sorts behind the rest. With 5
    // active, 4 at order 2, and 6 and 7 never activated, the result is 5, 4, 7, 6.
    std::stable_sort(state.windows.begin(), state.windows.end(),
                     [&](const Window& a, const Window& b) {
                         const auto at = [&](const Window& w) {
                             auto found = activatedAt_.find(w.number);
                             return found == activatedAt_.end() ? 0 : found->second;
                         };
                         if (a.activated != b.activated) return a.activated;
                         if (at(a) != at(b)) return at(a) > at(b);
                         return a.number > b.number;
                     });
    // One app per program: windows go together by their entry, else their app id.
    std::map<std::string, std::size_t> byKey;
    std::optional<std::size_t> frontApp;
    for (const auto& w : state.windows) {
        if (w.pid == 0) continue;
        auto named = appNamed(w.appId, w.pid);
        if (!named) continue;
        // Two app ids that lead to the same entry share its path and so become one app; without an
        // entry the app id itself is the key. The newline sets the program's own windows apart
        // from those keys.
        const std::string key = w.own ? std::string("\n") : named->bundlePath.value_or(w.appId);
        auto found = byKey.find(key);
        if (found == byKey.end()) {
            found = byKey.emplace(key, state.apps.size()).first;
            // The windows are already sorted, so a new app takes its identifier and name from its
            // front window, and the apps stand in the order of their front windows.
            state.apps.push_back({*named, {}, {}});
        }
        // The reference is taken after the `push_back` above, which may move the elements of the
        // vector.
        App& app = state.apps[found->second];
        app.windows.push_back(w.number);
        if (std::find(app.pids.begin(), app.pids.end(), w.pid) == app.pids.end())
            app.pids.push_back(w.pid);
        // The index is kept instead of the process id, because the app's id is settled only in the
        // loop below.
        if (w.activated) frontApp = found->second;
    }
    for (auto& app : state.apps) {
        // The smallest id speaks for the app, so its identity does not change with the window
        // order: 812 and 640 give 640 whichever is in front. The list is not empty, since an app
        // is created together with its first window.
        app.app.processIdentifier = *std::min_element(app.pids.begin(), app.pids.end());
        if (const std::string exe = workspaceExecutable(app.app.processIdentifier); !exe.empty())
            app.app.executablePath = exe;
        // One window that is not minimised is enough to make the app count as visible.
        bool hidden = true;
        for (int number : app.windows)
            for (const auto& w : state.windows)
                if (w.number == number) hidden = hidden && w.minimized;
        app.app.isHidden = hidden;
    }
    // Windows point at their app's process.
    for (auto& w : state.windows)
        for (const auto& app : state.apps)
            if (std::find(app.windows.begin(), app.windows.end(), w.number) != app.windows.end())
                w.pid = app.app.processIdentifier;
    if (frontApp) state.front = state.apps[*frontApp].app.processIdentifier;
    return state;
}

// The flag is cleared before the list is read, so a change reported from here on queues another
// refresh. The order after that is publish, wake, report: whoever is told about a change already
// finds it in `state()`.
void WaylandWorkspace::refresh() {
    refreshQueued_ = false;
    State fresh = read();
    {
        // Held only for the swap. `read` needs no lock, as it touches main-thread members, and the
        // reports below run unlocked because code they reach may call `state()`, which takes this
        // same non-recursive mutex.
        std::lock_guard lock(mutex_);
        fresh.generation = state_.generation + 1;
        state_ = fresh;
    }
    changed_.notify_all();
    std::map<pid_t, RunningApplication> now;
    for (const auto& app : fresh.apps) now.emplace(app.app.processIdentifier, app.app);
    // The first copy finds what ran before: nothing to tell.
    followApps(std::move(now), fresh.front, !std::exchange(first_, false));
    settleLaunches(launchWindowsOf(fresh));
}

WaylandWorkspace::State WaylandWorkspace::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

// Compares with all of the app's processes, so the id of a second process finds the app as well as
// the one it goes by.
std::optional<WaylandWorkspace::App> WaylandWorkspace::appOwning(pid_t pid) const {
    std::lock_guard lock(mutex_);
    for (const auto& app : state_.apps)
        if (std::find(app.pids.begin(), app.pids.end(), pid) != app.pids.end()) return app;
    return std::nullopt;
}

// Off the main thread this returns before the command has been sent, so a caller that needs the
// result has to wait for the copy to change, as `perform` does.
void WaylandWorkspace::send(int number, Toplevels::Command command) {
    if (RunLoop::isMainThread()) {
        toplevels_.send(number, command);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    MainQueue::async([this, alive, number, command] {
        if (alive.lock()) toplevels_.send(number, command);
    });
}

bool WaylandWorkspace::perform(int number, Toplevels::Command command, SteadyTime deadline,
                               const std::function<bool(const State&)>& done, bool* gone) {
    if (gone) *gone = false;
    auto shown = [&](const State& s) {
        return std::any_of(s.windows.begin(), s.windows.end(),
                           [&](const Window& w) { return w.number == number; });
    };
    {
        // The present copy is judged first: an unknown window fails and a state already reached
        // succeeds, both without a command. The lock ends with this block, since `refresh` needs
        // it to publish the effect of the command.
        std::lock_guard lock(mutex_);
        if (!shown(state_)) {
            if (gone) *gone = true;
            return false;
        }
        if (done && done(state_)) return true;
    }
    send(number, command);
    // The main thread cannot wait for what it dispatches itself: the request is on its way.
    if (RunLoop::isMainThread() || !done) return true;
    std::unique_lock lock(mutex_);
    // The wait gives up the mutex while it sleeps, so the main thread can publish. The condition
    // is tested before the first sleep, so a refresh that came between the command and this line
    // is not missed. A window that vanishes ends the wait early.
    const bool settled = changed_.wait_until(lock, deadline, [&] {
        return done(state_) || !shown(state_);
    });
    // A vanished window is reported as false with `gone` set, even if `done` holds as well, so a
    // caller that closes a window has to look at `gone`.
    if (!shown(state_)) {
        if (gone) *gone = true;
        return false;
    }
    return settled;
}

std::vector<RunningApplication> WaylandWorkspace::runningApplications() const {
    std::vector<RunningApplication> apps;
    for (const auto& app : state().apps) apps.push_back(app.app);
    return apps;
}

std::optional<RunningApplication> WaylandWorkspace::frontmostApplication() const {
    const State s = state();
    if (!s.front) return std::nullopt;
    for (const auto& app : s.apps)
        if (app.app.processIdentifier == *s.front) return app.app;
    return std::nullopt;
}

std::optional<RunningApplication> WaylandWorkspace::application(pid_t pid) const {
    if (auto app = appOwning(pid)) return app->app;
    return std::nullopt;
}

// True means that the command was passed on, not that the window is in front yet.
bool WaylandWorkspace::activate(const RunningApplication& app) {
    auto found = appOwning(app.processIdentifier);
    if (!found || found->windows.empty()) return false;
    const State s = state();
    // The front window that shows, else the front one.
    const auto shows = [&](int number) {
        return std::any_of(s.windows.begin(), s.windows.end(),
                           [&](const Window& w) { return w.number == number && !w.minimized; });
    };
    // The app's list is front first, so the first hit is the front-most window that is not
    // minimised. With all of them minimised the front one is activated.
    const auto chosen = std::find_if(found->windows.begin(), found->windows.end(), shows);
    send(chosen != found->windows.end() ? *chosen : found->windows.front(),
         Toplevels::Command::activate);
    return true;
}

void WaylandWorkspace::unhide(const RunningApplication& app) {
    auto found = appOwning(app.processIdentifier);
    if (!found) return;
    const State s = state();
    // Back-most first, so the front one ends up in front.
    for (auto it = found->windows.rbegin(); it != found->windows.rend(); ++it)
        for (const auto& w : s.windows)
            if (w.number == *it && w.minimized) send(w.number, Toplevels::Command::unminimize);
}

bool WaylandWorkspace::hide(const RunningApplication& app) {
    auto found = appOwning(app.processIdentifier);
    if (!found) return false;
    for (int number : found->windows) send(number, Toplevels::Command::minimize);
    return true;
}

bool WaylandWorkspace::terminate(const RunningApplication& app) {
    auto found = appOwning(app.processIdentifier);
    if (!found) return false;
    // Each window is only asked to close; the program may keep it open, for instance to ask about
    // unsaved work. True says that the app was found.
    for (int number : found->windows) send(number, Toplevels::Command::close);
    return true;
}

std::vector<WindowInfo> WaylandWorkspace::foreignWindows() const {
    const State s = state();
    const Layout layout = shared_.layout();
    std::vector<WindowInfo> list;
    for (const auto& w : s.windows) {
        if (w.own || w.pid == 0) continue;
        WindowInfo info;
        info.number = w.number;
        info.ownerPid = w.pid;
        // Comparing with the one id is enough, because `read` has set each grouped window's `pid`
        // to its app's.
        for (const auto& app : s.apps)
            if (app.app.processIdentifier == w.pid)
                info.ownerName = app.app.localizedName.value_or(w.appId);
        info.layer = 0;
        // Only the origin is converted from the compositor's layout to display coordinates; the
        // size is taken over unchanged.
        info.bounds = Rect(layout.toDisplay(w.frame.origin), w.frame.size);
        info.name = w.title;
        info.onScreen = !w.minimized;
        list.push_back(std::move(info));
    }
    return list;
}

// Names the display this connection uses, so that a launched program reaches the same compositor.
std::vector<std::string> WaylandWorkspace::launchEnvironment() const {
    std::vector<std::string> environment{"WAYLAND_DISPLAY=" + connection_.name()};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        environment.push_back(std::string("XDG_RUNTIME_DIR=") + runtime);
    return environment;
}

std::vector<std::string> WaylandWorkspace::beginStartup(const freedesktop::DesktopEntry& entry,
                                                        const std::vector<std::string>&,
                                                        std::string& startupId) {
    // An empty result leaves `startupId` as it was and adds nothing to the launch's environment.
    if (!connection_.activation || !RunLoop::isMainThread()) return {};
    // The token's answer comes on a queue of its own: nothing else is dispatched meanwhile.
    std::optional<std::string> token;
    wl_event_queue* queue = wl_display_create_queue(connection_.display());
    // Objects made through the wrapper start out on its queue. Moving the token object to the
    // queue after its creation would leave a gap in which its event could land on the default
    // queue.
    auto* wrapped = static_cast<xdg_activation_v1*>(wl_proxy_create_wrapper(connection_.activation));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    // The listener writes into a local variable, so the token object must be destroyed before this
    // function returns, whether or not the answer came.
    xdg_activation_token_v1_add_listener(request, &kWorkspaceToken, &token);
    xdg_activation_token_v1_set_app_id(request, entry.id.c_str());
    // The serial ties the request to the user's last input, which a compositor may demand before
    // it lets the new window take focus. Zero means there is none to give.
    if (connection_.seat && seat_.lastSerial() != 0)
        xdg_activation_token_v1_set_serial(request, seat_.lastSerial(), connection_.seat);
    xdg_activation_token_v1_commit(request);
    connection_.dispatchQueueUntil(queue, [&] { return token.has_value(); },
                                   kWorkspaceTokenSeconds);
    // The token object goes first because it is still attached to the queue destroyed after it.
    xdg_activation_token_v1_destroy(request);
    wl_event_queue_destroy(queue);
    if (!token || token->empty()) return {};
    startupId = *token;
    return {"XDG_ACTIVATION_TOKEN=" + *token, "DESKTOP_STARTUP_ID=" + *token};
}

std::vector<WaylandWorkspace::LaunchWindow> WaylandWorkspace::launchWindowsOf(
    const State& s) const {
    std::vector<LaunchWindow> windows;
    // Windows that belong to no app produce no element, so a launch is matched only against
    // windows with a known process.
    for (const auto& w : s.windows)
        for (const auto& app : s.apps)
            if (std::find(app.windows.begin(), app.windows.end(), w.number) != app.windows.end())
                windows.push_back({static_cast<std::uint64_t>(w.number), w.appId, w.appId, {},
                                   app.app});
    return windows;
}

std::vector<WaylandWorkspace::LaunchWindow> WaylandWorkspace::launchWindows() const {
    return launchWindowsOf(state());
}

}  // namespace platform::wayland
