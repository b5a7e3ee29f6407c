#pragma once

// What the settings side panel asks of the ring, without knowing the ring itself: letting go of
// the veil it held, and opening arrange mode from a card. Main thread only.

namespace kestramond {

class SidePanelRing {
public:
    // The ring the side panel serves, if there is one.
    static SidePanelRing* current();

    // The side panel went away: it holds the veil no more, and a closed ring's veil slides out
    // with it (`slide`: how far it slides).
    virtual void sidePanelReleasedVeil(double slide) = 0;
    // The settings card opens arrange mode on the universal menu.
    virtual void arrangeFromSettings() = 0;

protected:
    ~SidePanelRing() = default;
};

}  // namespace kestramond
