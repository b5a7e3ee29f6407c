// Alternates drawn outside the sprite bands: the alternate being dragged in arrange mode, stuck
// to the hand without animation, and the revealed pill's leg with the empty boxes that stand in
// for a missing face or a missing alternate.

#include "Kestramond/log/Probes.h"
#include "Kestramond/view/ClockReaders.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;

namespace {

// Takes the model's optional drag index as it is: none, a negative index and one past the end all
// give null. The pointer refers into rows, so it must not outlive a change to that vector.
const SliceConfig* alternatesRow(const std::vector<SliceConfig>& rows, std::optional<int> i) {
    if (!i || *i < 0 || static_cast<std::size_t>(*i) >= rows.size()) return nullptr;
    return &rows[static_cast<std::size_t>(*i)];
}

// The first row with that id.
std::optional<int> alternatesFind(const std::vector<SliceConfig>& rows,
                                  const std::optional<platform::Uuid>& id) {
    if (!id) return std::nullopt;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == *id) return static_cast<int>(i);
    return std::nullopt;
}

// The seat a root index maps to through the override, else the controller's table.
int alternatesMappedSeat(const KestramondModel& m, int i) {
    const std::optional<std::vector<int>>& table =
        m.seatTableOverride ? m.seatTableOverride : RingMetrics::fixedSlotTable;
    // With a table of {2, 0, 1}, index 0 maps to seat 2. Without a table, or for an index outside
    // it, the index is its own seat, so 5 stays 5.
    if (table && i >= 0 && static_cast<std::size_t>(i) < table->size())
        return (*table)[static_cast<std::size_t>(i)];
    return i;
}

}  // namespace

ui::View KestramondContent::draggedAltLayer() const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const bool live = m.editDragSatAltID().has_value() || m.editDragAltIndex().has_value();
    // With no alternate in the hand the reader watches the idle clock, so hand movement does not
    // redraw this layer.
    HandClock* clock = live ? &model->hand : &HandClock::idle();
    // The closure keeps its own copy of the view because it runs after this method has returned.
    // It reads the model again on each run, so the drag state is current rather than that of the
    // moment the layer was built.
    const KestramondContent self = *this;
    return ui::View(HandReader{clock,
                               [self, clock]() -> ui::View {
                                   const KestramondModel& mm = *self.model;
                                   if (!mm.editArrangeMode()) return {};
                                   std::optional<SliceConfig> alt;
                                   Point anchor;
                                   bool folder = false;
                                   const SliceConfig* petal = alternatesRow(
                                       mm.satelliteSlices(), mm.editDragSatAltIndex());
                                   if (petal) {
                                       alt = petal->altAction();
                                       // The petal counts only if its alternate is the one being
                                       // dragged. Otherwise folder stays false, and the root
                                       // lookup below replaces alt.
                                       if (alt && mm.editDragSatAltID() == alt->id) {
                                           folder = true;
                                           const int k = *mm.editDragSatAltIndex();
                                           // The anchor frozen for the drag wins over the shelf
                                           // position, which is computed from the current layout.
                                           anchor = mm.editDragSatFrozenAnchor().value_or(
                                               self.satShelfCenter(self.satAltShelfOrd(k)));
                                       }
                                   }
                                   if (!folder) {
                                       const SliceConfig* pill =
                                           alternatesRow(mm.slices(), mm.editDragAltIndex());
                                       alt = pill ? pill->altAction() : std::nullopt;
                                       if (!alt) return {};
                                       int seat = *mm.editDragAltIndex();
                                       // The anchor seat comes from the alternate's own slot, then
                                       // from its pin at the start of the drag, then from the row
                                       // index. For row 3, a slot of 5 gives seat 5, no slot but a
                                       // pin at 2 gives seat 2, and neither gives seat 3.
                                       if (alt->slot) {
                                           seat = *alt->slot;
                                       } else if (const auto& pins = mm.altDragOriginPin()) {
                                           if (auto it = pins->find(alt->id); it != pins->end())
                                               seat = it->second;
                                       }
                                       anchor = self.arrangeShelfPoint(ArrangeSurface::root, seat);
                                   }
                                   // The hand offset is added to the anchor itself, so the probe
                                   // below records the very point at which the pill is drawn.
                                   const platform::Size hand = clock->offset();
                                   const Point at{anchor.x + hand.width, anchor.y + hand.height};
                                   if (Probes::frameMarksOn())
                                       Probes::frameMark(
                                           {FrameMark::Kind::hand, alt->id, -1, false, at,
                                            folder ? "hand.folder\u2325" : "hand.root\u2325",
                                            mm.seatTableOverride ? "ghost" : "live"});
                                   return self.shelfPill(*alt).position(at.x, at.y);
                               }})
        .transaction([](ui::Transaction& t) { t.animation.reset(); })
        .zIndex(59)
        .allowsHitTesting(false);
}

double KestramondContent::revealedAltZ() const {
    if (!model) return 0;
    const KestramondModel& m = *model;
    if (m.editArrangeMode()) return 0;
    // Root pills are searched before petals, in the same order as revealedAltLayer(), so that the
    // depth belongs to the row that layer draws. Change both together.
    if (const std::optional<int> i = alternatesFind(m.slices(), m.revealedSeat())) {
        const SliceConfig& pill = m.slices()[static_cast<std::size_t>(*i)];
        const bool showsAlt = layerFlipFrame(pill, PillSurface::root).showsAlternate;
        // While the reveal runs with the main face showing, the leg goes to -1, behind content at
        // 0. Once the alternate is the face shown, it returns to 0.
        return m.altRevealing() && !showsAlt ? -1 : 0;
    }
    if (const std::optional<int> j = alternatesFind(m.satelliteSlices(), m.revealedPetal())) {
        const SliceConfig& petal = m.satelliteSlices()[static_cast<std::size_t>(*j)];
        const bool showAlt = petal.altAction() ? m.altLayerActive() : false;
        // A petal differs from a root pill here: its alternate is lifted to 21 when the alternate
        // layer is active. A petal without an alternate cannot reach 21 and gets -1 during a
        // reveal, else 0.
        return showAlt ? 21 : m.altRevealing() ? -1 : 0;
    }
    return 0;
}

ui::View KestramondContent::revealedAltLayer() const {
    if (!model) return {};
    const KestramondModel& m = *model;
    if (m.editArrangeMode()) return {};
    const AppearanceConfig look = m.appearance();
    const KestramondContent self = *this;
    // Captures look by value because the reveal readers below call this again after the method has
    // returned.
    const auto emptyBox = [self, look](Point at) {
        return self.emptySlotGhost(false, at, look.pillSize, look.pillCornerRadius, false)
            .allowsHitTesting(false);
    };
    std::vector<ui::View> parts;
    if (const std::optional<int> found = alternatesFind(m.slices(), m.revealedSeat())) {
        const int i = *found;
        const SliceConfig pill = m.slices()[static_cast<std::size_t>(i)];
        const bool showsAlt = layerFlipFrame(pill, PillSurface::root).showsAlternate;
        const int seat = alternatesMappedSeat(m, i);
        // A faceless pill has no main face to draw, so an empty box marks its mapped seat. This
        // box does not fade with the reveal, unlike the one for a missing alternate.
        if (pill.isFaceless() &&
            (!layerShowsAlt(pill) || isRevealedSeat(pill) || m.editArrangeMode()))
            parts.push_back(emptyBox(ghostSlotCenter(seat, 1)));
        // hand is live only while this row's alternate is dragged, legHand also while its main
        // pill is. In other cases both are idle, which spares the leg from redrawing on hand
        // movement.
        HandClock* hand = m.editDragAltIndex() == i ? &model->hand : &HandClock::idle();
        HandClock* legHand = (m.editDragIndex() == i || m.editDragAltIndex() == i)
                                 ? &model->hand
                                 : &HandClock::idle();
        AltRevealClock* reveal = &model->altReveal;
        // The readers nest from emergence through hand to leg and reveal, so a change in any of
        // these clocks builds the leg again with current values.
        parts.push_back(ui::View(EmergenceReader{
            &model->emergence, &SwellCell::idle(),
            [self, hand, legHand, reveal, pill, i, showsAlt] {
                return ui::View(HandReader{hand, [self, legHand, reveal, pill, i, showsAlt] {
                                               return ui::View(LegReader{
                                                   legHand, reveal, [self, pill, i, showsAlt] {
                                                       // rootParked is true so that an alternate with its
                                                       // own slot still gets a leg. altLegPlacement() would
                                                       // otherwise return none for it.
                                                       return self.arrangeAltPillLeg(
                                                           ArrangeSurface::root, i, pill, true,
                                                           showsAlt);
                                                   }});
                                           }});
            }}));
        // Without an alternate the leg above comes out empty, so a box takes its place on the
        // shelf. Its opacity is the reveal's progress: at t 0.25 it is a quarter opaque.
        if (!pill.altAction()) {
            const Point at = arrangeShelfPoint(ArrangeSurface::root, seat);
            parts.push_back(ui::View(AltRevealReader{
                reveal, [emptyBox, reveal, at] { return emptyBox(at).opacity(reveal->t()); }}));
        }
    } else if (const std::optional<int> found =
                   alternatesFind(m.satelliteSlices(), m.revealedPetal())) {
        const int j = *found;
        const SliceConfig petal = m.satelliteSlices()[static_cast<std::size_t>(j)];
        const bool showAlt = petal.altAction() ? m.altLayerActive() : false;
        HandClock* legHand = (m.editDragSatIndex() == j || m.editDragSatAltIndex() == j)
                                 ? &model->hand
                                 : &HandClock::idle();
        AltRevealClock* reveal = &model->altReveal;
        parts.push_back(ui::View(EmergenceReader{
            &model->emergence, &SwellCell::idle(), [self, legHand, reveal, petal, j, showAlt] {
                // The leg reader already watches the hand for both drags of this petal, so no
                // separate hand reader is needed. rootParked is false, which has no effect on the
                // satellite surface.
                return ui::View(LegReader{legHand, reveal, [self, petal, j, showAlt] {
                                              return self.arrangeAltPillLeg(
                                                  ArrangeSurface::satellite, j, petal, false,
                                                  showAlt);
                                          }});
            }}));
        // As for a root pill, the box fades in with the reveal, but its place comes from the
        // petal's shelf order.
        if (!petal.altAction()) {
            const Point at = satShelfCenter(satAltShelfOrd(j));
            parts.push_back(ui::View(AltRevealReader{
                reveal, [emptyBox, reveal, at] { return emptyBox(at).opacity(reveal->t()); }}));
        }
    } else {
        return {};
    }
    const double side = canvasSide();
    // The parts are placed in canvas coordinates, so the stack has to span the whole canvas.
    return ui::ZStack(std::move(parts)).frame(side, side).zIndex(revealedAltZ());
}

}  // namespace kestramond
