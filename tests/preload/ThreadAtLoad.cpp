// A library that starts a thread of its own as it loads, before the program's own code runs, as
// some libraries and preloaded tools do; the real-process tests preload it into the program. With
// KESTRAMOND_THREAD_TAKES_SIGNALS set, the thread unblocks every signal, as a library that resets
// its thread's signal mask does; with KESTRAMOND_SIGTERM_AT_LOAD set, the process is sent SIGTERM
// first, as if it came while the libraries initialise.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace {

void* threadAtLoadBody(void*) {
    if (std::getenv("KESTRAMOND_THREAD_TAKES_SIGNALS")) {
        sigset_t none;
        sigemptyset(&none);
        pthread_sigmask(SIG_SETMASK, &none, nullptr);
    }
    // Idle for the life of the process; a signal handled here only wakes it.
    for (;;) pause();
    return nullptr;
}

[[gnu::constructor]] void threadAtLoadStart() {
    if (std::getenv("KESTRAMOND_SIGTERM_AT_LOAD")) kill(getpid(), SIGTERM);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, threadAtLoadBody, nullptr) == 0) pthread_detach(thread);
}

}  // namespace
