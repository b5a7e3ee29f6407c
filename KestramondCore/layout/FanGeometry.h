#pragma once

#include <optional>
#include <vector>

#include "Platform/geometry/Point.h"

namespace kestramond {

enum class FanStyle {
    centered,  // seven fixed seats 45° apart around the folder itself
    arc,       // on a second ring twice the orbit from the hub, spread around the folder's angle
};

// The skeleton of one open fan: the circle its petals sit on and the angle of every seat.
struct FanFrame {
    FanStyle style = FanStyle::centered;
    platform::Point center;
    double radius = 0;
    std::vector<double> seatAngles;  // degrees around `center`
    double stepDeg = 0;
    std::optional<double> strandDeg;  // toward the hub; none for the arc style

    // Seat `index` at `radius` (the frame's own when absent); the centre for an index outside
    // the seats.
    platform::Point seatPoint(int index, std::optional<double> radius = std::nullopt) const;

    bool operator==(const FanFrame&) const = default;
};

struct FanGeometry {
    // `pullOut` is the folder's centre when pulled out of its seat (centred style only).
    static FanFrame frame(FanStyle style, double folderDeg, int count, double orbit,
                          double pillSize, double rootChord,
                          std::optional<platform::Point> pullOut);
    // The same into a frame the caller keeps, reusing its seat list.
    static void frame(FanStyle style, double folderDeg, int count, double orbit, double pillSize,
                      double rootChord, std::optional<platform::Point> pullOut, FanFrame& out);
};

}  // namespace kestramond
