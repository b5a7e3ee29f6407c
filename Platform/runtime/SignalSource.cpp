/*
 * Turns signals into calls of `handler_` on a run loop by two routes. Signals that stay blocked
 * are read from a signalfd by onReady(); those taken by a thread that has them unblocked go
 * through signalSourceForward() into a pipe read by onForwarded().
 */
#include "Platform/runtime/SignalSource.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {

namespace {

// Each signal's forwarding pipe (its write end plus one; zero: none), for the handler, which may
// run on any thread.
std::atomic<int> signalSourcePipes[NSIG];

void signalSourceForward(int signal) {
    if (signal <= 0 || signal >= NSIG) return;
    // The stored value is the descriptor plus one, so 8 means descriptor 7 and the array's initial
    // zero gives -1, no pipe.
    const int fd = signalSourcePipes[signal].load() - 1;
    if (fd < 0) return;
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // write() is allowed in a signal handler, and the pipe is non-blocking, so a full one loses
    // the byte instead of stalling the interrupted thread.
    [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    errno = saved;
}

}  // namespace

SignalSource::SignalSource(std::initializer_list<int> signals, std::function<void(int)> handler,
                           RunLoop& loop)
    : loop_(loop), handler_(std::move(handler)) {
    sigemptyset(&signals_);
    for (int s : signals) sigaddset(&signals_, s);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    fd_ = signalfd(-1, &signals_, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ >= 0) sourceId_ = loop_.addFdSource(fd_, [this] { onReady(); });
    if (pipe2(forwarded_, O_NONBLOCK | O_CLOEXEC) != 0) return;
    forwardedId_ = loop_.addFdSource(forwarded_[0], [this] { onForwarded(); });
    struct sigaction action {};
    action.sa_handler = signalSourceForward;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : signals) {
        if (s <= 0 || s >= NSIG) continue;
        // Stored before the handler is installed, so its first run already finds the pipe.
        signalSourcePipes[s].store(forwarded_[1] + 1);
        struct sigaction before {};
        if (sigaction(s, &action, &before) == 0) previous_.emplace_back(s, before);
    }
}

// Handlers are restored before their pipe closes, and each source is removed before its descriptor
// closes, as the loop requires. Unblocking comes last, so a signal still pending meets the
// restored handler.
SignalSource::~SignalSource() {
    for (const auto& [number, before] : previous_) {
        sigaction(number, &before, nullptr);
        signalSourcePipes[number].store(0);
    }
    if (forwardedId_) loop_.removeFdSource(forwardedId_);
    for (int fd : forwarded_)
        if (fd >= 0) close(fd);
    if (sourceId_) loop_.removeFdSource(sourceId_);
    if (fd_ >= 0) close(fd_);
    pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr);
}

void SignalSource::onReady() {
    signalfd_siginfo info{};
    while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        handler_(static_cast<int>(info.ssi_signo));
}

void SignalSource::onForwarded() {
    unsigned char number = 0;
    while (read(forwarded_[0], &number, 1) == 1) handler_(number);
}

}  // namespace platform
