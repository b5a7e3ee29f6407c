#pragma once

#include <utility>

namespace kestramond {

// Which goo layer a pill's body joins.
struct GooField {
    enum class Layer {
        shared,      // merges with its neighbours in the common field
        fadingPair,  // shares a layer with the pill it fades against
        solo,        // merges with nothing
    };

    static constexpr double clearFactor = 2.5;

    // A petal is clear of its folder once the gap is at least `clearFactor` blur radii.
    static bool petalClears(double bloomGap, double blur);
    static Layer rootLayer(bool arranging, bool isOpenFolder);
    static Layer petalLayer(double bloomGap, double blur, bool latched, bool hovered,
                            bool isStrandTarget, bool isFadingTarget, bool fadingAlive);
    static Layer closingPetalLayer(double bloomGap, double blur);
};

// How a rounded shape's edge looks once the goo field has blurred and thresholded it.
struct GooSilhouette {
    static constexpr double restBlur = 7;

    struct Edge {
        double radius = 0;  // corner radius of the silhouette
        double inset = 0;   // how far its straight edges lie inside the shape's
        bool operator==(const Edge&) const = default;
    };

    struct Growth {
        double growth = 0;  // of the corner radius
        double inset = 0;
        bool operator==(const Growth&) const = default;
    };

    static double layerMargin(double blur);
    // The silhouette table at rest blur, interpolated on the corner radius.
    static Growth interpolated(double cornerRadius);
    static Edge edge(double radius, double side, double blur);
};

// How lengths are rounded in the cache keys of body paths.
struct BodyPathKey {
    static constexpr double lengthQuantum = 0.125;

    // Rounded to the nearest eighth of a point, ties away from zero.
    static double length(double x);
    static double ratio(double x) { return x; }
};

}  // namespace kestramond
