#pragma once

#include <csignal>
#include <functional>
#include <initializer_list>

#include "Platform/runtime/RunLoop.h"

namespace platform {

// Delivers process signals (SIGTERM, SIGINT...) as ordinary callbacks on a run loop, through a
// signalfd. The signals are blocked in the calling thread, and threads started afterwards inherit
// that, so create the source before starting any thread. Destroying it unblocks them again.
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

    RunLoop& loop_;
    std::function<void(int)> handler_;
    sigset_t signals_{};
    int fd_ = -1;
    RunLoop::Id sourceId_ = 0;
};

}  // namespace platform
