// The door into and out of arrange mode from the open ring: the refusals that keep it shut, the
// order in which entry resets the ring and publishes the mode, the panel's headroom while
// arranging, the seating of the root ring's blank rows, and the exit in two beats (an open
// folder's blank petals glide closed first). And the moves between the root's arrange and a
// folder's: into a folder, back out, straight into a chosen folder or from the hub, the ring
// sliding to its arrange place after each, and the folder on the root's outer shelf.

#include <cmath>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSessionState.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/ArrangeEntryLine.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/HouseSpring.h"
#include "KestramondCore/layout/HubLean.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr double kDoorsLatchHold = 3;
constexpr double kDoorsExitBeat = 0.36;
// Together with the beat's length this bounds the wait: two beats of 0.36 hold the exit back by
// 0.72 at most, even if blanks remain.
constexpr int kDoorsExitBeats = 2;
constexpr double kDoorsSeatLogAfter = 0.45;
constexpr double kDoorsTuckZeta = 0.68;

// Stricter than a missing face alone: an action type, a hotkey, children or an alternate each make
// the row worth keeping, so removeFolderBlanks leaves it in place.
bool doorsBlank(const SliceConfig& pill) {
    return pill.label.empty() && pill.icon.empty() && !pill.actionType && pill.hotkey.empty() &&
           !pill.children && !pill.altAction();
}

bool doorsAnyBlank(const std::vector<SliceConfig>& pills) {
    return std::any_of(pills.begin(), pills.end(), doorsBlank);
}

// The compass has no picker lane and yields nullopt. The return after the switch covers a value
// outside the named lanes.
std::optional<GrammarEngine::PickerLane> doorsPickerLane(TriggerStep::Lane lane) {
    switch (lane) {
        case TriggerStep::Lane::main:
            return GrammarEngine::PickerLane::main;
        case TriggerStep::Lane::context:
            return GrammarEngine::PickerLane::context;
        case TriggerStep::Lane::window:
            return GrammarEngine::PickerLane::window;
        case TriggerStep::Lane::switcher:
            return GrammarEngine::PickerLane::switcher;
        case TriggerStep::Lane::compass:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// True means the request was refused and the user has been told why, so the caller must stop
// there.
bool ArrangeMode::refusedWhileSavesLatched(const std::string& asked) {
    if (!ConfigManager::shared().saveLatchedOff()) return false;
    DebugLog::write("[EDIT] " + asked +
                    " refused — the save latch is on (config.json did not decode)");
    FiredToast::showInfo(ConfigManager::shared().latchReason(), kDoorsLatchHold, false);
    return true;
}

// All refusals come before the first change, so a refused entry leaves the ring as it was. After
// that the order matters: the lane, focus and headroom are set before the mode goes on, so whoever
// observes the mode finds them in place.
void ArrangeMode::enterArrangeMode(const std::string& via) {
    // 1 to 3.
    if (refusedWhileSavesLatched("arrange ← " + via)) return;
    if (session().isTriggerActivelyHeld()) {
        DebugLog::write("[EDIT] arrange refused ← " + via + " — a trigger is held (tap mode only)");
        return;
    }
    if (!model()) return;
    KestramondModel& m = *model();
    if (m.hubAlone.peek()) {
        DebugLog::write("[EDIT] arrange refused ← " + via +
                        " — no app under the pointer, nothing to arrange");
        return;
    }
    // 4 to 8.
    DebugLog::write("[EDIT] arrange mode ← " + via);
    // Each entry starts with its full number of exit beats, whatever the last exit used up.
    arrangeExitBeats_ = 0;
    Probes::arrangeArmed(via);
    ArrangeMotion::shared().reset();
    hideShownSidePanel();
    editMode().cutAltRevealFold();
    editMode().beginAltReveal(via);
    // 9 to 12.
    writeChanged(m.arrangeLane, doorsPickerLane(session().lane()));
    writeChanged(m.arrangeFocusOn, ConfigManager::shared().config().focusModeOn);
    ringFolders().leaveWindowFolders();
    setArrangeHeadroom(true);
    ArrangeEntryLine::entry.start(platform::Clock::shared().mediaTime());
    // 13, 14. The mode's observer publishes it.
    m.editArrangeMode = true;
    // Stands after the line that turns the mode on: seatRootBlanks refuses while editArrangeMode
    // is off, so blank rows asked for any earlier would not be made.
    arrangeSeatShowingLayer();
    // 15, 16.
    editMode().clearRevealedPetalSeats();
    editMode().forgetPendingAddSeat();
    // A reference into the model, hence the filtering on a copy below. The check beforehand means
    // the model is written only when a fabricated add seat is really there.
    const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
    if (std::any_of(petals.begin(), petals.end(),
                    [](const SliceConfig& p) { return p.isAddSeat && p.isFabricated; })) {
        std::vector<SliceConfig> kept = petals;
        std::erase_if(kept, [](const SliceConfig& p) { return p.isAddSeat && p.isFabricated; });
        m.satelliteSlices = std::move(kept);
    }
    // 17 to 19.
    if (session().hotkeyManager()) session().hotkeyManager()->editModeActive = true;
    editMode().syncVeilTuner();
    ringHand().applyHubLean(m, HubLean::Target::none(), false, "arrange");
}

// restoreHandRoom runs on each call, even when the headroom is already as asked; only the new
// panel frame depends on a change. While arranging the inset is 0, so the whole panel counts as
// menu; otherwise the margin around the ring is taken off.
void ArrangeMode::setArrangeHeadroom(bool on) {
    restoreHandRoom();
    if (on == arrangeHeadroomApplied_) return;
    arrangeHeadroomApplied_ = on;
    if (panel() && session().hotkeyManager())
        session().hotkeyManager()->setMenuPanelFrame(panel()->frame(),
                                                     on ? 0 : arrangeHeadroomInset());
}

// At a pill size of 60 this gives 1.5 * 60 + 40 = 130 on each side.
double ArrangeMode::arrangeHeadroomInset() const {
    // The panel is made this much wider on each side than the ring it shows.
    return 1.5 * ConfigManager::shared().config().appearance.pillSize + 40;
}

// Brings the stored root list into the shape arranging needs: parked alternates go home first,
// lone ones are settled next, and the seats still free are filled last. Any other order would let
// blanks take seats before the alternates had found theirs.
void ArrangeMode::seatRootBlanksForSession() {
    // 1, 2.
    if (!RingMetrics::fixedSlotTable || session().lane() == TriggerStep::Lane::compass) return;
    const std::optional<ArrangeStore> store = arrangeStore(ArrangeSurface::root);
    if (!store) return;
    std::optional<std::vector<SliceConfig>> list = store->load();
    if (!list) return;
    // The row count decides whether the list is saved: if the steps below leave it the same,
    // nothing is written.
    const std::size_t before = list->size();
    // 3.
    DualList::rehomeParkedAlts(*list, store->slotCount);
    promoteLoneAlts(*list, store->slotCount);
    seatRootBlanks(*list, store->slotCount);
    // 4. A restore, not an edit: no undo step.
    if (list->size() == before) return;
    // The former value is kept and put back after the save, so a restore already under way around
    // this call stays marked as one.
    const bool wasRestoring = std::exchange(arrangeHistory_.arrangeRestoreInFlight, true);
    store->save(*list, false);
    arrangeHistory_.arrangeRestoreInFlight = wasRestoring;
}

// Hands the ring back, or closes the session when there is no ring. With blank petals in an open
// folder it returns early and calls itself again after a beat, so one request can pass through
// here several times before the mode goes off.
void ArrangeMode::leaveArrange(const std::string& via) {
    // 1.
    if (!model() || !model()->editArrangeMode.peek()) return;
    KestramondModel& m = *model();
    // 2. The deck has no ring to hand back.
    if (session().controlDeckSession()) {
        DebugLog::write("[EDIT] arrange mode → close (" + via +
                        "; the deck has no ring to hand back)");
        // The deck's session is dismissed directly, so the hotkey manager is told here; the line
        // further down that does it is not reached.
        if (session().hotkeyManager()) session().hotkeyManager()->editModeActive = false;
        session().dismiss(true, "unspecified");
        return;
    }
    // 3. First beat: the open folder's blank petals glide closed. The next beat looks once more;
    // blanks that are still there after it do not hold the ring back.
    if (!arrangeExitPending_ && arrangeExitBeats_ < kDoorsExitBeats && m.satelliteParent.peek() &&
        doorsAnyBlank(m.satelliteSlices.peek())) {
        // While this is set, another request to leave skips the beat and goes straight to the
        // exit. The delayed call then finds the mode off and ends at the first check.
        arrangeExitPending_ = true;
        ++arrangeExitBeats_;
        const bool committed = removeFolderBlanks(true);
        DebugLog::write(std::string("[ARRANGE] exit: empty slices glide closed (") +
                        (committed ? "committed" : "nothing to remove") +
                        ") → leaving in one settle");
        // The delayed block holds only a weak token and tests it before touching any member, since
        // this object may be gone when the beat is over.
        std::weak_ptr<bool> alive = weakSelf();
        platform::MainQueue::asyncAfter(kDoorsExitBeat, [this, alive, via] {
            if (alive.expired()) return;
            // Cleared before the repeat call. Left set, it would make that call pass over its
            // second look at the blanks.
            arrangeExitPending_ = false;
            leaveArrange(via);
        });
        return;
    }
    // 4 to 8.
    arrangeExitPending_ = false;
    arrangeExitBeats_ = 0;
    DebugLog::write("[EDIT] arrange mode → ring (" + via + ")");
    ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                "leaveArrange(via:)");
    writeChanged(m.arrangeDeleteAsk, std::nullopt);
    editMode().setEditPill(std::nullopt);
    editMode().setEditHub(false);
    // These two belong in this order and before the mode goes off. The first moves a cancelled add
    // into the tracked blanks only while arranging, and the second then removes it with the rest,
    // so the config is saved once for both.
    cleanupPendingArrangeAdd();
    cleanupEmptySlices();
    // 9 to 13.
    m.editArrangeMode = false;
    syncFolderModeCursor(ringPointer().freshCursorNS());
    if (session().hotkeyManager()) session().hotkeyManager()->editModeActive = false;
    editMode().syncVeilTuner();
    ringHand().applyHubLean(m, HubLean::Target::none(), false, "arrange-exit");
    // 14. The escape key and the bar glide the pointer home.
    if ((via.starts_with("escape") || via.starts_with("bar")) && panel()) {
        // Home is the panel's centre, unless a folder is open and its root pill has a point on
        // screen; then the pointer goes to that pill.
        const platform::Rect frame = panel()->frame();
        platform::Point home(frame.midX(), frame.midY());
        if (const std::optional<int> parent = m.satelliteParent.peek())
            if (const std::optional<platform::Point> folder =
                    ringGeometry().pillScreenPoint(*parent))
                home = *folder;
        editMode().glideHandHome(home, via);
    }
}

// Ends the session instead of returning to the ring, so there are no exit beats and no glide of
// the pointer.
void ArrangeMode::closeFromArrangeOutside(const std::string& via) {
    DebugLog::write("[EDIT] arrange mode: " + via + " → exit + close menu");
    if (session().hotkeyManager()) session().hotkeyManager()->editModeActive = false;
    session().dismiss(true, "unspecified");
}

// Returns whether the engine committed a change. The caller chooses the glide: leaveArrange asks
// for it, while arrangeStepOutOfFolder removes the blanks at once.
bool ArrangeMode::removeFolderBlanks(bool animated) {
    std::vector<platform::Uuid> removed;
    const bool committed = arrangeEngine(
        ArrangeSurface::satellite, animated, true,
        [&removed](std::vector<SliceConfig>& rows, int slotCount) {
            // The ids are gathered before the first removal, because removing rows while looping
            // over them would invalidate the loop.
            std::vector<platform::Uuid> blanks;
            for (const SliceConfig& row : rows)
                if (doorsBlank(row)) blanks.push_back(row.id);
            for (const platform::Uuid& id : blanks)
                if (DualList::remove(rows, id, slotCount)) removed.push_back(id);
            return !removed.empty();
        });
    // These rows are already gone, so cleanupEmptySlices need not look for them at the exit.
    for (const platform::Uuid& id : removed) arrangeEmptySliceIDs_.erase(id);
    return committed;
}

// ---- Folder and hub arrange ----

void ArrangeMode::arrangeRingFollowsSurface(const std::string& via, ArrangeHand hand) {
    // Only moves the ring while the mode is on, so callers can ask without knowing whether the
    // entry was refused.
    if (!model() || !model()->editArrangeMode.peek()) return;
    placeArrangeRing(session().lane() != TriggerStep::Lane::compass, via, hand);
}

// Goes from the root's arrange into a folder and tells whether the folder opened. On false the pen
// has been put down and running motion reset, but the root's alternates have not been tucked.
bool ArrangeMode::openFolderInArrange(const SliceConfig& folder, ArrangeHand hand,
                                      const std::string& via) {
    // 1 to 4.
    DebugLog::write("[EDIT] " + via + ": '" + folder.label + "' in the root's arrange → its arrange");
    editMode().setEditPill(std::nullopt);
    ArrangeMotion::shared().reset();
    // Whether this worked is read from satelliteParent just below; the steps for the folder's
    // surface wait for that answer.
    ringFolders().enterSubmenu(folder, false);
    // 6.
    if (!model() || !model()->satelliteParent.peek()) {
        DebugLog::write("[EDIT] '" + folder.label + "' did not open — the root's arrange stays");
        return false;
    }
    // 5. The root's alternatives tuck away along a spring.
    arrangeDrag().setFolderArrangeFromRoot(true);
    editMode().beginAltReveal(via);
    std::weak_ptr<bool> alive = weakSelf();
    // Runs from the amount the alternates are out now down to 0. The handle is kept in the session
    // so that arrangeStepOutOfFolder can stop it, and both callbacks test the weak token because
    // the spring may outlive this object.
    const std::shared_ptr<SpringHandle> tuck = ringClock().startProgressSpring(
        arrangeSession_.altRootTuck, 0,
        [this, alive] {
            return !alive.expired() && model() ? model()->altReveal.rootOut() : 0.0;
        },
        [this, alive](double value) {
            if (!alive.expired() && model()) model()->setAltRootOut(value);
        },
        nullptr);
    tuck->omega = HouseSpring::omega;
    // A damping ratio of 0.68 is below 1, so the spring runs slightly past its target before it
    // comes to rest.
    tuck->zeta = kDoorsTuckZeta;
    arrangeRingFollowsSurface(via, hand);
    platform::MainQueue::asyncAfter(kDoorsSeatLogAfter, [this, alive] {
        if (!alive.expired()) arrangeDrag().logSatSeats("arrange-open");
    });
    return true;
}

// The way back from openFolderInArrange. It does nothing unless the mode is on and a folder is
// open.
void ArrangeMode::arrangeStepOutOfFolder(const std::string& via, ArrangeHand hand) {
    if (!model() || !model()->editArrangeMode.peek() || !model()->satelliteParent.peek()) return;
    KestramondModel& m = *model();
    // 1 to 5.
    DebugLog::write("[EDIT] " + via + " → back to the root's arrange");
    // The blanks go while the folder is still open, because the edit works on the folder's
    // surface, which closeSatellite takes away.
    if (doorsAnyBlank(m.satelliteSlices.peek())) removeFolderBlanks(false);
    ArrangeMotion::shared().reset();
    ringFolders().closeSatellite(BloomClose::Reason::arrangeStepsOut,
                                 "arrangeStepOutOfFolder(via:hand:)");
    editMode().beginAltReveal(via);
    // 6 to 8.
    if (arrangeSession_.altRootTuck) {
        // A tuck still under way has to be stopped before the value is set to 1; otherwise its
        // next step would pull the alternates in again.
        arrangeSession_.altRootTuck->live = false;
        arrangeSession_.altRootTuck.reset();
    }
    m.setAltRootOut(1);
    ringCues().emitMenuVoice(ConfigManager::shared().config(), "arrange: back to the root", false);
    arrangeRingFollowsSurface("back to the root's arrange", hand);
}

// Opens a chosen folder for arranging from outside the mode. enterArrangeMode reports nothing
// back, so the folder is opened even after a refusal; only the move of the ring then falls away,
// since arrangeRingFollowsSurface checks the mode itself.
void ArrangeMode::enterFolderArrange(const platform::Uuid& id, const SliceConfig& slice,
                                     const std::string& via) {
    // 1 to 4. The refusals of the mode do not stop the folder.
    DebugLog::write("[EDIT] " + via + " → submenu arrange, pill " + id.toString());
    std::weak_ptr<bool> alive = weakSelf();
    // Scheduled ahead of the early returns below, so the seats are logged on those paths too.
    platform::MainQueue::asyncAfter(kDoorsSeatLogAfter, [this, alive] {
        if (!alive.expired()) arrangeDrag().logSatSeats("arrange-open");
    });
    editMode().setEditPill(std::nullopt);
    enterArrangeMode(via);
    // 5.
    if (model())
        if (const std::optional<int> parent = model()->satelliteParent.peek()) {
            // If the folder that is already open is the one asked for, the work is done. It is
            // recognised by its id at the parent's row, since the index alone could point to
            // another pill.
            const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
            if (*parent >= 0 && *parent < static_cast<int>(rows.size()) &&
                rows[static_cast<std::size_t>(*parent)].id == id)
                return;
        }
    // 6. An app's windows stay closed.
    if (slice.actionType == std::optional<std::string>("launch") && WindowPicker::petals(slice)) {
        DebugLog::write("[WINPICK] arrange from App pill '" + slice.label +
                        "' → the ring's arrange; its windows stay closed");
        return;
    }
    // 7, 8.
    ringFolders().enterSubmenu(slice, false);
    arrangeRingFollowsSurface(via + " (folder opened after arrange's entry)",
                              ArrangeHand::followsRing);
}

// The cue is given before the mode is asked for, so it is felt and heard even when
// enterArrangeMode refuses.
void ArrangeMode::enterHubArrange(const std::string& via) {
    // 1 to 3. The fire cue.
    Haptics::feel(HapticFeel::fire);
    DebugLog::write("[SOUND] fire cue from enterHubArrange(via:)");
    NavThud::play(SoundCue::fire);
    // 4, 5.
    editMode().setEditHub(false);
    enterArrangeMode(via);
}

// Walks the seats of the outer shelf and returns the first alternate within the radius that is
// itself a folder. Seats with no shelf point, no alternate or another kind of action are passed
// over, so a neighbouring seat in reach can still match.
std::optional<SliceConfig> ArrangeMode::rootAltFolderHit(platform::Point at, double radius) const {
    if (!model()) return std::nullopt;
    const std::vector<SliceConfig>& rows = model()->slices.peek();
    const ArrangeSurfaceSpec spec = arrangeSpec(ArrangeSurface::root);
    for (int seat = 0; seat < spec.slotCount; ++seat) {
        const std::optional<platform::Point> shelf = spec.shelfPoint(seat);
        if (!shelf || shelf->distance(at) > radius) continue;
        // An alternate can be shown over a seat whose number differs from its row, so the seat is
        // first turned into the index of the row that holds it.
        const std::optional<int> host = DualList::shownAltHost(rows, spec.slotCount, seat);
        if (!host) continue;
        const std::optional<SliceConfig> alt =
            RingComposition::altInSeat(rows[static_cast<std::size_t>(*host)]);
        if (alt && alt->actionType == std::optional<std::string>("submenu")) return alt;
    }
    return std::nullopt;
}

// Nullopt when no layer is being edited; otherwise the lane follows from the layer's menu key.
std::optional<MenuLane> ArrangeMode::currentEditLane() const {
    const std::optional<LayerRef> ref = currentEditRef();
    if (!ref) return std::nullopt;
    return MenuLane::fromStoreKey(ref->menu);
}

}  // namespace kestramond
