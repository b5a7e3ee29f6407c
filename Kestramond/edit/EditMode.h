#pragma once

// Edit mode and live editing: the pen, badges, the pill editor's door, live edit sessions, add
// seats and the alternative reveal. Until they are built each step stands in, recorded in
// `StandInCalls`; the editor focus is real. Main thread only.

#include "Kestramond/menu/RingPart.h"

namespace kestramond {

class EditMode : public RingPart {
public:
    explicit EditMode(RingSession& session);
    ~EditMode();
    EditMode(const EditMode&) = delete;
    EditMode& operator=(const EditMode&) = delete;

    void setEditorFocusActive(bool on);
    void setEditPill(const std::optional<platform::Uuid>& id);
    void setEditHub(bool on);
    void cutAltRevealFold();
    void stepAltReveal(double now);
    void refreshEditorNoConsumeZone();
    // Stand-ins of edit mode and ring dials, recorded in `StandInCalls`.
    void fillPendingAddSeat() { StandInCalls::record("RadialMenuController.fillPendingAddSeat"); }
    // The pill's own id in the stored menus (an alternative standing in its host's seat answers
    // its host's); here the pill's id.
    platform::Uuid ownID(const SliceConfig& pill) {
        StandInCalls::record("RadialMenuController.ownID " + pill.label);
        return pill.id;
    }
    void offerToFillSeat(int index, ArrangeSurface surface);
    bool addSeatRevealAbsorbs(int index);
    bool petalRevealAbsorbs(int index);
    void releaseAltLayerLatch();
    void latchAltLayerIfNeeded(const std::optional<platform::Uuid>& slotID);
    void syncAltMorphTargets();
    std::vector<SliceConfig> withPetalAddSeats(std::vector<SliceConfig> petals) const;
    std::vector<SliceConfig> withAddSeats(std::vector<SliceConfig> rows) const;
    // The root seat at `index` is an add seat that is not revealed.
    bool isInvisibleAddSeat(int index) const;
    void setAltLayer(bool on);
    void glideHandHome(platform::Point to, const std::string& via);
    std::optional<EditorRoute> liveEditRoute(platform::Point at) const;
    std::optional<EditorRoute> liveEditRouteNow() const;
    void retargetLiveEdit(const EditorRoute& route);
    bool handleEditBadgeClick(platform::Point screenPoint);
    void handleArrangeClick(platform::Point at);
    // Least stand-in (+ArrangeStandIns) of the pill editor's door, recorded.
    void presentPillEditor(const platform::Uuid& id, const std::optional<EditorRoute>& route);

    void forgetLiveEdit();
    void resetAltReveal();
    void forgetEditorFocusLibrary();
    void dropAltLayerLatch();
    void clearRevealedAddSeats();
    // What the other objects and tests read.
    const std::set<int>& revealedAddSeatSlots() const { return revealedAddSeatSlots_; }
    bool liveEditMode() const { return liveEditMode_; }
    const std::optional<platform::Uuid>& liveEditPillID() const { return liveEditPillID_; }
    bool altRevealPending() const { return altRevealPending_; }
    double altRevealStartedAt() const { return altRevealStartedAt_; }
    const std::optional<double>& altRevealFoldFrom() const { return altRevealFoldFrom_; }
    double altRevealFoldStartedAt() const { return altRevealFoldStartedAt_; }
    bool editorFocusLibraryWasShown() const { return editorFocusLibraryWasShown_; }
    bool altLayerLatched() const { return altLayerLatched_; }

    // Tests set the state directly.
    std::set<int>& revealedAddSeatSlotsForTesting() { return revealedAddSeatSlots_; }
    bool& liveEditModeForTesting() { return liveEditMode_; }

private:
    // An editor over the ring has the keyboard; a change is told to the trigger engine.
    bool editorFocusActive() const { return editorFocusActive_; }

    std::set<int> revealedAddSeatSlots_;
    bool liveEditMode_ = false;
    std::optional<platform::Uuid> liveEditPillID_;
    bool altRevealPending_ = false;
    double altRevealStartedAt_ = 0;
    std::optional<double> altRevealFoldFrom_;
    double altRevealFoldStartedAt_ = 0;
    bool editorFocusLibraryWasShown_ = false;
    bool altLayerLatched_ = false;
    bool editorFocusActive_ = false;
};

}  // namespace kestramond
