#pragma once

#include <optional>
#include <string>

namespace kestramond {

// What a recording of the user's actions recognised: the kind of action (when it has one), its
// label, its hotkey text and the app it happened in.
struct RecognisedAction {
    std::optional<std::string> kind;
    std::string label;
    std::string hotkey;
    std::optional<std::string> bundleId;
    bool operator==(const RecognisedAction&) const = default;
};

}  // namespace kestramond
