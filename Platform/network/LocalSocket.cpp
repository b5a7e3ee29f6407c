/*
 * Wraps the stream socket system calls and turns failures into return values. The caller owns the
 * descriptor connect returns and gives it back to close; no state is kept between calls. Sending,
 * reading and peeking start again when a signal interrupts them.
 */
#include "Platform/network/LocalSocket.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

std::optional<int> LocalSocket::connect(const std::string& path) {
    sockaddr_un address{};
    // A path that fills sun_path is refused, so the zeroed address keeps a terminating zero after
    // the copy.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return std::nullopt;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

std::int64_t LocalSocket::writeOnce(int fd, std::span<const std::uint8_t> bytes) {
    // MSG_NOSIGNAL: a closed peer gives EPIPE instead of killing the process.
    for (;;) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A pipe or file cannot take send, so its bytes go through write.
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd, bytes.data(), bytes.size());
        return n;
    }
}

bool LocalSocket::writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        std::int64_t n = writeOnce(fd, bytes);
        if (n <= 0) return false;
        // A short write only moves the span on: 4 of 10 bytes taken leaves 6 for the next turn.
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

std::int64_t LocalSocket::readSome(int fd, std::span<std::uint8_t> into) {
    for (;;) {
        ssize_t n = ::read(fd, into.data(), into.size());
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

LocalSocket::Peek LocalSocket::peek(int fd) {
    std::uint8_t byte = 0;
    for (;;) {
        ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0) return Peek::data;
        if (n == 0) return Peek::ended;
        if (errno == EINTR) continue;
        // An open but silent peer ends here; a closed one gave 0 above.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Peek::nothing;
        return Peek::failed;
    }
}

void LocalSocket::close(int fd) {
    if (fd >= 0) ::close(fd);
}

}  // namespace platform
