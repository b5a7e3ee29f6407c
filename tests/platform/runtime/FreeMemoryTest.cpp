#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "Platform/runtime/FreeMemory.h"

namespace platform {
namespace {

// Read-only data of this program: a pattern far larger than the pages the system maps around
// a page read, so that most of it stays unmapped until it is read.
constexpr std::size_t kFreeMemoryWords = 512 * 1024 / 8;
struct FreeMemoryPattern {
    std::uint64_t words[kFreeMemoryWords];
};
constexpr FreeMemoryPattern freeMemoryMakePattern() {
    FreeMemoryPattern p{};
    for (std::size_t i = 0; i < kFreeMemoryWords; ++i) p.words[i] = i * 0x9e3779b97f4a7c15ull + 1;
    return p;
}
alignas(4096) const FreeMemoryPattern kFreeMemoryKept = freeMemoryMakePattern();
alignas(4096) const FreeMemoryPattern kFreeMemoryWritten = freeMemoryMakePattern();

// How many pages of `pattern` are mapped now (the present bits of /proc/self/pagemap).
std::size_t freeMemoryMappedPages(const FreeMemoryPattern& pattern) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0) return 0;
    std::size_t mapped = 0;
    const auto first = reinterpret_cast<std::uintptr_t>(&pattern) / page;
    for (std::uintptr_t at = first; at < first + sizeof pattern / page; ++at) {
        std::uint64_t entry = 0;
        if (::pread(pagemap, &entry, sizeof entry, static_cast<off_t>(at * sizeof entry)) ==
                static_cast<ssize_t>(sizeof entry) &&
            (entry >> 63))
            ++mapped;
    }
    ::close(pagemap);
    return mapped;
}

struct FreeMemoryResident {
    bool found = false;
    std::size_t rss = 0, anonymous = 0;
    std::string perms;
};

// What /proc/self/smaps says of the mapping that holds `at`.
FreeMemoryResident freeMemoryResidentAt(const void* at) {
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    FreeMemoryResident out;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long start = 0, end = 0;
        char perms[8] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %7s", &start, &end, perms) == 3) {
            inside = start <= address && address < end;
            if (inside) {
                out.found = true;
                out.perms = perms;
            }
            continue;
        }
        std::size_t kb = 0;
        if (inside && std::sscanf(line.c_str(), "Rss: %zu kB", &kb) == 1) out.rss = kb;
        if (inside && std::sscanf(line.c_str(), "Anonymous: %zu kB", &kb) == 1) out.anonymous = kb;
    }
    return out;
}

std::uint64_t freeMemorySum(const FreeMemoryPattern& pattern) {
    const volatile std::uint64_t* words = pattern.words;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < kFreeMemoryWords; ++i) sum += words[i];
    return sum;
}

// This test verifies that the resident pages of the program's code and read-only data are let
// go of, that they come back unchanged at their next read, and that the program runs on.
TEST(FreeMemoryTest, CodeAndReadOnlyDataGoAndComeBackUnchanged) {
    const std::uint64_t sum = freeMemorySum(kFreeMemoryKept);
    const std::size_t pages =
        sizeof kFreeMemoryKept / static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    ASSERT_EQ(freeMemoryMappedPages(kFreeMemoryKept), pages);
    const void* code = reinterpret_cast<const void*>(&freeMemoryResidentAt);
    const FreeMemoryResident codeBefore = freeMemoryResidentAt(code);
    ASSERT_TRUE(codeBefore.found);
    EXPECT_EQ(codeBefore.perms, "r-xp");
    EXPECT_EQ(freeMemoryResidentAt(&kFreeMemoryKept).perms, "r--p");

    EXPECT_GE(releaseFilePages(), codeBefore.rss);

    // Only what the system maps around the pages read since came back.
    EXPECT_LE(freeMemoryMappedPages(kFreeMemoryKept), pages / 2);
    EXPECT_LT(freeMemoryResidentAt(code).rss, codeBefore.rss);
    EXPECT_EQ(freeMemorySum(kFreeMemoryKept), sum);
    EXPECT_EQ(freeMemoryMappedPages(kFreeMemoryKept), pages);
}

// This test verifies that a read-only mapping holding a page of its own (written while it was
// writable, as a debugger's breakpoint or a relocation is) keeps it as written.
TEST(FreeMemoryTest, AMappingWithPagesOfItsOwnKeepsThem) {
    auto* page =
        reinterpret_cast<unsigned char*>(const_cast<std::uint64_t*>(kFreeMemoryWritten.words));
    ASSERT_EQ(::mprotect(page, 4096, PROT_READ | PROT_WRITE), 0);
    static_cast<volatile unsigned char*>(page)[10] = 0xEE;
    ASSERT_EQ(::mprotect(page, 4096, PROT_READ), 0);
    const FreeMemoryResident before = freeMemoryResidentAt(page);
    ASSERT_EQ(before.perms, "r--p");
    ASSERT_GT(before.anonymous, 0u);

    releaseFilePages();

    EXPECT_EQ(static_cast<const volatile unsigned char*>(page)[10], 0xEE);
    EXPECT_EQ(freeMemoryResidentAt(page).anonymous, before.anonymous);
}

}  // namespace
}  // namespace platform
