#pragma once

// Stand-in for the strip flip probe until the developer probes are built.

#include <filesystem>
#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct FlipProbe {
    static void run(const std::filesystem::path& folder) { StandInCalls::record("FlipProbe.run " + folder.string()); }
};

}  // namespace kestramond
