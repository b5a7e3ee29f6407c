#pragma once

// The open ring's rows in the shape it draws and the arrange engine expects: each parked
// alternate over the row of its seat (against eight seats), in place; allocates nothing while no
// alternate moves. Main thread.

#include <vector>

#include "Kestramond/config/SliceConfig.h"

namespace kestramond {

struct RingRows {
    static void normalize(std::vector<SliceConfig>& rows);
};

}  // namespace kestramond
