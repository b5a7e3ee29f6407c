#pragma once

// Stand-in for the discover reminders' rules until the tours are built: no reminder is ever
// suggested.

#include <optional>
#include <string>

#include "Kestramond/tours/NudgeCenter.h"

namespace kestramond {

struct Nudge {
    struct Rule {
        std::string tourID;
        int opens = 0;
        std::string text;
        bool operator==(const Rule&) const = default;
    };
    static std::optional<Rule> suggested(const NudgeCenter::State&) { return std::nullopt; }
};

}  // namespace kestramond
