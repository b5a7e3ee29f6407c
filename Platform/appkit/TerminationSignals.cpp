#include "Platform/appkit/TerminationSignals.h"

#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <mutex>
#include <string>

#include "Platform/appkit/Application.h"
#include "Platform/foundation/Console.h"
#include "Platform/runtime/ResetHooks.h"

namespace platform {

namespace {

struct Handler {
    std::mutex mutex;
    std::function<void(int)> handler;
};

Handler& installed() {
    static Handler& h = []() -> Handler& {
        auto* created = new Handler;
        ResetHooks::add("platform.TerminationSignals", [created] {
            std::lock_guard lock(created->mutex);
            created->handler = nullptr;
        });
        return *created;
    }();
    return h;
}

}  // namespace

void TerminationSignals::blockEarly() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Past a file-size limit a write fails with EFBIG, which the writer reports, instead of the
    // signal ending the process in the middle of a save.
    ::signal(SIGXFSZ, SIG_IGN);
}

std::unique_ptr<SignalSource> TerminationSignals::route() {
    ::signal(SIGXFSZ, SIG_IGN);
    // A closed terminal or an ended session (SIGHUP) ends the program as SIGTERM does.
    return std::make_unique<SignalSource>(
        std::initializer_list<int>{SIGTERM, SIGINT, SIGHUP}, [](int signal) {
            // Whoever ended the program sees that it heard them.
            const char* name = signal == SIGINT   ? "SIGINT"
                               : signal == SIGHUP ? "SIGHUP"
                                                  : "SIGTERM";
            Console::write(std::string("Kestramond: Quitting on ") + name + ".");
            deliver(signal);
        });
}

void TerminationSignals::setHandler(std::function<void(int)> handler) {
    std::lock_guard lock(installed().mutex);
    installed().handler = std::move(handler);
}

void TerminationSignals::deliver(int signal) {
    std::function<void(int)> handler;
    {
        std::lock_guard lock(installed().mutex);
        handler = installed().handler;
    }
    if (handler)
        handler(signal);
    else
        Application::shared().exit(0);
}

}  // namespace platform
