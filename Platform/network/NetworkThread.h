#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The one thread that waits on every socket of the network layer (edge-triggered epoll).
// Callbacks run on that thread and must not block.
class NetworkThread {
public:
    using Callback = std::function<void(std::uint32_t events)>;
    // Starts watching `fd` for input and output; returns the watch's id (never 0).
    static std::uint64_t watch(int fd, Callback callback);
    // Stops watching; a callback already running may still finish. Call before closing `fd`.
    static void unwatch(std::uint64_t id, int fd);
};

}  // namespace platform
