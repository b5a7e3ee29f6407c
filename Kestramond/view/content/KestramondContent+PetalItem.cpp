// The view of one petal, rendered piece by piece (body, face, rest) into the petal band's
// sprites, with the face content every pill and petal shares; and the layer of large dial faces
// that follow a turning menu dial.

#include <algorithm>

#include "Kestramond/log/Probes.h"
#include "Kestramond/view/ClockReaders.h"
#include "Kestramond/view/PillBadges.h"
#include "Kestramond/view/PillChrome.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "KestramondCore/model/ActionType.h"

namespace kestramond {

namespace ui = platform::ui;

// Renders a petal as separate pieces that share one layout, and builds a layer of large dial faces
// for the wheels in the menu dial clock. A petal's shown face is resolved first, then turned into
// content and given the paint or badges that belong to the requested piece. Dial pills get a
// static scale beneath their face. The dial layer instead finds each wheel's row and leaves
// position and scale to a closure that reads them when it runs.
ui::View KestramondContent::dialFaceStatic(const SliceConfig& pill) const {
    if (ActionType::from(pill.actionType) != ActionType::dial) return {};
    return dialPillScale(pill, std::nullopt);
}

// The scale goes first in the stack so the face lies over it. For a pill that is not a dial the
// scale is empty and the reader is returned without a stack.
ui::View KestramondContent::faceContent(const SliceConfig& pill, bool hovered) const {
    if (!model) return {};
    const PillFaceView face = pillFace(pill, hovered);
    const ui::View scale = dialFaceStatic(pill);
    const ui::View reader(DialTurnReader{&model->menuDialClock, [face] { return ui::View(face); }});
    return scale.isEmpty() ? reader : ui::ZStack({scale, reader});
}

double KestramondContent::petalZIndex(int i) const {
    if (!model) return 0;
    const KestramondModel& m = *model;
    if (m.editDragSatIndex() == i) return 60;
    if (m.editDragSatAltIndex() != i) return 0;
    // A dragged alternate rises to the main pill's height unless it owns a seat of its own.
    const std::vector<SliceConfig>& petals = m.satelliteSlices();
    // An index outside the petal list has no alternate to inspect, so it takes the lower height of
    // 50.
    if (i < 0 || static_cast<std::size_t>(i) >= petals.size()) return 50;
    const std::optional<SliceConfig> alt = petals[static_cast<std::size_t>(i)].altAction();
    return !alt || !alt->slot ? 60 : 50;
}

ui::View KestramondContent::petalItem(int i, const SliceConfig& child, Point, std::optional<Point>,
                                      double corner, std::optional<PetalGaps>,
                                      SpritePiece piece) const {
    // Runs before the null check, so a redraw is noted even when there is no model and the result
    // is empty.
    Probes::redrawNote(model, "petal.sprite");
    if (!model) return {};
    const KestramondModel& m = *model;
    const SliceConfig face = petalShownFace(i, child);
    const bool hovered = m.satelliteHovered() == i;
    const double p = m.appearance().pillSize;
    // The face and dots are made transparent in the other pieces, not removed, so every piece
    // keeps the same structure and size.
    const double shown = piece == SpritePiece::face ? 1 : 0;
    const bool reacting = isReacting(PillSurface::satellite, i);

    ui::View v = faceContent(face, hovered).opacity(dialIsSilent(face) ? 0.3 : 1).opacity(shown);
    v = v.overlay(pillDots(face, false).opacity(shown));
    v = v.frame(p, p);

    // A petal held as an alternate gets no body here.
    if (piece == SpritePiece::body && !satPetalHeldAsAlt(i)) {
        const std::optional<std::string> tint =
            bodyTintHex(child, flipFrame(child, PillSurface::satellite).showsAlternate);
        // Only a non-empty tint or a held petal needs its own body; otherwise this piece stays
        // transparent.
        if ((tint && !tint->empty()) || satPetalHeld(i)) {
            const bool listed = i >= 0 && static_cast<std::size_t>(i) < m.satelliteSlices().size();
            // For a petal that is neither reacting nor listed, the body takes the reciprocal of
            // the petal's scale: 0.8 gives 1.25.
            const double k = reacting || listed ? 1.0 : 1.0 / satellitePetalScale(i);
            const BodyPaint body{silhouetteRadius(child, PillSurface::satellite),
                                 bodyColor(child, PillSurface::satellite), 0, m.emergence.gooBlur(),
                                 1};
            // Even-odd filling turns the spot into a gap in the mask, so the body is not painted
            // under the safeguard badge.
            ContextAppBadge::Hole hole;
            if (safeguardBadge(face, reacting)) hole.spots.push_back({20, 0.08 * p});
            v = v.background(
                ui::View(body).scaleEffect(k).mask(ui::fill(ui::AnyShape(hole), ui::Color::black,
                                                            platform::drawing::FillRule::evenOdd)));
        }
    }
    if (piece == SpritePiece::rest) {
        // The surface is tested as well as the index, because a root pill can have the same number
        // as this petal.
        if (m.stickyIsSatellite() && m.stickySelection() == i && m.stickyIsCancel())
            v = v.overlay(cancelRing(corner, m.armDrain()));
        // In arrange mode the hovered delete target decides, and it must be this petal's main
        // face, not its alternate. Outside that mode the pill with the edit badge decides.
        bool deleteCorner;
        if (m.editArrangeMode()) {
            const auto& hover = m.arrangeDeleteHover();
            deleteCorner = hover && hover->satellite && !hover->alt && hover->index == i;
        } else {
            deleteCorner = m.editBadgePill() == child.id;
        }
        v = v.modifier(PillBadgesModifier{safeguardBadge(face, reacting),
                                          m.editBadgePill() == child.id, false, false, deleteCorner,
                                          false, p});
    }
    // Centres the petal in the doubled frame set below. For a pill size of 50 the frame is 100,
    // leaving 25 on each side for anything that extends past the edge.
    v = v.modifier(PetalPlacement{1, false, std::nullopt, std::nullopt, 1, 1, Point(p, p),
                                  &HandClock::idle(), false});
    return v.zIndex(petalZIndex(i)).allowsHitTesting(false).frame(2 * p, 2 * p);
}

ui::View KestramondContent::menuDialFaceLayer() const {
    if (!model) return {};
    KestramondModel* m = model;
    std::vector<platform::Uuid> ids;
    for (const auto& [id, spin] : m->menuDialClock.wheels) ids.push_back(id);
    // Sorting by the id's text gives the faces a repeatable stacking order, whatever order the
    // wheels are iterated in.
    std::stable_sort(ids.begin(), ids.end(), [](const platform::Uuid& a, const platform::Uuid& b) {
        return a.toString() < b.toString();
    });
    std::vector<ui::View> faces;
    for (const platform::Uuid& id : ids) {
        // A wheel whose id no longer maps to a row is skipped.
        const std::optional<DialRow> row = menuDialRow(id);
        if (!row) continue;
        // The closure below keeps these raw pointers to the dial and swell cell, so both must stay
        // alive as long as the view can run it.
        DialModel* dial = m->menuDialClock.wheels.at(id).dial.get();
        SwellCell* cell = &m->swell.cell(row->surface == PillSurface::satellite, row->index);
        const KestramondContent view = *this;
        const DialRow at = *row;
        faces.push_back(
            ui::View(EmergenceReader{
                         &m->emergence, cell,
                         [view, dial, at]() -> ui::View {
                             // Looked up on every run, because the centre can move or disappear
                             // after the layer is built.
                             const std::optional<Point> centre = view.menuDialCentre(at);
                             if (!centre) return {};
                             return ui::View(MenuDialShownFace{dial, view.pillInteractionScale(
                                                                         at.surface, at.index)})
                                 .position(centre->x, centre->y);
                         }})
                .id(id));
    }
    // Twice the distance from the centre to a pill's outer edge, plus 40 in total: orbit 120 and
    // pill 50 give 330.
    const double side = (frameOrbit(m->appearance()) + m->appearance().pillSize / 2) * 2 + 40;
    return ui::ZStack(std::move(faces)).frame(side, side).allowsHitTesting(false);
}

}  // namespace kestramond
