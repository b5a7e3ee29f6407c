/*
 * Answers questions about a parked dial from one table of per-corner constants, plus arithmetic
 * for position, hit test and scroll travel. The accessors look up the corner's row, and the turn
 * glyph and the reading offset build on them. Centres are computed with y upward, while the inward
 * direction has y downward, so the two can't be added without flipping y.
 */
#include "KestramondCore/kinds/CornerDial.h"

#include <cmath>

namespace kestramond {

namespace {

struct CornerDialRow {
    CornerDial::Corner corner;
    std::string_view raw;
    std::string_view title;
    platform::Point inward;
    double marker;
    double rimSign;
};

// The rows must stay in the order of the `Corner` enumerators, because the lookup below uses the
// enum value as the index.
constexpr CornerDialRow kCornerDialRows[] = {
    {CornerDial::Corner::topLeft, "tl", "Top left", {1, 1}, 135, -1},
    {CornerDial::Corner::topRight, "tr", "Top right", {-1, 1}, -135, 1},
    {CornerDial::Corner::bottomLeft, "bl", "Bottom left", {1, -1}, 45, -1},
    {CornerDial::Corner::bottomRight, "br", "Bottom right", {-1, -1}, -45, 1},
};

const CornerDialRow& cornerDialRow(CornerDial::Corner corner) {
    return kCornerDialRows[static_cast<int>(corner)];
}

}  // namespace

std::string_view CornerDial::rawValue(CornerDial::Corner corner) {
    return cornerDialRow(corner).raw;
}

std::optional<CornerDial::Corner> CornerDial::fromRawValue(std::string_view raw) {
    for (const auto& row : kCornerDialRows)
        if (row.raw == raw) return row.corner;
    return std::nullopt;
}

std::string_view CornerDial::title(CornerDial::Corner corner) {
    return cornerDialRow(corner).title;
}

platform::Point CornerDial::inward(CornerDial::Corner corner) {
    return cornerDialRow(corner).inward;
}

double CornerDial::markerDegrees(CornerDial::Corner corner) {
    return cornerDialRow(corner).marker;
}

double CornerDial::rimSign(CornerDial::Corner corner) {
    return cornerDialRow(corner).rimSign;
}

// The two signs combine by equality: a right corner (+1) gives clockwise when raising and
// counter-clockwise when lowering, and a left corner (-1) the reverse.
std::string_view CornerDial::turnGlyph(CornerDial::Corner corner, bool raising) {
    // A raising notch turns a left corner's face counter-clockwise, a right corner's clockwise.
    const bool clockwise = (rimSign(corner) > 0) == raising;
    return clockwise ? "\u21bb" : "\u21ba";
}

platform::Point CornerDial::centre(CornerDial::Corner corner, const platform::Rect& area, double) {
    switch (corner) {
        case CornerDial::Corner::topLeft:
            return {area.minX(), area.maxY()};
        case CornerDial::Corner::topRight:
            return {area.maxX(), area.maxY()};
        case CornerDial::Corner::bottomLeft:
            return {area.minX(), area.minY()};
        case CornerDial::Corner::bottomRight:
            return {area.maxX(), area.minY()};
    }
    return area.origin;
}

bool CornerDial::isOn(platform::Point point, platform::Point c, double radius, double reach) {
    return std::hypot(point.x - c.x, point.y - c.y) <= radius + reach;
}

CornerDial::Notches CornerDial::notches(double travel) {
    if (!std::isfinite(travel)) return {};
    // Truncation keeps the carry on the same side of zero as the travel: 40 points give 2 steps
    // and carry 4, -40 give -2 and carry -4. Adding the carry to the next travel loses no
    // distance.
    const int steps = static_cast<int>(std::trunc(travel / pointsPerNotch));
    return {steps, travel - steps * pointsPerNotch};
}

platform::Point CornerDial::readingOffset(CornerDial::Corner corner, bool awake) {
    const double out = awake ? readingOut : readingOutIdle;
    const platform::Point in = inward(corner);
    // `inwardStep` is about 1/√2, so the diagonal offset has length `out`. Awake at the top left,
    // both parts are about 0.297, which is 0.42 radii from the centre.
    return {in.x * inwardStep * out, in.y * inwardStep * out};
}

}  // namespace kestramond
