#pragma once

// Opens a folder of seven petals on the first pill of an open ring's model, settled, as the ring
// benchmarks measure it.

#include <string>
#include <vector>

#include "Kestramond/view/KestramondModel.h"
#include "Platform/foundation/Uuid.h"

namespace bench {

inline void openFolderOfSeven(kestramond::KestramondModel& model) {
    std::vector<kestramond::SliceConfig> petals;
    for (int i = 0; i < 7; ++i) {
        kestramond::SliceConfig p;
        p.id = platform::Uuid::random();
        p.label = "Petal " + std::to_string(i);
        p.icon = "doc";
        petals.push_back(p);
    }
    model.satelliteParent = 0;
    model.satelliteSlices = petals;
    model.fanOpen = true;
    model.satOpenT = 1;
}

}  // namespace bench
