/*
 * Works out per-user folders from environment variables, falling back to the password database or
 * to defaults under the home folder. The variables go through one helper that treats unset, empty
 * and relative values alike. System paths take another route: they are re-rooted under a
 * process-wide root guarded by its own mutex.
 */
#include <vector>
#include "Platform/foundation/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

namespace platform {

namespace {

constexpr const char* kFolderName = "Kestramond";

std::optional<Paths::Path> absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    Paths::Path path(value);
    // Relative values are invalid by the XDG rules and ignored.
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

std::mutex& pathsRootLock() {
    static auto& lock = *new std::mutex;
    return lock;
}

Paths::Path& pathsRoot() {
    static auto& root = *new Paths::Path;
    return root;
}

}  // namespace

Paths::Path Paths::system(const Path& absolute) {
    std::lock_guard guard(pathsRootLock());
    if (pathsRoot().empty()) return absolute;
    // Joining an absolute path would discard the root, so the leading slash is dropped first: with
    // root /tmp/t, /Applications becomes /tmp/t/Applications.
    return pathsRoot() / absolute.relative_path();
}

void Paths::setSystemRoot(const Path& root) {
    std::lock_guard guard(pathsRootLock());
    pathsRoot() = root;
}

Paths::Path Paths::home() {
    if (auto home = absoluteFromEnvironment("HOME")) return *home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::optional<std::string> Paths::homeOf(std::string_view user) {
    if (user.empty()) return home().string();
    const std::string name(user);
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // An unknown name returns 0 with `found` null, so both are tested. The entry's strings point
    // into `buffer`, hence the copy returned below.
    if (getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || !*found->pw_dir)
        return std::nullopt;
    return std::string(found->pw_dir);
}

Paths::Path Paths::caches() {
    return absoluteFromEnvironment("XDG_CACHE_HOME").value_or(home() / ".cache") / kFolderName;
}

Paths::Path Paths::applicationSupport() {
    return absoluteFromEnvironment("XDG_DATA_HOME").value_or(home() / ".local/share") / kFolderName;
}

Paths::Path Paths::autostart() {
    return absoluteFromEnvironment("XDG_CONFIG_HOME").value_or(home() / ".config") / "autostart";
}

std::optional<Paths::Path> Paths::privateTemporary() {
    Path base = absoluteFromEnvironment("TMPDIR").value_or("/tmp");
    uid_t uid = getuid();
    Path folder = base / ("kestramond-" + std::to_string(uid));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat st {};
    // lstat does not follow a symbolic link, so a link fails the directory test below even when it
    // points at this user's own folder.
    if (::lstat(folder.c_str(), &st) != 0) return std::nullopt;
    if (!S_ISDIR(st.st_mode) || st.st_uid != uid) return std::nullopt;
    // The mask picks out the group and other bits: mode 0755 leaves 055 and is tightened to 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return std::nullopt;
    return folder;
}

}  // namespace platform
