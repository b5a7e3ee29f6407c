// A click in arrange mode on the root ring, tested in this order: the click that only closed the
// layer popover, the open folder's own clicks, the delete card, the arrange bar, the delete badges,
// each pill's body and then its alternative's box (the editor, a folder's arrange, a wrap in
// folder mode), the link marks, the hub (leave) and the space far outside the ring (close).

#include <cmath>
#include <limits>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSessionState.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/ArrangeExit.h"
#include "KestramondCore/arrange/ArrangeFolderWrap.h"
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {

namespace {

// Hit radii in screen points, each measured from the mark's centre with the edge counted as a hit.
// The hub's value is added to half the hub size instead, so a hub of 80 takes clicks up to 46 from
// the centre.
constexpr double kRootClickBadge = 18;
constexpr double kRootClickLink = 12;
constexpr double kRootClickHubSlack = 6;

// The point `beyond` past `base` on the ray from the centre.
platform::Point rootClickOut(platform::Point centre, platform::Point base, double beyond) {
    const double dx = base.x - centre.x, dy = base.y - centre.y;
    const double length = std::hypot(dx, dy);
    // The floor keeps the division defined when the base lies on the centre. Both differences are
    // then zero, so the result is the centre itself, whatever `beyond` is. Otherwise a base 100 to
    // the right with `beyond` 80 gives a point 180 to the right.
    const double l = std::max(length, 0.001);
    return {centre.x + dx / l * (length + beyond), centre.y + dy / l * (length + beyond)};
}

// Children are not looked at, so a pill with nothing but children still counts as blank here. The
// delete badge test checks for them separately.
bool rootClickBlank(const SliceConfig& pill) {
    return pill.label.empty() && pill.icon.empty() && pill.hotkey.empty() && !pill.actionType;
}

// Turns a row index into its seat through the fixed table. Without a table, or with an index
// outside it, the row's index is its own seat.
int rootClickSeat(int index) {
    const std::optional<std::vector<int>>& table = RingMetrics::fixedSlotTable;
    if (table && index >= 0 && index < static_cast<int>(table->size()))
        return (*table)[static_cast<std::size_t>(index)];
    return index;
}

}  // namespace

// Gives the point from which a pill's alternative is measured outward, used for both the link mark
// and the box. It is empty without a model, for an index outside the rows, or when the geometry
// has no point to give.
std::optional<platform::Point> ArrangeMode::arrangeAltBase(int index) const {
    if (!model()) return std::nullopt;
    const std::vector<SliceConfig>& rows = model()->slices.peek();
    if (index < 0 || index >= static_cast<int>(rows.size())) return std::nullopt;
    const SliceConfig& pill = rows[static_cast<std::size_t>(index)];
    // An alternative parked over another seat hangs from that seat.
    if (pill.altActionBox && !pill.altActionBox->empty()) {
        // Only the first entry of the box decides. With no slot, or with the row's own seat as its
        // slot, the base is the pill's own point.
        const std::optional<int> parked = pill.altActionBox->front().slot;
        if (parked && *parked != rootClickSeat(index)) return slotScreenPoint(*parked);
    }
    return ringGeometry().pillScreenPoint(index);
}

// Moves a blank's id out of the set of empty slices and into the pending add before the editor
// opens on it. The stored pill is asked, not the row on show, and one that has gained a face or is
// not in the set is left alone.
void ArrangeMode::claimBlankForEditing(const platform::Uuid& id) {
    const std::optional<SliceConfig> stored = EditMode::findSlice(id);
    if (!stored) return;
    if (stored->isFaceless() && arrangeEmptySliceIDs_.contains(id)) {
        arrangeEmptySliceIDs_.erase(id);
        pendingArrangeAddID_ = id;
    }
}

void ArrangeMode::handleArrangeClick(platform::Point p) {
    // 1 to 3.
    if (!panel() || !model()) return;
    KestramondModel& m = *model();
    // Asked before the folder's branch, so a click that closed the popover does nothing more even
    // while a folder is open.
    if (arrangeDrag().takeSwallowArrangeClick()) {
        DebugLog::write("[EDIT] click closed the layer popover — nothing else");
        return;
    }
    if (m.satelliteParent.peek()) {
        handleSatArrangeClick(p);
        return;
    }
    // 4, 5.
    const platform::Rect frame = panel()->frame();
    const platform::Point o(frame.midX(), frame.midY());
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    const double pill = look.pillSize;
    const double hub = look.hubSize;
    // While the card asks, every click is an answer to it and none reaches the bar, the pills or
    // the hub.
    if (m.arrangeDeleteAsk.peek()) {
        answerArrangeDelete(p);
        return;
    }
    if (const std::optional<ArrangeBarAction> button = arrangeUndoButtonHit(p)) {
        performArrangeBarAction(*button);
        return;
    }
    // A copy, so `row` stays valid through the loops below even if a handler replaces the model's
    // slices while it runs.
    const std::vector<SliceConfig> rows = m.slices.peek();
    const int count = static_cast<int>(rows.size());
    const bool compass = session().lane() == TriggerStep::Lane::compass;
    const auto hasAlt = [](const SliceConfig& r) {
        return r.altActionBox && !r.altActionBox->empty();
    };
    const auto linkMark = [&](int i) -> std::optional<platform::Point> {
        const std::optional<platform::Point> base = arrangeAltBase(i);
        if (!base) return std::nullopt;
        // The mark's centre is half a pill plus 16 past the base. Along one ray, for a pill of 60
        // sitting at the base, the body ends at 30, the mark covers 34 to 58 and the box covers 60
        // to 120, so the three do not overlap.
        return rootClickOut(o, *base, pill * 0.5 + 16);
    };
    // The badge's centre is about 0.59 of a pill from the pill's centre, just outside the body's
    // circle of 0.5. Its own circle reaches back into the body, so badges must be tested before
    // bodies or the overlap would open the editor.
    const platform::Point badge(-0.42 * pill, 0.42 * pill);

    // 6. Delete badges, nearer than every link mark.
    if (!compass) {
        // Stays infinite when no pill has an alternative, so a main badge then needs only its
        // radius.
        double linkD = std::numeric_limits<double>::infinity();
        for (int i = 0; i < count; ++i)
            if (hasAlt(rows[static_cast<std::size_t>(i)]))
                if (const std::optional<platform::Point> mark = linkMark(i))
                    linkD = std::min(linkD, mark->distance(p));
        for (int i = 0; i < count; ++i) {
            const SliceConfig& row = rows[static_cast<std::size_t>(i)];
            const std::optional<platform::Point> at = ringGeometry().pillScreenPoint(i);
            // A blank row without children has no badge to hit, while a blank one with children
            // still does.
            if (at && !(rootClickBlank(row) && !row.children)) {
                const double d = (*at + badge).distance(p);
                // On a tie with the nearest link mark the badge gives way, and the click goes on
                // to the later tests.
                if (d <= kRootClickBadge && d < linkD) {
                    askArrangeDelete(false, i, false, row.label);
                    return;
                }
            }
            if (!hasAlt(row)) continue;
            const SliceConfig& alt = row.altActionBox->front();
            const std::optional<platform::Point> seat =
                slotScreenPoint(alt.slot.value_or(rootClickSeat(i)));
            if (!seat) continue;
            // The same centre that the box test below uses for an alternative on this seat: with a
            // pill of 60, 90 past the seat.
            const platform::Point box = rootClickOut(o, *seat, pill + 30);
            if ((box + badge).distance(p) <= kRootClickBadge) {
                askArrangeDelete(true, i, false, alt.label);
                return;
            }
        }
    }

    // 7, 9. Bodies and boxes, pill by pill.
    for (int i = 0; i < count; ++i) {
        const SliceConfig& row = rows[static_cast<std::size_t>(i)];
        const std::optional<platform::Point> at = ringGeometry().pillScreenPoint(i);
        // Without a point for the pill its box is skipped too, even if the alternative is parked
        // over another seat.
        if (!at) continue;
        // The pills are taken in row order, body then box, so where one pill's box covers a later
        // pill's body the earlier pill gets the click.
        if (at->distance(p) <= pill * 0.5) {
            if (compass) {
                DebugLog::write("[ARRANGE] portal click → inert (portals are not editable)");
                return;
            }
            // Tested before folder mode, so a click on a folder opens it rather than wrapping it.
            // The result is not used: the click ends here either way.
            if (row.actionType == std::optional<std::string>("submenu")) {
                DebugLog::write("[ARRANGE] folder click → its arrange, '" + row.label + "'");
                openFolderInArrange(row, ArrangeHand::toHub, "folder click");
                return;
            }
            // A wrap that reports false lets the click fall through to the editor.
            if (m.arrangeFolderMode.peek() &&
                folderModeWrap(row.id, ArrangeFolderWrap::Face::main, ArrangeSurface::root))
                return;
            DebugLog::write("[ARRANGE] pill click → editor (.main), pill " + row.id.toString());
            // Has to come before the editor opens, so that the blank is already the pending add by
            // then. The alternative's face below makes no such claim.
            claimBlankForEditing(row.id);
            openEditorByClick(row.id, EditorRoute::Face::main);
            return;
        }
        const std::optional<platform::Point> base = arrangeAltBase(i);
        if (!base || rootClickOut(o, *base, pill + 30).distance(p) > pill * 0.5) continue;
        // An empty box opens the editor on the alternative too.
        if (compass) {
            DebugLog::write("[ARRANGE] portal ⌥ click → inert (portals are not editable)");
            return;
        }
        if (m.arrangeFolderMode.peek() &&
            folderModeWrap(row.id, ArrangeFolderWrap::Face::alt, ArrangeSurface::root))
            return;
        DebugLog::write("[ARRANGE] ⌥ click → editor (.alt), pill " + row.id.toString());
        openEditorByClick(row.id, EditorRoute::Face::alt);
        return;
    }

    // 8. Link marks, the hub, outside.
    for (int k = 0; k < count; ++k)
        if (const std::optional<platform::Point> mark = linkMark(k);
            mark && mark->distance(p) <= kRootClickLink) {
            arrangeToggleLink(k);
            return;
        }
    if (o.distance(p) <= hub * 0.5 + kRootClickHubSlack) {
        leaveArrange("hub click");
        return;
    }
    // Only pills that have a point on screen count towards the ring's extent. A click that hits
    // nothing and is not outside either is dropped.
    std::vector<platform::Point> drawn;
    for (int i = 0; i < count; ++i)
        if (const std::optional<platform::Point> at = ringGeometry().pillScreenPoint(i))
            drawn.push_back(*at);
    if (ArrangeExit::isOutside(p, o, drawn, pill)) closeFromArrangeOutside("outside click");
}

}  // namespace kestramond
