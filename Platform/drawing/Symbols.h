#pragma once

// Our own catalogue of symbol images, since there are no system symbols here. Tier 1 entries are
// drawn by hand in a unit square; tier 2 names every other symbol the program uses and draws it
// from an icon font (Material Icons), by one table from the symbol's name to an icon. A name with
// no fitting icon, or any tier-2 name when the icon font is missing, draws a letter tile (a
// rounded square with the name's initial). A name in neither tier does not exist.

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
    // Tier 2: the icon font's name for the icon and its code point; empty and 0 where no icon
    // fits and a letter tile stands in.
    std::string_view icon;
    char32_t codepoint = 0;
    bool isLetterTile() const { return tier == 2 && codepoint == 0; }
};

struct Symbols {
    static const SymbolInfo* find(std::string_view name);
    static bool exists(std::string_view name) { return find(name) != nullptr; }
    static std::span<const SymbolInfo> tier1();
    static std::span<const SymbolInfo> tier2();
    // The symbol's size in points when set in `font`.
    static Size size(std::string_view name, const Font& font);
    // The line width (in em) of the strokes at a weight.
    static double lineWidthEm(FontWeight weight);
    // The family of the icon font, and whether fontconfig has it.
    static constexpr const char* kIconFamily = "Material Icons";
    static bool iconFontAvailable();
    // Whether `name` draws as a letter tile here (no icon for it, or no icon font).
    static bool drawsAsLetterTile(std::string_view name);
};

}  // namespace platform::drawing
