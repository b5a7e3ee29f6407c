/*
 * Decides which goo layer each pill is drawn in, and estimates how the blurred field reshapes a
 * rounded edge. Layer choice rests mainly on whether the gap clears a multiple of the blur. The
 * silhouette comes from a table measured at rest blur, which edge() scales to the blur in use.
 */
#include "KestramondCore/layout/GooField.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kestramond {

bool GooField::petalClears(double bloomGap, double blur) {
    return bloomGap >= clearFactor * blur;
}

GooField::Layer GooField::rootLayer(bool arranging, bool isOpenFolder) {
    return arranging && !isOpenFolder ? Layer::solo : Layer::shared;
}

GooField::Layer GooField::petalLayer(double bloomGap, double blur, bool latched, bool hovered,
                                     bool isStrandTarget, bool isFadingTarget, bool fadingAlive) {
    // Hover and strand targets are tested first, so they share the field even when clear or
    // latched. A latched petal otherwise stays out of it even if its gap shrinks below the
    // clearance.
    if (hovered || isStrandTarget || (!petalClears(bloomGap, blur) && !latched))
        return Layer::shared;
    return isFadingTarget && fadingAlive ? Layer::fadingPair : Layer::solo;
}

GooField::Layer GooField::closingPetalLayer(double bloomGap, double blur) {
    return petalClears(bloomGap, blur) ? Layer::solo : Layer::shared;
}

double GooSilhouette::layerMargin(double blur) {
    // Three blur radii plus 2 points: a blur of 7 gives 23, and a negative blur counts as 0.
    return 3 * std::max(blur, 0.0) + 2;
}

GooSilhouette::Growth GooSilhouette::interpolated(double cornerRadius) {
    struct Row {
        double corner, growth, inset;
    };
    static constexpr std::array<Row, 7> table{{{8, 6.75, 0},
                                               {12, 5, 0},
                                               {16, 4, 0},
                                               {20, 3.5, 0},
                                               {24, 3, 0},
                                               {28, 2.5, 0},
                                               {32, 0, 0.5}}};
    // The negated comparison also sends NaN to the first row; radii beyond either end of the table
    // take the end row unchanged.
    if (!(cornerRadius > table.front().corner)) return {table.front().growth, table.front().inset};
    for (std::size_t i = 1; i < table.size(); ++i) {
        const Row& hi = table[i];
        if (cornerRadius <= hi.corner) {
            const Row& lo = table[i - 1];
            // A radius of 10 lies halfway between the rows for 8 and 12, so its growth is 5.875.
            const double f = (cornerRadius - lo.corner) / (hi.corner - lo.corner);
            return {lo.growth + (hi.growth - lo.growth) * f, lo.inset + (hi.inset - lo.inset) * f};
        }
    }
    return {table.back().growth, table.back().inset};
}

GooSilhouette::Edge GooSilhouette::edge(double radius, double side, double blur) {
    const double half = side / 2;
    const double r = std::min(std::max(radius, 0.0), half);
    if (!(blur > 0) || !(side > 0)) return {r, 0};
    // The effect grows with the square of the blur: 14 is twice the rest blur and gives k = 4.
    const double k = (blur / restBlur) * (blur / restBlur);
    // Within half a point of fully round, the shape is treated as a circle and bypasses the table.
    if (r >= half - 0.5) return {half, 0.75 * k};
    const Growth g = interpolated(r);
    const double inset = k * g.inset;
    // The grown radius may not exceed half of the side that remains after the inset.
    return {std::min(half - inset, r + k * g.growth), inset};
}

double BodyPathKey::length(double x) {
    return std::round(x * 8) / 8;
}

}  // namespace kestramond
