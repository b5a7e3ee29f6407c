#pragma once

// What drawing keeps on the calling thread: the pictures `GraphicsContext::drawKeptGroup` keeps
// (a mark drawn again and again is rasterized once), the coverage of small shapes and the lines
// of text laid out.

#include <cstddef>

namespace platform::drawing {

// The pixels kept now.
std::size_t keptGroupPixels();
// Lets go of them, of the kept coverage of small shapes and of the lines of text kept laid out
// (an idle program): the next drawing of each rasterizes or lays it out again, pixel for pixel
// alike.
void releaseKeptGroups();
// The coverage of small shapes kept now on the calling thread (pixels).
std::size_t keptCoveragePixels();

namespace detail {
// Whether small shapes are put down through kept coverage: on, but for a test that compares
// them with Cairo's own drawing.
void setKeptCoverage(bool on);
}  // namespace detail

}  // namespace platform::drawing
