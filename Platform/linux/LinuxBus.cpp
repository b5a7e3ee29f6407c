/*
 * Runs jobs against an sd-bus connection on one thread. `post` queues a job, starts the thread on
 * first use and writes to the eventfd; `loop` takes the whole queue, dials if needed, runs the
 * jobs, lets sd-bus handle its messages, then sleeps in poll. The mutex guards the queue, the
 * hooks and the flags, while the connection and the dial timing belong to the bus thread and need
 * no lock.
 */
#include "Platform/linux/LinuxBus.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

#include "Platform/runtime/Semaphore.h"

namespace platform::linux {

namespace {

constexpr double kBusLongestPause = 30;

double busNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::uint64_t busCallMicroseconds() {
    return static_cast<std::uint64_t>(Bus::kCallSeconds * 1e6);
}

}  // namespace

std::string busErrorText(int code, const sd_bus_error* error) {
    if (error && error->message && *error->message) return error->message;
    if (error && error->name && *error->name) return error->name;
    return std::strerror(code < 0 ? -code : code);
}

Bus::Bus(Kind kind) : kind_(kind), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// The stop flag is set before the wake, so a loop in poll returns and then sees it. Jobs the loop
// has already taken still run; only after the join may this thread close the connection.
Bus::~Bus() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    const std::uint64_t one = 1;
    if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    drop();
    if (wake_ >= 0) ::close(wake_);
}

void Bus::onConnect(Job hook) {
    std::lock_guard lock(mutex_);
    hooks_.push_back(std::move(hook));
}

void Bus::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        queue_.push_back(std::move(job));
        if (!started_) {
            started_ = true;
            thread_ = std::thread([this] { loop(); });
        }
    }
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
}

// The semaphore is shared with the job, which may signal it long after a timed-out wait has
// returned. Called on the bus thread, this would wait for itself until the time ran out.
bool Bus::run(Job job, double seconds) {
    auto done = std::make_shared<Semaphore>();
    post([job = std::move(job), done](sd_bus* bus) {
        job(bus);
        done->signal();
    });
    return done->wait(seconds);
}

void Bus::drop() {
    if (!bus_) return;
    // Not flushed: a flush waits without a deadline for a peer that may have stopped reading,
    // and every call was answered (or timed out) before its job returned.
    sd_bus_close_unref(bus_);
    bus_ = nullptr;
    connected_.store(false);
}

// Pauses after failures run 1, 2, 4, 8, 16, then 30 s, and a success resets them to 1.
void Bus::dial() {
    nextDial_ = busNow() + pause_;
    pause_ = std::min(pause_ * 2, kBusLongestPause);
    sd_bus* bus = nullptr;
    const int opened = kind_ == Kind::session ? sd_bus_open_user(&bus) : sd_bus_open_system(&bus);
    if (opened < 0 || !bus) return;
    sd_bus_set_method_call_timeout(bus, busCallMicroseconds());
    bus_ = bus;
    connected_.store(true);
    answered_ = true;
    pause_ = 1;
    // Copied so the hooks run without the lock; a hook that calls `post` would otherwise deadlock.
    std::vector<Job> hooks;
    {
        std::lock_guard lock(mutex_);
        hooks = hooks_;
    }
    for (const auto& hook : hooks) hook(bus_);
}

void Bus::loop() {
    for (;;) {
        std::deque<Job> jobs;
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            jobs.swap(queue_);
        }
        // A bus that was never reached is dialled only for a job: nothing waits on its signals.
        if (!bus_ && (!jobs.empty() || (answered_ && busNow() >= nextDial_))) dial();
        for (auto& job : jobs) job(bus_);
        if (bus_) {
            int r = 0;
            // Repeated until 0, because messages sd-bus has already read no longer make the
            // descriptor readable.
            while ((r = sd_bus_process(bus_, nullptr)) > 0) {
            }
            if (r < 0 || sd_bus_is_open(bus_) <= 0) drop();
        }
        pollfd fds[2] = {{wake_, POLLIN, 0}, {-1, 0, 0}};
        int timeout = -1;
        if (bus_) {
            fds[1].fd = sd_bus_get_fd(bus_);
            const int events = sd_bus_get_events(bus_);
            fds[1].events = static_cast<short>(events < 0 ? POLLIN : events);
            std::uint64_t until = 0;
            if (sd_bus_get_timeout(bus_, &until) >= 0 && until != UINT64_MAX) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                const std::uint64_t nowUs = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 +
                                            static_cast<std::uint64_t>(now.tv_nsec / 1000);
                // Rounded up, so that 1 µs left waits 1 ms instead of spinning on a zero timeout.
                timeout = until <= nowUs ? 0 : static_cast<int>((until - nowUs + 999) / 1000);
            }
        } else if (answered_) {
            timeout = static_cast<int>(std::ceil(std::max(0.0, nextDial_ - busNow()) * 1000));
        }
        ::poll(fds, bus_ ? 2 : 1, timeout);
        // Clears the counter, or poll would return at once from then on; the descriptor does not
        // block, so a wake by the bus or the timeout passes through.
        std::uint64_t count = 0;
        (void)!::read(wake_, &count, sizeof count);
    }
}

std::optional<std::string> Bus::owner(sd_bus* bus, const char* name) {
    if (!bus) return std::nullopt;
    char* unique = nullptr;
    sd_bus_creds* creds = nullptr;
    // The name belongs to the credentials, so it is copied before they are released.
    std::optional<std::string> found;
    if (sd_bus_get_name_creds(bus, name, SD_BUS_CREDS_UNIQUE_NAME, &creds) >= 0 &&
        sd_bus_creds_get_unique_name(creds, const_cast<const char**>(&unique)) >= 0 && unique)
        found = std::string(unique);
    sd_bus_creds_unref(creds);
    return found;
}

std::optional<std::string> Bus::callPlain(sd_bus* bus, const char* destination, const char* path,
                                          const char* interface, const char* member) {
    if (!bus) return std::string("no bus");
    sd_bus_error error{};
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(bus, destination, path, interface, member, &error, &reply, "");
    std::optional<std::string> failure;
    if (r < 0) failure = busErrorText(r, &error);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return failure;
}

}  // namespace platform::linux
