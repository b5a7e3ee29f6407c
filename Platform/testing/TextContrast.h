#pragma once

// How readable text is as drawn: the WCAG 2 contrast of text against the pixels actually drawn
// around it, read from two pictures of the same screen, with the text and without it; and the
// desktops a material is tried over (black, white, a photo-like gradient, a text-heavy
// screenshot). For tests.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"

namespace platform::testing {

// The WCAG 2 relative luminance of an sRGB pixel (0x??RRGGBB), 0...1.
double relativeLuminance(std::uint32_t rgb);
// The WCAG 2 contrast ratio of two pixels, 1...21.
double contrastRatio(std::uint32_t a, std::uint32_t b);

// The contrast of the text drawn in `box` (pixels of both pictures): over the pixels where the
// text changed the picture most (its glyphs' cores, not their antialiased edges), the median
// ratio of each pixel as drawn to the same pixel without the text. 0 where no text was drawn.
double drawnTextContrast(const drawing::Bitmap& withText, const drawing::Bitmap& withoutText,
                         const Rect& box);

struct ContrastBackdrop {
    std::string name;
    drawing::Bitmap picture;
};
// The four desktops, `width` × `height` pixels: "black", "white", "photo" (a sky over a sunlit
// field, smooth gradients and soft blobs from near white to near black) and "screenshot" (pages
// of dark text on white beside a dark sidebar and coloured bars).
std::vector<ContrastBackdrop> contrastBackdrops(int width, int height);

}  // namespace platform::testing
