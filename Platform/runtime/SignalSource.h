#pragma once

#include <csignal>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Platform/runtime/RunLoop.h"

namespace platform {

// Delivers process signals (SIGTERM, SIGINT...) as ordinary callbacks on a run loop. The signals
// are blocked in the calling thread, and threads started afterwards inherit that, so create the
// source before starting any thread: a signal every thread blocks waits for the loop, which reads
// it through a signalfd. A thread that does not block them (one started earlier, or one that
// unblocked them, as some libraries' threads do) takes them in a handler that hands them to the
// same loop, so they never end the process by their default action. Destroying the source puts
// the previous handlers back and unblocks them again.
class SignalSource {
public:
    SignalSource(std::initializer_list<int> signals, std::function<void(int)> handler,
                 RunLoop& loop = RunLoop::main());
    ~SignalSource();
    SignalSource(const SignalSource&) = delete;
    SignalSource& operator=(const SignalSource&) = delete;

    bool isValid() const { return fd_ >= 0; }

private:
    void onReady();
    void onForwarded();

    RunLoop& loop_;
    std::function<void(int)> handler_;
    sigset_t signals_{};
    int fd_ = -1;
    RunLoop::Id sourceId_ = 0;
    // What the handler writes the signal's number into, and what it replaced.
    int forwarded_[2] = {-1, -1};
    RunLoop::Id forwardedId_ = 0;
    std::vector<std::pair<int, struct sigaction>> previous_;
};

}  // namespace platform
