#include "Platform/drawing/PixelMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace platform::drawing {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Fresh pages are only cheaper than zeros written into memory the allocator keeps when they come
// two megabytes at a time: one fault of a small page each 4 KB costs three times the writing.
bool hugePagesOffered() {
    static const bool offered = [] {
        std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string line;
        if (!std::getline(in, line)) return false;
        return line.find("[always]") != std::string::npos ||
               line.find("[madvise]") != std::string::npos;
    }();
    return offered;
}

std::size_t mappedSize(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* allocatePixelMemory(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes < kHugePage || !hugePagesOffered()) return std::calloc(bytes, 1);
    // Mapped with room to start on a huge page's boundary, the slack on either side given back.
    const std::size_t size = mappedSize(bytes);
    void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto begin = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (begin + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > begin) ::munmap(raw, aligned - begin);
    const std::uintptr_t end = begin + size + kHugePage;
    if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
    void* memory = reinterpret_cast<void*>(aligned);
    ::madvise(memory, size, MADV_HUGEPAGE);
    return memory;
}

void freePixelMemory(void* memory, std::size_t bytes) noexcept {
    if (!memory) return;
    if (bytes == 0) bytes = 1;
    if (bytes < kHugePage || !hugePagesOffered()) {
        std::free(memory);
        return;
    }
    ::munmap(memory, mappedSize(bytes));
}

}  // namespace platform::drawing

template class std::vector<std::uint32_t, platform::drawing::PixelAllocator<std::uint32_t>>;
