#pragma once

#include <poll.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace platform {

// The event loop of a thread: blocks performed on it, timers (one-shot delayed blocks and repeating
// timers) measured on `Clock::shared().uptime()`, before-waiting observers run in their order each
// time the loop is about to wait, and file-descriptor sources. `main()` is the main thread's loop;
// the event-tap thread gets its own through `current()`.
//
// In the application the loop blocks in poll() until a source is ready, a timer is due or another
// thread wakes it. Tests never let it block on time: they move the manual clock and turn the loop
// with `runOnce(0)` (see `platform::testing::PlatformFixture`).
class RunLoop {
public:
    using Block = std::function<void()>;
    using Id = std::uint64_t;
    static constexpr double kForever = std::numeric_limits<double>::infinity();

    static RunLoop& main();
    // The calling thread's loop, created on first use; the main thread's is `main()`.
    static RunLoop& current();
    static bool isMainThread();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    ~RunLoop();

    // Any thread. The block runs on this loop's next turn.
    void perform(Block block);
    // Any thread. Makes a waiting loop take another turn, or the loop's next wait end at once.
    // Wake-ups before the loop next wakes count as one.
    void wakeUp();

    // Any thread. Runs `block` once the uptime reaches `fireUptime` and then, when `interval` is
    // positive, every `interval` seconds; fires that a stalled loop missed are skipped, not queued.
    Id addTimer(double fireUptime, double interval, Block block);
    void removeTimer(Id id);
    bool hasTimer(Id id) const;
    std::optional<double> nextTimerUptime() const;

    // Runs each time the loop has nothing left to do and is about to wait; lower orders run first.
    Id addBeforeWaitingObserver(int order, Block block);
    // Runs at every other activity of the loop: as a turn begins and, when the turn waited, as the
    // wait ends, before any source's callback. Lower orders run first.
    Id addWakeObserver(int order, Block block);
    void removeObserver(Id id);

    // Calls `onReady` on this loop whenever `fd` is readable (or hung up). The caller keeps the
    // descriptor open until it removes the source; after `removeFdSource` returns on this loop's
    // thread, the callback never runs again.
    Id addFdSource(int fd, Block onReady);
    void removeFdSource(Id id);

    // Turns the loop until `stop()`. A `stop()` that came before `run()` makes it return at once.
    void run();
    // Any thread.
    void stop();

    // One turn: performed blocks, due timers, then (when nothing is left) the before-waiting
    // observers and a wait of at most `maxWaitSeconds` real seconds for a source, a due timer or a
    // wake-up. Returns whether a block, timer or source callback ran.
    bool runOnce(double maxWaitSeconds);

    // Drops every block, timer, observer and source (tests, between cases).
    void reset();

private:
    // `owner`: the thread that turns the loop.
    explicit RunLoop(pid_t owner);
    // Whether the caller is the loop's own thread, which checks for work before every wait and
    // so needs no wake-up for the work it adds itself.
    bool onOwnThread() const;

    struct Timer {
        double fire;
        double interval;
        std::shared_ptr<Block> block;
    };
    struct Observer {
        int order;
        Id id;
        std::shared_ptr<Block> block;
        bool wake = false;
    };
    struct Source {
        int fd;
        std::shared_ptr<Block> block;
    };

    bool runPerformed();
    bool fireDueTimers();
    bool hasReadyWork() const;
    Id addObserver(int order, bool wake, Block block);
    void runObservers(bool wake);
    bool pollSources(double waitSeconds, bool waited);

    mutable std::mutex mutex_;
    const pid_t owner_;
    int wakeFd_ = -1;
    // The wake-up descriptor was written and the loop has not yet drained it (under `mutex_`).
    bool wakePending_ = false;
    std::vector<Block> performed_;
    // The blocks a turn took, run in order from `runningNext_` (the loop's own thread only); their
    // storage and `performed_`'s trade places each turn.
    std::vector<Block> running_;
    std::size_t runningNext_ = 0;
    std::vector<Observer> observerCopy_;
    std::vector<::pollfd> pollFds_;
    std::vector<Id> pollIds_;
    std::unordered_map<Id, Timer> timers_;
    std::set<std::pair<double, Id>> timerOrder_;
    std::vector<Observer> observers_;
    std::map<Id, Source> sources_;
    // Whether any wake observer is installed: a loop without one skips them at no cost.
    std::atomic<bool> hasWakeObservers_{false};
    Id nextId_ = 1;
    std::atomic<bool> stopped_{false};
};

}  // namespace platform
