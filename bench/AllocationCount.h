#pragma once

// Counts every allocation of the benchmark program (the global operator new is replaced in
// AllocationCount.cpp): read `allocationCount()` around the work measured.

#include <atomic>

namespace bench {

inline std::atomic<long> allocations{0};

inline long allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

}  // namespace bench
