#pragma once

#include <optional>

#include "KestramondCore/layout/LayerJump.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

// A layer change as a short flight in depth: going deeper, the old layer grows past the viewer
// and fades while the new one comes out of the distance; going back, the reverse. The flight's
// progress u runs 0...1 in `seconds`.
struct LayerFlight {
    static constexpr double seconds = 0.25;
    static constexpr double near = 1.85;
    static constexpr double far = 0.32;
    static constexpr double gooReturnsFrom = 0.7;

    struct Look {
        double scale = 1;
        double fade = 1;  // opacity
        static const Look rest;
        bool operator==(const Look&) const = default;
    };

    struct Picture {
        double scale = 1;
        double alpha = 1;
        double blurInside = 0;  // in the scaled picture's own units
        static const Picture rest;
        bool operator==(const Picture&) const = default;
    };

    static double start(LayerTurn turn);
    static double end(LayerTurn turn);
    static double advance(double u, LayerTurn turn, double dt);
    // The layer between the viewer and the rest plane.
    static Look shallow(double u);
    // The layer coming from, or going to, the distance.
    static Look deep(double u);
    static Look arriving(LayerTurn turn, double u);
    static Look leaving(LayerTurn turn, double u);
    static double blur(double scale, double max);
    static Picture picture(const Look& look, double blurMax);
    static bool isMoving(double scale, double fade);
    // While a layer moves the goo field lets go of it.
    static bool gooLetsGo(double scale, double fade);
    static double goo(double scale, double fade);
    static bool pillsFade(double fade);
    // The translation that turns a scale about the origin into one about the ring's centre.
    static platform::Point pivot(double centreX, double centreY, double scale);
};

inline constexpr LayerFlight::Look LayerFlight::Look::rest{1, 1};
inline constexpr LayerFlight::Picture LayerFlight::Picture::rest{1, 1, 0};

struct ArrivalGoo {
    static constexpr double returnsFrom = 0.7;
    static constexpr double closing = 0;

    static double fraction(double scale);
};

struct LayerSwitch {
    enum class Film { withLeave, arrivalOnly };

    static constexpr double landedWithin = 0.01;

    static Film film(bool ghostFaithful);
    // Going deeper the leaving layer flies toward the viewer, so it is drawn on top.
    static bool leavingLayerIsOnTop(LayerTurn turn);
    static bool ringHasLanded(double clock, std::optional<double> previousClock, bool switching);
};

}  // namespace kestramond
