/*
 * Runs one detached epoll loop for the whole process and hands each socket event to the callback
 * registered under its watch id. `watch` and `unwatch` share the callback map with the loop
 * through one mutex. As triggering is on edges, a callback has to use the socket until EAGAIN or
 * remember that it is still ready.
 */
#include "Platform/network/NetworkThread.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

namespace platform {
namespace {

struct NetworkThreadLoop {
    int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    std::mutex mutex;
    std::map<std::uint64_t, NetworkThread::Callback> callbacks;
    std::uint64_t nextId = 1;

    NetworkThreadLoop() {
        // Kept for the life of the process, as the loop itself.
        std::thread([this] { run(); }).detach();
    }

    void run() {
        epoll_event events[64];
        for (;;) {
            const int count = ::epoll_wait(epoll, events, 64, -1);
            if (count < 0) {
                if (errno == EINTR) continue;
                return;
            }
            for (int i = 0; i < count; ++i) {
                NetworkThread::Callback callback;
                {
                    std::lock_guard lock(mutex);
                    auto found = callbacks.find(events[i].data.u64);
                    // An event fetched before `unwatch` finds no id here and is dropped; ids are
                    // not reused, as descriptor numbers are.
                    if (found == callbacks.end()) continue;
                    // Copied so that it runs without the lock: a callback may itself call `watch`
                    // or `unwatch`.
                    callback = found->second;
                }
                callback(events[i].events);
            }
        }
    }
};

NetworkThreadLoop& networkThreadLoop() {
    static auto* loop = new NetworkThreadLoop;
    return *loop;
}

}  // namespace

std::uint64_t NetworkThread::watch(int fd, Callback callback) {
    NetworkThreadLoop& loop = networkThreadLoop();
    std::uint64_t id;
    {
        std::lock_guard lock(loop.mutex);
        // Stored before the descriptor is added, since the first event may come at once and would
        // be dropped without its callback.
        id = loop.nextId++;
        loop.callbacks.emplace(id, std::move(callback));
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    event.data.u64 = id;
    ::epoll_ctl(loop.epoll, EPOLL_CTL_ADD, fd, &event);
    return id;
}

void NetworkThread::unwatch(std::uint64_t id, int fd) {
    NetworkThreadLoop& loop = networkThreadLoop();
    ::epoll_ctl(loop.epoll, EPOLL_CTL_DEL, fd, nullptr);
    std::lock_guard lock(loop.mutex);
    loop.callbacks.erase(id);
}

}  // namespace platform
