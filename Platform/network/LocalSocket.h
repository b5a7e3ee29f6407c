#pragma once

// Blocking calls on a stream socket held as a file descriptor: connecting to a local (Unix)
// socket by path, writing, reading and peeking. Broken pipes never raise a signal: a write to a
// closed peer fails instead. Any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

struct LocalSocket {
    // A stream socket connected to the local socket at `path` (at most 103 bytes), broken-pipe
    // signals off; none when it cannot be made or reached.
    static std::optional<int> connect(const std::string& path);
    // One write call; the bytes it wrote, -1 on failure.
    static std::int64_t writeOnce(int fd, std::span<const std::uint8_t> bytes);
    // Writes until every byte is written; false when a write returns 0 or less.
    static bool writeAll(int fd, std::span<const std::uint8_t> bytes);
    // One read call into `into`; the bytes read, 0 at the end of the stream, -1 on failure.
    static std::int64_t readSome(int fd, std::span<std::uint8_t> into);

    // What a look at the next byte, without waiting or taking it, finds.
    enum class Peek { data, nothing, ended, failed };
    static Peek peek(int fd);
    static void close(int fd);
};

}  // namespace platform
