/*
 * Lets the ring's objects reach one another through the session, so none has to hold pointers to
 * the rest. The accessors ask the session again on every call and keep no copy, so a replaced
 * model or panel is seen at once. Either may be empty, and derived code tests them before use. The
 * session has to outlive its parts, because they hold it by plain reference.
 */
#pragma once

// The base of the ring's objects: the session each serves, and short ways to the other objects and
// to what every object reads most (the view model, the panel, the session's weak handle).

#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingSession.h"

namespace kestramond {

class RingPart {
public:
    using Layer = RingSession::Layer;
    using RingLane = RingSession::RingLane;
    using SessionMenu = RingSession::SessionMenu;
    using SessionOpen = RingSession::SessionOpen;

    // Const, yet it returns a mutable session: a const method of a part can still change the
    // session and the other objects.
    RingSession& session() const { return session_; }
    const std::shared_ptr<KestramondModel>& model() const { return session_.model(); }
    const std::shared_ptr<RadialMenuPanel>& panel() const { return session_.panel(); }
    std::weak_ptr<bool> weakSelf() const { return session_.weakSelf(); }

    RingComposition& ringComposition() const { return session_.ringComposition(); }
    RingClock& ringClock() const { return session_.ringClock(); }
    RingGeometry& ringGeometry() const { return session_.ringGeometry(); }
    RingPointer& ringPointer() const { return session_.ringPointer(); }
    RingWarmth& ringWarmth() const { return session_.ringWarmth(); }
    RingHand& ringHand() const { return session_.ringHand(); }
    RingFolders& ringFolders() const { return session_.ringFolders(); }
    RingFiring& ringFiring() const { return session_.ringFiring(); }
    RingCues& ringCues() const { return session_.ringCues(); }
    ArrangeMode& arrangeMode() const { return session_.arrangeMode(); }
    ArrangeDrag& arrangeDrag() const { return session_.arrangeDrag(); }
    EditMode& editMode() const { return session_.editMode(); }
    RingCarry& ringCarry() const { return session_.ringCarry(); }
    RingDials& ringDials() const { return session_.ringDials(); }
    // The objects above the session as its own objects reach them (RingPorts.h).
    HandPort& handPort() const { return session_.handPort(); }
    // Ports and concrete objects are separate routes: RingGeometry uses this one for root hit
    // tests without including the folders class.
    FoldersPort& foldersPort() const { return session_.foldersPort(); }
    FiringPort& firingPort() const { return session_.firingPort(); }
    CuesPort& cuesPort() const { return session_.cuesPort(); }
    EditModePort& editModePort() const { return session_.editModePort(); }
    ArrangeModePort& arrangeModePort() const { return session_.arrangeModePort(); }
    ArrangeDragPort& arrangeDragPort() const { return session_.arrangeDragPort(); }
    CarryPort& carryPort() const { return session_.carryPort(); }
    WarmthPort& warmthPort() const { return session_.warmthPort(); }

protected:
    explicit RingPart(RingSession& session) : session_(session) {}
    // Protected and not virtual, so a part cannot be deleted through a RingPart pointer; its owner
    // must hold the derived type.
    ~RingPart() = default;

private:
    // A reference cannot be rebound, so a part serves one session for life.
    RingSession& session_;
};

}  // namespace kestramond
