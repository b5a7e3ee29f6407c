#pragma once

// Small helpers shared by the local sockets between this user's processes: the address of a
// socket file, the credentials of the process at the other end, and the removal of the sockets
// that processes which ended abnormally left.

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// False when the path does not fit an address.
inline bool unixSocketAddress(const std::filesystem::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

inline std::optional<ucred> unixPeerCredentials(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
    return credentials;
}

// Removes the sockets named `prefix` + pid + ".sock" in `folder` whose process no longer exists
// (a process killed, or ended by a signal nobody handled, leaves its socket behind). A live
// process's socket, anything else in the folder, and a name that merely looks alike stay.
inline void removeStaleSockets(const std::filesystem::path& folder, const std::string& prefix) {
    constexpr std::string_view suffix = ".sock";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(suffix)) continue;
        const std::string digits =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long pid = std::strtol(digits.c_str(), nullptr, 10);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        ::unlink(entry.path().c_str());
    }
}

}  // namespace platform
