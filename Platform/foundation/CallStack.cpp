#include "Platform/foundation/CallStack.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace platform {

namespace {

// The program's own functions, from its symbol table: the dynamic linker knows only exported
// names, and the program exports none.
class ProgramSymbols {
public:
    static const ProgramSymbols& shared() {
        static const ProgramSymbols* symbols = new ProgramSymbols();  // kept for the process
        return *symbols;
    }

    const char* find(std::uintptr_t address) const {
        if (address < base_) return nullptr;
        const std::uintptr_t offset = address - base_;
        auto it = std::upper_bound(entries_.begin(), entries_.end(), offset,
                                   [](std::uintptr_t a, const Entry& e) { return a < e.start; });
        if (it == entries_.begin()) return nullptr;
        --it;
        return offset < it->start + it->size ? names_.data() + it->name : nullptr;
    }

private:
    struct Entry {
        std::uintptr_t start = 0;
        std::uintptr_t size = 0;
        std::size_t name = 0;  // into names_
    };

    ProgramSymbols() {
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* out) {
                *static_cast<std::uintptr_t*>(out) = info->dlpi_addr;
                return 1;  // the first object is the program
            },
            &base_);
        std::ifstream file("/proc/self/exe", std::ios::binary | std::ios::ate);
        const std::streamoff size = file.tellg();
        if (size <= 0) return;
        std::vector<char> image(static_cast<std::size_t>(size));
        file.seekg(0);
        if (!file.read(image.data(), size)) return;
        read(image);
        std::sort(entries_.begin(), entries_.end(),
                  [](const Entry& a, const Entry& b) { return a.start < b.start; });
    }

    template <class T>
    static const T* at(const std::vector<char>& image, std::uint64_t offset,
                       std::uint64_t count = 1) {
        if (offset > image.size() || count > (image.size() - offset) / sizeof(T)) return nullptr;
        return reinterpret_cast<const T*>(image.data() + offset);
    }

    void read(const std::vector<char>& image) {
        const auto* header = at<Elf64_Ehdr>(image, 0);
        if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
            header->e_ident[EI_CLASS] != ELFCLASS64)
            return;
        const auto* sections = at<Elf64_Shdr>(image, header->e_shoff, header->e_shnum);
        if (!sections) return;
        for (int i = 0; i < header->e_shnum; ++i) {
            const Elf64_Shdr& table = sections[i];
            if (table.sh_type != SHT_SYMTAB || table.sh_link >= header->e_shnum) continue;
            const Elf64_Shdr& strings = sections[table.sh_link];
            const std::size_t count = table.sh_size / sizeof(Elf64_Sym);
            const auto* symbols = at<Elf64_Sym>(image, table.sh_offset, count);
            const auto* text = at<char>(image, strings.sh_offset, strings.sh_size);
            if (!symbols || !text) continue;
            for (std::size_t k = 0; k < count; ++k) {
                const Elf64_Sym& s = symbols[k];
                if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_size == 0 ||
                    s.st_name >= strings.sh_size)
                    continue;
                const char* name = text + s.st_name;
                const std::size_t length = strnlen(name, strings.sh_size - s.st_name);
                entries_.push_back({s.st_value, s.st_size, names_.size()});
                names_.insert(names_.end(), name, name + length);
                names_.push_back('\0');
            }
        }
    }

    std::uintptr_t base_ = 0;
    std::vector<Entry> entries_;
    std::vector<char> names_;
};

std::string callStackDemangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

}  // namespace

std::vector<std::optional<std::string>> callStackSymbols() {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // Start at the caller: the frames before it belong to this function (and, under some
    // runtimes, to the unwinder).
    int first = 0;
    void* caller = __builtin_return_address(0);
    while (first < count && frames[first] != caller) ++first;
    if (first == count) first = std::min(1, count);
    std::vector<std::optional<std::string>> symbols;
    for (int i = first; i < count; ++i) {
        Dl_info info{};
        const char* name = nullptr;
        if (dladdr(frames[i], &info) != 0 && info.dli_sname) name = info.dli_sname;
        // A return address points just past its call: look up the call itself.
        if (!name)
            name = ProgramSymbols::shared().find(reinterpret_cast<std::uintptr_t>(frames[i]) - 1);
        if (name)
            symbols.emplace_back(callStackDemangled(name));
        else
            symbols.emplace_back(std::nullopt);
    }
    return symbols;
}

}  // namespace platform
