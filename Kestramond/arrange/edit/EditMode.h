#pragma once

// Edit mode and live editing: finding and replacing pills by id (+Find), the alternative layer
// and the alternative reveal (+AltLayer), the pen (+Pen), the editor's zones and focus and the
// panel's moves (+Zones), add seats (+AddSeats), the open ring's sync from the configuration
// (+Sync), the right click (+RightClick), the edit badges (+Badges), the live edit session and its
// retargets (+LiveEdit, +Retarget) and the pill editor's door (+Door). Main thread only.

#include <functional>
#include <unordered_map>

#include "Kestramond/arrange/edit/EditState.h"
#include "Kestramond/config/SavedPills.h"
#include "Kestramond/library/view/LibraryDragItem.h"
#include "Kestramond/session/RingPart.h"
#include "Kestramond/session/RingPorts.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "Platform/appkit/Window.h"

namespace kestramond {

struct LibraryDragItem;

class EditMode final : public RingPart, public EditModePort {
public:
    using SliceVisit = SavedPills::Visit;
    // Every pill of the walk under its id, the first of the walk where an id repeats; the
    // pointers are into the live configuration and hold until it changes.
    using SliceIndex = SavedPills::Index;

    explicit EditMode(RingSession& session);
    ~EditMode();
    EditMode(const EditMode&) = delete;
    EditMode& operator=(const EditMode&) = delete;

    // ---- Finding and replacing pills (+Find) ----
    // The walk over the saved configuration: menus in walk order, then the site lists; in each
    // list a pill, then its children, then its alternative's children (never the alternative
    // itself). `visit` answers true to stop.
    static void walkSlices(const SliceVisit& visit) { SavedPills::walk(visit); }
    static std::optional<SliceConfig> findSlice(const SliceVisit& where) {
        return SavedPills::find(where);
    }
    static std::optional<SliceConfig> findSlice(const platform::Uuid& id) {
        return SavedPills::find(id);
    }
    // The first pill of the walk whose alternative has that id.
    static std::optional<SliceConfig> altHost(const platform::Uuid& of) {
        return SavedPills::altHost(of);
    }
    static SliceIndex sliceIndex() { return SavedPills::index(); }
    static std::optional<SliceConfig> findPillOrAlt(const platform::Uuid& id) {
        return SavedPills::findPillOrAlt(id);
    }
    bool replacePillOrAlt(const platform::Uuid& id, const SliceConfig& pill);
    // Replaces the first occurrence of the pill in walk order (alternatives not searched) and
    // saves; false when no pill has the id.
    bool findAndReplaceSlice(const platform::Uuid& id, const SliceConfig& pill);

    // ---- The alternative layer and the reveal (+AltLayer) ----
    void setAltLayer(bool on) override;
    void syncAltMorphTargets() override;
    void startFlipClock();
    void latchAltLayerIfNeeded(const std::optional<platform::Uuid>& slotID) override;
    void releaseAltLayerLatch() override;
    void beginAltReveal(const std::string& reason);
    void stepAltReveal(double now) override;
    bool altRevealUnderWay() const override {
        return state_.altRevealPending || state_.altRevealStartedAt > 0 ||
               state_.altRevealFoldFrom.has_value();
    }
    void cutAltRevealFold();
    void syncEditModeActive();

    // ---- The pen (+Pen) ----
    void setEditPill(const std::optional<platform::Uuid>& id);
    void setEditHub(bool on);
    // The stored id of a pill as shown: an alternative standing in its main's place answers its
    // own id.
    platform::Uuid ownID(const SliceConfig& pill) const override;
    // The menu the hub pen belongs to; none with the compass flag for the compass's hub.
    void setEditBadgeHubLane(std::optional<MenuLane> lane, bool compass);

    // ---- Editor zones, focus and panel moves (+Zones) ----
    void applyEditorZones();
    void refreshEditorNoConsumeZone();
    void enterEditorFocus();
    void leaveEditorFocus();
    std::optional<platform::Point> editPillScreenCenter(const platform::Uuid& id) const;
    void syncVeilTuner();
    void movePanelTo(platform::Point center, bool animated, std::function<void()> completion,
                     std::optional<double> response, std::optional<double> damping);
    void glideHandHome(platform::Point to, const std::string& via) override;

    // ---- Add seats (+AddSeats) ----
    static SliceConfig makeAddSeat(int slot, bool revealed);
    std::vector<SliceConfig> withAddSeats(std::vector<SliceConfig> rows) const override;
    bool addSeatArranging() const;
    std::vector<SliceConfig> withPetalAddSeats(std::vector<SliceConfig> petals) const override;
    // The root pill at `index` is an add seat with no face.
    bool isInvisibleAddSeat(int index) const override;
    void offerToFillSeat(int index, ArrangeSurface surface) override;
    void rememberAddSeat(int slot, bool inFolder);
    void hideRevealedAddSeats();
    bool addSeatRevealAbsorbs(int index) override;
    bool petalRevealAbsorbs(int index) override;
    // The Add pill's action: fills the seat that waits.
    void fillPendingAddSeat() override;
    void addPill(int slot, const LayerRef& ref, bool inFolder);

    // ---- Syncing the open ring (+Sync) ----
    void syncVisibleSlicesFromConfig();
    void syncVisibleSlicesBody(KestramondModel& model);

    // ---- Clicks (+RightClick, +Badges) ----
    void handlePanelRightClick(platform::Point screenPoint);
    bool handleEditBadgeClick(platform::Point screenPoint);
    void handleHubBadgeClick(platform::Point screenPoint);

    // ---- The live edit session (+LiveEdit) ----
    void beginLiveEditSession(const std::optional<platform::Uuid>& pillID);
    // The editor's live change: the ring previews the pill without saving it.
    void liveChange(const SliceConfig& pill);
    void previewSliceInRing(const SliceConfig& slice);
    void openFolderForLiveEdit(const platform::Uuid& folderID);
    void exitLiveEdit(bool dismissMenu);
    void guardUnsavedEdits(platform::Window* host, const std::string& before,
                           std::function<void()> proceed);
    void discardLiveEdits();
    std::optional<platform::Uuid> pillIDUnderPoint(platform::Point point) const;
    std::optional<EditorRoute> liveEditRoute(platform::Point at) const;
    void retargetLiveEdit(const EditorRoute& route);
    void performRetarget(const EditorRoute& route, const SliceConfig& newSlice);
    void presentQuickLiveEditor(const platform::Uuid& id, const SliceConfig& slice);
    bool openFolderWorkspaceFromEditor(const platform::Uuid& id);

    // ---- The pill editor's door (+Door) ----
    void presentPillEditor(const platform::Uuid& id, const std::optional<EditorRoute>& route);
    void libraryRowClicked(const LibraryDragItem& item);
    // The navigation cue, then the door.
    void openEditorByClick(const platform::Uuid& id, const std::optional<EditorRoute>& route);
    // A menu lane as the log prints it; "compass" for none.
    static std::string laneText(const std::optional<MenuLane>& lane);

    // A fresh session: no live edit, no reveal, no focus left from the last one.
    void forgetLiveEdit();
    void resetAltReveal();
    void forgetEditorFocusLibrary();
    void dropAltLayerLatch();
    void clearRevealedAddSeats() override;
    void clearRevealedPetalSeats() override;
    void forgetPendingAddSeat() { state_.pendingAddSeat.reset(); }
    void setEditorFocusActive(bool on);

    // What the other objects and tests read.
    const EditState& state() const { return state_; }
    const std::set<int>& revealedAddSeatSlots() const override {
        return state_.revealedAddSeatSlots;
    }
    bool liveEditMode() const override { return state_.liveEditMode; }
    const std::optional<platform::Uuid>& liveEditPillID() const { return state_.liveEditPillID; }
    const std::optional<EditorRoute>& liveEditRouteNow() const { return state_.liveEditRouteNow; }
    bool altLayerLatched() const { return state_.altLayerLatched; }
    bool editorFocusActive() const { return state_.editorFocusActive; }

    // Tests set the state directly.
    EditState& stateForTesting() { return state_; }
    std::set<int>& revealedAddSeatSlotsForTesting() { return state_.revealedAddSeatSlots; }
    bool& liveEditModeForTesting() { return state_.liveEditMode; }

private:
    // The live edit session switches on and off here: the engine's reach and preview flag and
    // whether the ring panel takes the mouse follow it.
    void setLiveEditMode(bool on);
    // A root pill's or petal's screen point, and the reach a click must come within.
    bool hitWithin(platform::Point p, const std::optional<platform::Point>& centre,
                   double radius) const;
    // The veil back up below the ring panel, at the ring's radius, with the open petals' spots.
    void showVeilBelowRing();
    // The app whose menus the editor's menu search scans.
    std::optional<std::string> menuSearchBundleId() const;
    // The pill with that id is the folder open as petals.
    bool onOpenFolderPill(const platform::Uuid& id) const;
    // The pen pill's face: its alternative while that face is up, else the pill as saved.
    std::optional<SliceConfig> penFace(const platform::Uuid& id, bool altFace) const;

    EditState state_;
    // The root seat table's storage, kept so a rebuild with nothing to add allocates nothing.
    mutable std::vector<int> addSeatTable_;
};

}  // namespace kestramond
