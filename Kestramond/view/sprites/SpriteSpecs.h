#pragma once

// The cache keys of the ring's bitmap pieces: each holds exactly what its piece's picture reads,
// with lengths quantised so that animations reuse keys. Also the quanta themselves and the layer
// transform of a homography.

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/view/faces/PillFaceView.h"
#include "KestramondCore/input/SafeguardBadge.h"
#include "KestramondCore/layout/Homography.h"
#include "Platform/geometry/Size.h"
#include "Platform/geometry/Transform3D.h"

namespace kestramond {

struct SpriteQuanta {
    // x × steps rounded to the nearest whole number, halves away from zero, ÷ steps; the largest
    // finite double stands for anything above it.
    static double nearest(double x, double steps) {
        const double capped = std::min(x, std::numeric_limits<double>::max());
        return std::round(capped * steps) / steps;
    }
    // Face corner radii: half points; 0 for 0 or less.
    static double half(double r) { return r > 0 ? nearest(r, 2) : 0; }
    // Ink radii and goo blur: 1/64 pt; 0 for 0 or less.
    static double sixtyFourth(double r) { return r > 0 ? nearest(r, 64) : 0; }
};

// The layer transform of a homography: its 4 × 4 matrix into m11 … m44 in order.
inline platform::Transform3D spriteTransform(const Homography& h) {
    const std::array<double, 16> m = h.matrix4();
    platform::Transform3D t;
    double* out[16] = {&t.m11, &t.m12, &t.m13, &t.m14, &t.m21, &t.m22, &t.m23, &t.m24,
                       &t.m31, &t.m32, &t.m33, &t.m34, &t.m41, &t.m42, &t.m43, &t.m44};
    for (int i = 0; i < 16; ++i) *out[i] = m[static_cast<std::size_t>(i)];
    return t;
}

// A root pill's face.
struct RootPillSpec {
    PillFaceView primary;
    std::optional<PillFaceView> alternate;
    bool showsAlt = false;
    bool altLayerActive = false;
    bool dimmed = false;
    bool backLight = false;
    double backDeg = 0;
    bool bloomTilted = false;
    std::optional<SafeguardBadge> safeguard;
    bool veilConfirmed = false;
    double veilCorner = 0;
    bool isParent = false;
    double clipRadius = 0;
    bool dialSilent = false;
    std::optional<std::string> dialSpin;
    int dots = 0;
    bool dotsGray = false;
    bool isOpen = false;
    std::optional<double> confirming;
    std::optional<double> arming;
    bool editActive = false;
    bool twoBadges = false;
    bool deleteCorner = false;
    std::optional<double> held;
    double pillSize = 0;
    bool operator==(const RootPillSpec&) const = default;
};

// A cached body path.
struct VectorBodyKey {
    double r = 0;
    double blur = 0;
    double inflate = 0;
    double k = 1;
    std::vector<double> gaps;  // diameter, inset, diameter, inset …
    bool mirrored = false;
    std::optional<double> clip;
    platform::Size canvas;
    double pill = 0;
    bool operator==(const VectorBodyKey&) const = default;
};

struct VectorBodyKeyHash {
    std::size_t operator()(const VectorBodyKey& k) const {
        std::size_t h = 0;
        const auto mix = [&h](double v) {
            h ^= std::hash<double>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        };
        for (double v : {k.r, k.blur, k.inflate, k.k, k.canvas.width, k.canvas.height, k.pill})
            mix(v);
        for (double g : k.gaps) mix(g);
        mix(k.mirrored ? 1 : 0);
        mix(k.clip ? *k.clip : -1e300);
        return h;
    }
};

// An ink body's bitmap.
struct InkSpec {
    double radius = 0;
    double gooBlur = 0;
    std::optional<SafeguardBadge> hole;
    bool undo = false;
    SliceConfig face;
    double pillSize = 0;
    bool operator==(const InkSpec&) const = default;
};

// The three bitmaps of an open petal.
struct PetalBodySpec {
    bool bodyInView = false;
    bool heldInk = false;
    double radius = 0;
    std::string tint;
    double gooBlur = 0;
    double scale = 1;
    std::optional<SafeguardBadge> hole;
    SliceConfig face;
    double pillSize = 0;
    bool operator==(const PetalBodySpec&) const = default;
};

struct PetalFaceSpec {
    PillFaceView face;
    bool dialSilent = false;
    std::optional<std::string> dialSpin;
    double pillSize = 0;
    bool operator==(const PetalFaceSpec&) const = default;
};

struct KestramondContent;

struct PetalRestSpec {
    int dots = 0;
    bool dotsGray = false;
    bool zProbe = false;
    std::optional<double> armed;
    std::optional<SafeguardBadge> safeguard;
    bool editActive = false;
    bool deleteCorner = false;
    double corner = 0;
    double pillSize = 0;
    bool operator==(const PetalRestSpec&) const = default;

    static PetalRestSpec of(const KestramondContent& content, int i, const SliceConfig& child,
                            double corner);
};

// A closing petal's pieces.
struct ClosingPetalSpec {
    std::optional<PillFaceView> face;
    bool tinted = false;
    bool reacting = false;
    std::string ink;
    std::optional<double> pulse;
    double corner = 0;
    double pillSize = 0;
    bool operator==(const ClosingPetalSpec&) const = default;
};

// An alternate's shelf pill in arrange mode.
struct AltLegSpec {
    SliceConfig alt;
    double radius = 0;
    std::string fill;
    double gooBlur = 0;
    PillFaceView face;
    bool dialSilent = false;
    std::optional<std::string> dialSpin;
    bool editActive = false;
    bool deleteCorner = false;
    double pillSize = 0;
    bool operator==(const AltLegSpec&) const = default;
};

// An empty seat's box.
struct EmptyBoxSpec {
    double side = 0;
    double corner = 0;
    double gooBlur = 0;
    bool operator==(const EmptyBoxSpec&) const = default;
};

}  // namespace kestramond
