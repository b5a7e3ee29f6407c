#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Platform/foundation/CallStack.h"

namespace platform {

// Not inlined, so it has a frame of its own.
[[gnu::noinline]] std::vector<std::optional<std::string>> callStackFromANamedFunction() {
    auto symbols = callStackSymbols();
    asm volatile("");  // keeps the call from becoming a tail call
    return symbols;
}

namespace {

TEST(CallStackTest, SymbolsStartAtTheCallerInnermostFirst) {
    const auto symbols = callStackFromANamedFunction();
    ASSERT_GE(symbols.size(), 2u);
    ASSERT_TRUE(symbols[0]);
    EXPECT_NE(symbols[0]->find("callStackFromANamedFunction"), std::string::npos) << *symbols[0];
    ASSERT_TRUE(symbols[1]);
    EXPECT_NE(symbols[1]->find("SymbolsStartAtTheCallerInnermostFirst"), std::string::npos)
        << *symbols[1];
}

// The test program exports nothing of its own, so only its symbol table can name this.
TEST(CallStackTest, TheProgramsOwnFunctionsAreNamedFromItsSymbolTable) {
    const auto address = reinterpret_cast<std::uintptr_t>(&callStackFromANamedFunction);
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(address), &info), 0);
    ASSERT_EQ(info.dli_sname, nullptr) << "exported: " << info.dli_sname;

    for (const std::uintptr_t inside : {address, address + 1}) {
        const auto own = programSymbol(inside);
        ASSERT_TRUE(own);
        EXPECT_NE(own->name.find("callStackFromANamedFunction"), std::string::npos) << own->name;
        EXPECT_EQ(own->start, address);
    }
    EXPECT_FALSE(programSymbol(0));
    // Data is no function.
    static int notCode = 0;
    EXPECT_FALSE(programSymbol(reinterpret_cast<std::uintptr_t>(&notCode)));
}

struct CallStackTestElf {
    Elf64_Ehdr header{};
    std::vector<Elf64_Shdr> sections;
    std::size_t symtab = 0;
};

CallStackTestElf callStackTestHeaders(const std::filesystem::path& path) {
    CallStackTestElf elf;
    const int fd = open(path.c_str(), O_RDONLY);
    EXPECT_EQ(pread(fd, &elf.header, sizeof elf.header, 0), ssize_t(sizeof elf.header));
    elf.sections.resize(elf.header.e_shnum);
    const auto bytes = ssize_t(elf.sections.size() * sizeof(Elf64_Shdr));
    EXPECT_EQ(pread(fd, elf.sections.data(), bytes, off_t(elf.header.e_shoff)), bytes);
    close(fd);
    for (std::size_t i = 0; i < elf.sections.size(); ++i)
        if (elf.sections[i].sh_type == SHT_SYMTAB) elf.symtab = i;
    return elf;
}

void callStackTestWrite(const std::filesystem::path& path, const void* bytes, std::size_t size,
                        std::uint64_t offset) {
    const int fd = open(path.c_str(), O_WRONLY);
    EXPECT_EQ(pwrite(fd, bytes, size, off_t(offset)), ssize_t(size));
    close(fd);
}

void callStackTestWriteSection(const std::filesystem::path& path, const CallStackTestElf& elf,
                               std::size_t index, const Elf64_Shdr& section) {
    callStackTestWrite(path, &section, sizeof section,
                       elf.header.e_shoff + index * sizeof(Elf64_Shdr));
}

// Copies of the test program itself, cut short or with a header made to lie: each reads as an
// empty table, never a crash or a name from outside the file.
TEST(CallStackTest, AStrippedOrCutShortExecutableGivesNoNames) {
    char folderName[] = "/tmp/kcs-XXXXXX";
    ASSERT_NE(::mkdtemp(folderName), nullptr);
    const std::filesystem::path folder = folderName;
    const std::filesystem::path copy = folder / "program";
    const auto fresh = [&] {
        std::filesystem::copy_file("/proc/self/exe", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return callStackTestHeaders(copy);
    };

    // The function's address as the file gives it.
    const auto loaded = reinterpret_cast<std::uintptr_t>(&callStackFromANamedFunction);
    const auto own = programSymbol(loaded);
    ASSERT_TRUE(own);
    const CallStackTestElf elf = fresh();
    ASSERT_NE(elf.symtab, 0u) << "the test program has no symbol table";
    std::uintptr_t bias = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            *static_cast<std::uintptr_t*>(out) = info->dlpi_addr;
            return 1;  // the program
        },
        &bias);
    const std::uint64_t inFile = loaded - bias;
    const auto named = ElfFunctionTable::read(copy.c_str()).find(inFile);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->name, own->name);
    EXPECT_EQ(named->start, inFile);

    const std::uint64_t size = std::filesystem::file_size(copy);
    const std::size_t strtab = elf.sections[elf.symtab].sh_link;
    const struct {
        const char* what;
        std::function<void(const CallStackTestElf&)> damage;
    } cases[] = {
        {"empty", [&](const CallStackTestElf&) { std::filesystem::resize_file(copy, 0); }},
        {"cut inside the ELF header",
         [&](const CallStackTestElf&) { std::filesystem::resize_file(copy, 20); }},
        {"cut inside the section headers",
         [&](const CallStackTestElf& e) {
             std::filesystem::resize_file(copy, e.header.e_shoff + sizeof(Elf64_Shdr) / 2);
         }},
        {"stripped",
         [&](const CallStackTestElf& e) {
             Elf64_Shdr s = e.sections[e.symtab];
             s.sh_type = SHT_PROGBITS;
             callStackTestWriteSection(copy, e, e.symtab, s);
         }},
        {"symbol table past the end",
         [&](const CallStackTestElf& e) {
             Elf64_Shdr s = e.sections[e.symtab];
             s.sh_size = size;
             callStackTestWriteSection(copy, e, e.symtab, s);
         }},
        {"string table past the end",
         [&](const CallStackTestElf& e) {
             Elf64_Shdr s = e.sections[strtab];
             s.sh_offset = size - 8;
             callStackTestWriteSection(copy, e, strtab, s);
         }},
        {"string table link out of range",
         [&](const CallStackTestElf& e) {
             Elf64_Shdr s = e.sections[e.symtab];
             s.sh_link = e.header.e_shnum;
             callStackTestWriteSection(copy, e, e.symtab, s);
         }},
        {"section count past the end",
         [&](const CallStackTestElf& e) {
             Elf64_Ehdr h = e.header;
             h.e_shnum = 0xffff;
             callStackTestWrite(copy, &h, sizeof h, 0);
         }},
    };
    for (const auto& c : cases) {
        c.damage(fresh());
        const ElfFunctionTable damaged = ElfFunctionTable::read(copy.c_str());
        EXPECT_EQ(damaged.size(), 0u) << c.what;
        EXPECT_FALSE(damaged.find(inFile)) << c.what;
    }

    // Cut short after it was read: the names, read when asked for, are gone, the table stays safe.
    fresh();
    const ElfFunctionTable table = ElfFunctionTable::read(copy.c_str());
    ASSERT_TRUE(table.find(inFile));
    std::filesystem::resize_file(copy, elf.sections[strtab].sh_offset);
    EXPECT_FALSE(table.find(inFile));

    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform
