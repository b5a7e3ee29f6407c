/*
 * A root pill's owner comes from an ordered list of rules in decide, where the first match wins.
 * rootBodyOwner and rootBodyTravels both read that one decision, so they cannot disagree. Petals
 * are worked out separately as independent flags.
 */
#include "KestramondCore/layout/BodyOwner.h"

namespace kestramond {

namespace {

// The owner and whether the opening or closing rule decided it.
struct Decision {
    RootBodyOwner owner;
    bool byMotion = false;
};

Decision decide(const RootBodyInput& in) {
    if (in.seatEmpty || in.dragged || in.altDetached || in.liftedPastHandover ||
        in.bloomTiltedParent || in.restingFixture)
        return {in.seatEmpty ? RootBodyOwner::none : RootBodyOwner::pillView};
    // A receded tinted pill that has a body colour passes this test and goes on to backing or
    // coloured, ahead of the plain receded rule.
    if (in.tinted && in.receded && !in.hasBodyColour) return {RootBodyOwner::none};
    if (in.beneathFolder) return {RootBodyOwner::backing};
    if (in.tinted) return {RootBodyOwner::coloured};
    if (in.receded) return {RootBodyOwner::none};
    if (in.closing || in.opening) return {RootBodyOwner::pillView, true};
    if (in.layerBand) return {RootBodyOwner::band};
    return {RootBodyOwner::canvas};
}

}  // namespace

RootBodyOwner rootBodyOwner(const RootBodyInput& input) {
    return decide(input).owner;
}

bool rootBodyTravels(const RootBodyInput& input) {
    // A pill in the layer band is drawn by its own view during the motion, yet does not travel.
    return decide(input).byMotion && !input.layerBand;
}

PetalBodyOwners PetalBodyOwner::owners(const PetalBodyInput& in) {
    // A tinted petal keeps its canvas or band body only while under cover, and is then drawn by
    // its view as well unless held as an alternate.
    const bool eligible =
        !in.seatEmpty && !in.cardOwns && !(in.tinted && !in.underCover) && !in.held;
    return {eligible && !in.layerBand, eligible && in.layerBand,
            !in.heldAsAlt && (in.tinted || in.held)};
}

}  // namespace kestramond
