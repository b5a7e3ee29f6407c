// Drop records and motion reports: what the engine alone would decide at release (the shadow
// verdict) against what the drop did, the outcome's cell text with its developer stamp, whether
// anything besides the held pill moved at release, and the open folder's seat log. Diagnostics
// only: nothing here changes what a drop does.

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeStampBus.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/arrange/ArrangeText.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Platform/appkit/Screen.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// Compares what a drop did with what was expected and logs the result. recordArrangeScene parks
// the engine's verdict in dragState_ as a text and an op, and the next arrangeMark takes both and
// sets them against the op the drop reports. satDrawnOrds and rootDrawnSlots map ids to seats;
// reportReleaseMotion compares such a map from before the release with a fresh one and leaves the
// number of moved elements in satMotionDirty. arrangeMark puts that number in its stamp and zeroes
// it, so the scene and the motion report have to come before the mark.
std::string recordsCandidate(const std::optional<ArrangeDrag::SeatDistance>& seat) {
    return seat ? logText("%d@%.0f", seat->ord, seat->d) : std::string("nil");
}

// One element that changed seat without being held; before and after are seat numbers from the two
// DrawnSeats maps.
struct RecordsMoved {
    platform::Uuid id;
    int before = 0;
    int after = 0;
};

// "M'label'" for a pill of the surface, "⌥'label'" for an alternative there, "?" otherwise.
std::string recordsLabel(const std::vector<SliceConfig>& rows, const platform::Uuid& id) {
    for (const SliceConfig& row : rows) {
        if (row.id == id) return "M'" + row.label + "'";
        if (const std::optional<SliceConfig> alt = row.altAction(); alt && alt->id == id)
            return "⌥'" + alt->label + "'";
    }
    return "?";
}

}  // namespace

// Measures the drop targets at the given point and runs the decision on them without carrying it
// out. The verdict waits in dragState_ until arrangeMark; a second call before that replaces the
// first.
void ArrangeDrag::recordArrangeScene(ArrangeSurface surface, const SatHover::Held& held,
                                     bool heldLinked, bool ownRowHasAlt, platform::Point at) {
    const DropTargets targets = arrangeDropTargets(surface, at, false);
    const ArrangeMode::ArrangeSurfaceSpec spec = arrangeMode().arrangeSpec(surface);
    SatHover::Candidates c = measuredCandidates(targets);
    // The reach comes from the surface's spec and is filled in by hand, because measuredCandidates
    // is given only the targets. It has to be set before the decision is made.
    c.shelfReach = spec.shelfReach();
    const double p = ConfigManager::shared().config().appearance.pillSize;
    const SatHover::Decision decision =
        arrangeDecision(surface, held, heldLinked, ownRowHasAlt, c, 1.2 * p);
    dragState_.satShadowOp = decision.op;
    const std::string refusal =
        decision.refusal ? " refusal=\"" + std::string(*decision.refusal) + "\"" : std::string();
    // recordsCandidate writes a seat as its number and rounded distance, so seat 3 at 41.6 points
    // reads "3@42", and no candidate reads "nil".
    dragState_.satShadowPending = logText(
        "ring=%s resolver=%s seat=%s%s | held=%s linked=%d rows=%d petal=%s shelf=%s atShelfR=%d",
        surface == ArrangeSurface::satellite ? "folder" : "root",
        ArrangeText::op(decision.op).c_str(),
        decision.seat ? ArrangeText::seat(*decision.seat).c_str() : "nil", refusal.c_str(),
        ArrangeText::held(held).c_str(), heldLinked ? 1 : 0, spec.liveRowCount(),
        recordsCandidate(targets.main).c_str(), recordsCandidate(targets.shelf).c_str(),
        targets.atShelfRadius ? 1 : 0);
}

// Writes the outcome of a drop, preceded by the shadow comparison when a scene is waiting. The
// cell line is logged either way; the on-screen stamp is for developer builds.
void ArrangeDrag::arrangeMark(const std::string& text, const std::optional<SatHover::Op>& liveOp) {
    ArrangeDragState& d = dragState_;
    if (d.satShadowPending) {
        // The exchange empties the field, so one scene is compared once and a later mark without a
        // new scene writes no shadow line. Both fields are taken outside the log lambda, so
        // clearing them doesn't depend on the lambda running.
        const std::string scene = *std::exchange(d.satShadowPending, std::nullopt);
        const std::optional<SatHover::Op> recorded = std::exchange(d.satShadowOp, std::nullopt);
        DebugLog::write([&] {
            // The cases are tested in order: without a live op there is nothing to compare, and
            // without a recorded op the verdict stays blank. Only when both exist does the line
            // say AGREE or DISAGREE.
            const char* verdict = !liveOp                ? " (live op not declared)"
                                  : !recorded            ? ""
                                  : *recorded == *liveOp ? " AGREE"
                                                         : " DISAGREE";
            return std::string("[ARRANGE-SHADOW]") + verdict + " live=\"" + text +
                   "\" liveOp=" + (liveOp ? ArrangeText::op(*liveOp) : std::string("—")) + " | " +
                   scene;
        });
    }
    DebugLog::write([&] { return "[ARRANGE-CELL] " + text; });
    // With the text "swap" and two moved elements the stamp reads "⚠︎ swap · 2 flew in"; with none
    // it is the plain text.
    const std::string stamp =
        d.satMotionDirty >= 1
            ? "⚠︎ " + text + " · " + std::to_string(d.satMotionDirty) + " flew in"
            : text;
    // Zeroed before the developer build test, so a count doesn't carry over to the next mark in
    // either kind of build.
    d.satMotionDirty = 0;
    if (!AppPaths::isDevBuild()) return;
    const int token = ++d.arrangeStampToken;
    ArrangeStampBus::shared().cell = stamp;
    // The timer may fire after this object is gone, so the weak pointer is tested before
    // dragState_ is touched.
    const std::weak_ptr<bool> alive = weakSelf();
    // A newer mark owns the stamp: only this mark's own timer clears it.
    platform::MainQueue::asyncAfter(5, [this, alive, token] {
        if (alive.expired() || dragState_.arrangeStampToken != token) return;
        ArrangeStampBus::shared().cell = std::nullopt;
    });
}

// Gives each petal its row index and each alternate its slot, or else its petal's seat from the
// table. With usingPreview the shifted and previewed seats are laid over these. Without a model
// the map is empty.
ArrangeDrag::DrawnSeats ArrangeDrag::satDrawnOrds(bool usingPreview) const {
    DrawnSeats out;
    if (!model()) return out;
    const KestramondModel& m = *model();
    const std::vector<SliceConfig>& rows = m.satelliteSlices.peek();
    const std::vector<int> table = RingMetrics::satSeatTable(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out[rows[i].id] = static_cast<int>(i);
        if (const std::optional<SliceConfig> alt = rows[i].altAction()) {
            // The row index stands in when the table is shorter than the rows.
            const int seat = i < table.size() ? table[i] : static_cast<int>(i);
            out[alt->id] = alt->slot.value_or(seat);
        }
    }
    if (!usingPreview) return out;
    if (const auto& shifts = m.satStartShiftOrds.peek())
        for (const auto& [id, ord] : *shifts) out[id] = ord;
    // Applied after the shifts, so the preview wins for an id in both: a shift to 2 and a preview
    // of 3 give 3.
    if (const auto& preview = m.arrangePreview.peek())
        for (const auto& [id, seat] : *preview) out[id] = seat.row;
    return out;
}

// Unlike satDrawnOrds, the preview here moves only alternates; a root pill keeps its own seat even
// with usingPreview.
ArrangeDrag::DrawnSeats ArrangeDrag::rootDrawnSlots(bool usingPreview) const {
    DrawnSeats out;
    if (!model()) return out;
    const KestramondModel& m = *model();
    const std::vector<SliceConfig>& rows = m.slices.peek();
    const auto& preview = m.arrangePreview.peek();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The fixed table comes first, then the pill's slot, then its index. Without a table, the
        // pill at index 2 with slot 5 gets 5, and without a slot it gets 2.
        const int seat = RingMetrics::fixedSlotTable && i < RingMetrics::fixedSlotTable->size()
                             ? (*RingMetrics::fixedSlotTable)[i]
                             : rows[i].slot.value_or(static_cast<int>(i));
        out[rows[i].id] = seat;
        const std::optional<SliceConfig> alt = rows[i].altAction();
        if (!alt) continue;
        if (usingPreview && preview) {
            if (const auto at = preview->find(alt->id); at != preview->end()) {
                out[alt->id] = at->second.row;
                continue;
            }
        }
        out[alt->id] = alt->slot.value_or(seat);
    }
    return out;
}

// The caller takes the before map ahead of the commit and from the same surface that root names,
// or the seat numbers can't be compared. Held ids are left out because they are meant to move.
void ArrangeDrag::reportReleaseMotion(const DrawnSeats& before,
                                      const std::unordered_set<platform::Uuid>& held, bool root) {
    if (!model()) return;
    // Read without the preview, so this is the order as written, not as shown during the drag.
    const DrawnSeats after = root ? rootDrawnSlots(false) : satDrawnOrds(false);
    std::vector<RecordsMoved> moved;
    for (const auto& [id, was] : before) {
        if (held.contains(id)) continue;
        const auto now = after.find(id);
        // An id that has disappeared is not counted as moved, and a new one is never looked at,
        // since the loop walks the before map.
        if (now == after.end() || now->second == was) continue;
        moved.push_back({id, was, now->second});
    }
    if (moved.empty()) {
        DebugLog::write("[MOTION] release CLEAN — only the held pill moves (M1)");
        return;
    }
    dragState_.satMotionDirty = static_cast<int>(moved.size());
    DebugLog::write([&] {
        const std::vector<SliceConfig>& rows =
            root ? model()->slices.peek() : model()->satelliteSlices.peek();
        std::vector<std::string> entries;
        for (const RecordsMoved& one : moved)
            entries.push_back(recordsLabel(rows, one.id) + " " + std::to_string(one.before) + "→" +
                              std::to_string(one.after));
        // The map's order is arbitrary: sorted, the line reads the same every time.
        std::sort(entries.begin(), entries.end());
        std::string line =
            "[MOTION] release DIRTY — " + std::to_string(moved.size()) + " element(s) fly in: ";
        for (std::size_t i = 0; i < entries.size(); ++i) line += (i ? ", " : "") + entries[i];
        return line;
    });
}

// clearSatDragLive calls this after a 0.35 s delay, by which time the folder may have closed; with
// no open folder or no bloom nothing is logged.
void ArrangeDrag::logSatSeats(const std::string& tag) {
    if (!model() || !model()->satelliteParent.peek()) return;
    const std::optional<RingFolders::BloomScreen> bloom =
        ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
    if (!bloom) return;
    // Both lines are built only when the log goes somewhere.
    if (!DebugLog::hasOnLine() && !DebugLog::writesFile()) return;
    const KestramondModel& m = *model();
    // Points for the log have their origin at the top left of the screen.
    std::optional<platform::Screen> screen = panel() ? panel()->screen() : std::nullopt;
    // Falls back to the main screen when there is no panel or it has no screen. With no screen at
    // all top is 0, and flipping merely negates y.
    if (!screen) screen = platform::Screen::main();
    const double top = screen ? screen->frame.maxY() : 0;
    // With top at 900, a point at y 700 is logged as 200.
    const auto flipped = [top](platform::Point p) { return platform::Point(p.x, top - p.y); };

    const std::vector<SliceConfig>& rows = m.satelliteSlices.peek();
    const std::vector<int> table = RingMetrics::satSeatTable(rows);
    const platform::Point centre = bloom->toScreen(bloom->g.center);
    const double pill = ConfigManager::shared().config().appearance.pillSize;
    std::string entries;
    // At most eight petals are logged, so a folder with ten writes the first eight.
    const std::size_t petals = std::min<std::size_t>(bloom->g.petalCenters.size(), 8);
    for (std::size_t i = 0; i < petals; ++i) {
        const platform::Point p = flipped(bloom->toScreen(bloom->g.petalCenters[i]));
        entries += logText(" p%zu=%.0f,%.0f", i, p.x, p.y);
        // The seat can differ from the petal's index, so p and s with the same number may describe
        // different places. Without a table entry the index is used.
        const int seat = i < rows.size() && i < table.size() ? table[i] : static_cast<int>(i);
        const std::optional<platform::Point> at = ringFolders().satSeatScreenPoint(seat);
        if (!at) continue;
        // The shelf spot: out from the folder's centre through the seat, a pill and 30 points on.
        const double length = std::max(centre.distance(*at), 0.001);
        // The same outward push as shelfPointOutside, done in screen points and flipped last,
        // because the centre and seat are not flipped. A length of 100 and a pill of 40 give a
        // factor of 1.7.
        const platform::Point shelf =
            flipped(centre + (*at - centre) * ((length + pill + 30) / length));
        entries += logText(" s%zu=%.0f,%.0f", i, shelf.x, shelf.y);
    }
    // The dereference relies on the satelliteParent test at the top of the method.
    const std::optional<platform::Point> folder =
        ringGeometry().pillScreenPoint(*m.satelliteParent.peek());
    const platform::Point c = flipped(centre);
    std::string folderText = "nil";
    if (folder) {
        const platform::Point f = flipped(*folder);
        folderText = logText("%.1f,%.1f", f.x, f.y);
    }
    // A distance can't be negative, so -1 in the log means the folder's pill had no screen point.
    const double gap = folder ? folder->distance(centre) : -1;
    DebugLog::write(
        logText("[ORIGINS] %s bloomCentre=%.1f,%.1f folderPill=%s gap=%.1fpt openT=%.2f",
                tag.c_str(), c.x, c.y, folderText.c_str(), gap, m.satOpenT.peek()));
    DebugLog::write("[SEATS] " + tag + " rows=" + std::to_string(rows.size()) + entries);
}

}  // namespace kestramond
