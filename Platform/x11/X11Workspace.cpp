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
#include "Platform/x11/X11DefaultApps.h"
#include "Platform/x11/X11FileManager.h"
#include "Platform/x11/X11IconTheme.h"
#include "Platform/x11/X11Settings.h"
#include "Platform/x11/X11StartupNotice.h"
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
    // One app per program, though it may run several processes: windows go together by their
    // desktop entry, else by their whole WM_CLASS, else by their process. Apps stand in the
    // order their windows stack, the front one first.
    const pid_t own = ::getpid();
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
        if (found == keys.end()) {
            keys.push_back(key);
            state.apps.push_back({named, {}, {}, {}});
            found = keys.end() - 1;
        }
        App& app = state.apps[static_cast<std::size_t>(found - keys.begin())];
        app.windows.push_back(it->id);
        app.hidden.push_back(it->hidden);
        if (it->pid > 0 && std::find(app.pids.begin(), app.pids.end(), it->pid) == app.pids.end())
            app.pids.push_back(it->pid);
        if (it->id == snapshot->active) frontApp = static_cast<std::size_t>(found - keys.begin());
    }
    for (auto& app : state.apps) {
        app.app.isHidden = std::all_of(app.hidden.begin(), app.hidden.end(), [](bool h) { return h; });
        // The app goes by its first process, which stays while the others come and go.
        if (app.pids.empty()) continue;
        app.app.processIdentifier = *std::min_element(app.pids.begin(), app.pids.end());
        if (const std::string exe = workspaceExecutable(app.app.processIdentifier); !exe.empty())
            app.app.executablePath = exe;
    }
    if (frontApp && !state.apps[*frontApp].pids.empty())
        state.front = state.apps[*frontApp].app.processIdentifier;
    // Windows that name no process join their program's app, but make none of their own.
    state.apps.erase(std::remove_if(state.apps.begin(), state.apps.end(),
                                    [](const App& app) { return app.pids.empty(); }),
                     state.apps.end());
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
        if (std::find(app.pids.begin(), app.pids.end(), pid) != app.pids.end()) return &app;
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

std::optional<RunningApplication> X11Workspace::launched(const State& state,
                                                        const Pending& pending) const {
    for (const auto& app : state.apps)
        if (app.app.bundleIdentifier == pending.entryId) return app.app;
    for (const auto& window : state.windows) {
        const bool named = !pending.startupId.empty() && window.startupId == pending.startupId;
        const bool terminal =
            !pending.terminalProgram.empty() && !pending.before.count(window.id) &&
            (workspaceLower(window.instance) == pending.terminalProgram ||
             workspaceLower(window.windowClass) == pending.terminalProgram);
        if (!named && !terminal) continue;
        for (const auto& app : state.apps)
            if (std::find(app.windows.begin(), app.windows.end(), window.id) != app.windows.end())
                return app.app;
    }
    return std::nullopt;
}

void X11Workspace::settlePending(const State& state) {
    const double now = Clock::shared().uptime();
    std::vector<Pending> waiting, settled;
    for (auto& pending : pending_) {
        if (launched(state, pending) || now >= pending.deadline)
            settled.push_back(std::move(pending));
        else
            waiting.push_back(std::move(pending));
    }
    // Answered after the list is whole again: a completion may launch anew.
    pending_ = std::move(waiting);
    for (auto& pending : settled) {
        endStartup(pending.startupId);
        if (!pending.completion) continue;
        if (auto app = launched(state, pending))
            pending.completion(app, std::nullopt);
        else
            pending.completion(std::nullopt,
                               pending.entryId + " showed no window within " +
                                   std::to_string(static_cast<int>(kLaunchSeconds)) + " s");
    }
}

std::vector<RunningApplication> X11Workspace::runningApplications() const {
    std::vector<RunningApplication> apps;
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
                                                const std::vector<std::string>& targets,
                                                OpenApplicationCompletion completion) {
    std::string error;
    auto argv = expandExec(entry, targets, error);
    if (!argv) return error;
    if (!findExecutable(argv->front())) return entry.id + ": " + argv->front() + " is not installed";
    Pending pending;
    pending.entryId = entry.id;
    if (entry.terminal) {
        auto command = inTerminal(*argv, error);
        if (!command) return entry.id + ": " + error;
        argv = std::move(command);
        // The window that shows is the terminal's, named after its program.
        std::error_code ignored;
        const fs::path real = fs::weakly_canonical(argv->front(), ignored);
        pending.terminalProgram = workspaceLower(real.filename().string());
        for (const auto& window : current().windows) pending.before.insert(window.id);
    }
    const auto program = findExecutable(argv->front());
    if (!program) return entry.id + ": " + argv->front() + " is not installed";
    const bool notifies = entry.startupNotify.value_or(true);
    std::string startupId;
    {
        std::lock_guard lock(mutex_);
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        startupId = "Kestramond-" + std::to_string(::getpid()) + "-" + host + "-" + entry.id + "-" +
                    std::to_string(++launches_);
        lastLaunch_ = Launch{*argv, notifies ? startupId : std::string()};
    }
    ProcessRequest request(program->string(), {argv->begin() + 1, argv->end()});
    // On the display these windows are on, whatever this process was started with.
    request.environment = {"DISPLAY=" + shared_->display()};
    request.newSession = true;
    if (!entry.workingDirectory.empty()) request.workingDirectory = entry.workingDirectory;
    if (notifies) {
        request.environment.push_back("DESKTOP_STARTUP_ID=" + startupId);
        pending.startupId = startupId;
        std::vector<std::pair<std::string, std::string>> fields{
            {"ID", startupId}, {"NAME", entry.name}, {"SCREEN", "0"},
            {"BIN", fs::path(argv->front()).filename().string()}};
        if (!entry.icon.empty()) fields.emplace_back("ICON", entry.icon);
        shared_->withConnection([&](Connection& c) {
            fields[2].second = std::to_string(c.screenNumber());
            fields.emplace_back("DESKTOP", std::to_string(knownDesktop_.value_or(0)));
            if (!entry.startupWMClass.empty()) fields.emplace_back("WMCLASS", entry.startupWMClass);
            fields.emplace_back("APPLICATION_ID", entry.path.string());
            sendStartupMessage(c, startupMessage("new", fields));
        });
    }
    if (auto failed = process_.start(request)) {
        endStartup(pending.startupId);
        return entry.id + ": " + *failed;
    }
    pending.completion = std::move(completion);
    pending.deadline = Clock::shared().uptime() + kLaunchSeconds;
    pending_.push_back(std::move(pending));
    // A launch that never shows a window is reported, and its feedback ended, when its time is up.
    std::weak_ptr<bool> alive = alive_;
    MainQueue::asyncAfter(kLaunchSeconds + 0.01, [this, alive] {
        if (alive.lock()) settlePending(current());
    });
    return std::nullopt;
}

void X11Workspace::endStartup(const std::string& startupId) {
    if (startupId.empty()) return;
    shared_->withConnection(
        [&](Connection& c) { sendStartupMessage(c, startupMessage("remove", {{"ID", startupId}})); });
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
    if (auto failed = launch(*entry, {}, completion)) return fail(*failed);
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

std::string X11Workspace::iconTheme() const {
    std::optional<std::string> chosen;
    shared_->withConnection([&](Connection& c) {
        chosen = readDesktopSetting(c, "Net/IconThemeName", waitDeadline(kWorkspaceReadSeconds));
    });
    if (chosen && !chosen->empty()) return *chosen;
    return configuredIconTheme();
}

drawing::Image X11Workspace::iconForFile(const std::string& path) const {
    if (auto entry = desktopEntryAt(path)) {
        if (auto file = findIcon(entry->icon, kWorkspaceIconPixels, iconTheme()))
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

std::optional<std::string> X11Workspace::defaultApplication(ApplicationRole role) const {
    return defaultApplicationForRole(role);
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
    std::map<xcb_window_t, const RunningApplication*> owners;
    for (const auto& app : state.apps)
        for (xcb_window_t window : app.windows) owners[window] = &app.app;
    std::vector<WindowInfo> list;
    const pid_t own = ::getpid();
    for (auto it = state.windows.rbegin(); it != state.windows.rend(); ++it) {
        if (it->pid == own) continue;
        WindowInfo info;
        info.number = static_cast<int>(it->id);
        // A window goes by its app, whichever of the app's processes made it.
        const auto owner = owners.find(it->id);
        info.ownerPid = owner != owners.end() ? owner->second->processIdentifier : it->pid;
        info.ownerName = owner != owners.end() ? owner->second->localizedName.value_or("")
                                               : it->windowClass;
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
