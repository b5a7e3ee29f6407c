#pragma once

namespace kestramond {

// Who draws a root pill's body this frame; exactly one owner.
enum class RootBodyOwner {
    canvas,    // the shared canvas
    pillView,  // the pill's own view
    coloured,  // the layer of tinted bodies
    band,      // the layer band
    none,
    backing,  // the backing under an open folder
};

struct RootBodyInput {
    bool seatEmpty = false;
    bool dragged = false;
    bool altDetached = false;
    bool liftedPastHandover = false;
    bool bloomTiltedParent = false;
    bool restingFixture = false;
    bool tinted = false;
    bool receded = false;
    bool hasBodyColour = false;
    bool beneathFolder = false;
    bool closing = false;  // the ring is closing and this is not the fired pill
    bool opening = false;
    bool layerBand = false;
    bool operator==(const RootBodyInput&) const = default;
};

RootBodyOwner rootBodyOwner(const RootBodyInput& input);
// The body travels with the pill in the goo picture while the ring opens or closes.
bool rootBodyTravels(const RootBodyInput& input);

struct PetalBodyInput {
    bool seatEmpty = false;
    bool cardOwns = false;
    bool tinted = false;
    bool underCover = false;
    bool held = false;
    bool heldAsAlt = false;
    bool layerBand = false;
    bool operator==(const PetalBodyInput&) const = default;
};

// Which layers draw a petal's body; more than one may.
struct PetalBodyOwners {
    bool canvas = false;
    bool band = false;
    bool view = false;
    bool operator==(const PetalBodyOwners&) const = default;
};

struct PetalBodyOwner {
    static PetalBodyOwners owners(const PetalBodyInput& input);
};

}  // namespace kestramond
