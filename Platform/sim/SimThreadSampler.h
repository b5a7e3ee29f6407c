#pragma once

// The thread sampler of the simulated desktop: captures return the stack a test set, addresses
// are named from a table, the target's CPU time is what the test says, and workers are recorded
// but never run: a test drives their loops' bodies itself.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/runtime/ThreadSampler.h"

namespace platform::sim {

class SimThreadSampler final : public ThreadSampler {
public:
    bool attachCurrentThread() override;
    std::size_t capture(std::uintptr_t* out, std::size_t capacity) override;
    std::uint64_t targetCpuNanos() override;
    std::optional<Symbol> symbol(std::uintptr_t address) override;
    std::string ownImage() override;
    void startWorker(const std::string& name, std::function<void()> body) override;
    void pause(double) override {}

    void install() { ThreadSampler::install(this); }

    // What the next captures return (empty: the target cannot be stopped).
    void setStack(std::vector<std::uintptr_t> stack);
    // `address` falls in `image` ("libfoo.dylib" or a path) inside `name`, which starts at `start`.
    void setSymbol(std::uintptr_t address, std::string image, std::optional<std::string> name,
                   std::uintptr_t start);
    void setTargetCpuNanos(std::uint64_t nanos);
    void setOwnImage(std::string image);

    int attaches() const;
    int captures() const;
    // The names of the workers started, in order.
    std::vector<std::string> workers() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::uintptr_t> stack_;
    std::map<std::uintptr_t, Symbol> symbols_;
    std::uint64_t cpuNanos_ = 0;
    std::string ownImage_ = "Kestramond";
    int attaches_ = 0;
    int captures_ = 0;
    std::vector<std::string> workers_;
};

}  // namespace platform::sim
