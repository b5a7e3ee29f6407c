/*
 * Samples the call stack of one attached thread by interrupting it with a signal and following its
 * frame pointers. The target calls attachCurrentThread() first; another thread then calls
 * capture(), which publishes a request in `pendingSample`, signals the target and waits on the
 * request's semaphore. Whoever swaps the request out of `pendingSample` decides its fate: the
 * handler by filling it, capture() by withdrawing it. The remaining methods read the target's CPU
 * time, name addresses and start or pause the sampling worker.
 */
#include "Platform/runtime/ThreadSampler.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "Platform/foundation/CallStack.h"
#include "Platform/runtime/Thread.h"

namespace platform {
namespace {

std::atomic<ThreadSampler*> installedSampler{nullptr};

// One capture in flight: the handler takes it, fills the buffer and posts `done`.
struct SampleRequest {
    std::uintptr_t* out = nullptr;
    std::size_t capacity = 0;
    std::size_t count = 0;
    // Copied from the target so that the handler can check frame addresses without taking the
    // target's mutex.
    std::uintptr_t stackLo = 0;
    std::uintptr_t stackHi = 0;
    sem_t done;
};

std::atomic<SampleRequest*> pendingSample{nullptr};

// The thread being sampled and its stack range, all guarded by `mutex`. A later attach replaces
// the earlier thread.
struct SampleTarget {
    std::mutex mutex;
    bool attached = false;
    pthread_t thread{};
    std::uintptr_t stackLo = 0;
    std::uintptr_t stackHi = 0;
};

SampleTarget& sampleTarget() {
    static SampleTarget& target = *new SampleTarget;
    return target;
}

constexpr int kSampleSignal = SIGPROF;

// Runs on the target thread while it is stopped: reads registers and stack words only, writes
// into the preallocated buffer, allocates nothing and takes no lock.
__attribute__((no_sanitize("address", "undefined", "thread"))) void onSampleSignal(int, siginfo_t*,
                                                                                   void* context) {
    const int savedErrno = errno;
    // The exchange makes this run the request's sole taker. A signal arriving after capture() gave
    // up finds null and does nothing.
    SampleRequest* request = pendingSample.exchange(nullptr);
    if (!request) {
        errno = savedErrno;
        return;
    }
    const auto* uc = static_cast<const ucontext_t*>(context);
    std::uintptr_t pc = 0;
    std::uintptr_t fp = 0;
#if defined(__x86_64__)
    pc = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    fp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RBP]);
#elif defined(__aarch64__)
    pc = static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
    fp = static_cast<std::uintptr_t>(uc->uc_mcontext.regs[29]);
#else
    (void)uc;
#endif
    std::size_t n = 0;
    if (pc && n < request->capacity) request->out[n++] = pc;
    std::size_t frames = 0;
    while (fp && n < request->capacity && frames < ThreadSampler::kMaxFrames) {
        // A frame record is two 8-byte words, the caller's frame pointer and the return address,
        // and both must lie in the stack. For a stack from 0x1000 to 0x2000 the highest accepted
        // record is at 0x1ff0. Code that uses the register for something else usually fails here,
        // which ends the walk before a bad read.
        if (fp < request->stackLo || fp > request->stackHi - 16 || fp % 16 != 0) break;
        const auto* record = reinterpret_cast<const std::uintptr_t*>(fp);
        const std::uintptr_t ret = record[1];
        if (!ret) break;
        request->out[n++] = ret;
        ++frames;
        const std::uintptr_t next = record[0];
        // The stack grows downwards, so callers have higher addresses. Insisting on that also
        // keeps a corrupt chain from looping.
        if (next <= fp) break;
        fp = next;
    }
    // Written before the post, which hands the result to capture(). After the post the request may
    // be gone, as it lives on that caller's stack.
    request->count = n;
    sem_post(&request->done);
    errno = savedErrno;
}

void installSampleHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = onSampleSignal;
        // SA_RESTART lets restartable system calls of the target resume after a sample instead of
        // failing with EINTR.
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(kSampleSignal, &action, nullptr);
    });
}

}  // namespace

ThreadSampler& ThreadSampler::shared() {
    ThreadSampler* backend = installedSampler.load();
    return backend ? *backend : SignalThreadSampler::shared();
}

// The pointer is stored without taking ownership, so the backend must outlive its use; null brings
// back the signal-based sampler.
void ThreadSampler::install(ThreadSampler* backend) {
    installedSampler.store(backend);
}

SignalThreadSampler& SignalThreadSampler::shared() {
    static SignalThreadSampler& sampler = *new SignalThreadSampler;
    return sampler;
}

bool SignalThreadSampler::attachCurrentThread() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return false;
    void* base = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attr, &base, &size) == 0;
    pthread_attr_destroy(&attr);
    if (!known) return false;
    // Comes before `attached` is set: capture() signals attached threads only, and the signal's
    // default action would end the process.
    installSampleHandler();
    SampleTarget& target = sampleTarget();
    std::lock_guard lock(target.mutex);
    target.thread = pthread_self();
    target.stackLo = reinterpret_cast<std::uintptr_t>(base);
    target.stackHi = target.stackLo + size;
    target.attached = true;
    return true;
}

std::size_t SignalThreadSampler::capture(std::uintptr_t* out, std::size_t capacity) {
    // One capture at a time: the handler serves a single request.
    static std::mutex captureMutex;
    std::lock_guard serial(captureMutex);
    SampleTarget& target = sampleTarget();
    SampleRequest request;
    pthread_t thread;
    {
        std::lock_guard lock(target.mutex);
        // No frames when nothing is attached or when the target itself is asking.
        if (!target.attached || pthread_equal(target.thread, pthread_self())) return 0;
        thread = target.thread;
        request.stackLo = target.stackLo;
        request.stackHi = target.stackHi;
    }
    request.out = out;
    request.capacity = capacity;
    sem_init(&request.done, 0, 0);
    // Published before the signal is sent; otherwise the handler could find no request and the
    // wait would run to its deadline.
    pendingSample.store(&request);
    bool served = pthread_kill(thread, kSampleSignal) == 0;
    if (served) {
        timespec deadline{};
        clock_gettime(CLOCK_REALTIME, &deadline);
        // sem_timedwait() takes an absolute realtime deadline with nanoseconds below one second,
        // hence the carry: 950,000,000 plus 100,000,000 becomes one more second and 50,000,000.
        deadline.tv_nsec += 100'000'000;
        if (deadline.tv_nsec >= 1'000'000'000) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1'000'000'000;
        }
        int r;
        // An interrupted wait resumes with the same absolute deadline, so interruptions do not
        // lengthen it.
        while ((r = sem_timedwait(&request.done, &deadline)) != 0 && errno == EINTR) {
        }
        if (r != 0) {
            // Not served in time: withdraw the request, unless the handler has just taken it,
            // in which case it is about to finish.
            SampleRequest* mine = &request;
            if (pendingSample.compare_exchange_strong(mine, nullptr)) {
                served = false;
            } else {
                // The handler is still writing into this frame's request and the caller's buffer,
                // so returning now would pull them from under it. `served` stays true and the late
                // result counts.
                while (sem_wait(&request.done) != 0 && errno == EINTR) {
                }
            }
        }
    } else {
        pendingSample.store(nullptr);
    }
    sem_destroy(&request.done);
    return served ? request.count : 0;
}

// CPU time the target has used so far, not elapsed time: 2 s and 500,000,000 ns give
// 2,500,000,000. Zero also stands for no target or a failed clock read.
std::uint64_t SignalThreadSampler::targetCpuNanos() {
    SampleTarget& target = sampleTarget();
    pthread_t thread;
    {
        std::lock_guard lock(target.mutex);
        if (!target.attached) return 0;
        thread = target.thread;
    }
    clockid_t id;
    if (pthread_getcpuclockid(thread, &id) != 0) return 0;
    timespec ts{};
    if (clock_gettime(id, &ts) != 0) return 0;
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

std::optional<ThreadSampler::Symbol> SignalThreadSampler::symbol(std::uintptr_t address) {
    Dl_info info{};
    // Fails only when the address lies in no loaded object. An address inside one but without a
    // known symbol still returns its image, with the name left unset.
    if (dladdr(reinterpret_cast<void*>(address), &info) == 0) return std::nullopt;
    Symbol symbol;
    if (info.dli_fname) symbol.image = info.dli_fname;
    if (info.dli_sname) {
        symbol.name = std::string(info.dli_sname);
        symbol.start = reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    } else if (const auto own = programSymbol(address)) {
        // The program exports nothing: its own frames come from its symbol table.
        symbol.name = own->name;
        symbol.start = own->start;
    }
    return symbol;
}

std::string SignalThreadSampler::ownImage() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Only the file name is kept, without its directory; "?" stands in when the link cannot be
    // read.
    return error ? std::string("?") : exe.filename().string();
}

void SignalThreadSampler::startWorker(const std::string& name, std::function<void()> body) {
    // `true` asks for the raised priority, so the sampler can get to run while the target is busy.
    Thread::start(name, true, std::move(body));
}

void SignalThreadSampler::pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace platform
