#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "Platform/runtime/BlockRing.h"

namespace platform {

// A named queue that runs its blocks one at a time, in the order they were submitted.
//
// In the application each queue runs on its own thread. Tests switch queues to `manual` (blocks
// wait until `drain()`) or `inline_` (a block runs at once on the submitting thread). A queue that
// lives until the process ends is created with `new` and never destroyed, so that no block runs
// during static destruction.
class SerialQueue {
public:
    enum class Mode { thread, inline_, manual };

    explicit SerialQueue(std::string label);
    // Finishes the blocks already handed to the thread; blocks still waiting for a manual drain
    // are dropped. Never call it from the queue's own blocks.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }

    // Any thread.
    void async(std::function<void()> block);
    // Any thread. Hands `block` to the queue once `seconds` have passed on the clock's uptime
    // (deadlines are absolute: a busy queue does not push later ones back). Blocks due at the
    // same time keep their order. A manual queue takes a due block at its next drain; an inline
    // one runs it from the main loop's timer.
    void asyncAfter(double seconds, std::function<void()> block);
    // Any thread but a block of another queue that this one waits on. Runs `block` after every
    // block submitted before it and returns when it has run. A manual queue first drains on the
    // calling thread; a block of this queue runs it at once.
    void sync(const std::function<void()>& block);

    // This queue's mode; when none is set, the process-wide default.
    void setMode(std::optional<Mode> mode);
    Mode mode() const;
    static void setDefaultMode(Mode mode);
    static Mode defaultMode();

    // Runs the waiting blocks on the calling thread, the ones they submit included. Returns
    // whether any ran. For queues in manual mode.
    bool drain();
    // Drops the waiting blocks.
    void discardPending();

    // A live queue by its label (the first one created, when several share it), for tests.
    static SerialQueue* named(std::string_view label);
    // Drains every live queue in manual mode; returns whether any block ran.
    static bool drainAll();
    // The earliest deadline of a delayed block of a live queue in manual mode, for the test
    // fixture's clock.
    static std::optional<double> nextDeadline();
    // Drops the waiting blocks of every live queue, and clears every queue's own mode.
    static void resetAll();

private:
    void startThreadIfNeeded();
    void threadMain();
    void runBlock(std::function<void()>& block);
    // Moves the delayed blocks due by now to the end of `pending_`. Holds `mutex_`.
    bool promoteDueLocked(double now);

    std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    BlockRing pending_;
    std::multimap<double, std::function<void()>> delayed_;  // by deadline, in submission order
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::mutex running_;         // one block at a time, whatever the mode
    std::atomic<int> mode_{-1};  // -1: the default
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
