#pragma once

#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"

namespace kestramond {

// The labels of a pill list, in order: what most menu checks compare.
inline std::vector<std::string> labels(const std::vector<SliceConfig>& pills) {
    std::vector<std::string> out;
    for (const auto& p : pills) out.push_back(p.label);
    return out;
}

}  // namespace kestramond
