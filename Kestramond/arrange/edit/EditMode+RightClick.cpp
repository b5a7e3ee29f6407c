// A right click on the open ring, the door into editing: what lies under the pointer (a petal of
// the open folder, a petal's alternative box, a root pill, the hub, a folder on the root's
// shelf) puts the pen on a pill, opens the editor, enters or leaves arrange mode, or moves
// between a folder's arrange and the root's.

#include <cmath>
#include <limits>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSessionState.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/ArrangeFolderDoor.h"

namespace kestramond {

namespace {

// Turns one right click into one action in two stages. The first fills a RightHit by trying
// targets in a fixed order, from the open folder's petals and their boxes to the root pills, and
// later targets are tried only while it is empty; the hub acts at once when hit. The second stage
// decides what the hit means: in arrange mode ArrangeFolderDoor::rightClick picks the outcome from
// flags, and outside it the pill gets the pen or its folder is entered. Most branches return, so
// the order of the steps is the order of precedence.
constexpr double kRightSlack = 6;

// An empty id means nothing has been hit yet, and the search loops stop on it. The label is used
// for log lines, and `alt` matters only when the editor is opened, where it selects the
// alternative's route.
struct RightHit {
    std::optional<platform::Uuid> id;
    std::string label;
    bool alt = false;
};

bool rightWithin(platform::Point a, platform::Point b, double r) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy <= r * r;
}

}  // namespace

// Text for the log. An absent lane reads as "compass", which is the case the hub lets through
// without an editable lane.
std::string EditMode::laneText(const std::optional<MenuLane>& lane) {
    if (!lane) return "compass";
    switch (lane->kind) {
        case MenuLane::Kind::contextual:
            return "contextual(bundleId: \"" + lane->bundleId + "\")";
        case MenuLane::Kind::universal:
            return "universal";
        case MenuLane::Kind::window:
            return "window";
        case MenuLane::Kind::appLauncher:
            return "appLauncher";
        case MenuLane::Kind::controlDeck:
            return "controlDeck";
    }
    // Reached only by a value outside the listed kinds. With no default in the switch, the
    // compiler can still warn when a new kind is added.
    return "universal";
}

// The open folder is held as an index into the layer, not as an id, so the layer is resolved and
// the id at that index compared. A closed folder, a negative index or one past the end gives
// false.
bool EditMode::onOpenFolderPill(const platform::Uuid& id) const {
    const std::optional<int> open = model() ? model()->satelliteParent.peek() : std::nullopt;
    if (!open || *open < 0) return false;
    const std::vector<SliceConfig> layer = ringComposition().resolvedSlices(false);
    return *open < static_cast<int>(layer.size()) && layer[static_cast<std::size_t>(*open)].id == id;
}

// Expects a screen point. Nothing happens without a model or while the ring is hidden.
void EditMode::handlePanelRightClick(platform::Point p) {
    // 1 to 3.
    if (!model() || !session().isVisible()) return;
    const KestramondModel& m = *model();
    const bool arranging = m.editArrangeMode.peek();
    // Among the bar's buttons only the layer kind answers a right click; a hit on another kind
    // goes on to the tests below.
    if (arranging)
        if (const std::optional<ArrangeBarAction> button = arrangeMode().arrangeUndoButtonHit(p);
            button && button->kind == ArrangeBarAction::Kind::layer) {
            arrangeMode().openLayerPopover(button->layer);
            return;
        }
    // A right click that did not land on a layer button closes the popover, whatever it hits next.
    LayerPopoverController::shared().close();
    // 4.
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    // Half a pill plus the slack: a pill size of 60 gives a hit radius of 36. Petals, boxes, root
    // pills and the root's shelf share it; the hub uses its own size.
    const double R = look.pillSize * 0.5 + kRightSlack;
    RightHit hit;
    const std::optional<int> open = m.satelliteParent.peek();
    // 5. The open folder's petals, then their alternative boxes.
    if (open) {
        const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
        // Kept for the log line of a miss. On a miss the loop has visited each petal, so the
        // nearest is complete; -1 with an infinite distance means that none had a position.
        int nearest = -1;
        double nearestD = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < petals.size() && !hit.id; ++i) {
            const std::optional<platform::Point> at = ringFolders().satellitePillScreenPoint(
                static_cast<int>(i), std::nullopt, std::nullopt);
            if (!at) continue;
            if (const double d = at->distance(p); d < nearestD) {
                nearestD = d;
                nearest = static_cast<int>(i);
            }
            if (rightWithin(*at, p, R)) hit = {petals[i].id, petals[i].label, false};
        }
        if (!hit.id) {
            // Boxes are tried after all petals have missed, so a petal wins over a neighbour's box
            // that overlaps it.
            const ArrangeMode::ArrangeSurfaceSpec spec = arrangeMode().arrangeSpec(ArrangeSurface::satellite);
            for (std::size_t i = 0; i < petals.size() && !hit.id; ++i) {
                // A petal without an alternative action shows no box, so the empty place beyond it
                // must not catch the click.
                if (!petals[i].altActionBox || petals[i].altActionBox->empty()) continue;
                const std::optional<platform::Point> o =
                    spec.centrePoint ? spec.centrePoint() : std::nullopt;
                const std::optional<platform::Point> s =
                    spec.seatPoint ? spec.seatPoint(ringFolders().satAltShelfOrdinal(
                                         static_cast<int>(i)))
                                   : std::nullopt;
                if (!o || !s) continue;
                const platform::Point v = *s - *o;
                // The floor avoids a division by zero when seat and centre coincide. For a seat 90
                // out and a pill size of 60 the factor is (90 + 60 + 30) / 90 = 2, which puts the
                // box 180 from the centre.
                const double l = std::max(std::hypot(v.x, v.y), 0.001);
                const platform::Point box = *o + v * ((l + look.pillSize + 30) / l);
                // The hit carries the petal's own id, since the alternative is part of that pill;
                // `alt` is what tells the two apart.
                if (rightWithin(box, p, R))
                    hit = {petals[i].id, petals[i].label + " (⌥ row)", true};
            }
        }
        if (!hit.id)
            DebugLog::write(logText("[EDIT] right-click: no sat hit — nearest petal %d at %.0fpt "
                                    "(hitR %.0f)",
                                    nearest, nearestD, R));
    }
    // 6. Root pills.
    const std::vector<SliceConfig>& rows = m.slices.peek();
    // The root pills are tried even while a folder is open, which is how the folder's own pill can
    // be hit in steps 10 and 11.
    if (!hit.id)
        for (std::size_t i = 0; i < rows.size() && !hit.id; ++i)
            if (const std::optional<platform::Point> at =
                    ringGeometry().pillScreenPoint(static_cast<int>(i));
                at && rightWithin(*at, p, R))
                hit = {rows[i].id, rows[i].label, false};
    // 7. The hub.
    if (!hit.id && panel()) {
        const platform::Rect frame = panel()->frame();
        if (rightWithin({frame.midX(), frame.midY()}, p, look.hubSize * 0.5 + kRightSlack)) {
            const std::optional<MenuLane> lane = arrangeMode().currentEditLane();
            const bool compass = session().lane() == TriggerStep::Lane::compass;
            // The hub needs a lane that can be edited, with one exception: Compass at its top
            // level, where no lane has been drilled into. Compass inside a drilled lane follows
            // the general rule and is turned away when there is no current lane.
            if (!lane && !(compass && !ringHand().picker().drilledLane)) {
                DebugLog::write("[CLICK] hub menu suppressed — no editable lane");
                return;
            }
            if (arranging) {
                const ArrangeFolderDoor door = ArrangeFolderDoor::rightClick(
                    true, open.has_value(), true, false, false, false,
                    arrangeDrag().dragState().folderArrangeFromRoot, false, false);
                // From a folder that was entered through the root's arrange the door can answer
                // backToRoot; any other answer here ends arrange mode.
                if (door == ArrangeFolderDoor::backToRoot)
                    arrangeMode().arrangeStepOutOfFolder("hub right-click", ArrangeHand::toHub);
                else
                    arrangeMode().leaveArrange("hub right-click");
                return;
            }
            // The pen is put down before arranging starts, so no single pill stays marked for
            // editing.
            setEditPill(std::nullopt);
            DebugLog::write("[EDIT] right-click hub → arrange mode (" + laneText(lane) + ")");
            arrangeMode().enterHubArrange("hub right-click");
            return;
        }
    }
    // 8.
    if (session().lane() == TriggerStep::Lane::compass) {
        // Compass stops here, after the hub, so its hub can still enter arrange mode while its
        // pills get neither pen nor editor.
        DebugLog::write("[EDIT] right-click in Compass — no edit badges");
        return;
    }
    // 9. A folder standing as an alternative on the root's shelf.
    if (!hit.id && arranging && !open)
        if (const std::optional<SliceConfig> folder = arrangeMode().rootAltFolderHit(p, R)) {
            const ArrangeFolderDoor door = ArrangeFolderDoor::rightClick(
                true, false, false, false, false, true,
                arrangeDrag().dragState().folderArrangeFromRoot, false, false);
            // Any other answer falls through with the hit still empty, so the click ends as a miss
            // in step 12.
            if (door == ArrangeFolderDoor::openFolder) {
                DebugLog::write("[EDIT] right-click on ⌥-folder '" + folder->label +
                                "' → its arrange");
                arrangeMode().openFolderInArrange(*folder, ArrangeHand::toHub,
                                                  "folder opened in arrange");
                return;
            }
        }
    // 10. Arranging, on a pill.
    if (hit.id && arranging) {
        const bool onOpen = onOpenFolderPill(*hit.id);
        const std::optional<SliceConfig> stored = findSlice(*hit.id);
        // A folder counts as closed only when no folder at all is open. A pill with no action type
        // compares unequal to "submenu", so it is not taken for one.
        const bool onClosedFolder =
            !open && stored && stored->actionType == std::optional<std::string>("submenu");
        switch (ArrangeFolderDoor::rightClick(true, open.has_value(), false, onOpen,
                                              onClosedFolder, false,
                                              arrangeDrag().dragState().folderArrangeFromRoot,
                                              true, m.arrangeFolderMode.peek())) {
            case ArrangeFolderDoor::openFolder:
                if (stored)
                    arrangeMode().openFolderInArrange(*stored, ArrangeHand::toHub,
                                                      "folder opened in arrange");
                return;
            case ArrangeFolderDoor::backToRoot:
                arrangeMode().arrangeStepOutOfFolder("folder hub right-click", ArrangeHand::toHub);
                return;
            case ArrangeFolderDoor::leaveArrange:
                arrangeMode().leaveArrange("folder hub right-click");
                return;
            case ArrangeFolderDoor::openEditor:
                DebugLog::write("[ARRANGE] folder mode: right-click → editor, pill " +
                                hit.id->toString() + " ('" + hit.label + "')");
                openEditorByClick(*hit.id,
                                  hit.alt ? EditorRoute::alt(*hit.id) : EditorRoute::main(*hit.id));
                return;
            // No door applies, so the pill goes on to step 13 and gets the pen; step 11 is barred
            // while arranging.
            case ArrangeFolderDoor::none:
                break;
        }
    }
    // 11. The open folder's own pill.
    if (hit.id && open && onOpenFolderPill(*hit.id))
        if (const std::optional<SliceConfig> stored = findSlice(*hit.id); stored && !arranging) {
            // Outside arrange mode a right click on the open folder's pill enters that folder's
            // arrange instead of taking the pen. If findSlice does not know the pill, it gets the
            // pen like any other.
            arrangeMode().enterFolderArrange(*hit.id, *stored, "folder hub right-click");
            return;
        }
    // 12. A miss. With no pill measured the distance reads "none".
    if (!hit.id) {
        // A miss clears both marks, the pill's and the hub's, which is how a click on empty space
        // leaves editing.
        setEditPill(std::nullopt);
        setEditHub(false);
        std::string nearest = "none";
        std::optional<double> best;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (const std::optional<platform::Point> at =
                    ringGeometry().pillScreenPoint(static_cast<int>(i))) {
                const double d = at->distance(p);
                // Strictly nearer wins, so a tie keeps the lower index: distances of 80, 54 and 54
                // name pill 1.
                if (best && !(d < *best)) continue;
                best = d;
                nearest = std::to_string(i) + " '" + rows[i].label + "'";
            }
        DebugLog::write("[EDIT] right-click missed pills → exit edit mode (click=(" +
                        std::to_string(static_cast<long>(p.x)) + "," +
                        std::to_string(static_cast<long>(p.y)) + ") nearest=" + nearest +
                        " d=" + (best ? std::to_string(static_cast<long>(*best)) : "none") +
                        " hitR=" + std::to_string(static_cast<long>(R)) + ")");
        return;
    }
    // 13. The pen.
    setEditPill(hit.id);
    // Feel and sound go with a pill that takes the pen; a miss returns before this point and gives
    // neither.
    Haptics::feel(HapticFeel::fire);
    NavThud::play(SoundCue::fire);
    DebugLog::write("[EDIT] right-click → edit pill " + hit.id->toString() + " ('" + hit.label +
                    "')");
}

}  // namespace kestramond
