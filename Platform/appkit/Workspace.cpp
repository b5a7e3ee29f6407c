#include "Platform/appkit/Workspace.h"

#include <atomic>

#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Url.h"

namespace platform {

namespace {

std::atomic<Workspace*> installedWorkspace{nullptr};

// Without a desktop: no other applications, nothing opens, notifications stay in-process.
class EmptyWorkspace final : public Workspace {
public:
    std::vector<RunningApplication> runningApplications() const override { return {}; }
    std::optional<RunningApplication> frontmostApplication() const override { return std::nullopt; }
    bool terminate(const RunningApplication&) override { return false; }
    bool activate(const RunningApplication&) override { return false; }
    bool launchApplication(const std::string&) override { return false; }
    bool openURL(const std::string&) override { return false; }
    void activateFileViewerSelecting(const std::vector<std::filesystem::path>&) override {}
    NotificationCenter& notificationCenter() override { return center_; }
    void open(const std::string&, bool, OpenCompletion completion) override {
        if (completion) completion(std::string("no desktop to open it on"));
    }
    std::optional<std::string> urlForApplication(const std::string&) const override {
        return std::nullopt;
    }
    bool openApplication(const std::string&) override { return false; }

private:
    NotificationCenter center_;
};

}  // namespace

Workspace& Workspace::shared() {
    if (Workspace* workspace = installedWorkspace.load()) return *workspace;
    static EmptyWorkspace& empty = *new EmptyWorkspace;
    return empty;
}

void Workspace::install(Workspace* workspace) { installedWorkspace.store(workspace); }

std::optional<RunningApplication> Workspace::application(pid_t pid) const {
    for (auto& app : runningApplications())
        if (app.processIdentifier == pid) return app;
    return std::nullopt;
}

std::vector<RunningApplication> Workspace::runningApplications(
    const std::string& bundleIdentifier) const {
    std::vector<RunningApplication> found;
    for (auto& app : runningApplications())
        if (app.bundleIdentifier == bundleIdentifier) found.push_back(app);
    return found;
}

drawing::Image Workspace::iconForFile(const std::string&) const {
    return drawing::Image::blank({32, 32}, "file icon");
}

drawing::Image Workspace::iconForFileAt(const std::string& path, int) const {
    return iconForFile(path);
}

void Workspace::openApplication(const std::string&, const OpenConfiguration&,
                                OpenApplicationCompletion completion) {
    if (completion) completion(std::nullopt, std::string("no desktop to open it on"));
}

std::optional<std::string> Workspace::bundleIdentifierAt(const std::string& urlOrPath) const {
    const auto path = url::filePath(urlOrPath);
    return Bundle::identifierOfBundle(path ? *path : std::filesystem::path(urlOrPath));
}

std::optional<std::string> Workspace::bundleInfoString(const std::string& urlOrPath,
                                                       const std::string& key) const {
    const auto path = url::filePath(urlOrPath);
    return Bundle::infoStringOfBundle(path ? *path : std::filesystem::path(urlOrPath), key);
}

std::string Workspace::displayName(const std::string& path) const {
    std::filesystem::path p(path);
    while (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
    std::string name = p.filename().string();
    return name.empty() ? path : name;
}

}  // namespace platform
