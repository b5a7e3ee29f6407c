#pragma once

// The current thread's call stack as symbols, innermost first, starting at the caller of
// `callStackSymbols`: one entry per frame, none where the frame's symbol is unknown.
//
// The program exports no symbols, so the dynamic loader names only library frames; the
// program's own are named from its executable's ELF symbol table, read on first use.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

std::vector<std::optional<std::string>> callStackSymbols();

// A function of the running program's own executable.
struct ProgramSymbol {
    // As the linker wrote it (mangled).
    std::string name;
    // The function's loaded address.
    std::uintptr_t start = 0;
};

// The program's own function that holds `address`; none outside its code or when the executable
// has no symbol table. Any thread; the first call reads the table.
std::optional<ProgramSymbol> programSymbol(std::uintptr_t address);

// The sized function symbols of a 64-bit ELF file, sorted by address. A file that is not one, has
// no symbol table, or is cut short anywhere the table's parts lie gives an empty table. Only the
// addresses are kept in memory: a name is read from the file (held open) when it is asked for.
class ElfFunctionTable {
public:
    struct Match {
        std::string name;
        std::uint64_t start = 0;
    };

    static ElfFunctionTable read(const char* path);

    ElfFunctionTable() = default;
    ElfFunctionTable(ElfFunctionTable&& other) noexcept;
    ElfFunctionTable& operator=(ElfFunctionTable&& other) noexcept;
    ~ElfFunctionTable();

    // The function holding `address`, an address as the file gives it (before load bias).
    std::optional<Match> find(std::uint64_t address) const;
    std::size_t size() const { return entries_.size(); }
    // The file's entry point, as the file gives it; 0 for an empty table.
    std::uint64_t entry() const { return entry_; }

private:
    struct Entry {
        std::uint64_t start = 0;
        std::uint32_t size = 0;
        std::uint32_t name = 0;  // into the string table
    };

    std::vector<Entry> entries_;
    int fd_ = -1;
    std::uint64_t stringsOffset_ = 0;
    std::uint64_t stringsSize_ = 0;
    std::uint64_t entry_ = 0;
};

}  // namespace platform
