/*
 * Turns the X server's list of client windows into running applications, and carries requests
 * about an application back to its windows. `read` takes one snapshot, groups its windows by
 * program and finds the front app. `current` serves the last state while it is fresh and reads
 * again otherwise; the queries and the activate, hide and close requests start from the copy it
 * returns. `refresh` reads whatever the age, stores the result for `current` too, then passes it
 * to `followApps` and `settleLaunches`. The stored state and its time are touched under `mutex_`,
 * which is released while the server is read.
 */
#include "Platform/x11/X11Workspace.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "Platform/foundation/Bundle.h"
#include "Platform/freedesktop/IconTheme.h"
#include "Platform/x11/X11Ax.h"
#include "Platform/x11/X11Settings.h"
#include "Platform/x11/X11StartupNotice.h"
#include "Platform/x11/X11Shared.h"

namespace platform::x11 {

namespace fs = std::filesystem;

namespace {

// How long a read of the windows may take before it gives up.
constexpr double kWorkspaceReadSeconds = 1;

// Steady rather than wall time, so a change of the system clock can't make a stored state look
// fresh or stale.
double workspaceSteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Empty when the link can't be read, as for a process that has ended, one of another user, or pid
// 0 for a window that names none; the error code overload keeps that from throwing.
std::string workspaceExecutable(pid_t pid) {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? std::string() : exe.string();
}

// Docks and desktop windows make no app in `read`, though `foreignWindows` still lists them.
bool workspaceShownByApp(const ClientWindow& w) {
    return w.kind != ClientKind::dock && w.kind != ClientKind::desktop;
}

// A `_NET_WM_ICON` list (width, height, then rows of ARGB) as the largest picture it holds.
std::optional<drawing::Bitmap> workspaceLargestIcon(const std::vector<std::uint32_t>& data) {
    std::optional<drawing::Bitmap> best;
    std::size_t at = 0;
    // Each picture is two size words followed by w * h pixels, so `at` moves from header to
    // header; fewer than two words left ends the walk.
    while (at + 2 <= data.size()) {
        const std::uint32_t w = data[at], h = data[at + 1];
        at += 2;
        // A size that is zero, too large or runs past the data leaves no way to find the next
        // header, so the walk stops and keeps the best picture so far. The product is taken in 64
        // bits so that it can't wrap before the comparison.
        if (w == 0 || h == 0 || w > 1024 || h > 1024 ||
            static_cast<std::uint64_t>(w) * h > data.size() - at)
            break;
        // Width alone decides, and of two equally wide the first stays: 16, 48, 48 gives the first
        // 48.
        if (!best || static_cast<int>(w) > best->width) {
            drawing::Bitmap bitmap(static_cast<int>(w), static_cast<int>(h));
            for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
                const std::uint32_t argb = data[at + i];
                const std::uint32_t a = argb >> 24;
                // The property's colours are straight and the bitmap gets them multiplied by
                // alpha: 0x80FF0000 has a = 128, red becomes 255 * 128 / 255 = 128, and the pixel
                // is stored as 0x80800000.
                auto premultiplied = [a](std::uint32_t channel) { return channel * a / 255; };
                bitmap.pixels[i] = a << 24 | premultiplied(argb >> 16 & 0xFF) << 16 |
                                   premultiplied(argb >> 8 & 0xFF) << 8 |
                                   premultiplied(argb & 0xFF);
            }
            best = std::move(bitmap);
        }
        at += static_cast<std::size_t>(w) * h;
    }
    return best;
}

}  // namespace

X11Workspace::X11Workspace(std::shared_ptr<SharedState> shared, X11Ax& ax, Process& process)
    : DesktopWorkspace(process), shared_(std::move(shared)), ax_(ax) {}

X11Workspace::~X11Workspace() = default;

// The root properties whose change can alter what `read` finds: which windows there are, their
// order, the active one and the current desktop.
bool X11Workspace::watches(Connection& c, xcb_atom_t atom) {
    return atom == c.atom("_NET_CLIENT_LIST") || atom == c.atom("_NET_CLIENT_LIST_STACKING") ||
           atom == c.atom("_NET_ACTIVE_WINDOW") || atom == c.atom("_NET_CURRENT_DESKTOP");
}

// Identity comes from the best source there is: this program's own bundle, then a desktop entry
// matching the WM_CLASS, then the bare class, or the instance where the class is empty. With none
// of these, the identifier and name stay unset and the process alone identifies it.
RunningApplication X11Workspace::appOf(const ClientWindow& window) const {
    RunningApplication app;
    app.processIdentifier = window.pid;
    if (window.pid == ::getpid()) {
        app.bundleIdentifier = Bundle::main().identifier();
        app.localizedName = "Kestramond";
    } else if (auto entry = entryFor(window.windowClass, window.instance)) {
        app.bundleIdentifier = entry->id;
        app.localizedName = entry->name;
        app.bundlePath = entry->path.string();
    } else {
        const std::string& name = window.windowClass.empty() ? window.instance : window.windowClass;
        if (!name.empty()) {
            app.bundleIdentifier = name;
            app.localizedName = name;
        }
    }
    if (const std::string exe = workspaceExecutable(window.pid); !exe.empty())
        app.executablePath = exe;
    return app;
}

// None when the snapshot could not be had in time, which callers must keep apart from a state with
// no apps.
std::optional<X11Workspace::State> X11Workspace::read() const {
    State state;
    std::optional<ClientSnapshot> snapshot;
    shared_->withConnection(
        [&](Connection& c) { snapshot = readClients(c, waitDeadline(kWorkspaceReadSeconds)); });
    if (!snapshot) return std::nullopt;
    state.windows = snapshot->windows;
    state.desktop = snapshot->currentDesktop;
    // One app per program, though it may run several processes: windows go together by their
    // desktop entry, else by their whole WM_CLASS, else by their process. Apps stand in the
    // order their windows stack, the front one first.
    const pid_t own = ::getpid();
    // Looking up a desktop entry is done once for each distinct WM_CLASS in a read. The cached app
    // carries the pid of the first window seen with that class; the process is settled after the
    // loop.
    std::map<std::pair<std::string, std::string>, RunningApplication> byClass;
    std::vector<std::string> keys;
    std::optional<std::size_t> frontApp;
    for (auto it = snapshot->windows.rbegin(); it != snapshot->windows.rend(); ++it) {
        if (!workspaceShownByApp(*it)) continue;
        RunningApplication named;
        std::string key;
        if (it->pid == own) {
            named = appOf(*it);
            key = "\n" + std::to_string(own);
        } else {
            const auto classKey = std::make_pair(it->instance, it->windowClass);
            auto cached = byClass.find(classKey);
            if (cached == byClass.end()) cached = byClass.emplace(classKey, appOf(*it)).first;
            named = cached->second;
            // Two different classes that resolve to the same desktop entry share its path as key
            // and so become one app.
            if (named.bundlePath)
                key = *named.bundlePath;
            else if (!it->instance.empty() || !it->windowClass.empty())
                key = it->instance + "\n" + it->windowClass;
            else if (it->pid > 0)
                key = "\n" + std::to_string(it->pid);
            else
                continue;  // nothing tells whose it is
        }
        auto found = std::find(keys.begin(), keys.end(), key);
        // The first window met with a key fixes its app's place, and windows are walked from the
        // front, so `keys` and `state.apps` grow together, front app first. An index into one is
        // valid in the other.
        if (found == keys.end()) {
            keys.push_back(key);
            state.apps.push_back({named, {}, {}, {}});
            found = keys.end() - 1;
        }
        App& app = state.apps[static_cast<std::size_t>(found - keys.begin())];
        app.windows.push_back(it->id);
        // `hidden` runs parallel to `windows`, index for index; `activate` and `unhide` rely on
        // that.
        app.hidden.push_back(it->hidden);
        if (it->pid > 0 && std::find(app.pids.begin(), app.pids.end(), it->pid) == app.pids.end())
            app.pids.push_back(it->pid);
        if (it->id == snapshot->active) frontApp = static_cast<std::size_t>(found - keys.begin());
    }
    for (auto& app : state.apps) {
        app.app.isHidden = std::all_of(app.hidden.begin(), app.hidden.end(), [](bool h) { return h; });
        // The app goes by its first process, which stays while the others come and go.
        if (app.pids.empty()) continue;
        // The lowest pid stands for the app: windows of processes 4210 and 3975 give 3975,
        // whichever is in front. The executable path is then read again for that process, since
        // the one filled in earlier may belong to another.
        app.app.processIdentifier = *std::min_element(app.pids.begin(), app.pids.end());
        if (const std::string exe = workspaceExecutable(app.app.processIdentifier); !exe.empty())
            app.app.executablePath = exe;
    }
    // This must come before the erasure below, which shifts the elements and would make the index
    // `frontApp` point at another app.
    if (frontApp && !state.apps[*frontApp].pids.empty())
        state.front = state.apps[*frontApp].app.processIdentifier;
    // Windows that name no process join their program's app, but make none of their own.
    state.apps.erase(std::remove_if(state.apps.begin(), state.apps.end(),
                                    [](const App& app) { return app.pids.empty(); }),
                     state.apps.end());
    return state;
}

// Answers with a copy, so callers can go on using it while another thread replaces the stored
// state.
X11Workspace::State X11Workspace::current() const {
    {
        std::lock_guard lock(mutex_);
        if (state_ && workspaceSteadySeconds() - stateAt_ < kFreshSeconds) return *state_;
    }
    // The lock is not held here: a read can wait on the server for up to its time limit, and other
    // callers would wait with it.
    std::optional<State> fresh = read();
    std::lock_guard lock(mutex_);
    // A read the server did not answer in time sees nothing: every app would seem to have quit
    // and then launched again. What was known stands until a read succeeds (the next call asks).
    if (!fresh) return state_.value_or(State{});
    state_ = fresh;
    stateAt_ = workspaceSteadySeconds();
    return *fresh;
}

// Matches any of an app's processes, not just the one it goes by. The pointer leads into `state`,
// so the caller must keep that state alive in a variable while using it.
std::optional<const X11Workspace::App*> X11Workspace::find(const State& state, pid_t pid) const {
    for (const auto& app : state.apps)
        if (std::find(app.pids.begin(), app.pids.end(), pid) != app.pids.end()) return &app;
    return std::nullopt;
}

void X11Workspace::refresh() {
    const std::optional<State> fresh = read();
    // A failed read changes nothing but this flag: the known desktop and apps stay, so no app is
    // reported as gone because the server was slow.
    owesRefresh_ = !fresh;
    if (!fresh) return;
    {
        std::lock_guard lock(mutex_);
        state_ = fresh;
        stateAt_ = workspaceSteadySeconds();
    }
    const State& state = *fresh;
    std::map<pid_t, RunningApplication> now;
    // One process can own windows of two classes and so stand for two apps; `emplace` keeps the
    // first, which is the one further in front and the one `find` returns as well.
    for (const auto& app : state.apps) now.emplace(app.app.processIdentifier, app.app);
    const auto previousDesktop = knownDesktop_;
    // The first read finds what ran before: nothing to tell.
    const bool first = !previousDesktop;
    // `knownDesktop_` doubles as the mark of a first successful read, so its old value is taken
    // before this line. `beginStartup` reads it as well.
    knownDesktop_ = state.desktop;
    followApps(std::move(now), state.front, !first);
    if (first) return;
    if (previousDesktop && *previousDesktop != state.desktop)
        center_.post(kWorkspaceActiveSpaceDidChangeNotification);
    // Uses the state just read instead of `launchWindows`, which would go through `current` and
    // might read the server again.
    settleLaunches(launchWindowsOf(state));
}

// Keeps the order of `state.windows` and skips windows without an app: docks, the desktop, and
// those whose program named no process.
std::vector<X11Workspace::LaunchWindow> X11Workspace::launchWindowsOf(const State& state) const {
    std::map<xcb_window_t, const RunningApplication*> owners;
    for (const auto& app : state.apps)
        for (xcb_window_t window : app.windows) owners[window] = &app.app;
    std::vector<LaunchWindow> windows;
    for (const auto& window : state.windows) {
        const auto owner = owners.find(window.id);
        if (owner == owners.end()) continue;
        windows.push_back(
            {window.id, window.instance, window.windowClass, window.startupId, *owner->second});
    }
    return windows;
}

std::vector<X11Workspace::LaunchWindow> X11Workspace::launchWindows() const {
    return launchWindowsOf(current());
}

std::vector<RunningApplication> X11Workspace::runningApplications() const {
    std::vector<RunningApplication> apps;
    // The loop binds to a member of the returned temporary, which keeps the whole state alive
    // until the loop ends.
    for (const auto& app : current().apps) apps.push_back(app.app);
    return apps;
}

std::optional<RunningApplication> X11Workspace::applicationOwning(pid_t pid) const {
    const State state = current();
    if (auto app = find(state, pid)) return (*app)->app;
    return std::nullopt;
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() const {
    const State state = current();
    if (!state.front) return std::nullopt;
    if (auto app = find(state, *state.front)) return (*app)->app;
    return std::nullopt;
}

bool X11Workspace::activate(const RunningApplication& app) {
    const State state = current();
    auto found = find(state, app.processIdentifier);
    if (!found) return false;
    const App& a = **found;
    // The front window that shows, else the front one.
    for (std::size_t i = 0; i < a.windows.size(); ++i)
        if (!a.hidden[i]) return ax_.requestActivate(a.windows[i]);
    // Every window is hidden here. The list has at least one, since `read` creates an app together
    // with its first window.
    return ax_.requestActivate(a.windows.front());
}

void X11Workspace::unhide(const RunningApplication& app) {
    const State state = current();
    auto found = find(state, app.processIdentifier);
    if (!found) return;
    // Back-most first, so the front one ends up in front.
    const App& a = **found;
    // Counts down with the test before the decrement, so the unsigned index ends at 0 without
    // wrapping.
    for (std::size_t i = a.windows.size(); i-- > 0;)
        if (a.hidden[i]) ax_.requestActivate(a.windows[i]);
}

bool X11Workspace::hide(const RunningApplication& app) {
    const State state = current();
    auto found = find(state, app.processIdentifier);
    if (!found) return false;
    bool all = true;
    // The request stands before `&& all`, so one that fails does not keep the remaining windows
    // from being asked; the result is true only if each request succeeded.
    for (xcb_window_t window : (*found)->windows) all = ax_.requestMinimize(window) && all;
    return all;
}

// Asks each window to close and sends the process no signal, so true means the requests were made,
// not that the program has ended.
bool X11Workspace::terminate(const RunningApplication& app) {
    const State state = current();
    auto found = find(state, app.processIdentifier);
    if (!found) return false;
    bool all = true;
    for (xcb_window_t window : (*found)->windows) all = ax_.requestClose(window) && all;
    return all;
}

std::vector<std::string> X11Workspace::launchEnvironment() const {
    // A launched program opens its windows on the same server as this one.
    return {"DISPLAY=" + shared_->display()};
}

// Announces the launch to the desktop and returns the variable that hands the same id to the new
// program, by which its windows can be matched to the launch. `argv` must not be empty, as its
// first element gives the binary's name.
std::vector<std::string> X11Workspace::beginStartup(const freedesktop::DesktopEntry& entry,
                                                    const std::vector<std::string>& argv,
                                                    std::string& startupId) {
    std::vector<std::pair<std::string, std::string>> fields{
        {"ID", startupId}, {"NAME", entry.name}, {"SCREEN", "0"},
        {"BIN", fs::path(argv.front()).filename().string()}};
    if (!entry.icon.empty()) fields.emplace_back("ICON", entry.icon);
    shared_->withConnection([&](Connection& c) {
        // Index 2 is the SCREEN field, a placeholder until the connection is at hand; reordering
        // the list above means changing this index.
        fields[2].second = std::to_string(c.screenNumber());
        fields.emplace_back("DESKTOP", std::to_string(knownDesktop_.value_or(0)));
        if (!entry.startupWMClass.empty()) fields.emplace_back("WMCLASS", entry.startupWMClass);
        fields.emplace_back("APPLICATION_ID", entry.path.string());
        sendStartupMessage(c, startupMessage("new", fields));
    });
    return {"DESKTOP_STARTUP_ID=" + startupId};
}

// The id must be the one given to `beginStartup`, as it is all that ties the two messages
// together.
void X11Workspace::endStartup(const std::string& startupId) {
    shared_->withConnection(
        [&](Connection& c) { sendStartupMessage(c, startupMessage("remove", {{"ID", startupId}})); });
}

std::optional<drawing::Image> X11Workspace::windowIcon(const std::string& bundleIdentifier) const {
    const State state = current();
    for (const auto& app : state.apps) {
        if (app.app.bundleIdentifier != bundleIdentifier) continue;
        // Windows are tried front first, and one with no usable icon passes the turn to the next.
        // Each property read has a time limit of its own, so an app with many windows can take
        // several times that.
        for (xcb_window_t window : app.windows) {
            std::vector<std::uint32_t> data;
            shared_->withConnection([&](Connection& c) {
                data = readCardinals(c, window, c.atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL,
                                     waitDeadline(kWorkspaceReadSeconds));
            });
            if (auto bitmap = workspaceLargestIcon(data))
                return drawing::Image::fromBitmap(std::move(*bitmap), 1, "window icon");
        }
    }
    return std::nullopt;
}

std::string X11Workspace::iconTheme() const {
    std::optional<std::string> chosen;
    shared_->withConnection([&](Connection& c) {
        chosen = readDesktopSetting(c, "Net/IconThemeName", waitDeadline(kWorkspaceReadSeconds));
    });
    // An absent or empty setting, or one not read in time, falls back to the theme configured in
    // files.
    if (chosen && !chosen->empty()) return *chosen;
    return freedesktop::configuredIconTheme();
}

std::vector<WindowInfo> X11Workspace::foreignWindows() const {
    const State state = current();
    const Layout layout = shared_->layout();
    std::map<xcb_window_t, const RunningApplication*> owners;
    for (const auto& app : state.apps)
        for (xcb_window_t window : app.windows) owners[window] = &app.app;
    std::vector<WindowInfo> list;
    const pid_t own = ::getpid();
    // The snapshot runs back to front; walking it in reverse gives the front-first order that the
    // stable sort below keeps within each layer.
    for (auto it = state.windows.rbegin(); it != state.windows.rend(); ++it) {
        if (it->pid == own) continue;
        WindowInfo info;
        info.number = static_cast<int>(it->id);
        // A window goes by its app, whichever of the app's processes made it.
        const auto owner = owners.find(it->id);
        // A window without an app, such as a dock, goes by its own pid and class instead.
        info.ownerPid = owner != owners.end() ? owner->second->processIdentifier : it->pid;
        info.ownerName = owner != owners.end() ? owner->second->localizedName.value_or("")
                                               : it->windowClass;
        info.layer = it->layer();
        // Only the origin is converted from root to display coordinates; the size is taken as it
        // is.
        info.bounds = Rect(layout.toDisplay(it->frame.origin), it->frame.size);
        info.name = it->title;
        info.onScreen = it->onScreen(state.desktop);
        list.push_back(std::move(info));
    }
    // Higher layers in front, the stacking order kept within a layer.
    std::stable_sort(list.begin(), list.end(),
                     [](const WindowInfo& a, const WindowInfo& b) { return a.layer > b.layer; });
    return list;
}

}  // namespace platform::x11
