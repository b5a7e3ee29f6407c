/*
 * Runs each queue's blocks one at a time, on a worker thread, on the submitting thread or on
 * whichever thread drains, as the mode in force decides. Blocks wait in `pending_`, delayed ones
 * in `delayed_` until promoteDueLocked() moves them over, and async(), drain() and threadMain()
 * all execute them through runBlock(). `mutex_` guards the two containers and is released before a
 * block runs, so a block may submit more work. The registry lists the live queues for the static
 * calls; where its mutex and a queue's are both held, the registry's is taken first.
 */
#include "Platform/runtime/SerialQueue.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Semaphore.h"

namespace platform {

namespace {

std::atomic<SerialQueue::Mode> processDefaultMode{SerialQueue::Mode::thread};
// The queue whose block the calling thread is running, if any.
thread_local SerialQueue* runningQueue = nullptr;

struct Registry {
    std::mutex mutex;
    std::vector<SerialQueue*> queues;
};

// Allocated once and never freed, so a queue destroyed during static destruction still finds a
// usable mutex and list.
Registry& registry() {
    static Registry& r = *new Registry;
    return r;
}

}  // namespace

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)) {
    std::lock_guard lock(registry().mutex);
    registry().queues.push_back(this);
}

// Leaves the registry first, so the static calls no longer find the queue while it shuts down.
// `stopping_` is set under `mutex_` so the worker cannot miss it between its check and its wait.
SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(registry().mutex);
        std::erase(registry().queues, this);
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SerialQueue::async(std::function<void()> block) {
    switch (mode()) {
        case Mode::inline_: {
            // A block submitted from one of this queue's own blocks runs after it, not inside it.
            if (runningQueue == this) {
                std::lock_guard lock(mutex_);
                pending_.push_back(std::move(block));
                return;
            }
            // Whatever the block submits to this queue lands in `pending_` through the branch
            // above; the drain() that follows runs it before async() returns.
            runBlock(block);
            drain();
            return;
        }
        case Mode::manual: {
            std::lock_guard lock(mutex_);
            pending_.push_back(std::move(block));
            return;
        }
        case Mode::thread: {
            {
                std::lock_guard lock(mutex_);
                pending_.push_back(std::move(block));
                startThreadIfNeeded();
            }
            wake_.notify_one();
            return;
        }
    }
}

void SerialQueue::sync(const std::function<void()>& block) {
    // Waiting here would deadlock: the queue cannot reach the new block until the current one
    // returns.
    if (runningQueue == this) {
        block();
        return;
    }
    if (mode() != Mode::thread) {
        drain();
        std::function<void()> run = block;
        runBlock(run);
        return;
    }
    // The block captures this frame by reference, which holds because wait() returns only after
    // the block has signalled.
    Semaphore done;
    async([&] {
        block();
        done.signal();
    });
    done.wait();
}

void SerialQueue::asyncAfter(double seconds, std::function<void()> block) {
    const double deadline = Clock::shared().uptime() + std::max(0.0, seconds);
    if (mode() == Mode::inline_) {
        // The timer may outlive the queue. Once the queue is gone the weak pointer no longer
        // locks, and the timer drops the block without touching `this`.
        std::weak_ptr<bool> alive = alive_;
        RunLoop::main().addTimer(deadline, 0, [this, alive, block = std::move(block)]() mutable {
            if (alive.lock()) async(std::move(block));
        });
        return;
    }
    {
        std::lock_guard lock(mutex_);
        delayed_.emplace(deadline, std::move(block));
        if (mode() == Mode::thread) startThreadIfNeeded();
    }
    wake_.notify_one();
}

bool SerialQueue::promoteDueLocked(double now) {
    bool moved = false;
    // The map is sorted by deadline, so the first later one ends the loop. With deadlines 1.0, 1.0
    // and 2.5 and `now` at 2.0, the first two move in submission order and 2.5 stays.
    while (!delayed_.empty() && delayed_.begin()->first <= now) {
        pending_.push_back(std::move(delayed_.begin()->second));
        delayed_.erase(delayed_.begin());
        moved = true;
    }
    return moved;
}

void SerialQueue::setMode(std::optional<Mode> mode) {
    mode_.store(mode ? static_cast<int>(*mode) : -1);
    if (mode == Mode::thread) {
        std::lock_guard lock(mutex_);
        startThreadIfNeeded();
    }
    wake_.notify_all();
}

SerialQueue::Mode SerialQueue::mode() const {
    int m = mode_.load();
    return m < 0 ? processDefaultMode.load() : static_cast<Mode>(m);
}

void SerialQueue::setDefaultMode(Mode mode) {
    processDefaultMode.store(mode);
    std::lock_guard lock(registry().mutex);
    // Holding the registry's mutex keeps each queue alive during the loop, since a destructor
    // needs that mutex before it goes further.
    for (SerialQueue* q : registry().queues) {
        {
            std::lock_guard queueLock(q->mutex_);
            if (q->mode() == Mode::thread && !q->pending_.empty()) q->startThreadIfNeeded();
        }
        q->wake_.notify_all();
    }
}

SerialQueue::Mode SerialQueue::defaultMode() { return processDefaultMode.load(); }

bool SerialQueue::drain() {
    bool ran = false;
    for (;;) {
        std::function<void()> block;
        {
            // Locked afresh for each block, so one submitted, or come due, while another ran is
            // picked up by the same call.
            std::lock_guard lock(mutex_);
            if (!delayed_.empty()) promoteDueLocked(Clock::shared().uptime());
            if (pending_.empty()) break;
            block = pending_.take_front();
        }
        runBlock(block);
        ran = true;
    }
    return ran;
}

void SerialQueue::discardPending() {
    // Declared before the lock, so they are destroyed after it is released: destructors of
    // captured objects may then call back into this queue without deadlocking on `mutex_`.
    BlockRing dropped;
    std::multimap<double, std::function<void()>> droppedLater;
    std::lock_guard lock(mutex_);
    dropped.swap(pending_);
    droppedLater.swap(delayed_);
}

SerialQueue* SerialQueue::named(std::string_view label) {
    std::lock_guard lock(registry().mutex);
    for (SerialQueue* q : registry().queues)
        if (q->label_ == label) return q;
    return nullptr;
}

bool SerialQueue::drainAll() {
    std::vector<SerialQueue*> queues;
    {
        std::lock_guard lock(registry().mutex);
        // Drains a copy with the registry unlocked, because a block may create a queue, which
        // locks the registry.
        queues = registry().queues;
    }
    bool ran = false;
    for (SerialQueue* q : queues)
        if (q->mode() == Mode::manual) ran = q->drain() || ran;
    return ran;
}

std::optional<double> SerialQueue::nextDeadline() {
    std::lock_guard lock(registry().mutex);
    std::optional<double> next;
    for (SerialQueue* q : registry().queues) {
        if (q->mode() != Mode::manual) continue;
        std::lock_guard queueLock(q->mutex_);
        if (!q->delayed_.empty() && (!next || q->delayed_.begin()->first < *next))
            next = q->delayed_.begin()->first;
    }
    return next;
}

void SerialQueue::resetAll() {
    std::lock_guard lock(registry().mutex);
    for (SerialQueue* q : registry().queues) {
        q->mode_.store(-1);
        q->discardPending();
    }
}

// Called with `mutex_` held, which keeps two submitters from both starting a thread. The new
// thread waits for that mutex before it looks at the containers.
void SerialQueue::startThreadIfNeeded() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { threadMain(); });
}

void SerialQueue::threadMain() {
    // Thread names are at most 15 characters; the end of a label tells queues apart best.
    std::string name = label_.size() > 15 ? label_.substr(label_.size() - 15) : label_;
    pthread_setname_np(pthread_self(), name.c_str());
    // Under a clock other than the system's, time moves without waking anyone: look again often.
    constexpr double kForeignClockPoll = 0.005;
    for (;;) {
        std::function<void()> block;
        {
            std::unique_lock lock(mutex_);
            for (;;) {
                // In another mode the worker leaves the containers alone and sleeps until
                // notified; drain() runs the blocks instead.
                const bool running = mode() == Mode::thread;
                // The clock is read only while something waits for it.
                if (running && !delayed_.empty()) promoteDueLocked(Clock::shared().uptime());
                if (stopping_ || (running && !pending_.empty())) break;
                if (!running || delayed_.empty()) {
                    wake_.wait(lock);
                    continue;
                }
                double wait = delayed_.begin()->first - Clock::shared().uptime();
                if (&Clock::shared() != &SystemClock::shared())
                    wait = std::min(wait, kForeignClockPoll);
                wake_.wait_for(lock, std::chrono::duration<double>(std::max(wait, 0.0)));
            }
            // When stopping, the worker still runs what is in `pending_` and returns once that is
            // empty; delayed blocks not yet due are dropped. If only the mode changed, it goes
            // back to waiting.
            if (pending_.empty() || mode() != Mode::thread) {
                if (stopping_) return;
                continue;
            }
            block = pending_.take_front();
        }
        runBlock(block);
    }
}

void SerialQueue::runBlock(std::function<void()>& block) {
    // Keeps the worker and a draining thread from overlapping when the mode changes midway. The
    // mutex is not recursive, so a block must not drain its own queue.
    std::lock_guard run(running_);
    // Saved and restored because blocks nest: a block of one inline queue may submit to another,
    // whose block runs inside it.
    SerialQueue* outer = std::exchange(runningQueue, this);
    block();
    runningQueue = outer;
}

}  // namespace platform
