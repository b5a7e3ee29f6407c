#include "Platform/runtime/Thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace platform {

void Thread::start(const std::string& name, bool userInteractive, std::function<void()> body) {
    std::string shortName = name.substr(0, kMaxNameBytes);
    std::thread thread([shortName, userInteractive, body = std::move(body)] {
        pthread_setname_np(pthread_self(), shortName.c_str());
        if (userInteractive) {
            // A higher priority needs a privilege the program may lack; the thread then keeps the
            // normal one.
            [[maybe_unused]] int ignored =
                setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), -10);
        }
        body();
    });
    thread.detach();
}

std::string Thread::currentName() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

}  // namespace platform
