#include "Platform/runtime/FreeMemory.h"

#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

void returnFreeHeap() {
    ::malloc_trim(0);
}

namespace {

struct FreeMemoryMapping {
    std::uintptr_t start = 0, end = 0;
    bool mirror = false;  // readable, not writable, private, from a file
    std::size_t rss = 0, anonymous = 0;
};

// The mappings of /proc/self/smaps, with their resident and private (anonymous) kilobytes.
std::vector<FreeMemoryMapping> freeMemoryMappings() {
    std::vector<FreeMemoryMapping> out;
    std::FILE* smaps = std::fopen("/proc/self/smaps", "re");
    if (!smaps) return out;
    char line[4096];
    while (std::fgets(line, sizeof line, smaps)) {
        // A longer line (a long path) is read to its end, so that its rest is never taken for
        // a line of its own.
        if (!std::strchr(line, '\n'))
            for (int c = std::fgetc(smaps); c != EOF && c != '\n'; c = std::fgetc(smaps)) {
            }
        unsigned long start = 0, end = 0, inode = 0;
        char perms[8] = {};
        char path = 0;
        // A mapping's first line: its range, permissions, offset, device, inode and path.
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %lu %c", &start, &end, perms, &inode, &path) >=
            4) {
            FreeMemoryMapping m;
            m.start = start;
            m.end = end;
            m.mirror =
                perms[0] == 'r' && perms[1] == '-' && perms[3] == 'p' && inode != 0 && path == '/';
            out.push_back(m);
            continue;
        }
        if (out.empty()) continue;
        std::size_t kb = 0;
        if (std::sscanf(line, "Rss: %zu kB", &kb) == 1)
            out.back().rss = kb;
        else if (std::sscanf(line, "Anonymous: %zu kB", &kb) == 1)
            out.back().anonymous = kb;
    }
    std::fclose(smaps);
    return out;
}

struct FreeMemoryRelease {
    std::vector<FreeMemoryMapping> mappings;
    bool read = false;
    std::size_t released = 0;
};

// For each loaded object, under the loader's lock (no library comes or goes meanwhile, so the
// mappings read stay as read): its segments that are never written.
int freeMemoryReleaseObject(dl_phdr_info* info, std::size_t, void* data) {
    auto& release = *static_cast<FreeMemoryRelease*>(data);
    if (!release.read) {
        release.mappings = freeMemoryMappings();
        release.read = true;
    }
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W)) continue;
        const std::uintptr_t low = (info->dlpi_addr + segment.p_vaddr) & ~(page - 1);
        const std::uintptr_t high =
            (info->dlpi_addr + segment.p_vaddr + segment.p_memsz + page - 1) & ~(page - 1);
        for (FreeMemoryMapping& m : release.mappings) {
            // Private pages would go back to the file's contents: only mappings without any.
            if (!m.mirror || m.anonymous != 0 || m.rss == 0 || m.start < low || m.end > high)
                continue;
            if (::madvise(reinterpret_cast<void*>(m.start), m.end - m.start, MADV_DONTNEED) == 0)
                release.released += m.rss;
            m.rss = 0;
        }
    }
    return 0;
}

}  // namespace

std::size_t releaseFilePages() {
    FreeMemoryRelease release;
    ::dl_iterate_phdr(freeMemoryReleaseObject, &release);
    return release.released;
}

}  // namespace platform
