/*
 * Works out where the user's files live and keeps the answers in one mutex-guarded state shared by
 * all threads. A developer build gets its own folder, filled from the plain one if it does not
 * exist yet; an ordinary build gets the alpha folder. Answers are kept until the reset hook clears
 * them, after which the next call works them out afresh.
 */
#include "Kestramond/log/AppPaths.h"

#include <mutex>
#include <optional>

#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct PathsState {
    std::mutex mutex;
    std::optional<bool> isDevBuild;
    std::optional<std::filesystem::path> alphaConfigDir;
    std::optional<std::filesystem::path> configDir;
};

PathsState& pathsState() {
    static PathsState* s = [] {
        auto* made = new PathsState;  // leaked: read from any thread until the process ends
        platform::ResetHooks::add("AppPaths", [made] {
            std::lock_guard guard(made->mutex);
            made->isDevBuild.reset();
            made->alphaConfigDir.reset();
            made->configDir.reset();
        });
        return made;
    }();
    return *s;
}

std::filesystem::path configRoot() {
    return platform::Paths::home() / ".config";
}

// Copies the plain folder into a hidden sibling and renames that into place, so the developer
// folder either appears whole or not at all. Failures are dropped: the developer build then
// starts from an empty folder.
void seedDeveloperFolder(const std::filesystem::path& plain, const std::filesystem::path& dev) {
    // The random suffix keeps two processes that seed at once out of each other's staging folder,
    // and staying beside the target lets a plain rename put the copy in place.
    std::filesystem::path staging =
        dev.parent_path() / (".kestramond-dev.seeding-" + platform::Uuid::random().toString());
    if (!platform::Files::copy(plain, staging)) {
        platform::Files::remove(staging);
        return;
    }
    if (!platform::Files::rename(staging, dev)) platform::Files::remove(staging);
}

bool computeIsDevBuild() {
    return platform::Bundle::main().isDeveloperBuild();
}

}  // namespace

std::string AppPaths::ownBundleIdentifier() {
    std::string id = platform::Bundle::main().identifier();
    return id.empty() ? "com.kestramond.app" : id;
}

bool AppPaths::isDevBuild() {
    PathsState& s = pathsState();
    std::lock_guard guard(s.mutex);
    if (!s.isDevBuild) s.isDevBuild = computeIsDevBuild();
    return *s.isDevBuild;
}

std::filesystem::path AppPaths::alphaConfigDir() {
    PathsState& s = pathsState();
    std::lock_guard guard(s.mutex);
    if (!s.alphaConfigDir) s.alphaConfigDir = configRoot() / "kestramond-alpha";
    // Returned by value: a reference could be left dangling if the reset hook ran after the lock
    // was released.
    return *s.alphaConfigDir;
}

std::filesystem::path AppPaths::configDir() {
    PathsState& s = pathsState();
    std::lock_guard guard(s.mutex);
    if (s.configDir) return *s.configDir;
    // Computed here rather than through `isDevBuild()`, which would lock the same non-recursive
    // mutex again and deadlock.
    if (!s.isDevBuild) s.isDevBuild = computeIsDevBuild();
    if (*s.isDevBuild) {
        std::filesystem::path plain = configRoot() / "kestramond";
        std::filesystem::path dev = configRoot() / "kestramond-dev";
        // Seeding runs under the lock, so other threads asking for a path wait until the copy is
        // done. An existing developer folder is left alone, so later changes to the plain folder
        // do not reach it.
        if (!platform::Files::exists(dev) && platform::Files::exists(plain))
            seedDeveloperFolder(plain, dev);
        s.configDir = dev;
    } else {
        if (!s.alphaConfigDir) s.alphaConfigDir = configRoot() / "kestramond-alpha";
        s.configDir = *s.alphaConfigDir;
    }
    return *s.configDir;
}

}  // namespace kestramond
