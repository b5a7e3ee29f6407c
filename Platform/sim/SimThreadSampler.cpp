/*
 * Setters fill in a stack, a symbol table, a CPU time and an image name, and the sampler's calls
 * read them back under one mutex, so a test may change them while another thread samples. Attaches
 * and captures are counted as they happen.
 */
#include "Platform/sim/SimThreadSampler.h"

#include <algorithm>

namespace platform::sim {

bool SimThreadSampler::attachCurrentThread() {
    std::lock_guard lock(mutex_);
    ++attaches_;
    return true;
}

std::size_t SimThreadSampler::capture(std::uintptr_t* out, std::size_t capacity) {
    std::lock_guard lock(mutex_);
    ++captures_;
    // Copies no more than the caller's buffer holds: with 5 addresses set and a capacity of 3, the
    // first 3 are written and 3 is returned. An empty stack gives 0, yet the capture still counts.
    const std::size_t n = std::min(capacity, stack_.size());
    std::copy_n(stack_.begin(), n, out);
    return n;
}

std::uint64_t SimThreadSampler::targetCpuNanos() {
    std::lock_guard lock(mutex_);
    return cpuNanos_;
}

std::optional<ThreadSampler::Symbol> SimThreadSampler::symbol(std::uintptr_t address) {
    std::lock_guard lock(mutex_);
    // The lookup is by exact address, not by range: an address inside a function is found only if
    // `setSymbol` was given that very address.
    auto it = symbols_.find(address);
    if (it == symbols_.end()) return std::nullopt;
    return it->second;
}

std::string SimThreadSampler::ownImage() {
    std::lock_guard lock(mutex_);
    return ownImage_;
}

// The body is dropped unnamed, so whatever it captured is not kept here.
void SimThreadSampler::startWorker(const std::string& name, std::function<void()>) {
    std::lock_guard lock(mutex_);
    workers_.push_back(name);
}

void SimThreadSampler::setStack(std::vector<std::uintptr_t> stack) {
    std::lock_guard lock(mutex_);
    stack_ = std::move(stack);
}

void SimThreadSampler::setSymbol(std::uintptr_t address, std::string image,
                                 std::optional<std::string> name, std::uintptr_t start) {
    std::lock_guard lock(mutex_);
    symbols_[address] = Symbol{std::move(image), std::move(name), start};
}

void SimThreadSampler::setTargetCpuNanos(std::uint64_t nanos) {
    std::lock_guard lock(mutex_);
    cpuNanos_ = nanos;
}

void SimThreadSampler::setOwnImage(std::string image) {
    std::lock_guard lock(mutex_);
    ownImage_ = std::move(image);
}

int SimThreadSampler::attaches() const {
    std::lock_guard lock(mutex_);
    return attaches_;
}

int SimThreadSampler::captures() const {
    std::lock_guard lock(mutex_);
    return captures_;
}

std::vector<std::string> SimThreadSampler::workers() const {
    std::lock_guard lock(mutex_);
    return workers_;
}

}  // namespace platform::sim
