/*
 * These stateless rules turn a spring position and a few flags into what a pill draws.
 * AltFlip::frame derives the angle, the face and the body morph from one clamped position, and
 * resting gives the same record for the two settled ends. AltStepsOut picks the face a seat shows
 * and times the fold home, while AltRevealLayer decides depth and how far an alternate has slid
 * from its seat to the shelf.
 */
#include "KestramondCore/layout/AltFlip.h"

#include <algorithm>
#include <cmath>

#include "KestramondCore/layout/LayoutMath.h"

namespace kestramond {

double FlipFrame::strandShown() const {
    return AltFlip::strandShown(radiusFraction);
}

bool FlipFrame::midTurn() const {
    return radiusFraction > AltFlip::midTurnBand.lower &&
           radiusFraction < AltFlip::midTurnBand.upper;
}

double FlipFrame::widthScale() const {
    // At 90 degrees the pill is edge-on and has no width; the absolute value keeps the far half
    // positive, so 120 degrees gives 0.5.
    return std::fabs(std::cos(layoutmath::radians(degrees)));
}

bool AltFlip::engaged(bool held, bool locked) {
    return held || locked;
}

bool AltFlip::releaseIsTap(std::optional<double> heldFor, bool chorded) {
    // An unknown or negative hold time is no tap; exactly 0.25 still is.
    return heldFor && *heldFor >= 0 && *heldFor <= 0.25 && !chorded;
}

double AltFlip::strandShown(double t) {
    // Distance to the nearer end makes the curve symmetric: t = 0.225 and t = 0.775 both give s =
    // 0.5 and a result of 0.5. Overshoot makes u negative and reads as full.
    const double u = std::min(t, 1 - t);
    if (u >= strandGoneAt) return 0;
    if (u <= strandHoldsUntil) return 1;
    const double s = (u - strandHoldsUntil) / (strandGoneAt - strandHoldsUntil);
    return 1 - s * s * (3 - 2 * s);
}

bool AltFlip::altInRow(bool hasAlt, std::optional<int> altSlot, std::optional<int> rowSlot) {
    if (!hasAlt) return false;
    if (!altSlot) return true;
    // An alternate without a slot was accepted above for each row. A row without a slot counts as
    // -1, so it does not match an alternate in slot 2.
    return *altSlot == rowSlot.value_or(-1);
}

bool AltFlip::firedShowsAlternate(bool sideUp, bool altInRow) {
    return sideUp && altInRow;
}

FlipFrame AltFlip::frame(const FlipSpring& spring) {
    const double p = layoutmath::clamp01(spring.t);
    const bool past = p >= faceSwap;
    // The turning flag reads the unclamped spring, so an overshoot to 1.02 still counts as turning
    // while the angle stays at 180. The face swaps at 0.5, where the pill is edge-on.
    return {p * halfTurn, p, past, std::fabs(spring.t) > 0.001 && std::fabs(spring.t - 1) > 0.001,
            past ? halfTurn : 0};
}

FlipFrame AltFlip::resting(bool alternate) {
    return alternate ? FlipFrame{180, 1, true, false, 180} : FlipFrame{0, 0, false, false, 0};
}

bool AltFlip::bodyMirrored(const FlipFrame& frame) {
    return frame.counterTurn != 0;
}

double AltFlip::radius(const FlipFrame& frame, double from, double to) {
    return from + frame.radiusFraction * (to - from);
}

double AltFlip::folderRadius(double pillSize) {
    return pillSize * 0.5;
}

bool AltStepsOut::seatShowsAlternate(bool revealed, bool arranging, bool layerShowsAlternate) {
    return layerShowsAlternate && !revealed && !arranging;
}

bool AltStepsOut::seatWearsMain(bool revealed, bool arranging) {
    return revealed || arranging;
}

bool AltStepsOut::ridesOnTop(bool layerShowsAlternate) {
    return layerShowsAlternate;
}

double AltStepsOut::fold(double from, double elapsed) {
    const double s = layoutmath::clamp01(elapsed / foldSeconds);
    // Eases from the starting amount to 0; half of it is left at 0.11 seconds.
    return std::max(from * (1 - s * s * (3 - 2 * s)), 0.0);
}

bool AltStepsOut::foldLanded(double elapsed) {
    return elapsed >= foldSeconds;
}

bool AltRevealLayer::behindMains(double t) {
    // An exact comparison: 0.9999 is still behind, so the value has to land on 1 for the
    // alternates to leave the back.
    return t != 1;
}

bool AltRevealLayer::behindMains(double t, double rootOut) {
    return std::min(t, rootOut) != 1;
}

bool AltRevealLayer::behindMains(double t, double rootOut, bool folderOpen) {
    return (folderOpen ? t : std::min(t, rootOut)) != 1;
}

double AltRevealLayer::out(bool onRoot, bool folderOpen, double rootOut, double t) {
    if (!onRoot) return t;
    if (folderOpen) return rootOut;
    // On the root with no folder open, the less advanced of the two values holds the slide back.
    return t < rootOut ? t : rootOut;
}

double AltRevealLayer::depth(bool revealing, std::optional<double> raisedTo) {
    // An explicit depth wins whether or not a reveal is under way.
    if (raisedTo) return *raisedTo;
    return revealing ? behindZ : 0;
}

bool AltRevealLayer::mainsArrived(double bodyT, bool folderOpen, double folderOpenT,
                                  bool folderClosing) {
    return bodyT >= 0.98 && !folderClosing && (!folderOpen || folderOpenT >= 0.98);
}

platform::Point AltRevealLayer::slid(platform::Point base, platform::Point seat,
                                     platform::Point shelf, double out) {
    return base + (shelf - seat) * out;
}

}  // namespace kestramond
