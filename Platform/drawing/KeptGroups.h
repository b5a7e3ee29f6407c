#pragma once

// The pictures `GraphicsContext::drawKeptGroup` keeps on the calling thread (a mark drawn again
// and again is rasterized once).

#include <cstddef>

namespace platform::drawing {

// The pixels kept now.
std::size_t keptGroupPixels();
// Lets go of them (an idle program): the next drawing of each rasterizes it again, pixel for
// pixel alike.
void releaseKeptGroups();

}  // namespace platform::drawing
