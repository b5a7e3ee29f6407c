#include "Platform/runtime/SignalSource.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {

SignalSource::SignalSource(std::initializer_list<int> signals, std::function<void(int)> handler,
                           RunLoop& loop)
    : loop_(loop), handler_(std::move(handler)) {
    sigemptyset(&signals_);
    for (int s : signals) sigaddset(&signals_, s);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    fd_ = signalfd(-1, &signals_, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ >= 0) sourceId_ = loop_.addFdSource(fd_, [this] { onReady(); });
}

SignalSource::~SignalSource() {
    if (sourceId_) loop_.removeFdSource(sourceId_);
    if (fd_ >= 0) close(fd_);
    pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr);
}

void SignalSource::onReady() {
    signalfd_siginfo info{};
    while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        handler_(static_cast<int>(info.ssi_signo));
}

}  // namespace platform
