/*
 * Turns presses on a library row into clicks or drags for the current ring, and draws the picture
 * carried by the ghost window. During a drag, `moved` asks the ring for permission, then passes
 * each pointer position to the ghost and the ring; `ended` drops the pill and hides the ghost. The
 * view keeps the one flag that links these calls. `GhostPills` measures in y-up coordinates around
 * the held pill and converts them to view coordinates when it draws.
 */
#include "Kestramond/library/view/LibraryDrag.h"

#include <algorithm>

#include "Kestramond/library/LibraryRing.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/ArrangeNotes.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Platform/appkit/Screen.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

platform::Point libraryDragPointer() {
    auto* source = platform::ScreenSource::installed();
    return source ? source->pointerLocation() : platform::Point{};
}

}  // namespace

void LibraryDragModifier::tapped(const LibraryRow& row) {
    if (LibraryRing* ring = LibraryRing::current()) ring->libraryRowClicked(row.item);
}

// Returns the flag to pass in next time. Once it is true the ring is not asked to begin again, and
// the ghost and the ring just follow the pointer.
bool LibraryDragModifier::moved(const LibraryRow& row, bool dragging) {
    LibraryRing* ring = LibraryRing::current();
    // A refusal is not remembered: every movement asks again.
    if (!dragging) dragging = ring && ring->beginLibraryDrag(row.item);
    if (!dragging) return false;
    PillLibraryPanel::shared().follow(row.slice, libraryDragPointer(), std::nullopt, std::nullopt);
    if (LibraryRing* live = LibraryRing::current()) live->updateLibraryDrag(libraryDragPointer());
    return true;
}

// A false flag means that no drag was accepted, so there is nothing to drop and the ghost is left
// alone.
void LibraryDragModifier::ended(bool dragging) {
    if (!dragging) return;
    // Option is read at release, so what counts is whether it is down at the drop, not when the
    // drag began.
    const bool asAlternative = (HotkeyManager::liveModifierRaws.load() & kOptionBit) != 0;
    if (LibraryRing* ring = LibraryRing::current())
        (void)ring->dropLibraryDrag(libraryDragPointer(), asAlternative);
    // A library drag never flies home: a pill that missed stays in the library.
    PillLibraryPanel::shared().hideGhost();
}

ui::View LibraryDragModifier::body(ui::Context& ctx, ui::View content) const {
    // A row with its own action gets a plain tap and returns before the drag gesture is made, so
    // it cannot be dragged.
    if (row.tapAction) {
        auto action = row.tapAction;
        return content.contentShape(ui::Rectangle{}).onTapGesture([action] { action(); });
    }
    const ui::StateRef<bool> dragging = ctx.state("dragging", false);
    const LibraryRow held = row;
    ui::DragGesture drag;
    drag.minimumDistance = kMinimumDistance;
    drag.coordinateSpace = "global";
    drag.onChanged = [dragging, held](const ui::DragValue&) { dragging.set(moved(held, dragging.get())); };
    drag.onEnded = [dragging](const ui::DragValue&) {
        // The flag is saved and cleared before the drop, so the row is already back in its resting
        // state when the ring acts.
        const bool was = dragging.get();
        dragging.set(false);
        ended(was);
    };
    return content.opacity(dragging.get() ? 0.5 : 1)
        .contentShape(ui::Rectangle{})
        .onTapGesture([held] { tapped(held); })
        .simultaneousGesture(std::move(drag));
}

// With a size of 40 and a partner at (60, −30), x runs from −20 to 80 and y from −50 to 20, a box
// of 100 × 70. Taking 0 into each minimum and maximum keeps the held pill inside.
platform::Rect GhostPills::pillsBox() const {
    const double s = size / 2;
    const double dx = partner ? partner->at.x : 0, dy = partner ? partner->at.y : 0;
    const double minX = std::min(dx, 0.0) - s, maxX = std::max(dx, 0.0) + s;
    const double minY = std::min(dy, 0.0) - s, maxY = std::max(dy, 0.0) + s;
    return {minX, minY, maxX - minX, maxY - minY};
}

platform::Rect GhostPills::box() const {
    const platform::Rect pills = pillsBox();
    if (!note) return pills;
    // The strip is centred on the held pill, not on the pair. In the example above it spans y −88
    // to −58, and the union becomes 240 × 108.
    const platform::Rect strip{-120, pills.minY() - 38, 240, 30};
    return pills.unionWith(strip);
}

ui::View GhostPills::body(ui::Context&) const {
    const platform::Rect b = box();
    // A point of the box (y up) in the view (y down).
    auto at = [&](double x, double y) { return platform::Point{x - b.minX(), b.maxY() - y}; };
    auto chip = [&](const SliceConfig& slice) {
        return ui::View(PillChip{slice, size, std::nullopt, true, std::nullopt, false}).frame(size, size);
    };
    std::vector<ui::View> layers;
    // The partner is added first, so the held pill is drawn over it where they overlap.
    if (partner) {
        const platform::Point p = at(partner->at.x, partner->at.y);
        layers.push_back(chip(partner->slice).position(p.x, p.y));
    }
    const platform::Point origin = at(0, 0);
    layers.push_back(chip(held).position(origin.x, origin.y));
    if (partner) {
        const platform::Point mid = at(partner->at.x / 2, partner->at.y / 2);
        layers.push_back(ui::View(ArrangeBadge{"link", ui::Color::accent}).position(mid.x, mid.y));
    }
    if (note) {
        // 23 below the pills is the middle of the strip: 8 points of gap plus half of its 30.
        const platform::Point n = at(0, pillsBox().minY() - 23);
        layers.push_back(ui::View(ArrangeNote{*note, std::nullopt}).fixedSize().position(n.x, n.y));
    }
    return ui::ZStack(std::move(layers)).frame(b.width(), b.height());
}

}  // namespace kestramond
