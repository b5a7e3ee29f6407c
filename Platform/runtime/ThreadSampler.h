#pragma once

// Looks at one chosen thread (the main thread) from another: stops it for an instant to walk its
// frame-pointer chain, reads its CPU time, and names code addresses through the dynamic loader
// (the program's own through its symbol table).
// It also starts the long-lived worker threads that do the looking, and paces them, so a test can
// drive their loops' bodies itself instead.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

class ThreadSampler {
public:
    // Return addresses a capture walks at most; the program counter comes first.
    static constexpr std::size_t kMaxFrames = 64;
    static constexpr std::size_t kCapacity = kMaxFrames + 2;

    struct Symbol {
        // The image's path as the loader gives it; empty when it gives none.
        std::string image;
        std::optional<std::string> name;
        // The symbol's start address; 0 when unknown.
        std::uintptr_t start = 0;
    };

    virtual ~ThreadSampler() = default;

    // On the thread to be sampled: makes it the target. False when it cannot be sampled.
    virtual bool attachCurrentThread() = 0;
    // Any other thread: the target's program counter and then its return addresses, innermost
    // first, into `out` (at most `capacity` entries, no allocation); the count, 0 when the target
    // could not be stopped.
    virtual std::size_t capture(std::uintptr_t* out, std::size_t capacity) = 0;
    // The target's CPU time so far, ns; 0 when there is no target.
    virtual std::uint64_t targetCpuNanos() = 0;
    // What the loader knows of `address`.
    virtual std::optional<Symbol> symbol(std::uintptr_t address) = 0;
    // The program's own image file name.
    virtual std::string ownImage() = 0;
    // Starts a named worker at the user-interactive class, running `body` until it returns.
    virtual void startWorker(const std::string& name, std::function<void()> body) = 0;
    // A worker's wait between two rounds.
    virtual void pause(double seconds) = 0;

    static ThreadSampler& shared();
    // Installs `backend` (not owned); null restores the signal-based one.
    static void install(ThreadSampler* backend);
};

// The real backend: the target is stopped by a signal whose handler walks its own frames into the
// waiting capture's buffer.
class SignalThreadSampler final : public ThreadSampler {
public:
    static SignalThreadSampler& shared();

    bool attachCurrentThread() override;
    std::size_t capture(std::uintptr_t* out, std::size_t capacity) override;
    std::uint64_t targetCpuNanos() override;
    std::optional<Symbol> symbol(std::uintptr_t address) override;
    std::string ownImage() override;
    void startWorker(const std::string& name, std::function<void()> body) override;
    void pause(double seconds) override;
};

}  // namespace platform
