/*
 * Measures the main loop's passes and records what the main thread was doing when one runs long.
 * The run loop observers call `onWake` and `onSleep`, which keep the pass times and publish
 * `heartbeat_` and `asleep_` as atomics. The tracer worker hands these to `StallPoll::step` in
 * `pollRound`, and a lateness it returns leads to `trace`. With the pass log on, `onSleep` also
 * stores pass windows and the sampler worker stores stacks, which `slowPassReport` puts together.
 * `start` comes first: it attaches the thread whose stack is captured.
 */
#include "Kestramond/diagnostics/StallTracer.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {
namespace {

std::string stallTracerFileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

StallTracer& StallTracer::shared() {
    // The instance is never deleted, so workers and observers that hold `this` cannot outlive it.
    static StallTracer& instance = *[] {
        auto* made = new StallTracer;
        platform::ResetHooks::add("StallTracer", [made] { made->reset(); });
        return made;
    }();
    return instance;
}

StallTracer::StallTracer() = default;

std::uint64_t StallTracer::hostNow() {
    const double uptime = platform::Clock::shared().uptime();
    // 1.5 s becomes 1500000000. A clock not above zero gives 0, which `onSleep` and `busySeconds`
    // take in `awakeSince_` as no start known.
    return uptime > 0 ? static_cast<std::uint64_t>(std::llround(uptime * 1e9)) : 0;
}

void StallTracer::reset() {
    running_ = false;
    passLog_ = false;
    ++tracerGeneration_;
    ++samplerGeneration_;
    if (observersMade_) {
        platform::RunLoop::main().removeObserver(wakeObserver_);
        platform::RunLoop::main().removeObserver(sleepObserver_);
    }
    observersMade_ = false;
    heartbeat_ = 0;
    asleep_ = false;
    awakeSince_ = busyTicks_ = cpuSince_ = 0;
    passes_.clear();
    passCPU_.clear();
    clearSamples();
    {
        std::lock_guard lock(watchLock_);
        watchLabel_.clear();
        watchFrom_ = watchUntil_ = 0;
    }
    poll_ = {};
    threshold = 0.05;
}

void StallTracer::start() {
    // The sampler attaches whichever thread calls it, so a start from another thread would make
    // that one the target of the stack captures.
    if (!AppPaths::isDevBuild() || running_ || !platform::RunLoop::isMainThread()) return;
    running_ = true;
    poll_ = {};
    auto& sampler = platform::ThreadSampler::shared();
    sampler.attachCurrentThread();
    // The observers outlast `stop`, so busy time goes on counting; without this flag a second
    // start would add another pair and book passes twice.
    if (!observersMade_) {
        observersMade_ = true;
        auto& loop = platform::RunLoop::main();
        wakeObserver_ = loop.addWakeObserver(0, [this] { onWake(); });
        sleepObserver_ = loop.addBeforeWaitingObserver(std::numeric_limits<int>::max(),
                                                       [this] { onSleep(); });
        // The loop is already awake here and its wake went unseen, so the current pass counts from
        // now.
        awakeSince_ = hostNow();
    }
    // Stamped before the worker starts; otherwise its first round would measure lateness from an
    // old heartbeat, or from 0.
    heartbeat_ = hostNow();
    const std::uint64_t generation = ++tracerGeneration_;
    sampler.startWorker(kTracerThread, [this, generation] { loop(generation); });
}

void StallTracer::stop() {
    // Ends the tracer only: the sampler's loop depends on `passLog_`, not on this flag.
    running_ = false;
    ++tracerGeneration_;
}

void StallTracer::onWake() {
    const std::uint64_t now = hostNow();
    heartbeat_ = now;
    // A wake while already awake refreshes the heartbeat but leaves `awakeSince_` alone, so it
    // does not cut the pass in two.
    if (asleep_) {
        awakeSince_ = now;
        if (passLog_) cpuSince_ = platform::ThreadSampler::shared().targetCpuNanos();
    }
    asleep_ = false;
}

void StallTracer::onSleep() {
    // A second sleep notice without a wake between them adds nothing.
    if (!asleep_ && awakeSince_ != 0) {
        const std::uint64_t now = hostNow();
        // The times are unsigned, so without the comparison a clock that stood behind the start
        // would wrap to a huge pass.
        const std::uint64_t pass = now > awakeSince_ ? now - awakeSince_ : 0;
        busyTicks_ += pass;
        if (passLog_) {
            passes_.push_back(pass);
            const std::uint64_t cpu = platform::ThreadSampler::shared().targetCpuNanos();
            // `cpuSince_` is 0 for the pass during which logging was switched on. That pass is
            // entered with 0 CPU rather than skipped, which keeps `passCPU_` as long as `passes_`.
            passCPU_.push_back(cpuSince_ && cpu > cpuSince_ ? cpu - cpuSince_ : 0);
            std::lock_guard lock(sampleLock_);
            passWindows_.push_back({awakeSince_, now});
        }
    }
    asleep_ = true;
}

double StallTracer::busySeconds() const {
    const std::uint64_t now = hostNow();
    // The unfinished pass counts too: 2 s of finished passes and 0.5 s since the last wake give
    // 2.5.
    const std::uint64_t current =
        !asleep_ && awakeSince_ != 0 && now > awakeSince_ ? now - awakeSince_ : 0;
    return static_cast<double>(current + busyTicks_) / 1e9;
}

void StallTracer::watch(const std::string& label, double seconds) {
    if (!AppPaths::isDevBuild()) return;
    const std::uint64_t now = hostNow();
    {
        std::lock_guard lock(watchLock_);
        watchLabel_ = label;
        watchFrom_ = now;
        // 0.3 s ends the window 300000000 ns after `now`. Zero or negative seconds end it where it
        // starts, so it never counts as open. A later call replaces the window.
        watchUntil_ = now + static_cast<std::uint64_t>(std::max(0.0, seconds) * 1e9);
    }
    DebugLog::write([&] {
        char line[512];
        std::snprintf(line, sizeof line,
                      "[STALL-TRACE] %s \u2014 watching %.0f ms: traces from 10 ms late, a long "
                      "pass every 10 ms",
                      label.c_str(), seconds * 1000);
        return std::string(line);
    });
    if (!platform::RunLoop::isMainThread()) return;
    const std::uint64_t cpuBefore = platform::ThreadSampler::shared().targetCpuNanos();
    // Captured by value because the closure runs after this call has returned. The delay is
    // `kWindowCpuSeconds`, whatever `seconds` was, and the logged text spells out 400 ms, so the
    // two change together.
    platform::MainQueue::asyncAfter(kWindowCpuSeconds, [label, cpuBefore] {
        const std::uint64_t cpu = platform::ThreadSampler::shared().targetCpuNanos();
        const double usedMs = cpu > cpuBefore ? static_cast<double>(cpu - cpuBefore) / 1e6 : 0;
        DebugLog::write([&] {
            char line[512];
            std::snprintf(line, sizeof line, "[WINDOW-CPU] %s: main thread %.1f ms CPU in 400 ms",
                          label.c_str(), usedMs);
            return std::string(line);
        });
    });
}

StallTracer::Window StallTracer::watchWindow(bool& inWindow) const {
    Window window;
    std::uint64_t until;
    {
        // One lock for the three fields keeps a label from being paired with another window's
        // times.
        std::lock_guard lock(watchLock_);
        window.label = watchLabel_;
        window.from = watchFrom_;
        until = watchUntil_;
    }
    window.at = hostNow();
    inWindow = window.at < until;
    return window;
}

void StallTracer::loop(std::uint64_t generation) {
    StallPoll::State state;
    auto& sampler = platform::ThreadSampler::shared();
    // After a quick stop and start `running_` is true again before the old worker looks; only the
    // generation then tells it to leave, or two would poll.
    while (running_ && tracerGeneration_ == generation) {
        bool inWindow = false;
        // Read before the pause because it chooses the pause's length; a window opened during the
        // pause is noticed in the next round.
        const Window window = watchWindow(inWindow);
        sampler.pause(inWindow ? StallPoll::kWindowInterval : StallPoll::kInterval);
        pollRound(state, inWindow, window);
    }
}

void StallTracer::pollOnce() {
    bool inWindow = false;
    const Window window = watchWindow(inWindow);
    pollRound(poll_, inWindow, window);
}

void StallTracer::pollRound(StallPoll::State& state, bool inWindow, const Window& window) {
    const std::uint64_t now = hostNow();
    const auto late =
        StallPoll::step(state, now, heartbeat_.load(), asleep_.load(), inWindow, threshold);
    if (!late) return;
    // The copy's time was taken before the worker's pause. With `now` in its place, a window
    // opened at 1000 ms and a stall found at 1250 ms are logged as 250 ms in.
    Window at = window;
    at.at = now;
    trace(*late, inWindow ? &at : nullptr);
}

void StallTracer::trace(double lateMs, const Window* window) {
    // The stack is taken before any symbol lookup, since the main thread moves on while names are
    // being resolved.
    const std::vector<std::uintptr_t> addrs = captureMainStack();
    if (addrs.empty()) return;
    DebugLog::write([&] {
        auto& sampler = platform::ThreadSampler::shared();
        std::vector<StallReport::Frame> frames;
        for (std::uintptr_t address : addrs) {
            if (auto symbol = sampler.symbol(address)) {
                const std::string image = stallTracerFileName(symbol->image);
                std::optional<std::string> name;
                if (symbol->name) name = demangle(*symbol->name);
                // Address 0x1040 in a symbol starting at 0x1000 gives offset 0x40; an unknown
                // start, or one above the address, gives 0 instead of wrapping.
                const std::uint64_t offset =
                    symbol->start && address >= symbol->start ? address - symbol->start : 0;
                frames.push_back({StallReport::frameText(image, name, offset), image});
            } else {
                char hex[32];
                std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(address));
                frames.push_back({hex, ""});
            }
        }
        const std::vector<std::string> stack = StallReport::collapse(frames);
        const std::string mark = FrameMeter::shared().lastMarkLabel();
        if (window)
            return StallReport::windowTrace(window->label,
                                            static_cast<double>(window->at - window->from) / 1e6,
                                            lateMs, mark, stack);
        return StallReport::plainTrace(lateMs, mark, stack);
    });
}

std::vector<std::uintptr_t> StallTracer::captureMainStack() {
    // Held until the addresses are copied into the returned vector, as the other worker's capture
    // would overwrite the buffer.
    std::lock_guard lock(captureLock_);
    const std::size_t n = platform::ThreadSampler::shared().capture(
        captureBuf_, platform::ThreadSampler::kCapacity);
    return std::vector<std::uintptr_t>(captureBuf_, captureBuf_ + n);
}

void StallTracer::setPassLog(bool on) {
    // The old value tells switching on from setting it on again, which empties the pass lists but
    // starts no second sampler. Switching off keeps the records for the reports.
    const bool was = passLog_.exchange(on);
    if (!on) return;
    passes_.clear();
    passCPU_.clear();
    cpuSince_ = 0;
    if (!was && running_) startSampler();
}

void StallTracer::startSampler() {
    // Retires a sampler that has not yet noticed the log going off and on again.
    const std::uint64_t generation = ++samplerGeneration_;
    platform::ThreadSampler::shared().startWorker(kSamplerThread, [this, generation] {
        samplerLoop(generation);
    });
}

void StallTracer::samplerLoop(std::uint64_t generation) {
    auto& sampler = platform::ThreadSampler::shared();
    while (passLog_ && samplerGeneration_ == generation) {
        sampler.pause(0.001);
        sampleOnce();
    }
}

void StallTracer::sampleOnce() {
    // Leaves out the idle stack, so samples fall to the passes.
    if (asleep_) return;
    const std::uint64_t t = hostNow();
    std::vector<std::uintptr_t> addrs = captureMainStack();
    if (addrs.empty()) return;
    // Locked only after the capture, so `onSleep` on the main thread waits for a short append here
    // and not for a stack walk.
    std::lock_guard lock(sampleLock_);
    slowSamples_.push_back({t, std::move(addrs)});
}

void StallTracer::clearSamples() {
    std::lock_guard lock(sampleLock_);
    slowSamples_.clear();
    passWindows_.clear();
}

std::string StallTracer::passCensus(double seconds) const {
    std::vector<double> walls, cpus;
    for (std::uint64_t p : passes_) walls.push_back(static_cast<double>(p) / 1e6);
    for (std::uint64_t c : passCPU_) cpus.push_back(static_cast<double>(c) / 1e6);
    return StallReport::passCensus(walls, cpus, seconds);
}

std::vector<std::string> StallTracer::slowPassReport(double slowMs, int ownRows) {
    std::vector<Sample> samples;
    std::vector<StallReport::Pass> windows;
    {
        std::lock_guard lock(sampleLock_);
        // Copied so that the slow naming below runs without the lock, while new samples and passes
        // can still be stored.
        samples = slowSamples_;
        windows = passWindows_;
    }
    auto& sampler = platform::ThreadSampler::shared();
    std::map<std::uintptr_t, std::string> names;
    const auto nameOf = [&](std::uintptr_t address) -> const std::string& {
        // The same address recurs in many samples, so each is looked up once. Map entries stay put
        // when others are added, which keeps the returned reference valid.
        auto it = names.find(address);
        if (it != names.end()) return it->second;
        std::string name = "?";
        if (auto symbol = sampler.symbol(address)) {
            std::optional<std::string> readable;
            if (symbol->name) readable = demangle(*symbol->name);
            name = StallReport::reportName(stallTracerFileName(symbol->image), readable);
        }
        return names.emplace(address, std::move(name)).first->second;
    };
    std::vector<StallReport::Sample> named;
    named.reserve(samples.size());
    for (const Sample& s : samples) {
        StallReport::Sample out{s.t, {}};
        for (std::uintptr_t a : s.addrs) out.names.push_back(nameOf(a));
        named.push_back(std::move(out));
    }
    return StallReport::slowPassReport(std::move(named), std::move(windows), 1e-6, slowMs, ownRows,
                                       sampler.ownImage());
}

std::string StallTracer::demangle(const std::string& name) {
    std::string_view mangled = name;
    // "__Z3foov" loses its extra leading underscore and reads as "foo()". A name without the "_Z"
    // prefix, or one that fails to demangle, comes back as it was given.
    if (mangled.substr(0, 3) == "__Z") mangled.remove_prefix(1);
    if (mangled.substr(0, 2) != "_Z") return name;
    int status = 0;
    // `__cxa_demangle` returns memory from malloc, hence `std::free` as the deleter.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(std::string(mangled).c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : name;
}

}  // namespace kestramond
