#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond::testing {

// Pills for a test's own menus, each with an id of its own: a fixture that makes menus inherits
// them.
struct TestPills {
    // A pill with this label and, where given, its seat.
    static SliceConfig pill(std::string label, std::optional<int> slot = std::nullopt) {
        SliceConfig p;
        p.id = platform::Uuid::random();
        p.label = std::move(label);
        p.slot = slot;
        return p;
    }
    // `n` pills labelled after `prefix` and their place: "p0", "p1" …
    static std::vector<SliceConfig> pills(const std::string& prefix, int n) {
        std::vector<SliceConfig> out;
        for (int i = 0; i < n; ++i) out.push_back(pill(prefix + std::to_string(i)));
        return out;
    }
};

}  // namespace kestramond::testing
