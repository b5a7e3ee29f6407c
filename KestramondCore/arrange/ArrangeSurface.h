#pragma once

// Stand-in until the arrange engine is built: the ring an arrange operation acts on.

namespace kestramond {

enum class ArrangeSurface { root, satellite };

}  // namespace kestramond
