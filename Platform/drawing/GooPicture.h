#pragma once

// The goo field as a value: the shapes of one frame sorted into fields that merge among
// themselves (shared, the isolated pill, the fading pair, each solo), the holes punched through
// them, and how the whole field is treated (fade, blur, tint cap, defocus). Pictures compare
// exactly, so an unchanged one is not drawn again.

#include <optional>
#include <vector>

#include "Platform/drawing/Color.h"
#include "Platform/drawing/Path.h"
#include "Platform/geometry/Point.h"

namespace platform::drawing {

struct GooCut {
    Point c;
    double r = 0;
    bool operator==(const GooCut&) const = default;
};

struct GooCapSpot {
    Point c;
    double r = 0;
    std::vector<Point> outline;  // relative to c
    bool operator==(const GooCapSpot&) const = default;
};

struct GooIso {
    Path body;
    std::optional<Path> strand;
    bool operator==(const GooIso&) const = default;
};

struct GooPicture {
    std::vector<Path> shared;
    std::optional<Path> hubDisc;
    std::optional<GooIso> iso;
    std::vector<Path> fading;
    std::vector<Path> solos;
    std::vector<GooCut> cuts;
    std::optional<GooCapSpot> capSpot;
    bool operator==(const GooPicture&) const = default;
};

struct GooCap {
    Path path;
    Color colour;
    bool operator==(const GooCap&) const = default;
};

struct GooFieldPicture {
    GooPicture picture;
    double fade = 1;
    std::optional<Path> hubAgain;  // drawn again on top, unfaded
    std::optional<GooCap> cap;
    double blur = 0;  // points
    Color ink = Color::black;
    double defocus = 0;  // points
    bool operator==(const GooFieldPicture&) const = default;
};

}  // namespace platform::drawing
