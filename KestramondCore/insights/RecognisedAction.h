#pragma once

#include <optional>
#include <string>

namespace kestramond {

// The pill a recording of the user's actions proposes: a hotkey pill ("hotkey"), a launch pill
// ("launch"), or a draft (no kind) that names how many steps were seen.
struct RecognisedAction {
    std::optional<std::string> kind;
    std::string label;
    std::string hotkey;  // the chord for "hotkey", else empty
    std::optional<std::string> bundleId;

    bool isDraft() const { return !kind.has_value(); }
    bool operator==(const RecognisedAction&) const = default;
};

}  // namespace kestramond
