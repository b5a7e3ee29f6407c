#include "Platform/freedesktop/DesktopWorkspace.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "Platform/foundation/Url.h"
#include "Platform/freedesktop/DefaultApps.h"
#include "Platform/freedesktop/FileManager.h"
#include "Platform/freedesktop/IconTheme.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace platform::freedesktop {

namespace fs = std::filesystem;

namespace {

// How long the desktop entries read once answer before they are read again.
constexpr double kDesktopWorkspaceEntriesSeconds = 5;
// The icon's side in pixels where none is asked, and the points it stands for.
constexpr int kDesktopWorkspaceIconPixels = 256;
constexpr double kDesktopWorkspaceIconPoints = 32;

double desktopWorkspaceSteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string desktopWorkspaceLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The program an entry's command line starts (its first word's last component).
std::string desktopWorkspaceProgramOf(const DesktopEntry& entry) {
    std::string error;
    auto argv = expandExec(entry, {}, error);
    if (!argv || argv->empty()) return {};
    return fs::path(argv->front()).filename().string();
}

drawing::Image desktopWorkspaceIconImage(drawing::Image image, const std::string& description) {
    if (image.pixelWidth() > 0) image.scale = image.pixelWidth() / kDesktopWorkspaceIconPoints;
    image.size = {kDesktopWorkspaceIconPoints, kDesktopWorkspaceIconPoints};
    image.description = description;
    return image;
}

std::optional<fs::path> desktopWorkspacePathOf(const std::string& urlOrPath) {
    if (urlOrPath.rfind("file://", 0) == 0) return url::filePath(urlOrPath);
    return fs::path(urlOrPath);
}

}  // namespace

DesktopWorkspace::DesktopWorkspace(Process& process) : process_(process) {}

DesktopWorkspace::~DesktopWorkspace() {
    for (auto& pending : pending_)
        if (pending.completion) pending.completion(std::nullopt, std::string("the desktop went away"));
}

std::vector<DesktopEntry> DesktopWorkspace::entries() const {
    std::lock_guard lock(mutex_);
    const double now = desktopWorkspaceSteadySeconds();
    if (entriesAt_ < 0 || now - entriesAt_ > kDesktopWorkspaceEntriesSeconds) {
        entries_ = readDesktopEntries();
        entriesAt_ = now;
    }
    return entries_;
}

std::optional<DesktopEntry> DesktopWorkspace::entryFor(const std::string& windowClass,
                                                       const std::string& instance) const {
    if (windowClass.empty() && instance.empty()) return std::nullopt;
    const auto all = entries();
    const std::string lowerClass = desktopWorkspaceLower(windowClass);
    const std::string lowerInstance = desktopWorkspaceLower(instance);
    for (const auto& entry : all)
        if (!entry.startupWMClass.empty() &&
            (entry.startupWMClass == windowClass || entry.startupWMClass == instance))
            return entry;
    for (const auto& entry : all) {
        const std::string id = desktopWorkspaceLower(entry.id);
        if (id == lowerClass || id == lowerInstance) return entry;
        // "org.example.Editor" for class "Editor".
        const auto dot = id.rfind('.');
        if (dot != std::string::npos && !lowerClass.empty() && id.substr(dot + 1) == lowerClass)
            return entry;
    }
    for (const auto& entry : all) {
        if (!entry.startupWMClass.empty()) continue;
        const std::string program = desktopWorkspaceLower(desktopWorkspaceProgramOf(entry));
        if (!program.empty() && (program == lowerInstance || program == lowerClass)) return entry;
    }
    return std::nullopt;
}

std::optional<RunningApplication> DesktopWorkspace::launched(
    const std::vector<LaunchWindow>& windows, const Pending& pending) const {
    for (const auto& window : windows)
        if (window.app.bundleIdentifier == pending.entryId) return window.app;
    for (const auto& window : windows) {
        const bool named = !pending.startupId.empty() && window.startupId == pending.startupId;
        const bool terminal =
            !pending.terminalProgram.empty() && !pending.before.count(window.id) &&
            (desktopWorkspaceLower(window.instance) == pending.terminalProgram ||
             desktopWorkspaceLower(window.windowClass) == pending.terminalProgram);
        if (named || terminal) return window.app;
    }
    return std::nullopt;
}

void DesktopWorkspace::followApps(std::map<pid_t, RunningApplication> now,
                                  std::optional<pid_t> front, bool tell) {
    auto post = [&](const char* name, const RunningApplication& app) {
        UserInfo info{{kWorkspaceApplicationKey, static_cast<std::int64_t>(app.processIdentifier)}};
        if (app.bundleIdentifier) info[kWorkspaceApplicationBundleKey] = *app.bundleIdentifier;
        notificationCenter().post(name, std::move(info));
    };
    std::vector<RunningApplication> launched, ended;
    for (const auto& [pid, app] : now)
        if (!known_.count(pid)) launched.push_back(app);
    for (const auto& [pid, app] : known_)
        if (!now.count(pid)) ended.push_back(app);
    const auto previousFront = knownFront_;
    known_ = std::move(now);
    knownFront_ = front;
    if (!tell) return;
    for (const auto& app : launched) post(kWorkspaceDidLaunchApplicationNotification, app);
    for (const auto& app : ended) post(kWorkspaceDidTerminateApplicationNotification, app);
    if (previousFront != front) {
        if (previousFront) {
            RunningApplication left;
            left.processIdentifier = *previousFront;
            post(kWorkspaceDidDeactivateApplicationNotification, left);
        }
        if (front && known_.count(*front))
            post(kWorkspaceDidActivateApplicationNotification, known_.at(*front));
    }
}

void DesktopWorkspace::settleLaunches(const std::vector<LaunchWindow>& windows) {
    const double now = Clock::shared().uptime();
    std::vector<Pending> waiting, settled;
    for (auto& pending : pending_) {
        if (launched(windows, pending) || now >= pending.deadline)
            settled.push_back(std::move(pending));
        else
            waiting.push_back(std::move(pending));
    }
    // Answered after the list is whole again: a completion may launch anew.
    pending_ = std::move(waiting);
    for (auto& pending : settled) {
        if (!pending.startupId.empty()) endStartup(pending.startupId);
        if (!pending.completion) continue;
        if (auto app = launched(windows, pending))
            pending.completion(app, std::nullopt);
        else
            pending.completion(std::nullopt,
                               pending.entryId + " showed no window within " +
                                   std::to_string(static_cast<int>(kLaunchSeconds)) + " s");
    }
}

std::optional<std::string> DesktopWorkspace::launch(const DesktopEntry& entry,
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
        pending.terminalProgram = desktopWorkspaceLower(real.filename().string());
        for (const auto& window : launchWindows()) pending.before.insert(window.id);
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
    }
    ProcessRequest request(program->string(), {argv->begin() + 1, argv->end()});
    // On the display these windows are on, whatever this process was started with.
    request.environment = launchEnvironment();
    request.newSession = true;
    if (!entry.workingDirectory.empty()) request.workingDirectory = entry.workingDirectory;
    if (notifies) {
        for (auto& variable : beginStartup(entry, *argv, startupId))
            request.environment.push_back(std::move(variable));
        pending.startupId = startupId;
    }
    {
        std::lock_guard lock(mutex_);
        lastLaunch_ = Launch{*argv, notifies ? startupId : std::string()};
    }
    if (auto failed = process_.start(request)) {
        if (!pending.startupId.empty()) endStartup(pending.startupId);
        return entry.id + ": " + *failed;
    }
    pending.completion = std::move(completion);
    pending.deadline = Clock::shared().uptime() + kLaunchSeconds;
    pending_.push_back(std::move(pending));
    // A launch that never shows a window is reported, and its feedback ended, when its time is up.
    std::weak_ptr<bool> alive = alive_;
    MainQueue::asyncAfter(kLaunchSeconds + 0.01, [this, alive] {
        if (alive.lock()) settleLaunches(launchWindows());
    });
    return std::nullopt;
}

bool DesktopWorkspace::launchApplication(const std::string& bundleIdentifier) {
    for (const auto& app : runningApplications())
        if (app.bundleIdentifier == bundleIdentifier) return activate(app);
    auto entry = findDesktopEntry(bundleIdentifier);
    return entry && !launch(*entry, {});
}

std::optional<std::string> DesktopWorkspace::urlForApplication(
    const std::string& bundleIdentifier) const {
    auto entry = findDesktopEntry(bundleIdentifier);
    if (!entry) return std::nullopt;
    return url::fileURL(fs::absolute(entry->path), false);
}

bool DesktopWorkspace::openApplication(const std::string& url) {
    auto path = url::filePath(url);
    auto entry = path ? desktopEntryAt(*path) : std::nullopt;
    if (!entry) return false;
    for (const auto& app : runningApplications())
        if (app.bundleIdentifier == entry->id) return activate(app);
    return !launch(*entry, {});
}

void DesktopWorkspace::openApplication(const std::string& url,
                                       const OpenConfiguration& configuration,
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

std::optional<std::string> DesktopWorkspace::startOpener(const std::string& target) {
    auto opener = findExecutable("xdg-open");
    if (!opener) return std::string("xdg-open is not installed");
    ProcessRequest request(opener->string(), {target});
    request.environment = launchEnvironment();
    request.newSession = true;
    return process_.start(request);
}

bool DesktopWorkspace::openURL(const std::string& url) { return !startOpener(url); }

bool DesktopWorkspace::openFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!fs::exists(file, error)) return false;
    return !startOpener(fs::absolute(file).string());
}

void DesktopWorkspace::open(const std::string& url, bool, OpenCompletion completion) {
    auto failed = startOpener(url);
    if (completion) completion(failed);
}

void DesktopWorkspace::activateFileViewerSelecting(
    const std::vector<std::filesystem::path>& files) {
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

std::optional<drawing::Image> DesktopWorkspace::windowIcon(const std::string&) const {
    return std::nullopt;
}

std::string DesktopWorkspace::iconTheme() const { return configuredIconTheme(); }

drawing::Image DesktopWorkspace::iconForFile(const std::string& path) const {
    return iconForFileAt(path, kDesktopWorkspaceIconPixels);
}

std::optional<drawing::Image> DesktopWorkspace::themedIcon(const std::string& name,
                                                           int pixels) const {
    if (name.empty()) return std::nullopt;
    const std::optional<fs::path> file = findIcon(name, pixels, iconTheme());
    return file ? loadIcon(*file, pixels) : std::nullopt;
}

drawing::Image DesktopWorkspace::iconForFileAt(const std::string& path, int pixels) const {
    if (pixels <= 0) pixels = kDesktopWorkspaceIconPixels;
    if (auto entry = desktopEntryAt(path)) {
        if (auto image = themedIcon(entry->icon, pixels))
            return desktopWorkspaceIconImage(std::move(*image), "icon " + entry->id);
        if (auto image = windowIcon(entry->id))
            return desktopWorkspaceIconImage(std::move(*image), "icon " + entry->id);
    }
    return Workspace::iconForFile(path);
}

std::string DesktopWorkspace::displayName(const std::string& path) const {
    if (auto entry = desktopEntryAt(path)) return entry->name;
    return Workspace::displayName(path);
}

std::optional<std::string> DesktopWorkspace::bundleIdentifierAt(
    const std::string& urlOrPath) const {
    auto path = desktopWorkspacePathOf(urlOrPath);
    if (!path) return std::nullopt;
    if (auto entry = desktopEntryAt(*path)) return entry->id;
    return std::nullopt;
}

std::optional<std::string> DesktopWorkspace::bundleInfoString(const std::string& urlOrPath,
                                                              const std::string& key) const {
    auto path = desktopWorkspacePathOf(urlOrPath);
    if (!path) return std::nullopt;
    const auto entry = desktopEntryAt(*path);
    if (!entry) return std::nullopt;
    if (key == "CFBundleIdentifier") return entry->id;
    if ((key == "CFBundleDisplayName" || key == "CFBundleName") && !entry->name.empty())
        return entry->name;
    return std::nullopt;
}

std::optional<std::string> DesktopWorkspace::defaultApplication(ApplicationRole role) const {
    return defaultApplicationForRole(role);
}

std::optional<std::vector<InstalledApplication>> DesktopWorkspace::installedApplications() const {
    std::vector<InstalledApplication> apps;
    for (const auto& entry : entries())
        if (!entry.noDisplay) apps.push_back({entry.id, entry.name});
    return apps;
}

std::optional<DesktopWorkspace::Launch> DesktopWorkspace::lastLaunch() const {
    std::lock_guard lock(mutex_);
    return lastLaunch_;
}

}  // namespace platform::freedesktop
