#pragma once

// Watches the main thread from the side in a developer build. Two observers of the main run loop
// mark when it wakes and when it goes back to sleep; the stretch between is one pass, and the
// passes' sum is the busy time the frame meter reads each frame. A worker thread polls the last
// wake and, when a pass runs too long, stops the main thread for an instant, walks its stack and
// logs it ("[STALL-TRACE] …"); watch windows trace sooner and repeatedly. With pass logging on it
// also keeps each pass's wall and CPU time, and a second worker samples the main stack every
// millisecond for the census and the slow-pass report.
//
// Host time here is nanoseconds of the uptime clock.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "KestramondCore/diagnostics/StallPoll.h"
#include "KestramondCore/diagnostics/StallReport.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/ThreadSampler.h"

namespace kestramond {

class StallTracer {
public:
    static constexpr const char* kTracerThread = "kestramond.stall-tracer";
    static constexpr const char* kSamplerThread = "kestramond.pass-sampler";
    static constexpr double kWindowCpuSeconds = 0.4;

    static StallTracer& shared();

    // Lateness that triggers a trace outside watch windows, seconds.
    double threshold = 0.05;

    // Developer build, main thread: begins tracing unless it already runs.
    void start();
    // The worker ends after its current round.
    void stop();
    bool isRunning() const { return running_.load(); }
    // The frame clock's tick: the main thread is alive now.
    void stampHeartbeat() { heartbeat_ = hostNow(); }
    // Developer build: opens a watch window of `seconds` under `label`; it does not start tracing.
    void watch(const std::string& label, double seconds);

    bool passLog() const { return passLog_.load(); }
    // Setting it on restarts the census; turning it on starts the sampler when tracing.
    void setPassLog(bool on);
    void clearSamples();

    // The main loop's busy seconds so far: finished passes and the current one.
    double busySeconds() const;
    std::string passCensus(double seconds) const;
    std::vector<std::string> slowPassReport(double slowMs, int ownRows);

    // One round of the tracer worker and one of the sampler (their loops' bodies).
    void pollOnce();
    void sampleOnce();

    // A mangled name of the program's language made readable; others unchanged.
    static std::string demangle(const std::string& name);

private:
    StallTracer();

    struct Window {
        std::string label;
        std::uint64_t from = 0;
        std::uint64_t at = 0;
    };
    struct Sample {
        std::uint64_t t = 0;
        std::vector<std::uintptr_t> addrs;
    };

    static std::uint64_t hostNow();
    void onWake();
    void onSleep();
    // The watch window as it stands, and whether now falls in it.
    Window watchWindow(bool& inWindow) const;
    void loop(std::uint64_t generation);
    void pollRound(StallPoll::State& state, bool inWindow, const Window& window);
    void samplerLoop(std::uint64_t generation);
    void startSampler();
    std::vector<std::uintptr_t> captureMainStack();
    void trace(double lateMs, const Window* window);
    void reset();

    std::atomic<std::uint64_t> heartbeat_{0};
    std::atomic<bool> asleep_{false};
    bool observersMade_ = false;
    platform::RunLoop::Id wakeObserver_ = 0;
    platform::RunLoop::Id sleepObserver_ = 0;
    // Main thread only.
    std::uint64_t awakeSince_ = 0;
    std::uint64_t busyTicks_ = 0;
    std::uint64_t cpuSince_ = 0;
    std::vector<std::uint64_t> passes_;
    std::vector<std::uint64_t> passCPU_;

    std::atomic<bool> passLog_{false};
    // Guards the samples and the recorded passes' windows.
    mutable std::mutex sampleLock_;
    std::vector<Sample> slowSamples_;
    std::vector<StallReport::Pass> passWindows_;

    // Guards the watch window.
    mutable std::mutex watchLock_;
    std::string watchLabel_;
    std::uint64_t watchFrom_ = 0;
    std::uint64_t watchUntil_ = 0;

    // The state `pollOnce` rounds keep; a worker keeps its own.
    StallPoll::State poll_;

    std::atomic<bool> running_{false};
    // Each start and each sampler start gets a new generation; an older worker then ends.
    std::atomic<std::uint64_t> tracerGeneration_{0};
    std::atomic<std::uint64_t> samplerGeneration_{0};

    // Serialises captures: they share one buffer.
    std::mutex captureLock_;
    std::uintptr_t captureBuf_[platform::ThreadSampler::kCapacity] = {};
};

}  // namespace kestramond
