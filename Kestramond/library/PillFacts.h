#pragma once

// What a pill does, in one short line for library rows and hover texts: "Shortcut · ⌘K",
// "App · Safari", "Folder · 3 pills".

#include <string>

#include "Kestramond/config/SliceConfig.h"

namespace kestramond {

struct PillFacts {
    static std::string whatItDoes(const SliceConfig& pill);
};

}  // namespace kestramond
