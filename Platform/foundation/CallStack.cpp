/*
 * Turns the return addresses of the running thread into readable function names. For each frame it
 * asks the dynamic loader first, and falls back on a table of the executable's own function
 * symbols, which is built once and then shared. Memory holds only sorted address ranges; the names
 * stay in the file, so a successful lookup ends with a read through a descriptor the table owns.
 * An unreadable file or an unmatched address gives an empty table or no symbol, not an error.
 */
#include "Platform/foundation/CallStack.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace platform {

namespace {

// Reads exactly `size` bytes at `offset`; false on a short file or an error.
bool callStackReadAt(int fd, void* into, std::size_t size, std::uint64_t offset) {
    // pread may return fewer bytes than asked, so the loop advances until all have arrived; an
    // interrupted call is retried without advancing. Because pread never moves the descriptor's
    // own position, several threads can look up names through one descriptor.
    auto* out = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t n = pread(fd, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// A section's bytes, when the section lies wholly inside a file of `fileSize` bytes.
bool callStackReadSection(int fd, std::uint64_t fileSize, const Elf64_Shdr& section,
                          std::vector<char>& out) {
    // The size is compared with the bytes left after the offset, because adding the two could wrap
    // around. With a 1000-byte file and offset 900, a size of 200 fails as 200 > 100. This also
    // limits the resize below to the file's size.
    if (section.sh_offset > fileSize || section.sh_size > fileSize - section.sh_offset)
        return false;
    out.resize(static_cast<std::size_t>(section.sh_size));
    return callStackReadAt(fd, out.data(), out.size(), section.sh_offset);
}

// Closes the file on each early return of `ElfFunctionTable::read`. On success `read` takes the
// descriptor out and leaves -1, which the destructor ignores.
struct CallStackFd {
    int fd = -1;
    ~CallStackFd() {
        if (fd >= 0) close(fd);
    }
};

// The demangler allocates its result with malloc, so it must go back through free. A name that
// does not demangle, as with most plain C functions, is returned unchanged.
std::string callStackDemangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

// The executable's table and its load bias, or an empty table when the file at /proc/self/exe
// is not the image that was loaded (its entry point disagrees).
struct CallStackProgram {
    ElfFunctionTable table;
    std::uintptr_t bias = 0;

    // The bias is the distance between addresses in the file and in memory. If the file's entry is
    // 0x1040 and the bias 0x555555554000, the kernel's AT_ENTRY must be 0x555555555040; otherwise
    // the table is dropped, since its names would be wrong for this process.
    CallStackProgram() {
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* out) {
                *static_cast<std::uintptr_t*>(out) = info->dlpi_addr;
                return 1;  // the first object is the program
            },
            &bias);
        table = ElfFunctionTable::read("/proc/self/exe");
        if (table.size() > 0 && table.entry() + bias != getauxval(AT_ENTRY))
            table = ElfFunctionTable();
    }
};

}  // namespace

// The member initializers have already set `fd_` to -1, so the assignment finds nothing to close.
ElfFunctionTable::ElfFunctionTable(ElfFunctionTable&& other) noexcept {
    *this = std::move(other);
}

// The descriptor has one owner at a time: the old one is closed before it is overwritten, and the
// source is left with -1. The source ends up as an empty table, with size and entry both 0.
ElfFunctionTable& ElfFunctionTable::operator=(ElfFunctionTable&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        entries_ = std::move(other.entries_);
        fd_ = std::exchange(other.fd_, -1);
        stringsOffset_ = other.stringsOffset_;
        stringsSize_ = other.stringsSize_;
        entry_ = std::exchange(other.entry_, 0);
        other.entries_.clear();
    }
    return *this;
}

ElfFunctionTable::~ElfFunctionTable() {
    if (fd_ >= 0) close(fd_);
}

ElfFunctionTable ElfFunctionTable::read(const char* path) {
    ElfFunctionTable result;
    // Only the headers and the two tables are read: the debug sections, most of the file, never.
    CallStackFd file{open(path, O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    if (file.fd < 0 || fstat(file.fd, &st) != 0 || st.st_size <= 0) return result;
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    Elf64_Ehdr header{};
    // The section headers are read straight into an array of Elf64_Shdr, so the entry size must
    // match exactly. Dividing the remaining bytes avoids an overflowing product: 640 bytes left
    // have room for at most 10 headers of 64 bytes.
    if (!callStackReadAt(file.fd, &header, sizeof header, 0) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shnum == 0 || header.e_shoff > fileSize ||
        header.e_shnum > (fileSize - header.e_shoff) / sizeof(Elf64_Shdr))
        return result;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!callStackReadAt(file.fd, sections.data(), sections.size() * sizeof(Elf64_Shdr),
                         header.e_shoff))
        return result;
    // SHT_SYMTAB is the full table that stripping removes. Its `sh_link` is the index of the
    // string table, so it is checked here before it is used as an index below.
    const auto table = std::find_if(sections.begin(), sections.end(), [&](const Elf64_Shdr& s) {
        return s.sh_type == SHT_SYMTAB && s.sh_link < sections.size() &&
               s.sh_entsize == sizeof(Elf64_Sym);
    });
    if (table == sections.end()) return result;  // stripped
    const Elf64_Shdr& strings = sections[table->sh_link];
    std::vector<char> symbolBytes;
    // The string table is only checked for its bounds, not loaded. Keeping it within 32 bits lets
    // an `Entry` store a name offset in four bytes.
    if (strings.sh_offset > fileSize || strings.sh_size > fileSize - strings.sh_offset ||
        strings.sh_size > std::numeric_limits<std::uint32_t>::max() ||
        !callStackReadSection(file.fd, fileSize, *table, symbolBytes))
        return result;
    const std::size_t count = symbolBytes.size() / sizeof(Elf64_Sym);
    for (std::size_t k = 0; k < count; ++k) {
        Elf64_Sym s;
        std::memcpy(&s, symbolBytes.data() + k * sizeof(Elf64_Sym), sizeof s);
        // Skips what a lookup could not use: non-functions, imports defined elsewhere, symbols
        // without a size or a name, and names starting past the string table. The size limit makes
        // the cast below lossless.
        if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_shndx == SHN_UNDEF || s.st_size == 0 ||
            s.st_size > std::numeric_limits<std::uint32_t>::max() || s.st_name == 0 ||
            s.st_name >= strings.sh_size)
            continue;
        result.entries_.push_back({s.st_value, static_cast<std::uint32_t>(s.st_size),
                                   static_cast<std::uint32_t>(s.st_name)});
    }
    if (result.entries_.empty()) return result;
    std::stable_sort(result.entries_.begin(), result.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.start < b.start; });
    result.entries_.shrink_to_fit();
    // From here the table owns the descriptor, which must stay open for `find` to read names.
    result.fd_ = std::exchange(file.fd, -1);
    result.stringsOffset_ = strings.sh_offset;
    result.stringsSize_ = strings.sh_size;
    result.entry_ = header.e_entry;
    return result;
}

// upper_bound gives the first function starting after the address, so the one before it is the
// only candidate. For a start of 0x1000 and size 0x20, address 0x101f matches and 0x1020 does not.
std::optional<ElfFunctionTable::Match> ElfFunctionTable::find(std::uint64_t address) const {
    auto it = std::upper_bound(entries_.begin(), entries_.end(), address,
                               [](std::uint64_t a, const Entry& e) { return a < e.start; });
    if (it == entries_.begin()) return std::nullopt;
    --it;
    if (address - it->start >= it->size) return std::nullopt;
    // The name runs to its terminator, which must lie inside the string table.
    Match match{{}, it->start};
    std::uint64_t at = it->name;
    char chunk[256];
    // The name's length is not known beforehand, so it is read in pieces of up to 256 bytes, the
    // last cut to what the string table still holds.
    while (at < stringsSize_) {
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, stringsSize_ - at));
        if (!callStackReadAt(fd_, chunk, want, stringsOffset_ + at)) return std::nullopt;
        const void* end = std::memchr(chunk, '\0', want);
        if (end) {
            match.name.append(chunk, static_cast<const char*>(end) - chunk);
            if (match.name.empty()) return std::nullopt;
            return match;
        }
        match.name.append(chunk, want);
        at += want;
    }
    return std::nullopt;
}

std::optional<ProgramSymbol> programSymbol(std::uintptr_t address) {
    // Initialization of a function's static runs once even when threads race. The object is never
    // deleted, so lookups still work while other statics are being destroyed.
    static const CallStackProgram* program = new CallStackProgram();  // kept for the process
    // An address below the bias would wrap around in the subtraction.
    if (address < program->bias) return std::nullopt;
    auto match = program->table.find(address - program->bias);
    if (!match) return std::nullopt;
    return ProgramSymbol{std::move(match->name),
                         static_cast<std::uintptr_t>(match->start) + program->bias};
}

std::vector<std::optional<std::string>> callStackSymbols() {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // Start at the caller: the frames before it belong to this function (and, under some
    // runtimes, to the unwinder).
    int first = 0;
    void* caller = __builtin_return_address(0);
    while (first < count && frames[first] != caller) ++first;
    // When the caller's address is not among the frames, only the first frame is skipped; min
    // keeps an empty trace at 0.
    if (first == count) first = std::min(1, count);
    std::vector<std::optional<std::string>> symbols;
    for (int i = first; i < count; ++i) {
        Dl_info info{};
        // dladdr can succeed by finding the library alone, with no symbol name, so both results
        // are tested.
        if (dladdr(frames[i], &info) != 0 && info.dli_sname) {
            symbols.emplace_back(callStackDemangled(info.dli_sname));
            continue;
        }
        // A return address points just past its call: look up the call itself.
        if (const auto own = programSymbol(reinterpret_cast<std::uintptr_t>(frames[i]) - 1))
            symbols.emplace_back(callStackDemangled(own->name.c_str()));
        else
            symbols.emplace_back(std::nullopt);
    }
    return symbols;
}

}  // namespace platform
