/*
 * Gives each pointer shape its drawing values and places the badge beside a glyph.
 */
#include "KestramondCore/overlays/PointerLook.h"

namespace kestramond {

PointerLook::Params PointerLook::params(PointerShape shape) {
    switch (shape) {
        case PointerShape::dot:
            // Values follow the field order of Params, so reordering those fields would silently
            // change every shape.
            return {9, 0, 0, 0, 0, 0, 0, 0};
        case PointerShape::textBeam:
            return {0, 20, 3, 90, 0, 4, 0, 0};
        case PointerShape::resizeH:
            return {3, 24, 3, 0, 0, 0, 5, 0};
        case PointerShape::resizeV:
            return {3, 24, 3, 90, 0, 0, 5, 0};
        case PointerShape::resizeDiag:
            return {3, 24, 3, 45, 0, 0, 5, 0};
        case PointerShape::hand:
            // At 90 degrees the bar's axis points down, so the offset of -9 moves it up, from 3 to
            // 15 above the centre, where it overlaps the disc.
            return {8, 12, 4, 90, -9, 0, 0, 0};
        case PointerShape::notAllowed:
            return {9, 0, 0, 0, 0, 0, 0, 1};
    }
    return {};
}

platform::Rect PointerBadge::frame(const platform::Rect& ink) {
    // With the ink's bottom at 100, the top is 100 - 9 - 2 = 89 and the centre 98.
    return platform::Rect(ink.maxX() + gap, ink.maxY() - side / 2 - 2, side, side);
}

}  // namespace kestramond
