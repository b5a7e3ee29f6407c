// Deleting a pill while arranging: the minus badge under the pointer, the card that asks, its
// answer, and the delete itself through the one commit path. Every deleted pill is archived in
// the library's deleted pills with the name of the menu it came from.

#include <cmath>
#include <string>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/LayerDisplayName.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/DualList.h"

namespace kestramond {

namespace {

constexpr double kArrangeDeleteToastHold = 4;
// The card's Delete button, from the panel's centre (y up), and its half extents.
constexpr double kArrangeDeleteButtonDX = 52;
constexpr double kArrangeDeleteButtonDY = -22;
// The half extents reach both ways from the button's centre: from the panel's centre the button
// spans x from 52 - 50 = 2 to 102 and y from -22 - 19 = -41 to -3, edges included.
constexpr double kArrangeDeleteButtonHalfW = 50;
constexpr double kArrangeDeleteButtonHalfH = 19;
constexpr double kArrangeDeleteBadgeRadius = 18;

void arrangeDeleteToast(const std::string& text) {
    FiredToast::present(InfoCapsuleView{text, "info.circle", InfoCapsuleView::Style::regular},
                        kArrangeDeleteToastHold, FiredToast::Placement::topCenter);
}

}  // namespace

// Only puts the question on the model; no row changes until answerArrangeDelete reads it back. The
// ask keeps the row's index and surface, which are all the later delete is given to find the pill.
void ArrangeMode::askArrangeDelete(bool isAlt, int index, bool satellite,
                                   const std::string& label) {
    DebugLog::write("[ARRANGE] delete asked: " + std::string(isAlt ? "⌥" : "main") + " " +
                    std::to_string(index) + " '" + label + "'" + (satellite ? " (folder)" : ""));
    if (!model()) return;
    arrangeDrag().publishReorder([&] {
        model()->arrangeDeleteAsk =
            KestramondModel::ArrangeDeleteAsk{isAlt, index, label, satellite};
    });
}

void ArrangeMode::answerArrangeDelete(platform::Point at) {
    if (!model() || !panel()) return;
    // Taken by value, because the card is cleared from the model before the answer is acted on.
    const std::optional<KestramondModel::ArrangeDeleteAsk> ask = model()->arrangeDeleteAsk.peek();
    if (!ask) return;
    // Whatever the click, the card goes first.
    arrangeDrag().publishReorder([&] { model()->arrangeDeleteAsk = std::nullopt; });
    const platform::Rect frame = panel()->frame();
    // The click has to fall inside the button on both axes. A click anywhere else, on the card or
    // off it, counts as a cancel.
    const bool confirmed =
        std::abs(at.x - (frame.midX() + kArrangeDeleteButtonDX)) <= kArrangeDeleteButtonHalfW &&
        std::abs(at.y - (frame.midY() + kArrangeDeleteButtonDY)) <= kArrangeDeleteButtonHalfH;
    if (!confirmed) {
        DebugLog::write("[ARRANGE] delete cancelled");
        return;
    }
    arrangeDelete(ask->satellite ? ArrangeSurface::satellite : ArrangeSurface::root,
                  ask->isAlt ? ArrangeDeleteKind::alternate : ArrangeDeleteKind::main, ask->index);
    // The pen's card: a deleted main puts the pen down.
    if (model() && !model()->editArrangeMode.peek() && !ask->isAlt)
        editMode().setEditPill(std::nullopt);
}

// The index picks the pill from the rows on show, then the change goes through arrangeEngine,
// which finds that pill again by id. Archive, toast and log follow only after the engine reports a
// change, so a failed edit leaves no entry among the deleted pills.
void ArrangeMode::arrangeDelete(ArrangeSurface surface, ArrangeDeleteKind kind, int index) {
    if (!model()) return;
    const bool satellite = surface == ArrangeSurface::satellite;
    // Rows and pill are copies, so the label and the archived pill stay as they were before the
    // delete, whatever the edit does to the model's lists.
    const std::vector<SliceConfig> rows =
        satellite ? model()->satelliteSlices.peek() : model()->slices.peek();
    // The index may come from a card opened earlier, so one that no longer fits the rows ends the
    // delete quietly.
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    const SliceConfig pill = rows[static_cast<std::size_t>(index)];
    std::string source;
    // The source name is worked out before the edit, while the rows and the open folder are still
    // as the user saw them.
    if (satellite) {
        source = arrangeFolderName();
    } else {
        const std::optional<LayerRef> ref = currentEditRef();
        source = ref ? layerDisplayName(ConfigManager::shared().config(), *ref)
                     : std::string("Main");
    }
    const std::string prefix = satellite ? "sat " : "";

    if (kind == ArrangeDeleteKind::alternate) {
        const std::optional<SliceConfig> alt = pill.altAction();
        if (!alt) return;
        const bool changed =
            arrangeEngine(surface, false, true, [&pill](std::vector<SliceConfig>& list, int) {
                // Matching by id means the edit does not depend on the engine's list having the
                // same order as the rows on show.
                for (SliceConfig& row : list) {
                    if (row.id != pill.id) continue;
                    // Only the alternate goes. The row itself stays, with or without a face of its
                    // own.
                    row.altActionBox = std::nullopt;
                    return true;
                }
                return false;
            });
        if (!changed) return;
        PillLibrary::shared().archiveDeleted({*alt}, source);
        arrangeDeleteToast("Deleted '" +
                           (alt->label.empty() ? std::string("alternative") : alt->label) + "'");
        DebugLog::write("[ARRANGE] " + prefix + "delete alt '" + alt->label + "' → history (" +
                        source + ")");
        return;
    }

    const bool changed =
        arrangeEngine(surface, false, true, [&pill](std::vector<SliceConfig>& list, int slotCount) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i].id != pill.id) continue;
                // Without an alternate there is nothing to hold on to, so the whole row is
                // removed.
                if (!list[i].altAction()) return DualList::remove(list, pill.id, slotCount);
                // The alternate stays on its shelf over an empty seat.
                SliceConfig blank = SliceConfig::blank(platform::Uuid::random());
                // The blank takes over the slot and the alternate but has an id of its own, so the
                // deleted pill's id leaves the list. Without the slot the alternate could lose its
                // seat.
                blank.slot = list[i].slot;
                blank.altActionBox = list[i].altActionBox;
                list[i] = std::move(blank);
                return true;
            }
            return false;
        });
    if (!changed) return;
    SliceConfig archived = pill;
    // The alternate is still in the ring at this point, so the archived copy must not carry it as
    // well.
    archived.altActionBox = std::nullopt;
    PillLibrary::shared().archiveDeleted({archived}, source);
    arrangeDeleteToast("Deleted '" + (pill.label.empty() ? std::string("pill") : pill.label) + "'");
    DebugLog::write("[ARRANGE] " + prefix + "delete main '" + pill.label + "' → history (" +
                    source + ")");
}

// Gives the name under which a folder's deleted pills are archived. Without an open folder, or
// with a parent index outside the roots, it is plain "folder"; an open folder with no label gives
// "folder: folder".
std::string ArrangeMode::arrangeFolderName() const {
    if (!model()) return "folder";
    const std::optional<int> parent = model()->satelliteParent.peek();
    const std::vector<SliceConfig>& roots = model()->slices.peek();
    if (!parent || *parent < 0 || *parent >= static_cast<int>(roots.size())) return "folder";
    const std::string& label = roots[static_cast<std::size_t>(*parent)].label;
    return "folder: " + (label.empty() ? std::string("folder") : label);
}

// Returns the first pill under the pointer, as its surface, whether it is the alternate, and its
// row. The order of the tests settles overlaps: the open folder's petals come before the roots,
// and in each row the main pill comes before its alternate.
std::optional<ArrangeDeleteHover> ArrangeMode::arrangeMinusHoverKey(platform::Point at) const {
    if (!model() || !model()->editArrangeMode.peek() ||
        session().lane() == TriggerStep::Lane::compass)
        return std::nullopt;
    const KestramondModel& m = *model();
    // Distances scale with the pill size: at 60 the body reaches 30 from the centre, and the badge
    // sits 25.2 to the left and 25.2 up.
    const double size = ConfigManager::shared().config().appearance.pillSize;
    const double body = 0.5 * size;
    const double badge = 0.42 * size;
    const auto under = [&](const std::optional<platform::Point>& centre) {
        if (!centre) return false;
        const platform::Point corner(centre->x - badge, centre->y + badge);
        // The pill's body counts as well as the badge. The badge sticks out past the body, so
        // without the second circle the hover would be lost on the way to it.
        return at.distance(*centre) <= body || at.distance(corner) <= kArrangeDeleteBadgeRadius;
    };

    const std::optional<int> parent = m.satelliteParent.peek();
    if (parent) {
        const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
        for (int row = 0; row < static_cast<int>(petals.size()); ++row) {
            const SliceConfig& petal = petals[static_cast<std::size_t>(row)];
            // An empty seat is passed over completely, its alternate's shelf included.
            if (ringHand().satSeatIsEmpty(petal)) continue;
            if (under(ringFolders().satellitePillScreenPoint(row, std::nullopt, std::nullopt)))
                return ArrangeDeleteHover{true, false, row};
            if (petal.altAction() && under(arrangeShelfScreenPoint(ArrangeSurface::satellite,
                                                                   ringFolders().satRowSeat(row))))
                return ArrangeDeleteHover{true, true, row};
        }
    }
    const std::vector<SliceConfig>& roots = m.slices.peek();
    for (int row = 0; row < static_cast<int>(roots.size()); ++row) {
        // The root row whose folder is open is skipped, main pill and alternate alike.
        if (parent && *parent == row) continue;
        const SliceConfig& pill = roots[static_cast<std::size_t>(row)];
        // A faceless root cannot be hit as a main pill, but the loop goes on, because such a row
        // may still carry an alternate.
        if (!pill.isFaceless() && under(ringGeometry().pillScreenPoint(row)))
            return ArrangeDeleteHover{false, false, row};
        const std::optional<SliceConfig> alt = pill.altAction();
        if (!alt) continue;
        // The alternate's own slot decides its seat, then the fixed table, then the row number.
        // For row 2, a slot of 5 gives seat 5; with no slot and a table entry of 4 it is seat 4;
        // with no table it is seat 2.
        int seat = row;
        if (alt->slot)
            seat = *alt->slot;
        else if (RingMetrics::fixedSlotTable &&
                 row < static_cast<int>(RingMetrics::fixedSlotTable->size()))
            seat = (*RingMetrics::fixedSlotTable)[static_cast<std::size_t>(row)];
        // The seat serves only to find the shelf on screen. The result carries the row, since
        // arrangeDelete indexes the rows and not the seats.
        if (under(arrangeShelfScreenPoint(ArrangeSurface::root, seat)))
            return ArrangeDeleteHover{false, true, row};
    }
    return std::nullopt;
}

}  // namespace kestramond
