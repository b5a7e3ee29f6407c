#pragma once

#include <optional>
#include <vector>

#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

// The hub and pills lean like a plate tilting on a pin: toward the pointer, a chosen seat or
// along a tether being torn.
struct HubLean {
    static constexpr double maxTiltDegrees = 20;
    static constexpr double perspective = 0.6;
    static constexpr double leanSettle = 0.12;
    static constexpr double tearFull = 700;

    struct Target {
        enum class Kind { cursor, seat, tether, none };
        Kind kind = Kind::none;
        double dx = 0, dy = 0, distance = 0, hubRadius = 0;  // cursor
        double angleRad = 0;                                 // seat, tether
        double tearDistance = 0;                             // tether

        static Target cursor(double dx, double dy, double distance, double hubRadius) {
            return {Kind::cursor, dx, dy, distance, hubRadius, 0, 0};
        }
        static Target seat(double angleRad) { return {Kind::seat, 0, 0, 0, 0, angleRad, 0}; }
        static Target tether(double angleRad, double tearDistance) {
            return {Kind::tether, 0, 0, 0, 0, angleRad, tearDistance};
        }
        static Target none() { return {}; }
        bool operator==(const Target&) const = default;
    };

    struct Conditions {
        bool enabled = false;
        bool appIsMovingCursor = false;
        bool handHasLeft = false;
        bool isMenuOfMenus = false;
        bool isArranging = false;
        bool handAwaitsHome = false;
        bool operator==(const Conditions&) const = default;
    };

    struct Frame {
        double x = 0;
        double y = 0;
        double stretch = 0;  // 0...1
        static const Frame flat;
        bool isLeaning() const { return x != 0 || y != 0; }
        double magnitude() const;
        bool operator==(const Frame&) const = default;
    };

    static Frame frame(const Target& target, const Conditions& conditions);
    // The outline of the tilted hub plate; sample 0 lies in the lean direction.
    static std::vector<platform::Point> plateOutline(double radius, double tiltX, double tiltY,
                                                     double inset, int samples);
    // The same into a list the caller keeps.
    static void plateOutline(std::vector<platform::Point>& out, double radius, double tiltX,
                             double tiltY, double inset, int samples);
    static platform::Point project(platform::Point p, double radius, double tiltX, double tiltY);
    static bool stillMoving(double sinceChange);
};

inline constexpr HubLean::Frame HubLean::Frame::flat{0, 0, 0};

// The square the ring's window grows to while a pill is held, so the pill can reach every
// screen edge; none when the ring's frame is already big enough.
struct HandRoom {
    static std::optional<platform::Rect> frame(const platform::Rect& ring,
                                               const platform::Rect& screen, double pill);
};

}  // namespace kestramond
