/*
 * Routes each submitted block by the current mode: to detached worker threads, straight through on
 * the caller, or into a held list that drain empties. The quality of service is ignored, so in
 * threads mode blocks of every class share one first-in, first-out list. The pool and the held
 * list have separate mutexes, and neither is locked by this code while a block runs.
 */
#include "Platform/runtime/GlobalQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

namespace {

constexpr int kWorkers = 4;

std::atomic<GlobalQueue::Mode> currentMode{GlobalQueue::Mode::threads};

// The workers live as long as the process: created on first use and never stopped.
struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> pending;

    Pool() {
        for (int i = 0; i < kWorkers; ++i) std::thread([this] { work(); }).detach();
    }

    void work() {
        for (;;) {
            std::function<void()> block;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return !pending.empty(); });
                block = std::move(pending.front());
                pending.pop_front();
            }
            // Runs after the lock's scope ends, so other workers can take blocks meanwhile and
            // this block may itself submit more.
            block();
        }
    }

    void submit(std::function<void()> block) {
        {
            std::lock_guard lock(mutex);
            pending.push_back(std::move(block));
        }
        wake.notify_one();
    }
};

Pool& pool() {
    // Leaked on purpose: the detached workers still use the mutex and condition variable while the
    // process exits.
    static Pool& p = *new Pool;
    return p;
}

struct Held {
    std::mutex mutex;
    std::deque<std::function<void()>> blocks;
};

Held& held() {
    static Held& h = *new Held;
    return h;
}

}  // namespace

void GlobalQueue::async(QualityOfService, std::function<void()> block) {
    if (!block) return;
    if (currentMode.load() == Mode::inline_) {
        block();
        return;
    }
    if (currentMode.load() == Mode::manual) {
        std::lock_guard lock(held().mutex);
        held().blocks.push_back(std::move(block));
        return;
    }
    pool().submit(std::move(block));
}

void GlobalQueue::setMode(Mode mode) {
    currentMode.store(mode);
    // Declared before the lock, so it is destroyed after the unlock: what a dropped block captured
    // may call async as it goes without deadlocking.
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(held().mutex);
    dropped.swap(held().blocks);
}

bool GlobalQueue::drain() {
    bool ran = false;
    for (;;) {
        std::function<void()> block;
        {
            std::lock_guard lock(held().mutex);
            if (held().blocks.empty()) return ran;
            block = std::move(held().blocks.front());
            held().blocks.pop_front();
        }
        block();
        ran = true;
    }
}

GlobalQueue::Mode GlobalQueue::mode() {
    return currentMode.load();
}

}  // namespace platform
