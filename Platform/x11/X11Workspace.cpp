#include "Platform/x11/X11Workspace.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <set>

#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Url.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/x11/X11Ax.h"
#include "Platform/x11/X11FileManager.h"
#include "Platform/x11/X11IconTheme.h"
#include "Platform/x11/X11Shared.h"

namespace platform::x11 {

namespace fs = std::filesystem;

namespace {

// How long a read of the windows may take before it gives up.
constexpr double kWorkspaceReadSeconds = 1;
// How long the desktop entries read once answer before they are read again.
constexpr double kWorkspaceEntriesSeconds = 5;
// The icon's side in pixels, and the points it stands for.
constexpr int kWorkspaceIconPixels = 256;
constexpr double kWorkspaceIconPoints = 32;

double workspaceSteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string workspaceLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string workspaceExecutable(pid_t pid) {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? std::string() : exe.string();
}

bool workspaceShownByApp(const ClientWindow& w) {
    return w.kind != ClientKind::dock && w.kind != ClientKind::desktop;
}

// The program an entry's command line starts (its first word's last component).
std::string workspaceProgramOf(const DesktopEntry& entry) {
    std::string error;
    auto argv = expandExec(entry, {}, error);
    if (!argv || argv->empty()) return {};
    return fs::path(argv->front()).filename().string();
}

// A `_NET_WM_ICON` list (width, height, then rows of ARGB) as the largest picture it holds.
std::optional<drawing::Bitmap> workspaceLargestIcon(const std::vector<std::uint32_t>& data) {
    std::optional<drawing::Bitmap> best;
    std::size_t at = 0;
    while (at + 2 <= data.size()) {
        const std::uint32_t w = data[at], h = data[at + 1];
        at += 2;
        if (w == 0 || h == 0 || w > 1024 || h > 1024 ||
            static_cast<std::uint64_t>(w) * h > data.size() - at)
            break;
        if (!best || static_cast<int>(w) > best->width) {
            drawing::Bitmap bitmap(static_cast<int>(w), static_cast<int>(h));
            for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
                const std::uint32_t argb = data[at + i];
                const std::uint32_t a = argb >> 24;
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

drawing::Image workspaceIconImage(drawing::Image image, const std::string& description) {
    if (image.pixelWidth() > 0) image.scale = image.pixelWidth() / kWorkspaceIconPoints;
    image.size = {kWorkspaceIconPoints, kWorkspaceIconPoints};
    image.description = description;
    return image;
}

}  // namespace

X11Workspace::X11Workspace(std::shared_ptr<SharedState> shared, X11Ax& ax, Process& process)
    : shared_(std::move(shared)), ax_(ax), process_(process) {}

X11Workspace::~X11Workspace() {
    for (auto& pending : pending_)
        if (pending.completion) pending.completion(std::nullopt, std::string("the desktop went away"));
}

bool X11Workspace::watches(Connection& c, xcb_atom_t atom) {
    return atom == c.atom("_NET_CLIENT_LIST") || atom == c.atom("_NET_CLIENT_LIST_STACKING") ||
           atom == c.atom("_NET_ACTIVE_WINDOW") || atom == c.atom("_NET_CURRENT_DESKTOP");
}

std::vector<DesktopEntry> X11Workspace::entries() const {
    std::lock_guard lock(mutex_);
    const double now = workspaceSteadySeconds();
    if (entriesAt_ < 0 || now - entriesAt_ > kWorkspaceEntriesSeconds) {
        entries_ = readDesktopEntries();
        entriesAt_ = now;
    }
    return entries_;
}

std::optional<DesktopEntry> X11Workspace::entryFor(const std::string& windowClass,
                                                   const std::string& instance) const {
    if (windowClass.empty() && instance.empty()) return std::nullopt;
    const auto all = entries();
    const std::string lowerClass = workspaceLower(windowClass);
    const std::string lowerInstance = workspaceLower(instance);
    for (const auto& entry : all)
        if (!entry.startupWMClass.empty() &&
            (entry.startupWMClass == windowClass || entry.startupWMClass == instance))
            return entry;
    for (const auto& entry : all) {
        const std::string id = workspaceLower(entry.id);
        if (id == lowerClass || id == lowerInstance) return entry;
        // "org.example.Editor" for class "Editor".
        const auto dot = id.rfind('.');
        if (dot != std::string::npos && !lowerClass.empty() && id.substr(dot + 1) == lowerClass)
            return entry;
    }
    for (const auto& entry : all) {
        if (!entry.startupWMClass.empty()) continue;
        const std::string program = workspaceLower(workspaceProgramOf(entry));
        if (!program.empty() && (program == lowerInstance || program == lowerClass)) return entry;
    }
    return std::nullopt;
}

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

X11Workspace::State X11Workspace::read() const {
    State state;
    std::optional<ClientSnapshot> snapshot;
    shared_->withConnection(
        [&](Connection& c) { snapshot = readClients(c, waitDeadline(kWorkspaceReadSeconds)); });
    if (!snapshot) return state;
    state.windows = snapshot->windows;
    state.desktop = snapshot->currentDesktop;
    // Apps in the order their windows stack, the front one first.
    for (auto it = snapshot->windows.rbegin(); it != snapshot->windows.rend(); ++it) {
        if (it->pid <= 0 || !workspaceShownByApp(*it)) continue;
        auto found = std::find_if(state.apps.begin(), state.apps.end(), [&](const App& app) {
            return app.app.processIdentifier == it->pid;
        });
        if (found == state.apps.end()) {
            state.apps.push_back({appOf(*it), {}, {}});
            found = state.apps.end() - 1;
        }
        found->windows.push_back(it->id);
        found->hidden.push_back(it->hidden);
        if (it->id == snapshot->active) state.front = it->pid;
    }
    for (auto& app : state.apps)
        app.app.isHidden = std::all_of(app.hidden.begin(), app.hidden.end(), [](bool h) { return h; });
    return state;
}

X11Workspace::State X11Workspace::current() const {
    {
        std::lock_guard lock(mutex_);
        if (state_ && workspaceSteadySeconds() - stateAt_ < kFreshSeconds) return *state_;
    }
    State fresh = read();
    std::lock_guard lock(mutex_);
    state_ = fresh;
    stateAt_ = workspaceSteadySeconds();
    return fresh;
}

std::optional<const X11Workspace::App*> X11Workspace::find(const State& state, pid_t pid) const {
    for (const auto& app : state.apps)
        if (app.app.processIdentifier == pid) return &app;
    return std::nullopt;
}

void X11Workspace::refresh() {
    {
        std::lock_guard lock(mutex_);
        state_.reset();
    }
    const State state = current();
    std::map<pid_t, RunningApplication> now;
    for (const auto& app : state.apps) now.emplace(app.app.processIdentifier, app.app);
    auto post = [&](const char* name, const RunningApplication& app) {
        UserInfo info{{kWorkspaceApplicationKey, static_cast<std::int64_t>(app.processIdentifier)}};
        if (app.bundleIdentifier) info[kWorkspaceApplicationBundleKey] = *app.bundleIdentifier;
        center_.post(name, std::move(info));
    };
    std::vector<RunningApplication> launched, ended;
    for (const auto& [pid, app] : now)
        if (!known_.count(pid)) launched.push_back(app);
    for (const auto& [pid, app] : known_)
        if (!now.count(pid)) ended.push_back(app);
    const auto previousFront = knownFront_;
    const auto previousDesktop = knownDesktop_;
    // The first read finds what ran before: nothing to tell.
    const bool first = !previousDesktop;
    known_ = std::move(now);
    knownFront_ = state.front;
    knownDesktop_ = state.desktop;
    if (first) return;
    for (const auto& app : launched) post(kWorkspaceDidLaunchApplicationNotification, app);
    for (const auto& app : ended) post(kWorkspaceDidTerminateApplicationNotification, app);
    if (previousFront != state.front) {
        if (previousFront) {
            RunningApplication left;
            left.processIdentifier = *previousFront;
            post(kWorkspaceDidDeactivateApplicationNotification, left);
        }
        if (state.front && known_.count(*state.front))
            post(kWorkspaceDidActivateApplicationNotification, known_.at(*state.front));
    }
    if (previousDesktop && *previousDesktop != state.desktop)
        center_.post(kWorkspaceActiveSpaceDidChangeNotification);
    settlePending(state);
}

void X11Workspace::settlePending(const State& state) {
    const double now = Clock::shared().uptime();
    std::vector<Pending> waiting;
    for (auto& pending : pending_) {
        std::optional<RunningApplication> found;
        for (const auto& app : state.apps)
            if (app.app.bundleIdentifier == pending.entryId) found = app.app;
        if (found) {
            if (pending.completion) pending.completion(found, std::nullopt);
        } else if (now >= pending.deadline) {
            if (pending.completion)
                pending.completion(std::nullopt,
                                   pending.entryId + " showed no window within " +
                                       std::to_string(static_cast<int>(kLaunchSeconds)) + " s");
        } else {
            waiting.push_back(std::move(pending));
        }
    }
    pending_ = std::move(waiting);
}

std::vector<RunningApplication> X11Workspace::runningApplications() const {
    std::vector<RunningApplication> apps;
    for (const auto& app : current().apps) apps.push_back(app.app);
    return apps;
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
    return ax_.requestActivate(a.windows.front());
}

void X11Workspace::unhide(const RunningApplication& app) {
    const State state = current();
    auto found = find(state, app.processIdentifier);
    if (!found) return;
    // Back-most first, so the front one ends up in front.
    const App& a = **found;
    for (std::size_t i = a.windows.size(); i-- > 0;)
        if (a.hidden[i]) ax_.requestActivate(a.windows[i]);
}

bool X11Workspace::hide(const RunningApplication& app) {
    const State state = current();
    auto found = find(state, app.processIdentifier);
    if (!found) return false;
    bool all = true;
    for (xcb_window_t window : (*found)->windows) all = ax_.requestMinimize(window) && all;
    return all;
}

bool X11Workspace::terminate(const RunningApplication& app) {
    const State state = current();
    auto found = find(state, app.processIdentifier);
    if (!found) return false;
    bool all = true;
    for (xcb_window_t window : (*found)->windows) all = ax_.requestClose(window) && all;
    return all;
}

std::optional<std::string> X11Workspace::launch(const DesktopEntry& entry,
                                                const std::vector<std::string>& targets) {
    std::string error;
    auto argv = expandExec(entry, targets, error);
    if (!argv) return error;
    auto program = findExecutable(argv->front());
    if (!program) return entry.id + ": " + argv->front() + " is not installed";
    std::string startupId;
    {
        std::lock_guard lock(mutex_);
        startupId = "Kestramond-" + std::to_string(::getpid()) + "-" + std::to_string(++launches_);
        lastLaunch_ = Launch{*argv, startupId};
    }
    ProcessRequest request(program->string(), {argv->begin() + 1, argv->end()});
    // On the display these windows are on, whatever this process was started with.
    request.environment = {"DISPLAY=" + shared_->display(), "DESKTOP_STARTUP_ID=" + startupId};
    request.newSession = true;
    if (!entry.workingDirectory.empty()) request.workingDirectory = entry.workingDirectory;
    if (auto failed = process_.start(request)) return entry.id + ": " + *failed;
    return std::nullopt;
}

bool X11Workspace::launchApplication(const std::string& bundleIdentifier) {
    for (const auto& app : runningApplications())
        if (app.bundleIdentifier == bundleIdentifier) return activate(app);
    auto entry = findDesktopEntry(bundleIdentifier);
    return entry && !launch(*entry, {});
}

std::optional<std::string> X11Workspace::urlForApplication(
    const std::string& bundleIdentifier) const {
    auto entry = findDesktopEntry(bundleIdentifier);
    if (!entry) return std::nullopt;
    return url::fileURL(fs::absolute(entry->path), false);
}

bool X11Workspace::openApplication(const std::string& url) {
    auto path = url::filePath(url);
    auto entry = path ? desktopEntryAt(*path) : std::nullopt;
    if (!entry) return false;
    for (const auto& app : runningApplications())
        if (app.bundleIdentifier == entry->id) return activate(app);
    return !launch(*entry, {});
}

void X11Workspace::openApplication(const std::string& url, const OpenConfiguration& configuration,
                                   OpenApplicationCompletion completion) {
    auto fail = [&](const std::string& why) {
        if (completion) completion(std::nullopt, why);
    };
    auto path = url::filePath(url);
    auto entry = path ? desktopEntryAt(*path) : std::nullopt;
    if (!entry) return fail("no application at " + url);
    for (const auto& app : runningApplications()) {
        if (app.bundleIdentifier != entry->id) continue;
        if (configuration.hides)
            hide(app);
        else if (configuration.activates)
            activate(app);
        if (completion) completion(app, std::nullopt);
        return;
    }
    if (auto failed = launch(*entry, {})) return fail(*failed);
    pending_.push_back({entry->id, std::move(completion), Clock::shared().uptime() + kLaunchSeconds});
    // A launch that never shows a window is reported when its time is up.
    std::weak_ptr<bool> alive = alive_;
    MainQueue::asyncAfter(kLaunchSeconds + 0.01, [this, alive] {
        if (alive.lock()) settlePending(current());
    });
}

std::optional<std::string> X11Workspace::startOpener(const std::string& target) {
    auto opener = findExecutable("xdg-open");
    if (!opener) return std::string("xdg-open is not installed");
    ProcessRequest request(opener->string(), {target});
    request.environment = {"DISPLAY=" + shared_->display()};
    request.newSession = true;
    return process_.start(request);
}

bool X11Workspace::openURL(const std::string& url) { return !startOpener(url); }

bool X11Workspace::openFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!fs::exists(file, error)) return false;
    return !startOpener(fs::absolute(file).string());
}

void X11Workspace::open(const std::string& url, bool, OpenCompletion completion) {
    auto failed = startOpener(url);
    if (completion) completion(failed);
}

void X11Workspace::activateFileViewerSelecting(const std::vector<std::filesystem::path>& files) {
    if (files.empty()) return;
    std::vector<std::string> urls;
    for (const auto& file : files) {
        std::error_code error;
        const bool folder = fs::is_directory(file, error);
        urls.push_back(url::fileURL(fs::absolute(file), folder));
    }
    if (showItemsInFileManager(urls)) return;
    // No file manager on the session bus: the first file's folder opens.
    startOpener(fs::absolute(files.front()).parent_path().string());
}

std::optional<drawing::Image> X11Workspace::windowIcon(const std::string& bundleIdentifier) const {
    const State state = current();
    for (const auto& app : state.apps) {
        if (app.app.bundleIdentifier != bundleIdentifier) continue;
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

drawing::Image X11Workspace::iconForFile(const std::string& path) const {
    if (auto entry = desktopEntryAt(path)) {
        if (auto file = findIcon(entry->icon, kWorkspaceIconPixels))
            if (auto image = loadIcon(*file, kWorkspaceIconPixels))
                return workspaceIconImage(std::move(*image), "icon " + entry->id);
        if (auto image = windowIcon(entry->id))
            return workspaceIconImage(std::move(*image), "icon " + entry->id);
    }
    return Workspace::iconForFile(path);
}

std::string X11Workspace::displayName(const std::string& path) const {
    if (auto entry = desktopEntryAt(path)) return entry->name;
    return Workspace::displayName(path);
}

std::optional<std::string> X11Workspace::bundleIdentifierAt(const std::string& urlOrPath) const {
    auto path = urlOrPath.rfind("file://", 0) == 0 ? url::filePath(urlOrPath)
                                                   : std::optional<fs::path>(urlOrPath);
    if (!path) return std::nullopt;
    if (auto entry = desktopEntryAt(*path)) return entry->id;
    return std::nullopt;
}

std::optional<std::string> X11Workspace::bundleInfoString(const std::string& urlOrPath,
                                                          const std::string& key) const {
    auto path = urlOrPath.rfind("file://", 0) == 0 ? url::filePath(urlOrPath)
                                                   : std::optional<fs::path>(urlOrPath);
    if (!path) return std::nullopt;
    const auto entry = desktopEntryAt(*path);
    if (!entry) return std::nullopt;
    if (key == "CFBundleIdentifier") return entry->id;
    if ((key == "CFBundleDisplayName" || key == "CFBundleName") && !entry->name.empty())
        return entry->name;
    return std::nullopt;
}

std::optional<std::vector<InstalledApplication>> X11Workspace::installedApplications() const {
    std::vector<InstalledApplication> apps;
    for (const auto& entry : entries())
        if (!entry.noDisplay) apps.push_back({entry.id, entry.name});
    return apps;
}

std::optional<X11Workspace::Launch> X11Workspace::lastLaunch() const {
    std::lock_guard lock(mutex_);
    return lastLaunch_;
}

std::vector<WindowInfo> X11Workspace::foreignWindows() const {
    const State state = current();
    const Layout layout = shared_->layout();
    std::map<pid_t, std::string> names;
    for (const auto& app : state.apps) names[app.app.processIdentifier] = app.app.localizedName.value_or("");
    std::vector<WindowInfo> list;
    const pid_t own = ::getpid();
    for (auto it = state.windows.rbegin(); it != state.windows.rend(); ++it) {
        if (it->pid == own) continue;
        WindowInfo info;
        info.number = static_cast<int>(it->id);
        info.ownerPid = it->pid;
        info.ownerName = names.count(it->pid) ? names[it->pid] : it->windowClass;
        info.layer = it->layer();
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
