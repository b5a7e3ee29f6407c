#pragma once

// This process's own costs so far: page faults and processor time.

#include <cstdint>

namespace platform {

struct ProcessStats {
    std::int64_t minorFaults = 0;
    std::int64_t majorFaults = 0;
    double cpuSeconds = 0;  // user and system
    bool operator==(const ProcessStats&) const = default;

    static ProcessStats now();
    // The calling thread's processor time, seconds.
    static double threadCpuSeconds();
};

}  // namespace platform
