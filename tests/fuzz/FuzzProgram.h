#pragma once

// One program holds every fuzz target (cmake/Fuzz.cmake includes each target's source in one
// generated unit, its entry point renamed, with a table of them): it runs the target it is
// started as, `fuzz_<name>`, a link to the program.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

namespace kestramond::fuzz {

using TargetEntry = int (*)(const std::uint8_t* data, std::size_t size);

struct NamedTarget {
    std::string_view name;
    TargetEntry entry;
};

inline TargetEntry chosenTarget = nullptr;

// The target a program path names: its file name without the `fuzz_` in front.
inline TargetEntry targetNamed(std::string_view program, std::span<const NamedTarget> targets) {
    if (const auto slash = program.rfind('/'); slash != std::string_view::npos)
        program.remove_prefix(slash + 1);
    constexpr std::string_view prefix = "fuzz_";
    if (program.substr(0, prefix.size()) == prefix) program.remove_prefix(prefix.size());
    for (const NamedTarget& target : targets)
        if (target.name == program) return target.entry;
    return nullptr;
}

// libFuzzer's start: picks the target, or lists them and exits when the name is none of them.
inline int chooseTarget(const int* argc, char*** argv, std::span<const NamedTarget> targets) {
    const char* program = *argc > 0 ? (*argv)[0] : "";
    chosenTarget = targetNamed(program, targets);
    if (chosenTarget) return 0;
    std::fprintf(stderr, "fuzz: %s names no target; start it as one of:\n", program);
    for (const NamedTarget& target : targets)
        std::fprintf(stderr, "  fuzz_%.*s\n", static_cast<int>(target.name.size()),
                     target.name.data());
    std::exit(2);
}

}  // namespace kestramond::fuzz
