#pragma once

// One demonstration a demo stage plays: which schematic, and which of its variants. Its `key`
// is its identity on the stage: the same key never transitions, another one cross-fades.

#include <string>

namespace kestramond {

struct StageDemo {
    enum class Kind { commit, trigger, compass, pad, gesture };
    Kind kind = Kind::commit;
    std::string variant;

    static StageDemo commit(std::string v) { return {Kind::commit, std::move(v)}; }
    static StageDemo trigger(std::string v) { return {Kind::trigger, std::move(v)}; }
    static StageDemo compass(std::string v) { return {Kind::compass, std::move(v)}; }
    static StageDemo pad(std::string v) { return {Kind::pad, std::move(v)}; }
    static StageDemo gesture(std::string v) { return {Kind::gesture, std::move(v)}; }

    // "commit-", "trigger-", "compass-", "pad-" or "gesture-", then the variant.
    std::string key() const;
    bool operator==(const StageDemo&) const = default;
};

}  // namespace kestramond
