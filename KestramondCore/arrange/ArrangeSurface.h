#pragma once

// Which ring an arrange operation acts on: the root ring or the open folder's petals.

#include <array>

namespace kestramond {

enum class ArrangeSurface { root, satellite };

// Every surface, in declaration order.
inline constexpr std::array<ArrangeSurface, 2> allArrangeSurfaces{ArrangeSurface::root,
                                                                  ArrangeSurface::satellite};

}  // namespace kestramond
