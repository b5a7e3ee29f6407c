// A click in edit mode, resolved against the pen's badges: the pen pill's minus, its
// alternative's shelf plus, minus and card, an open folder's gear, the pill's body (the editor),
// or nothing hit (edit mode ends). And the hub pen's gear, which enters arrange mode.

#include <cmath>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/SoundCue.h"

namespace kestramond {

namespace {

// A click is tested against circles around the pen pill in a fixed order, and the first hit wins:
// a revealed blank's body, the minus, the shelf seat, then the folder or body. The order matters
// because badge circles overlap the bodies they sit on. Editor hits go through openEditorByClick,
// deletions through askArrangeDelete, and a gear enters arrange mode. A miss clears the pen and
// returns false, whereas a click with the hub pen set returns true whatever it hit. Badge offsets
// scale with the pill or hub size, but the hit radius is fixed.
constexpr double kBadgeHit = 18;
constexpr double kBadgeOffset = 0.42;

// Searches the given list only, without entering children, so the index fits that list and no
// other.
std::optional<int> badgeIndexOf(const std::vector<SliceConfig>& pills, const platform::Uuid& id) {
    for (std::size_t i = 0; i < pills.size(); ++i)
        if (pills[i].id == id) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace

void EditMode::openEditorByClick(const platform::Uuid& id, const std::optional<EditorRoute>& route) {
    // The cue plays before presentPillEditor has decided, so it is heard even when the editor is
    // refused.
    ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                "openEditorByClick(id:route:)");
    presentPillEditor(id, route);
}

std::optional<SliceConfig> EditMode::penFace(const platform::Uuid& id, bool altFace) const {
    std::optional<SliceConfig> pill = findSlice(id);
    // A pill without an alternative falls back to its main face, so an empty result means the id
    // itself was not found.
    if (pill && altFace)
        if (std::optional<SliceConfig> alt = pill->altAction()) return alt;
    return pill;
}

bool EditMode::handleEditBadgeClick(platform::Point p) {
    // 1, 2.
    if (!model()) return false;
    const KestramondModel& m = *model();
    // The hub pen goes first: while it is set, a pill pen is not looked at.
    if (m.editBadgeHub.peek()) {
        handleHubBadgeClick(p);
        return true;
    }
    const std::optional<platform::Uuid> pen = m.editBadgePill.peek();
    if (!pen) return false;
    const platform::Uuid id = *pen;
    // 3, 4.
    const std::optional<platform::Point> centre = editPillScreenCenter(id);
    // Without a centre there is nothing to measure against, so the pen is dropped rather than left
    // on a pill that cannot be clicked.
    if (!centre) {
        DebugLog::write("[EDIT] edit pill " + id.toString() + " off-screen → exit");
        setEditPill(std::nullopt);
        return false;
    }
    const platform::Point c = *centre;
    const double size = ConfigManager::shared().config().appearance.pillSize;
    // With pillSize 60, r is 30 and o is 25.2. A badge centre then lies about 35.6 from the pill's
    // centre, so its circle of 18 reaches in to 17.6, well inside the body. That is why the minus
    // is tested before the body.
    const double r = size * 0.5, o = size * kBadgeOffset;
    const bool arranging = m.editArrangeMode.peek();
    const std::optional<int> open = m.satelliteParent.peek();
    // The revealed pill counts only outside arrange with no folder open.
    const std::optional<platform::Uuid> revealed =
        !arranging && !open ? m.revealedPillID.peek() : std::nullopt;
    // 5.
    const bool altFace = (m.altLayerActive.peek() || m.altLatchedPillID.peek() == id) &&
                         !arranging && revealed != id;
    const std::optional<SliceConfig> stored = findSlice(id);
    const std::optional<SliceConfig> face = penFace(id, altFace);
    const std::vector<SliceConfig>& rows = m.slices.peek();
    const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
    // An id can be in the root rows, in the open folder's petals, or in neither list, and the
    // delete calls below need the index that belongs to the right list.
    const std::optional<int> rootIndex = badgeIndexOf(rows, id);
    const std::optional<int> petalIndex = open ? badgeIndexOf(petals, id) : std::nullopt;
    // 6.
    const bool revealedBlank = revealed == id && stored && stored->isFaceless();
    // Ahead of the general body test, and with no minus offered, since the main has no face yet.
    // The click opens the editor on the main so it can be filled.
    if (revealedBlank && c.distance(p) <= r) {
        openEditorByClick(id, std::nullopt);
        DebugLog::write("[EDIT] revealed blank's plus → fill the main, pill " + id.toString());
        return true;
    }
    // 7. The minus badge.
    if (!arranging && session().lane() != TriggerStep::Lane::compass && !revealedBlank &&
        (c + platform::Point{-o, o}).distance(p) <= kBadgeHit) {
        const auto ask = [this](int index, bool satellite, const std::string& label) {
            ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                        "handleEditBadgeClick(screenPoint:)");
            arrangeMode().askArrangeDelete(false, index, satellite, label);
        };
        // A folder that stands open is not deleted from here. With the pen on row 2 and folder 2
        // open, the two indexes are equal and the click goes on to the later tests, the gear among
        // them. With no folder open, a root index passes.
        if (rootIndex && open != rootIndex) {
            ask(*rootIndex, false, rows[static_cast<std::size_t>(*rootIndex)].label);
            DebugLog::write("[EDIT] minus → delete asked, pill " + id.toString());
            return true;
        }
        // Only for a pill outside the root rows. The index counts within satelliteSlices, which
        // the true flag tells askArrangeDelete.
        if (!rootIndex && petalIndex) {
            ask(*petalIndex, true, petals[static_cast<std::size_t>(*petalIndex)].label);
            DebugLog::write("[EDIT] minus → delete asked, petal " + id.toString());
            return true;
        }
    }
    // 8, 9. The alternative's shelf seat.
    std::optional<platform::Point> shelf;
    // With a folder open only its petals get a shelf seat. A root pill then has none, and the
    // whole shelf block is skipped.
    if (!open)
        shelf = ringGeometry().rootShelfScreenPoint(id);
    else if (petalIndex)
        shelf = arrangeMode().arrangeShelfScreenPoint(
            ArrangeSurface::satellite, ringFolders().satAltShelfOrdinal(*petalIndex));
    if (!arranging && stored && shelf) {
        const platform::Point s = *shelf;
        const std::optional<SliceConfig> alt = stored->altAction();
        // An empty seat acts as one large plus: a hit anywhere within r starts a new alternative.
        if (!alt) {
            if (s.distance(p) <= r) {
                openEditorByClick(id, EditorRoute::alt(id));
                DebugLog::write("[EDIT] shelf plus → new alternative, pill " + id.toString());
                return true;
            }
        } else {
            const bool asPetal = open && petalIndex;
            // Index and asPetal must name the same list. The pill's own index is passed, because
            // the alternative is addressed through its main, and the leading true marks the
            // alternative as the target.
            const std::optional<int> k = asPetal ? petalIndex : rootIndex;
            // Tested before the card for the same overlap as on the pill itself.
            if (k && (s + platform::Point{-o, o}).distance(p) <= kBadgeHit) {
                ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                            "handleEditBadgeClick(screenPoint:)");
                arrangeMode().askArrangeDelete(true, *k, asPetal, alt->label);
                DebugLog::write("[EDIT] shelf minus → delete asked, alternative of " +
                                id.toString());
                return true;
            }
            if (s.distance(p) <= r) {
                openEditorByClick(id, EditorRoute::alt(id));
                DebugLog::write("[EDIT] ⌥ card → alternative editor, pill " + id.toString());
                return true;
            }
        }
    }
    // 10. A folder's face.
    if (face && face->actionType == std::optional<std::string>("submenu")) {
        // An open folder answers only to its gear here, and a click on its body ends edit mode. A
        // closed one has no gear, and its body opens the editor.
        if (onOpenFolderPill(id)) {
            if ((c + platform::Point{o, o}).distance(p) <= kBadgeHit) {
                arrangeMode().enterFolderArrange(id, *face, "folder gear");
                return true;
            }
        } else if (c.distance(p) <= r) {
            openEditorByClick(id, std::nullopt);
            DebugLog::write("[EDIT] folder body → editor, pill " + id.toString());
            return true;
        }
        DebugLog::write("[EDIT] click off folder badges → exit edit mode");
        setEditPill(std::nullopt);
        return false;
    }
    // 11. The body.
    const double d = c.distance(p);
    DebugLog::write("[EDIT] click=(" + std::to_string(static_cast<long>(p.x)) + "," +
                    std::to_string(static_cast<long>(p.y)) + ") pill=(" +
                    std::to_string(static_cast<long>(c.x)) + "," +
                    std::to_string(static_cast<long>(c.y)) +
                    ") bodyΔ=" + std::to_string(static_cast<long>(d)) +
                    " r=" + std::to_string(static_cast<long>(r)));
    if (d <= r) {
        // Without a route presentPillEditor opens the main face, even if the seat is showing the
        // alternative.
        openEditorByClick(id, std::nullopt);
        DebugLog::write("[EDIT] body → editor (main face), pill " + id.toString());
        return true;
    }
    DebugLog::write("[EDIT] click off badges → exit edit mode");
    setEditPill(std::nullopt);
    return false;
}

void EditMode::handleHubBadgeClick(platform::Point p) {
    // 1, 2.
    if (!panel() || (!state_.editBadgeHubLane && !state_.editBadgeHubCompass)) {
        // With neither a lane nor the compass recorded, the gear has nothing to arrange, so the
        // hub pen is dropped.
        setEditHub(false);
        return;
    }
    // 3, 4.
    const platform::Rect frame = panel()->frame();
    // The hub is taken to sit at the centre of the panel. With hubSize 100 the gear lies 42 off
    // that centre on both axes.
    const double g = kBadgeOffset * ConfigManager::shared().config().appearance.hubSize;
    if (platform::Point(frame.midX() + g, frame.midY() + g).distance(p) <= kBadgeHit) {
        DebugLog::write("[EDIT] hub gear badge → arrange mode (" +
                        laneText(state_.editBadgeHubLane) +
                        ")");
        arrangeMode().enterHubArrange("hub gear");
        return;
    }
    DebugLog::write("[EDIT] click off hub badges → exit edit mode");
    setEditHub(false);
}

}  // namespace kestramond
