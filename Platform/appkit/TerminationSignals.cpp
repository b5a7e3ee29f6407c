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
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

std::unique_ptr<SignalSource> TerminationSignals::route() {
    return std::make_unique<SignalSource>(
        std::initializer_list<int>{SIGTERM, SIGINT}, [](int signal) {
            // Whoever ended the program sees that it heard them.
            Console::write(std::string("Kestramond: Quitting on ") +
                           (signal == SIGINT ? "SIGINT" : "SIGTERM") + ".");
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
