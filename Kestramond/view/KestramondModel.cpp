/*
 * Wires the model's observed values together and answers questions that depend on several of them.
 * The constructor attaches the observers, which pass changes on to the hover tracker, the
 * callbacks, the ring and the log. Several setters write only when the value differs, so repeating
 * a value does not notify again. The later queries derive what is shown from the arrange mode, the
 * open satellite and its petals.
 */
#include "Kestramond/view/KestramondModel.h"


#include <algorithm>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/ViewRing.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/foundation/CallStack.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {

namespace {

const char* modelBoolText(bool value) {
    return value ? "true" : "false";
}

// The callers of a drag-index clear: past this function, skips the observer's two innermost
// frames and keeps four.
std::string modelEditDragTrace() {
    const auto symbols = platform::callStackSymbols();
    std::string joined;
    // The start index counts on the present call depth; another function between the observer and
    // this one would shift which callers are logged.
    for (std::size_t i = 3; i < symbols.size() && i < 7; ++i) {
        if (!joined.empty()) joined += " < ";
        joined += symbols[i].value_or("?");
    }
    return joined;
}

}  // namespace

KestramondModel::~KestramondModel() = default;

KestramondModel::KestramondModel() {
    // Runs before the new value is stored, so `peek` still gives the old one and the hover tracker
    // gets both ends of the move. Setting the same slice again does nothing. The tracker moves
    // first, so the callback finds it up to date.
    hoveredSlice.willSet = [this](const std::optional<int>& next) {
        const std::optional<int> current = hoveredSlice.peek();
        if (next == current) return;
        rowHover.move(current, next);
        if (onHoveredSliceChange) onHoveredSliceChange(next);
    };
    isBackState.willSet = [this](const bool& next) {
        if (next != isBackState.peek() && onBackStateChange) onBackStateChange(next);
    };
    // Whether a satellite is open decides if the root's own progress counts, so the reveal flag
    // has to be worked out again here.
    satelliteParent.didSet = [this](const std::optional<int>& old) {
        if (old != satelliteParent.peek()) syncAltReveal();
    };
    editArrangeMode.didSet = [this](const bool& old) {
        const bool now = editArrangeMode.peek();
        // An offscreen copy must not switch the live ring's arrange mode.
        if (old == now || isOffscreenCopy) return;
        if (ViewRing* ring = ViewRing::current()) ring->arrangeModeChanged(now);
    };
    editDragAltIndex.didSet = [this](const std::optional<int>& old) {
        // Concerns only a change from set to empty. The channel test comes before the trace, so
        // the call stack is collected only when someone is listening.
        if (!old || editDragAltIndex.peek()) return;
        if (!DebugLog::probeChannels().contains("EDITDRAG")) return;
        DebugLog::write("[EDITDRAG] altIndex NILLED by: " + modelEditDragTrace());
    };
    cursorOverHub.didSet = [this](const bool& old) {
        const bool now = cursorOverHub.peek();
        if (old == now) return;
        DebugLog::write(std::string("[HUBX] overHub=") + modelBoolText(now) + " armed=" +
                        modelBoolText(hubXArmed()) + " sup=" + modelBoolText(hubXArmingSuppressed));
    };
    hubXArmed.didSet = [this](const bool& old) {
        const bool now = hubXArmed();
        if (old == now) return;
        DebugLog::write(std::string("[HUBX] armed=") + modelBoolText(now) +
                        " sup=" + modelBoolText(hubXArmingSuppressed));
    };
    // A lean keeps the frame clock and the goo band running.
    auto wake = [this] {
        // Written only on the change to busy, so a lean that moves on every frame does not notify
        // each time.
        if (!gooBusy.peek()) gooBusy = true;
    };
    hubLean.onMove = wake;
    folderLean.onMove = wake;
}

void KestramondModel::setAltRevealT(double t) {
    if (altReveal.t() != t) altReveal.t = t;
    // Runs even when `t` was unchanged; the flag also depends on the satellite and the root's
    // progress.
    syncAltReveal();
}

void KestramondModel::setAltRootOut(double rootOut) {
    if (altReveal.rootOut() != rootOut) altReveal.rootOut = rootOut;
    syncAltReveal();
}

void KestramondModel::syncAltReveal() {
    const double t = altReveal.t();
    const double rootOut = altReveal.rootOut();
    double effective = t;
    // With no satellite open the smaller of the two values counts: t = 1 with rootOut = 0.4 gives
    // 0.4, so the reveal is still running. With a satellite open the same values give 1 and it is
    // over. The test below is exact, so an animation has to land on 1.0 itself, not merely near
    // it.
    if (!satelliteParent.peek() && rootOut < t) effective = rootOut;
    altRevealing = effective != 1.0;
}

void KestramondModel::setFolderTiltX(double x) {
    const Size tilt = folderLean.tilt();
    // The lean is stored as one size, so the other axis is read back and passed along unchanged.
    if (tilt.width != x) folderLean.setTilt({x, tilt.height});
}

void KestramondModel::setFolderTiltY(double y) {
    const Size tilt = folderLean.tilt();
    if (tilt.height != y) folderLean.setTilt({tilt.width, y});
}

void KestramondModel::setFlightDot(std::optional<Point> point) {
    if (flight.point() != point) flight.point = point;
}

void KestramondModel::setMenuDialTurn(std::optional<MenuDialTurn> turn) {
    if (menuDialClock.turn() != turn) menuDialClock.turn = turn;
}

bool KestramondModel::rootShowsAlternate() const {
    // A frozen flip takes precedence over the live one. Halfway counts as the alternate side: 0.5
    // answers true, 0.49 false.
    const double flip = rootFlipFreeze().value_or(ringFlip().t);
    return std::clamp(flip, 0.0, 1.0) >= 0.5;
}

std::optional<int> KestramondModel::confirmPetalRow() const {
    if (!confirmFlankIsPetal()) return std::nullopt;
    const auto& id = confirmFlankPillID();
    if (!id) return std::nullopt;
    const auto& petals = satelliteSlices();
    for (std::size_t i = 0; i < petals.size(); ++i) {
        const SliceConfig& pill = petals[i];
        if (pill.id == *id) return static_cast<int>(i);
        // The confirmation may belong to the pill's alternate, so the first pill of its alternate
        // box is compared too and yields the same row. The empty test must stay before `front`.
        if (pill.altActionBox && !pill.altActionBox->empty() &&
            pill.altActionBox->front().id == *id)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int> KestramondModel::confirmPetalSeat() const {
    const auto row = confirmPetalRow();
    if (!row) return std::nullopt;
    const auto& petals = satelliteSlices();
    // A petal that focuses a window has no seat to report, even though its row was found.
    if (*row < static_cast<int>(petals.size()) &&
        ActionType::from(petals[*row].actionType) == ActionType::focusWindow)
        return std::nullopt;
    // Rows and seats can differ, so the row is looked up in the seat table; if the table is too
    // short, the row number itself serves as the seat.
    const auto table = RingMetrics::satSeatTable(petals);
    if (*row < static_cast<int>(table.size())) return table[*row];
    return row;
}

bool KestramondModel::bloomIsFolder() const {
    if (!satelliteParent()) return false;
    const auto& petals = satelliteSlices();
    // A single synthetic confirm pill makes the bloom a confirmation rather than a folder. An open
    // satellite with no petals still counts as a folder.
    return std::none_of(petals.begin(), petals.end(),
                        [](const SliceConfig& pill) { return pill.isSyntheticConfirm; });
}

std::optional<ArrangeSurface> KestramondModel::arrangeDragSurface() const {
    // The satellite is asked first, so it wins if drag state is set on both surfaces.
    if (editDragSatIndex() || editDragSatAltIndex() || editDragSatGhost())
        return ArrangeSurface::satellite;
    if (editDragIndex() || editDragAltIndex() || editDragGhostSlot()) return ArrangeSurface::root;
    return std::nullopt;
}

bool KestramondModel::arrangeLayerRowShows() const {
    if (!editArrangeMode() || submenuParent() || satelliteParent()) return false;
    if (arrangeLayerRowStore.layerFaces().empty()) return false;
    // The switch for hiding the row is read in development builds alone, and a missing setting
    // leaves the row visible.
    if (AppPaths::isDevBuild() &&
        platform::UserDefaults::standard().boolean("dev.lagTest.hideLayerRow").value_or(false))
        return false;
    return true;
}

std::optional<platform::Uuid> KestramondModel::revealedSeat() const {
    if (editArrangeMode()) return std::nullopt;
    const auto& id = revealedPillID();
    // An open satellite hands the revealed pill over to `revealedPetal`, so at most one of the two
    // answers at a time.
    if (satelliteParent()) return std::nullopt;
    return id;
}

std::optional<platform::Uuid> KestramondModel::revealedPetal() const {
    if (editArrangeMode() || !satelliteParent()) return std::nullopt;
    const auto& id = revealedPillID();
    if (!id) return std::nullopt;
    // The id must belong to a petal now on show; one left from a seat or an earlier satellite
    // gives none.
    for (const SliceConfig& pill : satelliteSlices())
        if (pill.id == *id) return id;
    return std::nullopt;
}

}  // namespace kestramond
