// Where a drop would land: outlined pill-shaped markers on the targeted seats, the marker of a
// dragged library chip, and the note that says why a drop is refused. Pure reads of the model.

#include "Kestramond/view/ArrangeNotes.h"
#include "Kestramond/view/ClockReaders.h"
#include "Kestramond/view/LandingMarker.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/layout/GooField.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;

namespace {

// Applied to markers that must jump to a new point. Clearing the animation and disabling further
// ones keeps an animation already running around the view from sliding them there.
void arrangeMarkersNoAnimation(ui::Transaction& t) {
    t.animation = std::nullopt;
    t.disablesAnimations = true;
}

}  // namespace

// Shared builder for the drop markers. The corner radius and inset come from the goo silhouette
// for the given size and the current blur, so the outline follows the drawn pill edge, not the
// configured corner alone. It dereferences the model unchecked, so a caller has to test it first,
// as the three callers here do.
ui::View KestramondContent::arrangeMarker(Point at, double size, const std::string& tag) const {
    const GooSilhouette::Edge edge = GooSilhouette::edge(model->appearance().pillCornerRadius, size,
                                                         model->emergence.gooBlur());
    return ui::View(LandingMarker{size, edge.radius, edge.inset})
        .tag(tag)
        .position(at.x, at.y)
        .transition(ui::Transition::opacityOnly());
}

// Takes a seat number, not a row index. A seat outside the bloom's list falls back to the bloom's
// centre, so callers get a usable point without testing the range.
Point KestramondContent::arrangePetalPoint(int seat) const {
    const BloomGeom bloom = satBloom();
    if (seat >= 0 && seat < static_cast<int>(bloom.petalCenters.size()))
        return bloom.petalCenters[static_cast<std::size_t>(seat)];
    return bloom.center;
}

// Both sides of the comparison are bools, so with a model exactly one surface is active: the
// satellite while a folder is open, the root otherwise. The model holds one set of targets for
// both surfaces, and this test stops a target being drawn on each.
bool KestramondContent::arrangeSurfaceActive(ArrangeSurface surface) const {
    return model && (surface == ArrangeSurface::satellite) == model->satelliteParent().has_value();
}

// The seat number becomes the view's id, which ties the marker's identity to the seat it outlines.
// The transaction keeps it from gliding when the seat's own point changes.
ui::View KestramondContent::dropTargetMarker(std::optional<Point> center,
                                             std::optional<int> key) const {
    if (!model || !center || !key) return {};
    return arrangeMarker(*center, model->appearance().pillSize, "dropTargetMarker")
        .id(*key)
        .transaction(arrangeMarkersNoAnimation);
}

ui::View KestramondContent::arrangeInnerDropMarker(ArrangeSurface surface) const {
    if (!arrangeSurfaceActive(surface)) return {};
    const std::optional<int> n = model->arrangeInnerTarget();
    // When the slice target names the same seat, arrangeSliceDropMarkers already outlines it
    // together with its shelf, so a second outline here would lie on top of the first.
    if (!n || model->arrangeSliceTarget() == n) return {};
    const bool sat = surface == ArrangeSurface::satellite;
    return dropTargetMarker(sat ? arrangePetalPoint(*n) : ghostSlotCenter(*n, 1), n);
}

// Shelf counterpart of arrangeInnerDropMarker, with the same yielding to a slice target on the
// same seat. Only the point differs: the seat's place on the shelf.
ui::View KestramondContent::arrangeOuterDropMarker(ArrangeSurface surface) const {
    if (!arrangeSurfaceActive(surface)) return {};
    const std::optional<int> n = model->arrangeOuterTarget();
    if (!n || model->arrangeSliceTarget() == n) return {};
    const bool sat = surface == ArrangeSurface::satellite;
    return dropTargetMarker(sat ? satShelfCenter(*n) : arrangeShelfPoint(ArrangeSurface::root, *n),
                            n);
}

// A slice drop takes a seat and its shelf together, so both places are outlined with one size. It
// calls arrangeMarker directly because dropTargetMarker would give the two the same seat number as
// id.
ui::View KestramondContent::arrangeSliceDropMarkers(ArrangeSurface surface) const {
    if (!arrangeSurfaceActive(surface)) return {};
    const std::optional<int> n = model->arrangeSliceTarget();
    if (!n) return {};
    const bool sat = surface == ArrangeSurface::satellite;
    const Point main = sat ? arrangePetalPoint(*n) : ghostSlotCenter(*n, 1);
    const Point shelf = sat ? satShelfCenter(*n) : arrangeShelfPoint(ArrangeSurface::root, *n);
    const double p = model->appearance().pillSize;
    std::vector<ui::View> pair;
    // The id is built from the coordinates, for instance "120.000000,80.000000", which tells the
    // two markers of one seat apart.
    for (const Point at : {main, shelf})
        pair.push_back(arrangeMarker(at, p, "sliceDropMarker")
                           .id(std::to_string(at.x) + "," + std::to_string(at.y)));
    return ui::ZStack(std::move(pair));
}

// The first target that yields a point wins, so the order of the tests is the priority: folder
// shelf, petal, root shelf, root pill, free slot. Marks around a petal or pill are 10 larger than
// the pill, leaving 5 on each side; marks on shelves and free slots have the pill's own size.
ui::View KestramondContent::chipDropMarker() const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const double p = m.appearance().pillSize;
    const auto mark = [this](Point at, double size) {
        return arrangeMarker(at, size, "chipDropMarker");
    };
    if (const auto k = m.chipTargetPetalShelf()) return mark(satShelfCenter(*k), p);
    // A target petal without a centre does not end the search; the tests below still run. The same
    // holds for a pill index outside the slices.
    if (const auto k = m.chipTargetPetal())
        if (const std::optional<Point> petal = satPetalCenter(*k)) return mark(*petal, p + 10);
    if (const auto k = m.chipTargetShelf())
        return mark(arrangeShelfPoint(ArrangeSurface::root, *k), p);
    if (const auto k = m.chipTargetPill();
        k && *k >= 0 && *k < static_cast<int>(m.slices().size()))
        return mark(pillCenter(*k), p + 10);
    if (const auto k = m.chipTargetSlot()) return mark(ghostSlotCenter(*k, 1), p);
    return {};
}

// Gives a point only when the hint belongs to the asked surface. With a pill size of 48, the note
// sits 24 + 22 = 46 below the hand during a drag, and 24 + 24 = 48 above the refused seat
// otherwise.
std::optional<Point> KestramondContent::arrangeRefusalHintPoint(ArrangeSurface surface) const {
    if (!model) return std::nullopt;
    const KestramondModel& m = *model;
    const std::optional<KestramondModel::ArrangeRefusalHint>& hint = m.arrangeRefusalHint();
    if (!hint || hint->surface != surface) return std::nullopt;
    const double p = m.appearance().pillSize;
    if (m.editDragIndex() || m.editDragAltIndex() || m.editDragSatIndex() ||
        m.editDragSatAltIndex()) {
        // The hand's place is the press point plus the travel since then. Without a press point
        // there is nothing to follow, so no note is placed.
        const std::optional<Point> press = m.hand.pressPoint();
        if (!press) return std::nullopt;
        const platform::Size off = m.hand.offset();
        return Point(press->x + off.width, press->y + off.height + p / 2 + 22);
    }
    const Point seat = surface == ArrangeSurface::satellite ? arrangePetalPoint(hint->seat)
                                                            : ghostSlotCenter(hint->seat, 1);
    return Point(seat.x, seat.y - p / 2 - 24);
}

ui::View KestramondContent::arrangeRefusalHintView(ArrangeSurface surface) const {
    if (!model) return {};
    KestramondModel& m = *model;
    const std::optional<KestramondModel::ArrangeRefusalHint>& hint = m.arrangeRefusalHint();
    if (!hint || hint->surface != surface) return {};
    const std::string text = hint->text;
    const bool dragging = m.editDragIndex() || m.editDragAltIndex() || m.editDragSatIndex() ||
                          m.editDragSatAltIndex();
    if (!dragging) {
        // The dereference below relies on the tests above: with a model, a hint for this surface
        // and no drag, arrangeRefusalHintPoint takes its seat branch, which returns a point.
        const std::optional<Point> at = arrangeRefusalHintPoint(surface);
        return ui::View(ArrangeNote{text, std::nullopt})
            .tag("arrangeRefusalHint")
            .position(at->x, at->y)
            .transition(ui::Transition::opacityOnly())
            .zIndex(45);
    }
    // The closure is stored in the returned view and can run after this call has ended, so it
    // holds its own copy of the content and of the text. The point is worked out inside it, so
    // each run reads the hand's current offset.
    const KestramondContent self = *this;
    return ui::View(HandReader{&m.hand,
                               [self, surface, text]() -> ui::View {
                                   const std::optional<Point> at =
                                       self.arrangeRefusalHintPoint(surface);
                                   // The state is read again on each run, so the hint or the press
                                   // point may be gone by then; the note is then left empty.
                                   if (!at) return {};
                                   return ui::View(ArrangeNote{text, std::nullopt})
                                       .position(at->x, at->y)
                                       .transaction(arrangeMarkersNoAnimation);
                               }})
        .allowsHitTesting(false)
        .zIndex(45)
        .tag("arrangeRefusalHint");
}

ui::View KestramondContent::arrangeMarkers(ArrangeSurface surface) const {
    if (!model) return {};
    const double side = canvasSide();
    const bool sat = surface == ArrangeSurface::satellite;
    // With no folder open the satellite still returns a stack of the usual size and tag, only
    // without parts.
    if (sat && !model->satelliteParent()) return ui::ZStack({}).frame(side, side).tag("arrangeMarkers");
    std::vector<ui::View> parts;
    // The hint goes in first for a folder and last for the root. Its z-index of 45 puts it above
    // the seat markers at 40 either way.
    if (sat) parts.push_back(arrangeRefusalHintView(surface));
    parts.push_back(chipDropMarker());
    parts.push_back(arrangeInnerDropMarker(surface).zIndex(40));
    parts.push_back(arrangeOuterDropMarker(surface).zIndex(40));
    parts.push_back(arrangeSliceDropMarkers(surface).zIndex(40));
    if (!sat) parts.push_back(arrangeRefusalHintView(surface));
    return ui::ZStack(std::move(parts)).frame(side, side).tag("arrangeMarkers");
}

}  // namespace kestramond
