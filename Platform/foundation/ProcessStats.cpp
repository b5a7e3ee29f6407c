/*
 * Reads the system's running accounts for this process and for the calling thread, joining their
 * split second counts into doubles; a reading that fails comes back as zeros.
 */
#include "Platform/foundation/ProcessStats.h"

#include <sys/resource.h>
#include <time.h>

namespace platform {

ProcessStats ProcessStats::now() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return {};
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {usage.ru_minflt, usage.ru_majflt, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

double ProcessStats::threadCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace platform
