/*
 * Keeps a ring's state in one object that stays at a fixed address, divided into Observed
 * properties, clocks held by value, and plain or Unobserved fields that redraw nothing. A write to
 * an Observed property reaches the views that read it, while the setters in the computed section
 * take per-frame values to a clock instead. Getters beside them read the clocks back, so callers
 * need not know where a value lives. The derived queries combine observed properties on demand.
 * Related properties, such as an index and its satellite flag, are separate writes, so a writer
 * has to keep them in step.
 */
#pragma once

// The observable state of the open ring. The controller writes it; the ring views, bands and the
// capture read it. Every observed property passes the change gate: an equal write is stored
// silently (its hooks still run), a different one tells each reader once. Fast per-frame values
// live in the owned clocks so a frame redraws only their readers. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Kestramond/config/AppearanceConfig.h"
#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "Kestramond/view/ArrangeBarAction.h"
#include "Kestramond/view/EmptySeatKey.h"
#include "Kestramond/view/MenuDialTurn.h"
#include "Kestramond/view/SatSeat.h"
#include "Kestramond/view/clocks/AltRevealClock.h"
#include "Kestramond/view/clocks/ArrangeLayerRowStore.h"
#include "Kestramond/view/clocks/EmergenceClock.h"
#include "Kestramond/view/clocks/FlightDotClock.h"
#include "Kestramond/view/clocks/HandClock.h"
#include "Kestramond/view/clocks/HubLeanClock.h"
#include "Kestramond/view/clocks/MenuDialTurnClock.h"
#include "Kestramond/view/clocks/RowHoverTable.h"
#include "Kestramond/view/clocks/SwellClock.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/ArmCharge.h"
#include "KestramondCore/layout/CompassSwap.h"
#include "KestramondCore/layout/FlipSpring.h"
#include "KestramondCore/layout/PillReaction.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/drawing/Color.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

// The delete badge under the pointer in arrange mode.
struct ArrangeDeleteHover {
    bool satellite = false;
    bool alt = false;
    int index = 0;
    // Compares all three fields, so {false, false, 2} and {false, true, 2} count as different
    // badges, while hovering the same badge again is an equal write.
    bool operator==(const ArrangeDeleteHover&) const = default;
};

// A stored value nobody observes; `didSet` runs after every store with the old value.
template <class T>
class Unobserved {
public:
    // The starting value goes straight into value_; no hook is installed yet, so didSet never
    // reports it.
    explicit Unobserved(T value = T{}) : value_(std::move(value)) {}
    // Deleted so that a hook bound to one owner cannot travel to another object. To take over just
    // the value, write a = b(), which goes through the operator below.
    Unobserved(const Unobserved&) = delete;
    Unobserved& operator=(const Unobserved&) = delete;
    const T& operator()() const { return value_; }
    // There is no equality test: storing true over true still calls didSet, with true as the old
    // value. A hook that cares about real changes has to compare its argument with the current
    // value itself.
    Unobserved& operator=(const T& value) {
        T old = std::exchange(value_, value);
        // The new value is already in place here, so the hook reads it through operator() and gets
        // the old one as its argument. A hook that writes to its own object enters this operator
        // again and needs a condition that ends the recursion.
        if (didSet) didSet(old);
        return *this;
    }
    // Holds a single hook; assigning another replaces the first.
    std::function<void(const T&)> didSet;

private:
    T value_;
};

// Members are built in declaration order and destroyed in reverse, so the life token and the
// clocks exist before the first observed property and are still there when the last one goes.
class KestramondModel {
public:
    template <class T>
    using Observed = platform::ui::Observed<T>;
    using Uuid = platform::Uuid;
    using Point = platform::Point;
    using Size = platform::Size;

    enum class EmergeKind { open, drill, close, cut, arrive };
    enum class ClosingRing { none, beneath, returning };

    // Grouped in one struct so that index, offset, t and drift change in a single write, and
    // readers never see a new index with an old offset.
    struct TearPullOut {
        int index = 0;
        Point offset;
        double t = 0;
        Size drift;
        bool operator==(const TearPullOut&) const = default;
    };
    // The seat has a meaning for folder only, yet equality compares it for both kinds. Build
    // values with the two factories: mainHub() leaves seat at 0, whereas a hand-made {mainHub, 3}
    // would not equal it.
    struct SpringHubHint {
        enum class Kind { folder, mainHub };
        Kind kind = Kind::mainHub;
        int seat = 0;  // folder
        static SpringHubHint folder(int seat) { return {Kind::folder, seat}; }
        static SpringHubHint mainHub() { return {}; }
        bool operator==(const SpringHubHint&) const = default;
    };
    // Since t takes part in the comparison, each step of t is a change for readers even while the
    // hint stays the same.
    struct SpringHold {
        SpringHubHint hint;
        double t = 0;
        bool operator==(const SpringHold&) const = default;
    };
    using EmptySeatKey = kestramond::EmptySeatKey;
    // The field order differs from ArrangeDeleteHover: a leading true sets isAlt here but
    // satellite there, so a positional initialiser cannot be carried from one to the other.
    struct ArrangeDeleteAsk {
        bool isAlt = false;
        int index = 0;
        std::string label;
        bool satellite = false;
        bool operator==(const ArrangeDeleteAsk&) const = default;
    };
    struct ArrangeRefusalHint {
        std::string text;
        ArrangeSurface surface = ArrangeSurface::root;
        int seat = 0;
        bool operator==(const ArrangeRefusalHint&) const = default;
    };
    using SatSeat = kestramond::SatSeat;
    using MenuDialTurn = kestramond::MenuDialTurn;

    KestramondModel();
    // Out of line: its hundreds of members made every unit that dropped a model emit their
    // destruction again.
    ~KestramondModel();
    // Its clocks' closures point at it.
    KestramondModel(const KestramondModel&) = delete;
    KestramondModel& operator=(const KestramondModel&) = delete;
    // Moving is ruled out for the same reason as copying: the model would land at a new address
    // while the closures kept the old one.
    KestramondModel(KestramondModel&&) = delete;
    KestramondModel& operator=(KestramondModel&&) = delete;

    // Lives exactly as long as this model: tables keyed by a model's address hold it weakly, so
    // a new model at a freed address never inherits their entries.
    const std::shared_ptr<const int> lifeToken = std::make_shared<const int>(0);

    // ---- Owned clocks, never replaced ----
    AltRevealClock altReveal;
    RowHoverTable rowHover;
    MenuDialTurnClock menuDialClock;
    HubLeanClock hubLean;
    HandClock hand;
    ArrangeLayerRowStore arrangeLayerRowStore;
    EmergenceClock emergence;
    // A second clock of the same type as hubLean, kept apart so that tilting the folder does not
    // redraw what reads the hub's lean.
    HubLeanClock folderLean;
    SwellClock swell;
    FlightDotClock flight;

    // ---- Contents and presentation ----
    Observed<std::vector<SliceConfig>> slices;
    Observed<int> rootGeneration{0};
    Observed<RingKind> menuKind{RingKind::universal};
    Observed<std::string> layerName;
    Observed<int> currentLayerIndex{0};
    Observed<std::optional<std::string>> layerAppBundleId;
    Observed<std::optional<std::string>> layerCaption;
    Observed<std::set<int>> disabledRootIndices;
    Observed<bool> pairLayout{false};
    Observed<AppearanceConfig> appearance;
    Observed<double> orbitScale{1.0};
    Observed<SwitcherIconScale> appIconScale{SwitcherIconScale::medium};
    Observed<std::optional<SwitcherIconScale>> switcherScale;
    Observed<bool> showHitTestDebug{false};
    Observed<bool> showFPS{false};
    Observed<bool> annotateActive{false};
    // Empty means there is no point, which leaves (0, 0) usable as a real position. The other
    // optional points follow the same pattern.
    Observed<std::optional<Point>> cursorViewPoint;
    Observed<Size> recenterKick;
    Observed<bool> isPresented{false};
    Observed<int> emergePulse{0};
    Observed<EmergeKind> emergeKind{EmergeKind::open};
    Observed<bool> emergeLanded{true};
    // Starts at -1 while emergePulse starts at 0, so the two differ in a new model.
    Observed<int> primedPulse{-1};
    Observed<bool> soloFire{false};
    Observed<ClosingRing> closingRing{ClosingRing::none};
    Observed<FlipSpring> ringFlip;
    Observed<std::optional<double>> rootFlipFreeze;
    Observed<bool> altLayerActive{false};
    Observed<std::optional<Uuid>> altLatchedPillID;
    Observed<bool> altRevealing{false};  // derived by the model's reveal sync
    Observed<double> flipScale{1.0};
    Observed<double> flipFade{1.0};
    // Starts true, unlike most flags here, so readers of a new model see it as busy until false is
    // written.
    Observed<bool> gooBusy{true};
    Observed<bool> gooMuted{false};
    Observed<std::string> searchQuery;
    Observed<std::set<int>> matchingIndices;

    // ---- Hover, press, arm, confirm and fire ----
    Observed<std::optional<int>> hoveredSlice;
    Observed<std::optional<int>> hoveredPillContact;
    Observed<bool> isCancelState{false};
    Observed<bool> isBackState{false};
    // The index alone is ambiguous: 2 with pressIsSatellite false and 2 with it true are different
    // pills. Write both when the press moves, as between the two writes the pair is mixed.
    // stickySelection and armFillIndex have flags of the same kind.
    Observed<std::optional<int>> pressIndex;
    Observed<bool> pressIsSatellite{false};
    Observed<double> pressDepth{0};
    Observed<std::optional<int>> stickySelection;
    Observed<bool> stickyIsCancel{false};
    Observed<bool> stickyIsSatellite{false};
    Observed<std::optional<Point>> stickyPillScreen;
    Observed<std::optional<Point>> stickyCursorScreen;
    Observed<std::optional<Point>> stickyHubScreen;
    // Starts at 1 where the progress values below start at 0, so a reset to the initial state has
    // to put back 1.
    Observed<double> armDrain{1.0};
    Observed<ArmCharge::Sample> armCharge{ArmCharge::Sample::idle};
    Observed<std::optional<int>> armFillIndex;
    Observed<bool> armFillIsSatellite{false};
    Observed<double> armFillProgress{0};
    Observed<std::optional<int>> armingSlice;
    Observed<double> armingProgress{0};
    Observed<std::optional<int>> confirmingSlice;
    Observed<double> confirmingProgress{0};
    Observed<std::optional<int>> confirmedSlice;
    Observed<std::optional<Uuid>> confirmFlankPillID;
    Observed<bool> confirmFlankIsPetal{false};
    Observed<std::optional<int>> confirmFlankHover;
    Observed<double> confirmPullT{0};
    Observed<std::optional<FiredPill>> firedPill;
    Observed<std::optional<Point>> firedAim;
    Observed<bool> fireInPlace{false};
    Observed<double> firePulse{0};
    // Has three states: empty, false and true. Testing the optional itself is also true when it
    // holds false, so look at the contained value as well.
    Observed<std::optional<bool>> firedShowsAlternate;
    Observed<bool> undoActive{false};
    Observed<double> undoProgress{0};
    Observed<std::optional<std::string>> undoTargetApp;
    Observed<bool> undoHovered{false};

    // ---- Folders, satellites, tear and carry ----
    Observed<std::optional<int>> satelliteParent;
    Observed<bool> fanOpen{false};
    Observed<std::vector<SliceConfig>> satelliteSlices;
    Observed<std::optional<int>> satelliteHovered;
    Observed<double> satOpenT{1.0};
    Observed<std::optional<Point>> satPullOutOffset;
    Observed<std::optional<SliceConfig>> submenuParent;
    // A list separate from satelliteSlices, so a closing set can stay filled while the other list
    // is replaced or emptied.
    Observed<std::vector<SliceConfig>> satCloseSlices;
    Observed<std::optional<int>> satCloseParent;
    Observed<double> satCloseT{0};
    Observed<std::optional<int>> folderShrinkIndex;
    Observed<double> folderShrinkProgress{0};
    Observed<std::optional<int>> satFolderShrinkIndex;
    Observed<double> satFolderShrinkProgress{0};
    Observed<std::optional<SpringHold>> springHold;
    Observed<std::optional<TearPullOut>> tearPullOut;
    Observed<std::optional<int>> tornIndex;
    Observed<std::optional<int>> strandCut;

    // ---- Arrange mode and edit state ----
    Observed<bool> editArrangeMode{false};
    Observed<std::optional<GrammarEngine::PickerLane>> arrangeLane;
    Observed<bool> arrangeFocusOn{false};
    Observed<bool> arrangePortalsOnly{false};
    Observed<bool> arrangeFolderMode{false};
    Observed<bool> arrangeInsertMode{false};
    Observed<bool> arrangeCanUndo{false};
    Observed<bool> arrangeCanRedo{false};
    Observed<std::optional<ArrangeBarAction>> arrangeBarHover;
    Observed<double> arrangeBarShift{0};
    Observed<std::optional<ArrangeDeleteAsk>> arrangeDeleteAsk;
    Observed<std::optional<ArrangeDeleteHover>> arrangeDeleteHover;
    Observed<std::optional<ArrangeRefusalHint>> arrangeRefusalHint;
    Observed<std::optional<int>> satPlusHover;
    Observed<bool> shiftHeld{false};
    Observed<std::optional<SliceConfig>> clipSuggestion;
    Observed<bool> clipSuggestionIsFresh{false};
    Observed<std::optional<Uuid>> editBadgePill;
    Observed<bool> editBadgeHub{false};
    Observed<std::optional<Uuid>> revealedPillID;
    Observed<std::optional<int>> editDragIndex;
    Observed<std::optional<int>> editDragAltIndex;
    Observed<std::optional<int>> editDragSatIndex;
    Observed<std::optional<int>> editDragSatAltIndex;
    // An id kept beside the index: reordering the list can change a pill's index but not its id.
    Observed<std::optional<Uuid>> editDragSatID;
    Observed<std::optional<Uuid>> editDragSatAltID;
    Observed<std::optional<int>> editDragSatGhost;
    Observed<std::optional<int>> editDragGhostSlot;
    Observed<std::optional<int>> editDragPreviewDst;
    // A counter gets past the change gate where an index cannot: writing 3 again to
    // editDragPreviewDst tells nobody, but a tick that goes from 4 to 5 reaches its readers.
    Observed<int> editDragPreviewTick{0};
    Observed<std::optional<Point>> editDragSatFrozenAnchor;
    Observed<std::optional<EmptySeatKey>> pressedEmptySeat;
    Observed<std::optional<int>> arrangeInnerTarget;
    Observed<std::optional<int>> arrangeOuterTarget;
    Observed<std::optional<int>> arrangeSliceTarget;
    Observed<std::optional<int>> arrangeOuterFrom;
    Observed<std::optional<int>> folderHintRoot;
    Observed<std::optional<int>> folderHintSat;
    // An empty optional and an empty map are unequal, so going from one to the other tells
    // readers. The gate compares whole maps, so the cost of a write grows with the number of
    // entries.
    Observed<std::optional<std::unordered_map<Uuid, SatSeat>>> arrangePreview;
    Observed<std::optional<SatSeat>> satPreviewHeldSeat;
    Observed<std::optional<std::unordered_map<Uuid, int>>> altDragOriginPin;
    Observed<std::optional<std::unordered_map<Uuid, int>>> satStartShiftOrds;
    Observed<bool> satRevealGhost{false};
    Observed<bool> satRevealAtStart{false};
    Observed<std::optional<int>> arrangeSwapFlightRow;
    Observed<double> arrangeSwapFlightT{0};
    Observed<std::optional<int>> compassPreviewDragged;
    Observed<std::optional<int>> compassPreviewDisplaced;
    Observed<std::optional<int>> compassPreviewEmptySlot;
    Observed<std::optional<int>> chipTargetPill;
    Observed<std::optional<int>> chipTargetSlot;
    Observed<std::optional<int>> chipTargetShelf;
    Observed<std::optional<int>> chipTargetPetal;
    Observed<std::optional<int>> chipTargetPetalShelf;

    // ---- Hub, compass, Pomodoro ----
    Observed<bool> cursorOverHub{false};
    Observed<std::optional<std::string>> hubAppBundleId;
    Observed<bool> hubAppRevealed{false};
    Observed<std::optional<std::string>> pointerApp;
    Observed<std::optional<std::string>> hubNote;
    Observed<bool> hubAlone{false};
    Observed<CompassTransition> compassTransition{CompassTransition::idle()};
    Observed<Size> compassHubLean;
    Observed<std::optional<std::string>> compassTargetTitle;
    Observed<Pomodoro> pomodoro;
    Observed<int> pomodoroTick{0};
    Observed<double> pomodoroBounce{1.0};
    Observed<bool> pomodoroCue{false};
    Observed<bool> pomodoroHubClock{false};
    Observed<bool> alarmMayTakeRing{true};

    // ---- Unobserved ----
    // The hub's close is armed; each change is logged.
    Unobserved<bool> hubXArmed{false};
    // This and the plain fields below notify nobody. A view that reads one shows a new value only
    // when something else redraws it, so set the field before the observed write that triggers the
    // redraw.
    bool hubXArmingSuppressed = false;
    bool isGhost = false;
    bool isOffscreenCopy = false;
    // Set while an open's first frame is drawn at once: its pulse starts the goo this many
    // seconds back, so that frame is the emergence's first step rather than its blank start.
    double emergeLead = 0;
    // An engaged but empty vector is still an override; only an empty optional means there is
    // none.
    std::optional<std::vector<int>> seatTableOverride;
    bool probeHoldsEmergence = false;
    bool probeHoldsGoo = false;
    bool probeLandsSwell = false;
    std::optional<platform::drawing::Color> probeGooInk;

    // Callbacks into the controller.
    std::function<void(std::optional<int>)> onHoveredSliceChange;
    // Empty until assigned, and calling an empty std::function throws, so callers test it first.
    // It holds one receiver; a second assignment drops the first.
    std::function<void(bool)> onBackStateChange;
    // One-shot: the content view takes it, clears it and calls it once.
    std::function<void()> onHubGone;

    // ---- Computed over the clocks ----
    double altRevealT() const { return altReveal.t(); }
    void setAltRevealT(double t);
    void setAltRootOut(double rootOut);
    Size editDragOffset() const { return hand.offset(); }
    // Writes to the hand clock alone, so a drag step does not notify readers of editDragIndex or
    // the other observed drag properties.
    void setEditDragOffset(Size offset) { hand.offset = offset; }
    // The clock keeps both axes in one Size, width for X and height for Y: a tilt of (3, 5) reads
    // as 3 here and 5 from folderTiltY.
    double folderTiltX() const { return folderLean.tilt().width; }
    double folderTiltY() const { return folderLean.tilt().height; }
    void setFolderTiltX(double x);
    void setFolderTiltY(double y);
    // Takes an optional so that having no dot stays distinct from a dot at (0, 0).
    void setFlightDot(std::optional<Point> point);
    void setMenuDialTurn(std::optional<MenuDialTurn> turn);

    // ---- Derived, read through the observed properties ----
    bool rootShowsAlternate() const;
    // A function rather than a stored property, so there is no copy to keep in step with its
    // sources. Empty and 0 are different answers; test the optional before using the row.
    std::optional<int> confirmPetalRow() const;
    std::optional<int> confirmPetalSeat() const;
    bool bloomIsFolder() const;
    std::optional<ArrangeSurface> arrangeDragSurface() const;
    bool arrangeLayerRowShows() const;
    std::optional<Uuid> revealedSeat() const;
    std::optional<Uuid> revealedPetal() const;

private:
    // Maintains altRevealing. That property is public, so a value written to it from outside can
    // disagree with the reveal state this derives it from.
    void syncAltReveal();
};

}  // namespace kestramond
