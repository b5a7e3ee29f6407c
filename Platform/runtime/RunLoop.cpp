#include "Platform/runtime/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <stdexcept>

#include "Platform/runtime/Clock.h"

namespace platform {

namespace {

// Timers a hair early still count as due, so that a test advancing by 0.1 three times reaches a
// block scheduled 0.3 s ahead despite the rounding of the sums.
constexpr double kDueTolerance = 1e-9;

int pollTimeout(double seconds) {
    if (std::isinf(seconds)) return -1;
    if (seconds <= 0) return 0;
    double ms = std::ceil(seconds * 1000.0);
    return ms > 2.0e9 ? 2000000000 : static_cast<int>(ms);
}

}  // namespace

RunLoop::RunLoop(pid_t owner) : owner_(owner) {
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throw std::runtime_error("RunLoop: eventfd failed");
}

RunLoop::~RunLoop() { close(wakeFd_); }

RunLoop& RunLoop::main() {
    // Never destroyed: blocks may still be posted to it while the process exits.
    static RunLoop& loop = *new RunLoop(getpid());
    return loop;
}

RunLoop& RunLoop::current() {
    if (isMainThread()) return main();
    thread_local std::unique_ptr<RunLoop> loop(new RunLoop(gettid()));
    return *loop;
}

namespace {

// The calling thread's id, asked of the kernel once.
pid_t threadId() {
    thread_local const pid_t id = gettid();
    return id;
}

}  // namespace

bool RunLoop::isMainThread() {
    static const pid_t process = getpid();
    return threadId() == process;
}

bool RunLoop::onOwnThread() const { return threadId() == owner_; }

void RunLoop::perform(Block block) {
    {
        std::lock_guard lock(mutex_);
        performed_.push_back(std::move(block));
    }
    if (!onOwnThread()) wakeUp();
}

void RunLoop::wakeUp() {
    {
        std::lock_guard lock(mutex_);
        if (wakePending_) return;
        wakePending_ = true;
    }
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
}

RunLoop::Id RunLoop::addTimer(double fireUptime, double interval, Block block) {
    Id id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        timers_.emplace(id, Timer{fireUptime, interval > 0 ? interval : 0,
                                  std::make_shared<Block>(std::move(block))});
        timerOrder_.emplace(fireUptime, id);
    }
    if (!onOwnThread()) wakeUp();
    return id;
}

void RunLoop::removeTimer(Id id) {
    std::lock_guard lock(mutex_);
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    timerOrder_.erase({it->second.fire, id});
    timers_.erase(it);
}

bool RunLoop::hasTimer(Id id) const {
    std::lock_guard lock(mutex_);
    return timers_.count(id) != 0;
}

std::optional<double> RunLoop::nextTimerUptime() const {
    std::lock_guard lock(mutex_);
    if (timerOrder_.empty()) return std::nullopt;
    return timerOrder_.begin()->first;
}

RunLoop::Id RunLoop::addBeforeWaitingObserver(int order, Block block) {
    return addObserver(order, false, std::move(block));
}

RunLoop::Id RunLoop::addWakeObserver(int order, Block block) {
    return addObserver(order, true, std::move(block));
}

RunLoop::Id RunLoop::addObserver(int order, bool wake, Block block) {
    std::lock_guard lock(mutex_);
    Id id = nextId_++;
    if (wake) hasWakeObservers_.store(true);
    Observer observer{order, id, std::make_shared<Block>(std::move(block)), wake};
    auto at = std::upper_bound(observers_.begin(), observers_.end(), order,
                               [](int o, const Observer& e) { return o < e.order; });
    observers_.insert(at, std::move(observer));
    return id;
}

void RunLoop::removeObserver(Id id) {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [id](const Observer& o) { return o.id == id; });
}

RunLoop::Id RunLoop::addFdSource(int fd, Block onReady) {
    Id id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        sources_.emplace(id, Source{fd, std::make_shared<Block>(std::move(onReady))});
    }
    if (!onOwnThread()) wakeUp();
    return id;
}

void RunLoop::removeFdSource(Id id) {
    std::lock_guard lock(mutex_);
    sources_.erase(id);
}

void RunLoop::run() {
    while (!stopped_.load()) runOnce(kForever);
    stopped_.store(false);
}

void RunLoop::stop() {
    stopped_.store(true);
    wakeUp();
}

bool RunLoop::runOnce(double maxWaitSeconds) {
    runObservers(true);
    bool did = runPerformed();
    did = fireDueTimers() || did;
    double wait = maxWaitSeconds;
    bool waited = false;
    if (hasReadyWork() || stopped_.load()) {
        wait = 0;
    } else {
        runObservers(false);
        waited = true;
        if (hasReadyWork()) {
            wait = 0;
        } else if (auto next = nextTimerUptime()) {
            wait = std::min(wait, std::max(0.0, *next - Clock::shared().uptime()));
        }
    }
    return pollSources(wait, waited) || did;
}

void RunLoop::reset() {
    std::vector<Block> performed;
    std::unordered_map<Id, Timer> timers;
    std::vector<Observer> observers;
    std::map<Id, Source> sources;
    {
        std::lock_guard lock(mutex_);
        performed.swap(performed_);
        timers.swap(timers_);
        timerOrder_.clear();
        observers.swap(observers_);
        sources.swap(sources_);
        hasWakeObservers_.store(false);
        stopped_.store(false);
    }
    // Dropped outside the lock: what a block holds may reach this loop as it goes.
}

bool RunLoop::runPerformed() {
    // The two lists trade places each turn and keep their storage: a steady stream of blocks
    // allocates nothing here. A turn run from inside a block (a modal dialog's loop) runs the
    // blocks its turn's list still holds first, then those performed since: a block queued just
    // after the one that opened the dialog runs while the dialog is up, not once it is answered.
    if (runningNext_ < running_.size()) {
        std::lock_guard lock(mutex_);
        for (Block& block : performed_) running_.push_back(std::move(block));
        performed_.clear();
    } else {
        running_.clear();
        runningNext_ = 0;
        std::lock_guard lock(mutex_);
        running_.swap(performed_);
    }
    bool ran = false;
    while (runningNext_ < running_.size()) {
        Block block = std::move(running_[runningNext_++]);
        block();
        ran = true;
    }
    return ran;
}

bool RunLoop::fireDueTimers() {
    bool fired = false;
    {
        // A loop without timers never reads the clock: a test may replace the clock while a
        // loop of another thread turns.
        std::lock_guard lock(mutex_);
        if (timerOrder_.empty()) return false;
    }
    double now = Clock::shared().uptime();
    for (;;) {
        std::shared_ptr<Block> block;
        {
            std::lock_guard lock(mutex_);
            if (timerOrder_.empty()) break;
            auto [fire, id] = *timerOrder_.begin();
            if (fire > now + kDueTolerance) break;
            auto it = timers_.find(id);
            block = it->second.block;
            if (double interval = it->second.interval; interval > 0) {
                double next = fire + interval;
                if (next <= now + kDueTolerance) {
                    next = fire + interval * (std::floor((now - fire) / interval) + 1);
                    // Rounding can leave the next fire due still: a missed fire is skipped.
                    while (next <= now + kDueTolerance) next += interval;
                }
                it->second.fire = next;
                // The same node, re-keyed: a repeating timer allocates nothing per fire.
                auto node = timerOrder_.extract(timerOrder_.begin());
                node.value() = {next, id};
                timerOrder_.insert(std::move(node));
            } else {
                timerOrder_.erase(timerOrder_.begin());
                timers_.erase(it);
            }
        }
        (*block)();
        fired = true;
    }
    return fired;
}

bool RunLoop::hasReadyWork() const {
    std::lock_guard lock(mutex_);
    if (!performed_.empty()) return true;
    return !timerOrder_.empty() &&
           timerOrder_.begin()->first <= Clock::shared().uptime() + kDueTolerance;
}

void RunLoop::runObservers(bool wake) {
    if (wake && !hasWakeObservers_.load()) return;
    // A copy, as observers may add or remove observers; its storage is kept for the next turn.
    std::vector<Observer> observers = std::move(observerCopy_);
    {
        std::lock_guard lock(mutex_);
        observers = observers_;
    }
    for (const auto& observer : observers) {
        if (observer.wake != wake) continue;
        {
            std::lock_guard lock(mutex_);
            bool live = std::any_of(observers_.begin(), observers_.end(),
                                    [&](const Observer& o) { return o.id == observer.id; });
            if (!live) continue;
        }
        (*observer.block)();
    }
    observers.clear();
    if (observers.capacity() > observerCopy_.capacity()) observerCopy_ = std::move(observers);
}

bool RunLoop::pollSources(double waitSeconds, bool waited) {
    // The lists keep their storage from turn to turn (a nested turn takes lists of its own).
    std::vector<pollfd> fds = std::move(pollFds_);
    std::vector<Id> ids = std::move(pollIds_);
    fds.clear();
    ids.clear();
    struct Keep {
        RunLoop& loop;
        std::vector<pollfd>& fds;
        std::vector<Id>& ids;
        ~Keep() {
            if (fds.capacity() > loop.pollFds_.capacity()) loop.pollFds_ = std::move(fds);
            if (ids.capacity() > loop.pollIds_.capacity()) loop.pollIds_ = std::move(ids);
        }
    } keep{*this, fds, ids};
    fds.push_back({wakeFd_, POLLIN, 0});
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, source] : sources_) {
            fds.push_back({source.fd, POLLIN, 0});
            ids.push_back(id);
        }
    }
    int n = poll(fds.data(), fds.size(), pollTimeout(waitSeconds));
    if (n <= 0) return false;
    if (fds[0].revents) {
        std::uint64_t count;
        [[maybe_unused]] ssize_t r = read(wakeFd_, &count, sizeof count);
        // Cleared after the read: a wake-up that finds it still set came before this turn's
        // end, and the loop turns again before it waits.
        std::lock_guard lock(mutex_);
        wakePending_ = false;
    }
    bool did = false;
    for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        std::shared_ptr<Block> block;
        {
            // An earlier callback of this turn may have removed the source.
            std::lock_guard lock(mutex_);
            auto it = sources_.find(ids[i - 1]);
            if (it == sources_.end()) continue;
            block = it->second.block;
        }
        // The loop slept: it wakes before a source is served. A wait that ends without one ends
        // at the next turn's start, which wakes it as well.
        if (waited && !did) runObservers(true);
        (*block)();
        did = true;
    }
    return did;
}

}  // namespace platform
