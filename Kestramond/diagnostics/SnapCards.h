#pragma once

// Stand-in for the settings schematic snapshots until the developer probes are built.

#include <filesystem>
#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct SnapCards {
    static void run(const std::filesystem::path& folder) { StandInCalls::record("SnapCards.run " + folder.string()); }
};

}  // namespace kestramond
