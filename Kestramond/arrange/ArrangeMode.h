#pragma once

// Arrange mode: the session (+Session), the arranged layer and menu (+Layers, +Menu), the bar and
// navigator (+Bar, +Navigator), the history and undo (+History, +Undo), the store and the one
// commit path of edits (+Store, +Engine), layouts, export, delete, blanks and folder clicks, and
// what the settings side panel asks of the ring (+SidePanel). Drags are `ArrangeDrag`'s. Main
// thread only.

#include "Kestramond/arrange/ArrangeSessionState.h"
#include "Kestramond/arrange/ArrangeSnapshot.h"
#include "Kestramond/arrange/CompassHistoryState.h"
#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/arrange/MenuLane.h"
#include "Kestramond/arrange/SidePanelRing.h"
#include "Kestramond/arrange/edit/EditorRoute.h"
#include "Kestramond/session/RingPart.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingRows.h"
#include "Kestramond/view/ArrangeBarAction.h"
#include "Kestramond/view/EmptySeatKey.h"
#include "KestramondCore/arrange/ArrangeDropMode.h"
#include "KestramondCore/arrange/ArrangeFolderWrap.h"
#include "KestramondCore/arrange/ArrangeKeys.h"
#include "KestramondCore/arrange/ArrangeNav.h"
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {

class ArrangeMode final : public RingPart,
                    public LayerPopoverHost,
                    public SidePanelRing,
                    public ArrangeModePort {
public:
    // Arrange mode hides the settings side panel while it shows; the app shell fills it in at
    // start-up.
    static inline void (*hideShownSidePanel)() = [] {};
    struct ArrangeStore;        // Kestramond/arrange/ArrangeSurfaceSpec.h
    struct ArrangeSurfaceSpec;  // Kestramond/arrange/ArrangeSurfaceSpec.h
    struct EmptySeatBox {
        // `revealed`: the folder's seat for a new pill (`atStart`, or after its last petal);
        // `satSeat`, `satShelf`, `rootShelf`: a seat; `satBlank`, `rootSeat`: a row's index.
        enum class Kind { revealed, satSeat, satBlank, satShelf, rootSeat, rootShelf };
        Kind kind = Kind::satSeat;
        int value = 0;
        bool atStart = false;
        bool operator==(const EmptySeatBox&) const = default;
    };
    using ArrangeEdit = std::function<bool(std::vector<SliceConfig>&, int)>;
    struct ArrangeBarGeometry {
        double cx = 0;
        double y = 0;
        double hubY = 0;
        double shelfRadius = 0;
        double pillSize = 0;
        // The bar row stands this far above the hub, the layer row as far below.
        double lift(double pill) const { return shelfRadius + 1.25 * pill; }
    };
    using ArrangedMenuChange = std::function<bool(RadialConfig&, const std::string&)>;
    enum class ArrangeDeleteKind { main, alternate };
    explicit ArrangeMode(RingSession& session);
    ~ArrangeMode();
    ArrangeMode(const ArrangeMode&) = delete;
    ArrangeMode& operator=(const ArrangeMode&) = delete;

    // The layer's pills in the live configuration; empty when the menu or layer is not stored.
    std::vector<SliceConfig> laneSlices(const LayerRef& ref);
    // The first layer of a menu not stored yet whose kind is known.
    static bool isMenuToBe(const LayerRef& ref, const RadialConfig& config);
    // Takes the undo step (arrange mode), then stores the pills as the layer's pills, creating a
    // menu to be, and saves; an unchanged list or a missing layer writes nothing.
    void writeLaneSlices(const LayerRef& ref, std::vector<SliceConfig> pills);
    // The folder's children (an empty list for a folder without any) at any depth, alternates
    // not searched; absent when no pill has the id.
    static std::optional<std::vector<SliceConfig>> childrenOf(
        const platform::Uuid& id, const std::vector<SliceConfig>& pills);
    static bool setChildren(const platform::Uuid& id, std::vector<SliceConfig>& pills,
                            std::vector<SliceConfig> children);
    // ---- The doors into and out of arrange mode (+Doors) ----
    // True, with the latch's reason shown, while saving is latched off.
    bool refusedWhileSavesLatched(const std::string& asked);
    // The margin each side of the panel keeps beyond the ring, for arranging.
    double arrangeHeadroomInset() const override;
    void setArrangeHeadroom(bool on);
    void enterArrangeMode(const std::string& via) override;
    void leaveArrange(const std::string& via) override;
    void closeFromArrangeOutside(const std::string& via);
    // The open folder's blank petals leave through the engine; true when it committed.
    bool removeFolderBlanks(bool animated);
    void arrangeRingFollowsSurface(const std::string& via, ArrangeHand hand);
    // Makes the folder's petals the arranged surface; false when it did not open.
    bool openFolderInArrange(const SliceConfig& folder, ArrangeHand hand, const std::string& via);
    void enterFolderArrange(const platform::Uuid& id, const SliceConfig& slice,
                            const std::string& via);
    void enterHubArrange(const std::string& via);
    // The folder standing as an alternative on the root's outer shelf near the point.
    std::optional<SliceConfig> rootAltFolderHit(platform::Point at, double radius) const;
    // The stored menu arranged now; none for the compass and a per-site list.
    std::optional<MenuLane> currentEditLane() const;
    // ---- Clicks on the root ring (+RootClick) ----
    void handleArrangeClick(platform::Point at);
    // Where the alternative's box of root row `index` hangs from.
    std::optional<platform::Point> arrangeAltBase(int index) const;
    // A blank arranging made becomes the pill the editor fills.
    void claimBlankForEditing(const platform::Uuid& id);
    void takeBackDragSaves(const std::string& tag, std::function<void()> then);
    std::optional<EmptySeatBox> emptySeatBox(platform::Point at) const;
    std::optional<EmptySeatKey> emptySeatKey(const EmptySeatBox& box) const;
    void handleSatArrangeClick(platform::Point at);
    bool folderModeWrap(const platform::Uuid& id, ArrangeFolderWrap::Face face,
                        ArrangeSurface surface);
    // A `makeFolder` or `intoFolder` drop on the rows; true when it made or filled a folder.
    bool applyFolderDrop(const SatHover::Op& op, std::vector<SliceConfig>& list, int slotCount);
    ArrangeSurfaceSpec arrangeSpec(ArrangeSurface surface) const;
    // The seat count of a surface, as its spec gives it.
    int arrangeSeatCount(ArrangeSurface surface) const override;
    // Absent when the surface cannot be edited now.
    std::optional<ArrangeStore> arrangeStore(ArrangeSurface surface) const;
    // Load, apply, settle, save and publish; a refusal saves nothing and pushes no step.
    bool arrangeEngine(ArrangeSurface surface, bool animated, bool voiced,
                       const ArrangeEdit& apply);
    static std::string satRowDump(const std::vector<SliceConfig>& rows);
    std::optional<platform::Point> slotScreenPoint(int slot) const;
    std::optional<platform::Point> arrangeShelfScreenPoint(ArrangeSurface surface, int seat) const;
    // The layer on show, or the compass's drilled menu's start layer; absent when none.
    std::optional<LayerRef> currentEditRef() const;
    // The drilled folder's children, else the layer's own pills.
    std::vector<SliceConfig> ringSlices(const LayerRef& ref);
    void writeRingSlices(const LayerRef& ref, std::vector<SliceConfig> pills);
    void pushArrangeUndo(ArrangeSnapshot snapshot);
    void publishArrangeUndoState();
    static std::vector<ArrangeLayerFace> layerRowFaces(
        const MenuLayers<SliceConfig>& menu, const std::optional<platform::Uuid>& current);
    void publishArrangeLayerRow();
    // The arrange bar's undo and redo (+Undo), on the compass through its own history.
    void arrangeUndoStep();
    void arrangeRedoStep();
    // The one door for switching the arranged layer; true when that layer is now arranged.
    bool arrangeSwitchLayer(const platform::Uuid& to, const std::string& via,
                            bool feedback) override;
    void arrangeStepLayer(int by) override;
    // The one handler of `editArrangeMode`'s real changes (never an offscreen copy's).
    void arrangeModeChanged(bool on);
    // Glides the ring to the free centre left of the library column (or the screen's edge),
    // flanks it with the side columns and keeps the bar on screen.
    void placeArrangeRing(bool library, const std::string& via, ArrangeHand hand);
    // A held pill grows the window to reach every screen edge; it shrinks 0.8 s after `false`.
    void setHandRoom(bool on);
    void syncFolderModeCursor(platform::Point at);
    void endDrawnFlight() override;
    std::optional<ArrangeBarGeometry> arrangeBarGeometry() const;
    std::optional<ArrangeBarAction> arrangeUndoButtonHit(platform::Point at) const override;
    void performArrangeBarAction(const ArrangeBarAction& action);
    bool arrangeKey(ArrangeKeys::Step step);
    ArrangeDropMode arrangeDropMode() const;
    // Nothing at all when `mode` is the current one; only folder mode is kept between sessions.
    void setArrangeDropMode(ArrangeDropMode mode, const std::string& via);
    void openLayerPopover(const platform::Uuid& layer);
    void publishArrangeNav();
    void arrangeReopen(const ArrangeNav::Dest& dest, const std::string& via, bool force);
    void arrangeFromOutside(const ArrangeNav::Dest& dest, const std::string& via);
    // What the settings side panel asks of the ring (+SidePanel).
    void sidePanelReleasedVeil(double slide) override;
    void arrangeFromSettings() override;
    // Reopens arrange on that app's context ring when it is the one being arranged.
    void refreshAfterPresetInstall(const std::string& bundleId);
    // The clipboard's look when arrange begins (+Clip).
    void refreshClipSuggestion();
    std::optional<ArrangeSnapshot> structuralSnapshot(
        const std::optional<platform::Uuid>& landOn) const;
    void arrangeAddLayer();
    void arrangeDeleteLayer(const platform::Uuid& id) override;
    void arrangeRenameLayer(const platform::Uuid& id, const std::string& name) override;
    LayerKeyVerdict arrangeSetLayerKey(const platform::Uuid& id, const std::string& key) override;
    void arrangeSetLayerFocusKey(const platform::Uuid& id, const std::string& key) override;
    void arrangeMakeStartLayer(const platform::Uuid& id) override;
    void refocusRing() override;
    std::weak_ptr<bool> popoverHostAlive() const override { return weakSelf(); }
    void arrangeAddChild(std::optional<int> slot, bool atStart, bool edit, EditorRoute::Face face);
    // Every row one seat on, parked alternates with it; seat 0 is left free.
    static void stepFanClockwise(std::vector<SliceConfig>& pills);
    void arrangeToggleLink(int index);
    void arrangeStepOutOfFolder(const std::string& via, ArrangeHand hand);
    void askArrangeDelete(bool isAlt, int index, bool satellite, const std::string& label);
    // Every click while the card is up: its Delete button confirms, any other place cancels.
    void answerArrangeDelete(platform::Point at);
    // A main with an alternate leaves a blank on its seat carrying the alternate.
    void arrangeDelete(ArrangeSurface surface, ArrangeDeleteKind kind, int index);
    std::optional<ArrangeDeleteHover> arrangeMinusHoverKey(platform::Point at) const override;
    bool canSaveLayout() const;
    bool saveCurrentLayout();
    // Only onto the layer the layout was saved from; undone like any arranged write.
    void restoreLayout(const platform::Uuid& id);
    void exportMenuToFile();
    // Each parked alternate onto the row at its seat (against eight seats).
    static std::vector<SliceConfig> rowNormalized(std::vector<SliceConfig> rows);
    // The same in place; allocates nothing while no alternate moves.
    static void normalizeRows(std::vector<SliceConfig>& rows) { RingRows::normalize(rows); }
    void seatRootBlanks(std::vector<SliceConfig>& rows, int slotCount);
    void promoteLoneAlts(std::vector<SliceConfig>& rows, int slotCount);
    void cleanupPendingArrangeAdd();
    void cleanupEmptySlices();
    // Removes the pill at any depth, rewriting its list's slots to their seats.
    static bool removeSlice(const platform::Uuid& id, std::vector<SliceConfig>& pills,
                            int slotCount);

    // A side-column arrival still pending is dropped.
    void cancelLibraryArrival() { ++arrangeSession_.libraryArrivalToken; }
    // A fresh session: no enlarged panel, no hand room to give back.
    void forgetHeadroomAndHandRoom();

    // What the other objects set.
    void setArrangeHeadroomApplied(bool arrangeHeadroomApplied) {
        arrangeHeadroomApplied_ = arrangeHeadroomApplied;
    }
    void setPendingArrangeAddID(std::optional<platform::Uuid> pendingArrangeAddID) {
        pendingArrangeAddID_ = std::move(pendingArrangeAddID);
    }
    // The compass's own undo history takes a step.
    void pushCompassUndo(CompassSnapshot snapshot);
    // A blank arranging made is kept after all; false when it was not one.
    bool forgetEmptySlice(const platform::Uuid& id);
    // A drag's saves are counted from here, so it can take them back.
    void markDragUndoStart();
    // What the other objects and tests read.
    bool arrangeHeadroomApplied() const override { return arrangeHeadroomApplied_; }
    const std::optional<platform::Rect>& handRoomFrame() const { return handRoomFrame_; }
    const std::optional<platform::WorkItem>& handRoomRestore() const { return handRoomRestore_; }
    const CompassHistoryState& compassHistory() const { return compassHistory_; }
    const ArrangeUndoState& arrangeHistory() const { return arrangeHistory_; }
    const ArrangeSessionState& arrangeSession() const { return arrangeSession_; }
    const std::unordered_set<platform::Uuid>& arrangeEmptySliceIDs() const {
        return arrangeEmptySliceIDs_;
    }
    const std::optional<platform::Uuid>& pendingArrangeAddID() const {
        return pendingArrangeAddID_;
    }

    // Tests set the state directly.
    // The blank claimed by an add whose editor is open.
    std::optional<platform::Uuid>& pendingArrangeAddIDForTesting() { return pendingArrangeAddID_; }
    // The blanks arranging made or met, removed by `cleanupEmptySlices` when it is over.
    std::unordered_set<platform::Uuid>& arrangeEmptySliceIDsForTesting() {
        return arrangeEmptySliceIDs_;
    }
    std::optional<platform::Rect>& handRoomFrameForTesting() { return handRoomFrame_; }
    CompassHistoryState& compassHistoryForTesting() { return compassHistory_; }
    ArrangeUndoState& arrangeHistoryForTesting() { return arrangeHistory_; }

private:
    void openEditorByClick(const platform::Uuid& id, EditorRoute::Face face);
    static SliceConfig newFolder(const SliceConfig& around, std::optional<int> seat,
                                 const std::vector<SliceConfig>& joinedBy);
    void arrangeCommitCut(ArrangeSurface surface, const std::vector<SliceConfig>& rows,
                          int slotCount) const;
    void restoreArrange(const ArrangeSnapshot& snapshot, const std::string& tag);
    void stepArrangeHistory(bool undo);
    void stepCompassHistory(bool undo);
    // The newest step of its stack is a change of the menu's layers: puts that menu back.
    void replayStructureStep(bool undo);
    void arrangeSeatShowingLayer();
    void arrangeReseatShowingLayer();
    void seatRootBlanksForSession();
    void restoreHandRoom();
    // The centre of the surface being arranged: the open folder's, else the root's.
    std::optional<platform::Point> arrangeHubScreen() const;
    void openRing(const ArrangeNav::Dest& dest, const std::string& windowTarget);
    void publishLibraryArrangeContext();
    // Refused without a stored menu arranged or with a folder open; otherwise snapshots the
    // menu, runs `change` on a copy of the configuration (with the menu's key) and, when it
    // answers something, saves, pushes the snapshot and recomposes the ring.
    template <class Result>
    std::optional<Result> changeArrangedMenu(
        const std::string& tag, const std::optional<platform::Uuid>& landOn,
        const std::function<std::optional<Result>(RadialConfig&, const std::string&)>& change) {
        std::optional<Result> result;
        changeArrangedMenuGate(tag, landOn, [&](RadialConfig& config, const std::string& key) {
            result = change(config, key);
            return result.has_value();
        });
        return result;
    }
    bool changeArrangedMenuGate(const std::string& tag, const std::optional<platform::Uuid>& landOn,
                                const ArrangedMenuChange& change);
    bool restoreArrangedMenu(const ArrangeSnapshot& snapshot, const std::string& tag);
    // The name a deleted petal is archived under.
    std::string arrangeFolderName() const;

    bool arrangeHeadroomApplied_ = false;
    // An exit waits for the open folder's blank petals to glide closed; the beats taken so far.
    bool arrangeExitPending_ = false;
    int arrangeExitBeats_ = 0;
    std::optional<platform::Rect> handRoomFrame_;
    std::optional<platform::WorkItem> handRoomRestore_;
    CompassHistoryState compassHistory_;
    ArrangeUndoState arrangeHistory_;
    ArrangeSessionState arrangeSession_;
    // The blanks arranging made or met, removed by `cleanupEmptySlices` when it is over.
    std::unordered_set<platform::Uuid> arrangeEmptySliceIDs_;
    // The blank claimed by an add whose editor is open.
    std::optional<platform::Uuid> pendingArrangeAddID_;
};

}  // namespace kestramond
