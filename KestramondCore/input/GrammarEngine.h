#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KestramondCore/layout/TimingCurve.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

// The pointer grammar of the ring: pure static rules, no state.
// Ring angles are degrees from +x toward +y with y down: -90 is the top, angles grow clockwise.
// `dx`, `dy` are the pointer's offset from the ring's centre in those coordinates. A fixed slot
// table (`slots`) gives per root pill a seat counted clockwise from the top in steps of 45°.
// Names ending in `R2` are squared radii. Vectors travel as `platform::Point`.
//
// The per-move rules take lists as spans or as caller-owned tables, so a pointer move allocates
// nothing.
struct GrammarEngine {
    using Point = platform::Point;

    // ---- Seats and stepping ---------------------------------------------------------------------

    // Angle of root seat `index` among `count` pills.
    static double pillAngleDeg(int index, int count, bool pairLayout,
                               const std::optional<std::vector<int>>& slots);

    // The pill indices in seat order: sorted by seat, a pill without a seat counting as its
    // own index; equal keys keep the lower index first.
    static std::vector<int> seatOrder(const std::vector<std::optional<int>>& slots);

    // The pill index one keyboard step from `current` (positive `dir`: clockwise). Without a slot
    // table of exactly `count` entries the indices wrap; with one the seat order is walked.
    static int nextIndexClockwise(std::optional<int> current, int dir, int count,
                                  const std::optional<std::vector<int>>& slots);

    // The seat 0…7 a phone swipe names; the angle is mathematical (90 up, 0 right). A non-finite
    // angle names no seat.
    static std::optional<int> remoteSlot(double angleDeg);

    // The compass pill (0 up, 1 right, 2 down, 3 left) an offset with y up nudges toward, once it
    // is longer than `threshold`.
    static std::optional<int> compassNudge(double dx, double dy, double threshold);

    // ---- Root pills -----------------------------------------------------------------------------

    struct NearestPill {
        int index = 0;
        double d2 = 0;  // squared distance from the pointer
        bool operator==(const NearestPill&) const = default;
    };

    // The root pill whose seat centre is nearest; the first index wins a tie.
    static std::optional<NearestPill> nearestRootPill(double dx, double dy, int count,
                                                      bool pairLayout, double orbit,
                                                      const std::optional<std::vector<int>>& slots);

    // The root pill whose wedge holds the pointer's angle.
    static std::optional<int> rootWedgeHit(double dx, double dy, int count, bool pairLayout,
                                           double hubR2, double orbit, double pillHitR,
                                           double maxReach, bool infiniteReach,
                                           double forgivenessDeg,
                                           const std::optional<std::vector<int>>& slots);

    static std::optional<int> hitRespectingDisabled(std::optional<int> hit,
                                                    std::span<const int> disabled);

    // ---- Petals and circles ---------------------------------------------------------------------

    // `frameCenter` is the centre coordinate of the square satellite frame on both axes.
    static Point petalCenter(double angleDeg, double orbit2, double frameCenter);
    static std::optional<int> petalPreciseHit(Point cursor, double frameCenter, double orbit2,
                                              std::span<const double> angles, double hitR);
    // Wedges reach 0.55 of a step either side, so neighbours overlap and the earlier petal wins.
    static std::optional<int> petalWedgeHit(Point cursor, double frameCenter,
                                            std::span<const double> angles, double stepDeg,
                                            double innerEdge);
    static std::optional<int> preciseContact(Point point, std::span<const Point> centers,
                                             double hitR);
    static bool hitCircle(Point point, Point center, double radius);

    // Hit radii.
    struct Hit {
        static double hub(double hubSize) { return hubSize * 0.5 + 4; }
        static double hubClick(double hubSize) { return hubSize * 0.5 + 6; }
        static double pill(double pillSize) { return pillSize * 0.5 + 6; }
    };

    // ---- Crossings and retreats -----------------------------------------------------------------

    static double commitArcRadius(double orbit, double pillHitR) { return orbit + pillHitR + 8; }
    static bool crossingCommit(double prevR2, double currR2, double arcR);
    // `prev`, `curr`: pointer offsets from the ring centre; `hand`: the smoothed hand direction.
    static bool crossingCommit(Point prev, Point curr, double arcR, std::optional<Point> hand);
    static bool crossingIsOutward(Point prev, Point curr, std::optional<Point> hand);
    // Angle 0…180 between the pointer's step and the outward radial direction at `curr`.
    static std::optional<double> crossingAngleDeg(Point prev, Point curr);

    static double throwRadius(double hand, double orbit, double arc);
    static bool throwFollowsHand(double hand, double orbit) { return hand >= orbit; }

    static bool retreatClosesSatellite(Point cursor, double frameCenter, double orbitRadius,
                                       double pillHitR, bool tetherArmed, bool graceElapsed);
    // The pointer comes back from an open folder toward the hub; speeds in points per second.
    static bool retractInwardClose(Point cursor, Point folderCenter, Point hubCenter,
                                   double folderDeg, double slotRadius, double wedgeDeg,
                                   std::optional<Point> motion, double speed, double minSpeed,
                                   bool motionRequired);

    // ---- Commit styles, flick verdicts and activation -------------------------------------------

    // Commit styles are plain strings: "crossing", "stroke", "lift".
    struct CommitStyle {
        static constexpr std::string_view stroke = "stroke";
        static constexpr std::string_view lift = "lift";

        // The style in force for a session.
        static std::string effective(std::string_view configured, bool releaseCommits,
                                     bool openedByFlick);
        static bool crossingDetects(std::string_view style);
        static bool liftCommits(std::string_view style);
    };

    struct FlickRun {
        static constexpr int minSamples = 3;
        static bool isRun(std::size_t sampleCount) { return sampleCount >= minSamples; }
    };

    struct StrokeCommit {
        static constexpr double travel = 60;
        static constexpr double minAlignment = 0.85;  // cosine between stroke and pill direction
        static bool ready(double distance, double alignment) {
            return distance >= travel && alignment >= minAlignment;
        }
    };

    enum class FlickVerdict { arm, fire, ignore };
    enum class FireLane { armUntilRelease, fireNow };
    // What a click lands on while a pill is armed.
    enum class ArmedClickTarget { armedPill, cancelSurface, otherPill, empty };
    enum class ArmedClickOutcome { inert, commit, dropAndRoute };
    // What kind of pill was chosen, and what choosing it does.
    enum class ActivationKind { leaf, folder, confirm, cancelConfirm, addSeat };
    enum class Activation { offerToFill, drillFolder, pushConfirm, abortConfirmPair, fire };

    // What happens to the armed pill on a pointer step.
    struct ArmedAction {
        enum class Kind { reselect, steal, bloomDrop, originCut, none };
        Kind kind = Kind::none;
        int index = 0;  // the pill, with reselect and steal

        static ArmedAction reselect(int i) { return {Kind::reselect, i}; }
        static ArmedAction steal(int i) { return {Kind::steal, i}; }
        static ArmedAction bloomDrop() { return {Kind::bloomDrop, 0}; }
        static ArmedAction originCut() { return {Kind::originCut, 0}; }
        static ArmedAction none() { return {Kind::none, 0}; }
        bool operator==(const ArmedAction&) const = default;
    };

    struct ArmedStep {
        bool hasLeftOrigin = false;
        ArmedAction action;
        bool operator==(const ArmedStep&) const = default;
    };

    // The rings the compass leads to.
    class PickerLane {
    public:
        enum Value : std::uint8_t { main, context, window, switcher };
        constexpr PickerLane() = default;
        // Implicit both ways, so a lane reads and switches like its case.
        constexpr PickerLane(Value v) : value_(v) {}
        constexpr operator Value() const { return value_; }
        std::string_view displayName() const;

    private:
        Value value_ = main;
    };

    // The lane a fire lands in: the compass carries the lane it was drilled into, if any.
    struct FireTargetLane {
        enum class Kind { picker, main, context, window, switcher };
        Kind kind = Kind::main;
        std::optional<PickerLane> drilled;  // with picker only

        static FireTargetLane picker(std::optional<PickerLane> drilledInto) {
            return {Kind::picker, drilledInto};
        }
        static FireTargetLane of(Kind k) { return {k, std::nullopt}; }
        bool operator==(const FireTargetLane& o) const {
            return kind == o.kind && (kind != Kind::picker || drilled == o.drilled);
        }
    };

    static FlickVerdict flickVerdict(bool held, bool viaCrossing, std::string_view commitStyle,
                                     bool insideCommitArc, bool strokeReady);
    static bool releaseFires(std::optional<int> remembered, std::optional<int> hitNow,
                             bool tetherArmed);
    static FireLane fireLane(bool triggerHeld);
    static ArmedClickOutcome armedClick(bool fluid, bool triggerHeld, ArmedClickTarget target);
    static ActivationKind activationKind(bool isParentWithKids, bool requireConfirm,
                                         bool isCancelConfirm, bool isAddSeat);
    static Activation activation(ActivationKind kind);
    // `fluid`: the arm moves along to the pill under the pointer; `kinds`: every pill's kind.
    static ArmedStep armedStep(bool hasLeftOrigin, bool fluid, int armed,
                               std::optional<int> contact, bool bloomContact,
                               std::optional<int> suppressed, bool folderSteals,
                               std::span<const ActivationKind> kinds, bool outward);
    static bool armAllowed(ActivationKind kind, int index, std::optional<int> suppressed,
                           bool postDrillGrace, bool clickBound);
    // 1 inside the band's inner edge, 0 at `reach` and beyond, linear across the band.
    static double armReachDrain(double distance, double reach, double band);
    static bool firesIntoCapturedApp(const FireTargetLane& lane);
    static bool reactionIsRound(bool mainIsFolder, std::optional<bool> altIsFolder, bool altFired);

    // ---- Inline confirm -------------------------------------------------------------------------

    // A pill awaiting confirmation shows a bubble beyond itself along its spoke. Offsets (dx, dy)
    // are from the waiting pill's centre; `spoke` is the unit vector out through the pill.
    struct InlineConfirm {
        static constexpr int confirmIndex = 1;

        struct Verdict {
            enum class Kind { hover, commitConfirm, retract };
            Kind kind = Kind::hover;
            bool overConfirm = false;  // with hover: the pointer is over the bubble

            static Verdict hover(bool over) { return {Kind::hover, over}; }
            static Verdict commitConfirm() { return {Kind::commitConfirm, false}; }
            static Verdict retract() { return {Kind::retract, false}; }
            bool operator==(const Verdict& o) const {
                return kind == o.kind && (kind != Kind::hover || overConfirm == o.overConfirm);
            }
        };
        enum class KeyVerdict { confirm, cancel, elsewhere, ignore };

        static double hitRadius(double pillSize) { return pillSize * 0.5 + 6; }
        static double offset(double pillSize) { return pillSize + 14; }
        static double yesLine(double pillSize) { return pillSize * 0.25 + hitRadius(pillSize); }
        static double reach(double pillSize) { return pillSize + 14 + pillSize * 0.5; }
        static double slide(double pillSize) { return hitRadius(pillSize) + 8; }
        static double reachFromRest(double pillSize) { return reach(pillSize) + slide(pillSize); }
        static double slid(double orbit, double pillSize, double pullT) {
            return orbit + pullT * slide(pillSize);
        }

        static Point spoke(Point from, Point to);
        static Point confirmCenter(Point pill, Point spoke, double pillSize, double t);
        static bool hitsPill(double dx, double dy, double pillSize);
        static bool hitsConfirm(double dx, double dy, Point spoke, double pillSize);
        static double along(double dx, double dy, Point spoke) {
            return dx * spoke.x + dy * spoke.y;
        }
        static Verdict verdict(double dx, double dy, Point spoke, double pillSize,
                               double spokeProjection, double spokeLength,
                               std::optional<double> prevAlong, bool pastGrace);
        static bool returnConfirms(bool confirmWaiting, bool retracting) {
            return confirmWaiting && !retracting;
        }
        // An arrow key's direction against the spoke.
        static KeyVerdict key(Point direction, Point spoke, bool pointsAtAnotherPill);
    };

    // ---- Emergence from the hub -----------------------------------------------------------------

    struct EmergenceSpring {
        // 0 = in the hub, 1 = at rest on the orbit.
        struct State {
            double value = 0;
            double velocity = 0;
            bool operator==(const State&) const = default;
        };

        static constexpr double stiffness = 304.61741978670864;  // (2π / 0.36 s)²
        static constexpr double damping = 23.736477827122886;    // ratio 0.68 at 0.36 s
        static constexpr double ceiling = 1.2;

        // One semi-implicit Euler step toward `target`.
        static void step(State& state, double target, double dt);
        static bool isStill(const State& state, double target);
    };

    // A pill of size p on an orbit has its inner edge at orbit − p/2; while emerging at t times
    // that distance from the centre.
    struct EmergenceSize {
        static constexpr double ramp = 0.35;
        static constexpr double hubGap = 4;
        static constexpr double closeGap = 20;

        static bool shown(double t, double hubRadius, double orbit, double pill, bool closing);
        static double shownFrom(double hubRadius, double orbit, double pill, bool closing);
        static bool clear(double gap, double restGap, bool closing);
        static double faceIn(double gap, double restGap);
        static double fromHub(double t, double hubOverPill);
        static double petal(double t) { return t > 0 ? t : 0; }
        static double roundness(double t);
        // Seconds the spring needs from rest at `from` to fall to `to` (at most 2).
        static double closeTime(double from, double to);
    };

    struct HubSwallow {
        static constexpr double vanishAfter = 0.7;
        // The progress below which closing pills have vanished into the hub.
        static double vanishAt(double hubRadius, double orbit, double pill);
    };

    struct VeilMotion {
        static constexpr double arrival = 0.32;
        static constexpr double lead = 1.0 / 60;

        static constexpr TimingCurve fadeIn = TimingCurve::easeInEaseOut;
        static constexpr TimingCurve grow = TimingCurve::easeOut;
        static constexpr TimingCurve fadeOut = TimingCurve::easeInEaseOut.reversed();
        static constexpr TimingCurve shrink = TimingCurve::easeOut.reversed();

        // How long the veil's close lasts so that it ends with the pills'; `speed` is the
        // animation speed factor, floored at 0.01.
        static double closeLength(double from, double hubRadius, double orbit, double pill,
                                  double speed);
    };

    struct VeilClose {
        static constexpr double slack = 0.12;
        // After this long the veil is closed regardless.
        static double safetyNet(double from, double hubRadius, double orbit, double pill,
                                double speed);
    };
};

}  // namespace kestramond

template <>
struct std::hash<kestramond::GrammarEngine::PickerLane> {
    std::size_t operator()(kestramond::GrammarEngine::PickerLane lane) const noexcept {
        return static_cast<std::size_t>(
            static_cast<kestramond::GrammarEngine::PickerLane::Value>(lane));
    }
};
