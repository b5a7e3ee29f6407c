#pragma once

// A connection to the session or the system bus, owned by a thread of its own (an sd-bus
// connection belongs to one thread). Jobs posted from any thread run there in order; signals are
// read there between jobs. The thread starts with the first job, so a program that never asks
// the bus for anything holds neither the thread nor the connection. A bus that cannot be reached
// or goes away is dialled again when the next job comes; one that was connected and went away
// is also dialled unasked, after a pause that grows from 1 s to 30 s (one never reached is not:
// no signal is awaited from it). The hooks given to `onConnect` run again on each new
// connection: that is where the users add their signal matches and read what they cache. Every
// method call made on the connection waits at most `kCallSeconds`.

#include <systemd/sd-bus.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::linux {

class Bus {
public:
    enum class Kind { session, system };
    static constexpr double kCallSeconds = 1.5;

    explicit Bus(Kind kind);
    // Drops the jobs not run yet and ends the thread (waiting for the job under way).
    ~Bus();
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    using Job = std::function<void(sd_bus* bus)>;
    // Runs on the bus thread after each connection is made, before the jobs waiting. Given before
    // the first job.
    void onConnect(Job hook);
    // Runs `job` on the bus thread; `bus` is null when no connection could be made.
    void post(Job job);
    // `post`, then waits at most `seconds` for the job to have run; false when it had not (it
    // still runs later).
    bool run(Job job, double seconds);
    bool connected() const { return connected_.load(); }

    // ---- On the bus thread ----
    // The unique name that owns `name` now, or none.
    static std::optional<std::string> owner(sd_bus* bus, const char* name);
    // Calls a method without arguments and without reading the answer; the error's message (or
    // none on success) comes back.
    static std::optional<std::string> callPlain(sd_bus* bus, const char* destination,
                                                const char* path, const char* interface,
                                                const char* member);

private:
    void loop();
    void dial();
    void drop();

    Kind kind_;
    mutable std::mutex mutex_;
    std::deque<Job> queue_;     // guarded by `mutex_`
    std::vector<Job> hooks_;    // guarded by `mutex_`
    bool started_ = false;      // guarded by `mutex_`
    bool stop_ = false;         // guarded by `mutex_`
    int wake_ = -1;             // an eventfd: a job came or the bus is ending
    std::atomic<bool> connected_{false};
    // Bus thread only.
    sd_bus* bus_ = nullptr;
    double nextDial_ = 0;
    double pause_ = 1;
    bool answered_ = false;  // a connection was made once
    std::thread thread_;
};

// A D-Bus error's or a call's failure in one line: the error's own message, else its name, else
// the system's word for `code`.
std::string busErrorText(int code, const sd_bus_error* error);

}  // namespace platform::linux
