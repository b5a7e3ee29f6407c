#pragma once

// Arrange drags and drops: the press and the drag step (+Press, +DragStep), hovers and targets
// (+Hover, +MainHover, +AltHover, +Targets), drops (+Drop, +MainDrop, +AltDrop), the compass drag,
// sides and swaps, ghosts, couples, records, and pills from the library, drafts and copies
// (+LibraryDrag, +CopyDrag, +Place). Main thread only.

#include "Kestramond/arrange/CompassHistoryState.h"
#include "Kestramond/arrange/LibraryDragState.h"
#include "Kestramond/library/LibraryRing.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingPart.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/view/SatSeat.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond {

class ArrangeDrag : public RingPart, public LibraryRing, public ArrangeDragPort {
public:
    using SidesSwapMade = ArrangeDragState::SidesSwapMade;
    using SatSeatMap = std::unordered_map<platform::Uuid, SatSeat>;
    using DrawnSeats = std::unordered_map<platform::Uuid, int>;
    // A seat measured from a point: its ordinal and distance in points.
    struct SeatDistance {
        int ord = 0;
        double d = 0;
        bool operator==(const SeatDistance&) const = default;
    };
    struct DropTargets {
        std::optional<SeatDistance> main;
        std::optional<SeatDistance> shelf;
        bool atShelfRadius = false;
        bool operator==(const DropTargets&) const = default;
    };
    // Targets a caller already measured: the nearest petal and the nearest shelf seat.
    struct MeasuredTargets {
        std::optional<SeatDistance> petal;
        std::optional<SeatDistance> shelf;
    };
    // Which alternatives a hover picture seats: only the parked ones, or every one.
    enum class AltEntries { parkedOnly = 0, all = 1 };
    // The partner that travels with a carried pill, and its offset from the cursor.
    struct GhostPartner {
        SliceConfig slice;
        platform::Point at;
    };
    // The held alternative and the seat it was picked up from.
    using AltOriginPin = std::pair<platform::Uuid, int>;
    struct CompassDrop {
        enum class Kind { lanePill, fixturePill, freeFixtureSeat };
        Kind kind = Kind::lanePill;
        int value = 0;  // a pill's index, or a free seat
        bool operator==(const CompassDrop&) const = default;
    };
    explicit ArrangeDrag(RingSession& session);
    ~ArrangeDrag();
    ArrangeDrag(const ArrangeDrag&) = delete;
    ArrangeDrag& operator=(const ArrangeDrag&) = delete;

    // The open folder's furniture in the arrange motion.
    static const platform::Uuid satFurnitureID;
    DropTargets arrangeDropTargets(ArrangeSurface surface, platform::Point at,
                                   bool includeGhostRows);
    void publishArrangeMarkers(const SatHover::Decision& decision, ArrangeSurface surface);
    static std::optional<int> satRow(const platform::Uuid& of, const std::vector<SliceConfig>& in,
                                     int slotCount);
    static std::optional<int> satFreeRow(int ghostOrd, int realCount,
                                         const std::vector<SliceConfig>& in, int slotCount);
    SatHover::Decision rootMainDecision(int src, std::optional<int> target, double targetDist,
                                        std::optional<int> shelf, double shelfDist,
                                        bool atShelfRadius);
    void recordArrangeScene(ArrangeSurface surface, const SatHover::Held& held, bool heldLinked,
                            bool ownRowHasAlt, platform::Point at);
    void arrangeMark(const std::string& text, const std::optional<SatHover::Op>& liveOp);
    DrawnSeats rootDrawnSlots(bool usingPreview) const;
    void reportReleaseMotion(const DrawnSeats& before,
                             const std::unordered_set<platform::Uuid>& held, bool root);
    void publishReorder(const std::function<void()>& changes) override;
    // Ends the drag on that surface for a carry, committing nothing (+HandOver).
    void abandonDragForSpring(ArrangeSurface surface);
    // The pill travelling linked with the held one under the ghost, if any.
    std::optional<GhostPartner> ghostPartner(ArrangeSurface surface, const SliceConfig& held,
                                             platform::Point cursor);
    void clearLibraryDragState();
    void clearSatDragLive(bool committed);
    void arrangeClearMarkers();
    // Runs `body` as a rigid commit: `arrangeCommitRigid` raised, animations off.
    void commitArrangeDrop(const std::function<void()>& body);
    static bool satSplitToStart(std::vector<SliceConfig>& list, const platform::Uuid& draggedID,
                                bool takeAlt);
    static bool satSplitToEnd(std::vector<SliceConfig>& list, int slotCount, int from, int to);
    void satGhostHover(platform::Point cursor, int ghost);
    void satGhostDrop(int from, platform::Point at);
    std::optional<SliceConfig> rootRowSlice(int atSlot) const;
    bool releaseSwapLatch(ArrangeSurface surface, std::optional<int> petal, double petalDist,
                          std::optional<int> shelf, double shelfDist, platform::Point cursor);
    void arrangeMainHover(ArrangeSurface surface, platform::Point cursor, int index);
    void arrangeMainDrop(ArrangeSurface surface, int from, platform::Point at);
    // The release of a held alternate (+AltDrop); the root ring's seat tables are
    // forgotten on every way out.
    void arrangeAltDrop(ArrangeSurface surface, int from, platform::Point at);
    void arrangeAltHover(ArrangeSurface surface, platform::Point cursor, int index);
    void publishAltHoverPicture(ArrangeSurface surface, std::optional<SatSeatMap> seats,
                                const std::optional<SatSeat>& heldSeat,
                                const std::optional<AltOriginPin>& originPin);
    static std::string dragSeatStory(const SatSeatMap& seats, const KestramondModel& model);
    void claimFolderBlank(const SliceConfig& pill);
    void arrangeDrop(ArrangeSurface surface, platform::Point at);
    bool arrangeCopyDrop(ArrangeSurface surface, platform::Point at);
    void rootLoosePillDrop(int from, platform::Point at);
    std::optional<SliceConfig> arrangeDraggedSlice(ArrangeSurface surface) const;
    // Where root pill `index` rests on screen: its seat with lean, tear and confirm slide.
    std::optional<platform::Point> restingRootScreenPoint(int index) const;
    // True when a press session existed: the release is consumed.
    bool endEditPress(platform::Point screenPoint);
    void dropCompassDrag(int from, platform::Point at);
    void restoreCompass(const CompassSnapshot& snapshot, const std::string& tag);
    void rebuildPickerRing() override;
    CompassSnapshot currentCompassSnapshot() const;
    // Records what the pointer went down on; moves and writes nothing.
    void beginEditPress(platform::Point screenPoint) override;
    // 30 points plus a pill beyond `seat` on the ray from `hub`.
    static platform::Point shelfPointOutside(platform::Point hub, platform::Point seat,
                                             double pillSize);
    // At most one step per 0.0083 s; a sooner point parks for the frame clock.
    void updateEditDrag(platform::Point screenPoint);
    void stepParkedDrag() override;
    bool parkedDragWaiting() const override { return dragState_.pendingDragCursor.has_value(); }
    void updateEditDragBody(platform::Point screenPoint);
    void arrangeHover(ArrangeSurface surface, platform::Point cursor);
    void trackHandSeat(platform::Point cursor);
    // Insert when shift is held or the bar's insert mode is on; swap otherwise.
    bool arrangeInserts() const;
    void arrangeModeKeyChanged(bool held);
    void arrangeMoveTick(ArrangeSurface surface, const SatHover::Decision& decision,
                         platform::Point hand);
    // The one landing of an arriving pill; false when nothing was placed.
    bool placeNewSlice(const SliceConfig& slice, platform::Point at, bool asAlternative,
                       const std::string& tag);
    // The first non-faceless root pill drawn within half a pill plus 6 points.
    std::optional<int> pillUnder(platform::Point screenPoint) const override;
    bool beginLibraryDrag(const LibraryDragItem& item) override;
    void updateLibraryDrag(platform::Point to) override;
    bool dropLibraryDrag(platform::Point at, bool asAlternative) override;
    void beginDraftDrag(const platform::Uuid& id);
    void updateDraftDrag(platform::Point to);
    void dropDraftDrag(platform::Point at, bool asAlternative);
    void revealPillHome(const PillHome& home, const std::string& identity) override;
    // The rest of what the library column asks of the ring.
    std::shared_ptr<KestramondModel> libraryRingModel() const override;
    std::string libraryContextBundleId() const override;
    void libraryRowClicked(const LibraryDragItem& item) override;
    std::optional<LayerRef> libraryEditRef() const override;
    bool libraryCanSaveLayout() const override;
    void librarySaveLayout() override;
    void libraryRestoreLayout(const platform::Uuid& id) override;
    bool beginCopyDragIfOption(platform::Point at);
    bool endCopyDrag(platform::Point at);

    void forgetPressedPill();
    // A commit runs without animation while this is raised.
    void setArrangeCommitRigid(bool rigid);
    void setSwapCommittedUnderHand(bool committed);
    void setFolderArrangeFromRoot(bool fromRoot) override;
    void setExitResyncCut(bool cut);
    void setSpringHeldTake(std::optional<SatHover::Take> take);
    // The open folder's seat geometry, for the log.
    void logSatSeats(const std::string& tag);
    // The press found the layer popover up: the click that follows only closed it. One shot.
    bool takeSwallowArrangeClick() { return std::exchange(dragState_.swallowArrangeClick, false); }
    // What the other objects and tests read.
    const ArrangeDragState& dragState() const { return dragState_; }
    const std::optional<std::vector<int>>& baseSlotTable() const { return baseSlotTable_; }
    const std::optional<int>& dragSourceSlot() const { return dragSourceSlot_; }
    const LibraryDragState& libraryDrag() const { return libraryDrag_; }

    // Tests set the state directly.
    std::optional<int>& dragSourceSlotForTesting() { return dragSourceSlot_; }
    // The root drag's seat table and source seat, shared with the ring's drawing.
    std::optional<std::vector<int>>& baseSlotTableForTesting() { return baseSlotTable_; }
    ArrangeDragState& dragStateForTesting() { return dragState_; }

    // The pill a library row carries (a fresh copy for a template), if any.
    std::optional<SliceConfig> libraryDragSlice(const LibraryDragItem& item) const;

private:
    SatHover::Decision arrangeDecision(ArrangeSurface surface, const SatHover::Held& held,
                                       bool heldLinked, bool ownRowHasAlt,
                                       const SatHover::Candidates& candidates, double threshold);
    SatHover::Decision satMainDecision(platform::Point cursor, int heldIndex, double threshold,
                                       const std::optional<MeasuredTargets>& measured);
    SatHover::Decision satAltDecision(platform::Point cursor, int hostIndex, double threshold,
                                      const std::optional<MeasuredTargets>& measured);
    int satGhostOrdinal() const;
    SatHover::Markers satMarkersInOrdinals(const SatHover::Markers& markers);
    std::optional<std::vector<SliceConfig>> arrangeHoverRows(ArrangeSurface surface);
    // The root row at `seat` is a linked couple: its alternative has no seat of its own.
    bool linkedAt(int seat) const;
    void swapLivePositions(int a, int b);
    DrawnSeats satDrawnOrds(bool usingPreview) const;
    std::optional<SatSeatMap> arrangeHoverSeats(
        ArrangeSurface surface, const SatHover::Op& op,
        const std::optional<platform::Uuid>& draggedID, const std::optional<platform::Uuid>& heldID,
        AltEntries altEntries,
        const std::unordered_map<platform::Uuid, std::optional<SatSeat>>& pins);
    void driveCouple(const platform::Uuid& partner, bool heldIsMain, int seat, bool preview);
    std::optional<platform::Point> coupleDrawnScreen(int seat);
    SatSeatMap satStartSplitSeats(const platform::Uuid& draggedID, bool takeAlt);
    SatSeatMap satEndSplitSeats(const platform::Uuid& draggedID);
    void stampPicture(const std::string& tag);
    void arrangeSwapUnderHand(ArrangeSurface surface, int seat, const SatHover::Op& op,
                              platform::Point cursor, const platform::Uuid& heldID);
    void clearAltDragPreview(bool animated);
    // The seat a held alternative of row `index` came from: its own seat, else its host's.
    int arrangeAltHome(ArrangeSurface surface, int index, const SliceConfig& alt) const;
    // The engine's candidates from measured targets, with no new-pill seat open.
    static SatHover::Candidates measuredCandidates(const DropTargets& targets);
    bool trayCollect(ArrangeSurface surface, platform::Point at);
    std::optional<CompassDrop> compassDropTarget(int from, platform::Point at);
    void captureCompassUndo();
    void pickPressed(platform::Point at);
    void engageEditDrag();
    void trayIntentHover(ArrangeSurface surface, platform::Point cursor);
    bool undoSidesSwap(ArrangeSurface surface, platform::Point cursor, const std::string& why);
    bool shiftModifierHeld() const;
    void arrangeReaskHover(ArrangeSurface surface, bool held, const std::string& note);
    std::string arrangePictureNames(ArrangeSurface surface) const;
    bool placeInFolder(const SliceConfig& slice, platform::Point at, const std::string& tag);
    void commitPlacedRows(const LayerRef& ref, std::vector<SliceConfig> rows);
    void logDroppedOnNothing(const std::string& head, platform::Point at);
    void updateCopyDrag(platform::Point at);

    ArrangeDragState dragState_;
    // The root drag's seat table and source seat, shared with the ring's drawing.
    std::optional<std::vector<int>> baseSlotTable_;
    std::optional<int> dragSourceSlot_;
    LibraryDragState libraryDrag_;
};

}  // namespace kestramond
