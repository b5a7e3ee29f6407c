#pragma once

// Our own catalogue of symbol images, since there are no system symbols here. Tier 1 entries are
// drawn by hand in a unit square; tier 2 names every other symbol the program uses and draws a
// placeholder (a rounded square with the name's initial). A name in neither tier does not exist.

#include <span>
#include <string_view>

#include "Platform/drawing/Font.h"

namespace platform::drawing {

class GraphicsContext;

struct SymbolInfo {
    std::string_view name;
    int tier = 1;
    // The symbol's box in em of the font it is set in.
    double widthEm = 1;
    double heightEm = 1;
};

struct Symbols {
    static const SymbolInfo* find(std::string_view name);
    static bool exists(std::string_view name) { return find(name) != nullptr; }
    static std::span<const SymbolInfo> tier1();
    static std::span<const std::string_view> tier2();
    // The symbol's size in points when set in `font`.
    static Size size(std::string_view name, const Font& font);
    // The line width (in em) of the strokes at a weight.
    static double lineWidthEm(FontWeight weight);
};

}  // namespace platform::drawing
