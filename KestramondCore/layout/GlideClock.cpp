/*
 * Times a pointer glide and holds the small decisions around it: whether opening a folder glides,
 * when the hand takes over, and when a carried pill springs a folder open. GlideClock fixes its
 * start and duration on construction, and phase then derives everything from the time passed in,
 * so it can be sampled in any order. FolderSpring is equally stateless: the caller keeps the Arm
 * and the blocked target and passes them back on each call.
 */
#include "KestramondCore/layout/GlideClock.h"

#include <algorithm>
#include <cmath>

#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/LayoutMath.h"

namespace kestramond {

using platform::Date;
using platform::Point;

GlideClock::GlideClock(Date firedAt, double distance, double minDuration, double maxDuration,
                       double prerollSeconds, Curve curve_)
    : curve(curve_) {
    if (curve == Curve::folderOpen) {
        start = firedAt;
        duration = FolderClose::duration();
    } else {
        start = firedAt.adding(prerollSeconds);
        // 240 points take 0.5 s if the bounds allow it. The maximum is applied last, so it wins if
        // the bounds cross.
        duration = std::min(std::max(minDuration, distance / 480), maxDuration);
    }
}

double GlideClock::prerollFor(bool trailShowing) {
    return trailShowing ? 0 : preroll;
}

// Each half is a seventh power scaled to meet at 0.5: 64 × 0.5^7 = 0.5. A quarter of the way
// through, the glide has covered only about 0.004 of its path.
double GlideClock::ease(double x) {
    const double c = layoutmath::clamp01(x);
    if (c < 0.5) return 64 * std::pow(c, 7);
    return 1 - 0.5 * std::pow(2 - 2 * c, 7);
}

GlideClock::Phase GlideClock::phase(Date at) const {
    const double elapsed = at.since(start);
    if (elapsed < 0) return Phase::preroll();
    // Tested before the division below, so a zero duration lands at once instead of dividing by
    // zero.
    if (elapsed >= duration) return Phase::landed();
    // The opening curve can overshoot 1, so the clamp keeps the eased value within 0...1.
    if (curve == Curve::folderOpen)
        return Phase::flying(layoutmath::clamp01(FolderClose::openReach(elapsed)));
    return Phase::flying(ease(elapsed / duration));
}

double GlideClock::fraction(Date at) const {
    // Phase::landed carries an eased value of 0, so the end position has to come from the kind,
    // not from `eased`.
    const Phase p = phase(at);
    switch (p.kind) {
        case Phase::Kind::preroll:
            return 0;
        case Phase::Kind::landed:
            return 1;
        case Phase::Kind::flying:
            return p.eased;
    }
    return 0;
}

// This inverts a linear run, not ease(): 0.25 maps to a quarter of the duration, whichever curve
// is in use.
Date GlideClock::evenStamp(double eased) const {
    return start.adding(layoutmath::clamp01(eased) * duration);
}

bool FolderOpenGlide::glides(bool switchOn, bool keySwitchOn, bool viaGesture, bool viaKey,
                             double distance, bool always) {
    // A key opening obeys its own switch alone; distance and the gesture flag count only without a
    // key.
    if (viaKey) return keySwitchOn;
    return switchOn && viaGesture && (always || distance > legacyMinDistance);
}

double FolderOpenGlide::towardHub(Point motion, Point at, Point hub) {
    const Point way = hub - at;
    const double length = way.length();
    // On the hub itself there is no direction to project on, so the motion counts as 0 instead of
    // dividing by zero.
    if (!(length > 0.0001)) return 0;
    return (motion.x * way.x + motion.y * way.y) / length;
}

bool FolderOpenGlide::handTakesOver(double travelTowardHub) {
    return travelTowardHub >= takeOverStep;
}

// The floor at 0 keeps outward motion from building a debt: 3 followed by −5 gives 0, and a
// further 10 then counts in full.
double FolderOpenGlide::backTravel(double total, double adding) {
    return std::max(total + adding, 0.0);
}

bool FolderOpenGlide::isWarpEcho(double dx, double dy) {
    return std::hypot(dx, dy) > echoCeiling;
}

bool FolderOpenGlide::catchesHand(bool catchOn, bool glideOn, bool viaGesture, bool viaKey,
                                  bool fingerDown) {
    return catchOn && glideOn && viaGesture && fingerDown && !viaKey;
}

bool FolderOpenGlide::caughtHandReleases(double travelInward) {
    return travelInward >= caughtReleaseStep;
}

bool HandSettle::settled(double step, double elapsed) {
    return step < stillStep || elapsed > patience;
}

std::optional<FolderSpring::Arm> FolderSpring::step(const std::optional<Arm>& arm,
                                                    const std::optional<Target>& target,
                                                    double now) {
    if (!target) return std::nullopt;
    // The same target keeps its original start time, so the dwell goes on; a different one begins
    // again at `now`, and no target disarms.
    if (arm && arm->target == *target) return arm;
    return Arm{*target, now};
}

double FolderSpring::progress(const Arm& arm, double now) {
    return layoutmath::clamp01((now - arm.since) / dwell);
}

std::optional<int> FolderSpring::hubHeld(Point hand, bool folderOpen, std::span<const Hub> hubs) {
    if (!folderOpen) return std::nullopt;
    // The rim counts as inside, and where hubs overlap the first in the span wins.
    for (std::size_t i = 0; i < hubs.size(); ++i)
        if (hand.distance(hubs[i].centre) <= hubs[i].radius) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<FolderSpring::Target> FolderSpring::hubTarget(Point hand, bool folderOpen,
                                                            std::span<const Hub> hubs) {
    if (hubHeld(hand, folderOpen, hubs)) return Target::hub();
    return std::nullopt;
}

FolderSpring::Gate FolderSpring::gate(const std::optional<Target>& target,
                                      const std::optional<Target>& blocked) {
    // The block lasts only while the target stays equal to it. One call with another target or
    // none clears it, after which the same target passes again.
    if (!blocked) return {target, std::nullopt};
    if (target && *target == *blocked) return {std::nullopt, blocked};
    return {target, std::nullopt};
}

FolderSpring::Outcome FolderSpring::outcome(const Target& target, bool folderHasRoom) {
    if (target.kind == Target::Kind::folder && !folderHasRoom) return Outcome::refuse;
    return Outcome::open;
}

}  // namespace kestramond
