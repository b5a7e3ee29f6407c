#pragma once

// A labelled pill on an optional seat, for the arrange benchmarks.

#include <optional>
#include <string>

#include "Kestramond/config/SliceConfig.h"

namespace bench {

inline kestramond::SliceConfig arrangeBenchPill(const std::string& label,
                                                std::optional<int> slot = std::nullopt) {
    kestramond::SliceConfig pill;
    pill.id = platform::Uuid::random();
    pill.label = label;
    pill.slot = slot;
    return pill;
}

}  // namespace bench
