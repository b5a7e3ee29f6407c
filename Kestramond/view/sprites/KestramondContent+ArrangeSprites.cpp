// Arrange-mode sprites: the alternates' shelf pills (legs) with their link marks, the grey marks
// of unlinked seats, and the empty seat boxes.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/log/Probes.h"
#include "Kestramond/view/ArrangeAimPass.h"
#include "Kestramond/view/ArrangeNotes.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/EmptyBoxChrome.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Kestramond/view/sprites/BandSpring.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/layout/GooField.h"

namespace kestramond {

std::optional<std::string> spriteDialSpin(const KestramondModel& m, const platform::Uuid& id);

namespace {

using platform::Point;
using platform::Size;

}  // namespace

// Gathers the values that decide how a leg looks, so that an equal spec can reuse the cached
// image. Position, drag and scale are absent because altLegSprite puts them on the sprite, where a
// change needs no new render.
KestramondContent::AltLegSpec KestramondContent::altLegSpec(ArrangeSurface surface, int i,
                                                            const SliceConfig& s,
                                                            const SliceConfig& alt) const {
    const KestramondModel& m = *model;
    AltLegSpec spec;
    spec.alt = alt;
    spec.radius = silhouetteRadius(alt, PillSurface::root);
    // A missing or empty hex falls back to black. The colour is kept as its description, so it
    // compares with the rest of the spec.
    const std::optional<std::string> hex = PillPaint::hex(alt, false);
    const platform::drawing::Color fill = hex && !hex->empty()
                                              ? ContrastColor::pillTintColor(*hex)
                                              : platform::drawing::Color::black;
    spec.fill = fill.description();
    spec.gooBlur = SpriteQuanta::sixtyFourth(m.emergence.gooBlur());
    spec.face = pillFace(alt, false);
    spec.dialSilent = dialIsSilent(alt);
    spec.dialSpin = spriteDialSpin(m, alt.id);
    // Compares with s, the slice that owns the alternate, not with alt, and stays false throughout
    // arrange mode.
    spec.editActive = !m.editArrangeMode() && m.editBadgePill() && *m.editBadgePill() == s.id;
    const std::optional<ArrangeDeleteHover> hover = m.arrangeDeleteHover();
    const bool skip = surface == ArrangeSurface::root && m.arrangePortalsOnly();
    // All must match: an alternate's hover, this surface and this row. With the hover on root row
    // 2, the satellite's row 2 stays unmarked.
    const bool hovered = !skip && hover && hover->alt &&
                         hover->satellite == (surface == ArrangeSurface::satellite) &&
                         hover->index == i;
    spec.deleteCorner = hovered || spec.editActive;
    spec.pillSize = m.appearance().pillSize;
    return spec;
}

// Builds the leg and returns it with the z of its placement, which the caller can still change, as
// altRowSprites does for parked legs. Without a placement it returns none before the spring is
// stepped.
std::optional<std::pair<double, RingSprite>> KestramondContent::altLegSprite(
    ArrangeSurface surface, int i, const SliceConfig& s, bool rootParked) const {
    const KestramondModel& m = *model;
    const std::optional<AltLegPlacement> placed =
        altLegPlacement(surface, i, s, rootParked, false);
    if (!placed) return std::nullopt;
    const double p = m.appearance().pillSize;
    // Twice the pill size with the picture centred: a 50 point pill gets a 100 point canvas, 25
    // points spare on each side.
    const Size size(2 * p, 2 * p);
    // Only the promotion offset is eased here. The key uses the alternate's id and not the row, so
    // the spring carries on when the alternate changes seats.
    const Size promo = BandSpring::step(m, "promo:" + placed->alt.id.toString(),
                                        placed->promoDelta, 0.28, 0.78);
    RingSprite sprite;
    sprite.id = "leg:" + placed->alt.id.toString();
    sprite.size = size;
    RingSprite::Piece piece;
    piece.key = "all";
    // The closures hold copies because they can run after this call returns. The copied content
    // still points at the same model, so the model has to outlive the sprite's closures.
    const KestramondContent self = *this;
    const SliceConfig alt = placed->alt;
    piece.spec = [self, surface, i, s, alt] {
        return SpriteSpec(self.altLegSpec(surface, i, s, alt));
    };
    const AltLegPlacement leg = *placed;
    piece.content = [self, surface, i, s, leg, size] {
        return self.altLegPicture(surface, i, s, leg)
            .position(size.width / 2, size.height / 2)
            .frame(size.width, size.height);
    };
    sprite.pieces.push_back(std::move(piece));
    sprite.position = {placed->point.x + promo.width + placed->drag.width +
                           placed->settle.width + placed->way.width,
                       placed->point.y + promo.height + placed->drag.height +
                           placed->settle.height + placed->way.height};
    sprite.transform = spriteTransform(Homography::scale(placed->scale));
    sprite.opacity = placed->opacity;
    sprite.order = i;
    sprite.snapHalf = p * 0.5;
    return std::pair<double, RingSprite>(placed->z, std::move(sprite));
}

// Builds a 40 by 40 link badge for both the row marks and the grey marks. Its spec is the linked
// flag alone, since only the colour depends on it.
RingSprite KestramondContent::linkMarkSprite(const std::string& id, bool linked, Point at,
                                             double order) {
    RingSprite sprite;
    sprite.id = id;
    sprite.size = {40, 40};
    RingSprite::Piece piece;
    piece.key = "all";
    piece.spec = [linked] { return SpriteSpec(linked); };
    piece.content = [linked] {
        return platform::ui::View(ArrangeBadge{"link", linked
                                                           ? platform::drawing::Color::accent
                                                           : platform::drawing::Color::secondary})
            .position(20, 20)
            .frame(40, 40);
    };
    sprite.pieces.push_back(std::move(piece));
    sprite.position = at;
    sprite.order = order;
    sprite.snapHalf = 10;
    return sprite;
}

// Makes two passes over the root rows: the first builds legs and marks, the second adds parked
// legs for alternates that have a slot. The satellite surface ends after the first pass.
std::vector<std::pair<double, RingSprite>> KestramondContent::altRowSprites(
    ArrangeSurface surface) const {
    std::vector<std::pair<double, RingSprite>> out;
    if (!model) return out;
    const KestramondModel& m = *model;
    const std::vector<SliceConfig> rows =
        surface == ArrangeSurface::root ? m.slices() : m.satelliteSlices();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const SliceConfig& s = rows[static_cast<std::size_t>(i)];
        if (surface == ArrangeSurface::satellite && !satPetalCenter(i)) continue;
        if (auto leg = altLegSprite(surface, i, s, false)) out.push_back(std::move(*leg));
        if (auto mark = altRowMark(surface, i, s)) {
            // The link state is part of the id, so a mark that changes state becomes a different
            // sprite.
            const std::string id =
                "mark:" + mark->key.toString() + (mark->linked ? ":L" : ":U");
            out.emplace_back(0, linkMarkSprite(id, mark->linked, mark->point,
                                               static_cast<double>(out.size())));
        }
    }
    if (surface == ArrangeSurface::satellite) return out;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const SliceConfig& s = rows[static_cast<std::size_t>(i)];
        const std::optional<SliceConfig> alt = s.altAction();
        if (!alt || !alt->slot) continue;
        if (auto leg = altLegSprite(ArrangeSurface::root, i, s, true)) {
            // Marks sit at 0, so a parked leg at 0 moves to -1 to be kept apart from them; another
            // z stays as placed.
            if (leg->first == 0) leg->first = -1;
            out.push_back(std::move(*leg));
        }
    }
    return out;
}

// Collects the marks of either surface as id and seat, then places them with one loop. A set bloom
// stands for the satellite surface in that loop and is absent for root.
std::vector<RingSprite> KestramondContent::greyMarkSprites(ArrangeSurface surface) const {
    std::vector<RingSprite> out;
    if (!model) return out;
    const KestramondModel& m = *model;
    const double h = m.appearance().pillSize * 0.5;
    // (pair id, seat) of every grey mark of the surface.
    std::vector<std::pair<platform::Uuid, int>> population;
    if (surface == ArrangeSurface::root) {
        for (const RingCapture::RootGreyMark& mark : RingCapture::rootGreyMarks(m))
            population.emplace_back(mark.key, mark.seat);
    } else {
        for (const RingCapture::FanGreyMark& mark : RingCapture::fanGreyMarks(m))
            population.emplace_back(mark.owner, mark.ord);
    }
    std::optional<BloomGeom> bloom;
    if (surface == ArrangeSurface::satellite) bloom = satBloom();
    for (std::size_t n = 0; n < population.size(); ++n) {
        const auto& [key, seat] = population[n];
        // With five petal angles only seats 0 to 4 are drawn; a seat without an angle has no place
        // on the fan.
        if (bloom && (seat < 0 || seat >= static_cast<int>(bloom->petalAngles.size()))) continue;
        ArrangeAimPass::ensure(m);
        // Root seats are 45 degrees apart from -90: seat 0 has the smallest y, seat 2 is at 0
        // degrees and seat 3 at 45.
        const double target = bloom ? bloom->petalAngles[static_cast<std::size_t>(seat)]
                                    : seat * 45.0 - 90;
        Probes::layoutGlyphRead(surface, key, target, m);
        (void)m.editDragPreviewTick();
        // The shown angle from ArrangeMotion is used when there is one, otherwise the target;
        // degrees become radians for cos and sin.
        const double a =
            ArrangeMotion::shared().shownGlyph(surface, key).value_or(target) * std::numbers::pi /
            180;
        Point at;
        if (bloom) {
            const double r = bloom->radius + h + 16;
            at = {bloom->center.x + r * std::cos(a), bloom->center.y + r * std::sin(a)};
        } else {
            const double r = liveOrbit(m) + h + 16;
            // The centre of a square of side 2 * (orbit + h) + 40: orbit 100 and h 24 give side
            // 288 and mid 144. It uses the frame orbit, which is worked out from the appearance,
            // while r follows the live orbit.
            const double mid = ((frameOrbit(m.appearance()) + h) * 2 + 40) * 0.5;
            at = {mid + r * std::cos(a), mid + r * std::sin(a)};
        }
        out.push_back(
            linkMarkSprite("grey:" + key.toString() + ":U", false, at, static_cast<double>(n)));
    }
    return out;
}

// Builds one box per empty seat. Pressing and dimming change only transform, opacity and blur, so
// neither needs a new image.
std::vector<RingSprite> KestramondContent::emptyBoxSprites(ArrangeSurface surface) const {
    std::vector<RingSprite> out;
    if (!model) return out;
    const KestramondModel& m = *model;
    const AppearanceConfig& look = m.appearance();
    const bool dimmed = surface == ArrangeSurface::root && m.satelliteParent().has_value();
    const double p = look.pillSize;
    const Size size(p + 4, p + 4);
    const auto seats = arrangeEmptySeats(surface, std::nullopt);
    std::optional<BloomGeom> bloom;
    for (std::size_t n = 0; n < seats.size(); ++n) {
        const EmptySeat& seat = seats[n];
        recordEmptyBox(surface, seat.seat, seat.onShelf);
        // Names both the sprite and its press spring, so surface, seat and shelf must all be in
        // it, as in box:root:3shelf.
        const std::string id = std::string("box:") +
                               (surface == ArrangeSurface::root ? "root" : "fan") + ":" +
                               std::to_string(seat.seat) + (seat.onShelf ? "shelf" : "main");
        Point at;
        if (seat.onShelf) {
            at = emptyBoxSlid(surface, seat.seat);
        } else if (surface == ArrangeSurface::satellite) {
            // Worked out at the first main fan seat and reused; a seat outside the petals falls
            // back to the bloom's centre.
            if (!bloom) bloom = satBloom();
            at = seat.seat >= 0 && seat.seat < static_cast<int>(bloom->petalCenters.size())
                     ? bloom->petalCenters[static_cast<std::size_t>(seat.seat)]
                     : bloom->center;
        } else {
            at = ghostSlotCenter(seat.seat, 1);
        }
        RingSprite sprite;
        sprite.id = id;
        sprite.size = size;
        RingSprite::Piece piece;
        piece.key = "all";
        const KestramondModel* mm = model;
        piece.spec = [mm] {
            const AppearanceConfig& a = mm->appearance();
            return SpriteSpec(EmptyBoxSpec{a.pillSize, a.pillCornerRadius,
                                           SpriteQuanta::sixtyFourth(mm->emergence.gooBlur())});
        };
        piece.content = [mm, size] {
            const AppearanceConfig& a = mm->appearance();
            const GooSilhouette::Edge e =
                GooSilhouette::edge(a.pillCornerRadius, a.pillSize, mm->emergence.gooBlur());
            platform::ui::RoundedRectangle shape{e.radius};
            shape.insetAmount = e.inset;
            return platform::ui::View(EmptyBoxChrome<platform::ui::RoundedRectangle>{
                                          shape, a.pillSize, false})
                .position(size.width / 2, size.height / 2)
                .frame(size.width, size.height);
        };
        sprite.pieces.push_back(std::move(piece));
        const std::optional<KestramondModel::EmptySeatKey> pressed = m.pressedEmptySeat();
        const bool isPressed = pressed && pressed->surface == surface &&
                               pressed->seat == seat.seat && pressed->onShelf == seat.onShelf;
        // The scale travels in the width and the height stays 0. A press eases it from 1 toward
        // 0.9.
        const double scale =
            BandSpring::step(m, id, {isPressed ? 0.9 : 1.0, 0}, 0.25, 0.6).width;
        sprite.position = at;
        sprite.transform = spriteTransform(Homography::scale(scale));
        if (dimmed) {
            sprite.opacity = 0.1;
            // Divided by the scale to cancel the transform's shrink: at 0.9, a blur of 7 becomes
            // about 7.78, and 7.78 * 0.9 is 7 again.
            sprite.blur = (look.glassPad ? 2.8 : 7.0) / std::max(scale, 0.01);
        }
        sprite.order = static_cast<double>(n);
        sprite.snapHalf = p * 0.5;
        out.push_back(std::move(sprite));
    }
    return out;
}

}  // namespace kestramond
