#pragma once

// The pictures `GraphicsContext::drawKeptGroup` keeps on the calling thread (a mark drawn again
// and again is rasterized once).

#include <cstddef>

namespace platform::drawing {

// The pixels kept now.
std::size_t keptGroupPixels();
// Lets go of them and of the kept coverage of small shapes (an idle program): the next drawing
// of each rasterizes it again, pixel for pixel alike.
void releaseKeptGroups();
// The coverage of small shapes kept now on the calling thread (pixels).
std::size_t keptCoveragePixels();

namespace detail {
// Whether small shapes are put down through kept coverage: on, but for a test that compares
// them with Cairo's own drawing.
void setKeptCoverage(bool on);
}  // namespace detail

}  // namespace platform::drawing
