// The petals band: one sprite per petal of the open folder (body, face and rest bitmaps and the
// fired petal's ring), then one per petal of a closing folder.

#include <algorithm>
#include <cmath>

#include "Kestramond/log/Probes.h"
#include "Kestramond/view/FrameScratch.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/RingPalette.h"
#include "KestramondCore/layout/PillReaction.h"

namespace kestramond {

// Both helpers are defined in the root pill's file and shared with petals: the dial text goes into
// a petal's face spec, and the window dots into its rest spec.
std::optional<std::string> spriteDialSpin(const KestramondModel& m, const platform::Uuid& id);
std::pair<int, bool> spriteDots(const KestramondContent& c, const SliceConfig& face);

namespace {

using platform::Point;
using platform::Size;

// The open fan's picture, refilled every frame.
using PetalsFanScratch = FrameScratch<std::optional<FanPicture>>;
// Tag type that is never completed; it merely selects which shared scratch the open fan uses, so
// it needs no definition.
struct PetalsOpenFan;

// An empty string counts as no tint, the same as a missing one, so callers need not tell the two
// apart.
bool petalsTinted(const std::optional<std::string>& hex) {
    return hex && !hex->empty();
}

// Open petal i's pill as the model holds it now; none once the folder has fewer petals. The
// pieces' closures read it when they run instead of holding a copy.
const SliceConfig* petalsChild(const KestramondContent& c, int i) {
    // Index and model are checked on each call because the closures may run after the folder has
    // changed. The returned pointer refers into the model's own rows, so use it at once and don't
    // keep it.
    if (!c.model || i < 0) return nullptr;
    const std::vector<SliceConfig>& rows = c.model->satelliteSlices();
    return i < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace

// Collects what the rest piece shows for petal i. The face-dependent parts (dots, safeguard)
// follow the shown face, which may differ from the child, while the edit badge is matched by the
// child's own id. The model is dereferenced unchecked, so the caller must have one; the rest
// closure gets that from petalsChild, which yields null without a model.
PetalRestSpec PetalRestSpec::of(const KestramondContent& content, int i,
                                const SliceConfig& child, double corner) {
    const KestramondModel& m = *content.model;
    const SliceConfig shown = content.petalShownFace(i, child);
    const bool reacting = content.isReacting(PillSurface::satellite, i);
    PetalRestSpec spec;
    const auto [dots, gray] = spriteDots(content, shown);
    spec.dots = dots;
    spec.dotsGray = gray;
    // The drain is copied just for the petal that holds the sticky selection in its cancel state;
    // other petals keep the spec's default.
    if (m.stickyIsSatellite() && m.stickySelection() == i && m.stickyIsCancel())
        spec.armed = m.armDrain();
    spec.safeguard = content.safeguardBadge(shown, reacting);
    spec.editActive = m.editBadgePill() && *m.editBadgePill() == child.id;
    // In arrange mode the delete corner follows the hover, which must be on a satellite, on its
    // main side and at this index. Outside that mode it follows the edit badge.
    if (m.editArrangeMode()) {
        const std::optional<ArrangeDeleteHover> hover = m.arrangeDeleteHover();
        spec.deleteCorner = hover && hover->satellite && !hover->alt && hover->index == i;
    } else {
        spec.deleteCorner = spec.editActive;
    }
    spec.corner = corner;
    spec.pillSize = m.appearance().pillSize;
    return spec;
}

// Stacking rung of an open petal: 60 when it is dragged itself, 50 or 60 when its alternate is
// dragged, 0 at rest. petalSprite multiplies it by 1000 to build the sprite's order.
double KestramondContent::petalRung(int i) const {
    const KestramondModel& m = *model;
    if (m.editDragSatIndex() == i) return 60;
    if (m.editDragSatAltIndex() == i) {
        const std::vector<SliceConfig>& rows = m.satelliteSlices();
        if (i >= 0 && i < static_cast<int>(rows.size())) {
            // A dragged alternate gets 60 when the petal has no alternate action or that action
            // has no slot. With a slot, or with an index outside the rows, the result is 50.
            const std::optional<SliceConfig> alt = rows[static_cast<std::size_t>(i)].altAction();
            if (!alt || !alt->slot) return 60;
        }
        return 50;
    }
    return 0;
}

std::vector<RingSprite> KestramondContent::petalSprites() const {
    std::vector<RingSprite> out;
    {
        // The inner block ends the refill's lifetime before the vector is returned, so whatever
        // its destructor does to the list is done by then.
        SpriteRefill refill(out);
        petalSprites(refill);
    }
    return out;
}

// Fills the band in two passes: open petals in index order, written into sprites handed out by the
// refill, then closing petals, which are built whole and added. The second pass runs even when no
// folder is open, because a closing folder no longer needs a valid parent.
void KestramondContent::petalSprites(SpriteRefill& out) const {
    if (!model) return;
    const KestramondModel& m = *model;
    const std::optional<int> parent = m.satelliteParent();
    // The parent index is checked against the current slices before use, so a parent left over
    // from a longer list draws no open petals.
    if (parent && *parent >= 0 && *parent < static_cast<int>(m.slices().size()) && m.fanOpen()) {
        // ownBloom is handed over as storage, and bloom may refer to it, so it must stay in scope
        // until the loop ends.
        std::optional<BloomGeom> ownBloom;
        const BloomGeom& bloom = satBloomKept(ownBloom);
        const double corner = m.appearance().pillCornerRadius;
        // The lease has to outlive the reference taken from it, since fan points into the leased
        // scratch. The picture is refilled once here and then shared by the petals in the loop.
        PetalsFanScratch::Lease fanKept(PetalsFanScratch::shared<PetalsOpenFan>());
        std::optional<FanPicture>& fan = *fanKept;
        openFanPicture(fan);
        const std::vector<SliceConfig>& children = m.satelliteSlices();
        for (int i = 0; i < static_cast<int>(children.size()); ++i) {
            const SliceConfig& child = children[static_cast<std::size_t>(i)];
            // The slot from next() is filled in place and confirmed with keep() afterwards; keep
            // that order when adding steps here.
            petalSprite(i, child, openPetalRow(i, child, fan, bloom), corner, out.next());
            out.keep();
        }
    }
    for (const ClosingPetalRow& row : closingPetalRows()) out.add(closingPetalSprite(row));
}

// Writes open petal i into s. Position, transform and opacities are computed now, while bitmap
// specs and contents are closures that look the petal up again when they run. Expects a model and
// a child that is row i of the current satellite slices.
void KestramondContent::petalSprite(int i, const SliceConfig& child, const OpenPetalRow& row,
                                    double corner, RingSprite& s) const {
    const KestramondModel& m = *model;
    const double p = m.appearance().pillSize;
    const Size canvas(2 * p, 2 * p);
    const bool reacting = isReacting(PillSurface::satellite, i);
    // A fired petal takes its scale from the reaction alone, so hover has no effect on it while it
    // reacts.
    const double scale =
        reacting ? reactionExit() : satellitePetalScale(i, m.satelliteHovered() == i);
    const double open = m.satOpenT();
    // Visibility and card ownership are 0 or 1 factors multiplied into the final opacity, so
    // either one can hide the whole sprite without removing it from the band.
    const double visible = !child.isFaceless() || showAltPetal(child) ? 1 : 0;
    const double card = cardOwns(child) || cardHasFace(child) ? 0 : 1;
    Point at = petalPosition(i, row.seat, row.drawn);
    if (m.editDragSatIndex() == i) {
        const Size hand = m.hand.offset();
        at.x += hand.width;
        at.y += hand.height;
    }
    const FlipFrame f = flipFrame(child, PillSurface::satellite);
    // Turns come before scales, and the order matters because the steps are chained. The flip
    // itself is skipped below half a degree, but the counter-turn is applied regardless. The
    // opening clock is a separate last scale, so it multiplies the petal's own: 1.1 at half open
    // gives 0.55.
    Homography t = Homography::rotation(f.counterTurn, {0, 1, 0}, 1, p);
    if (std::abs(f.degrees) >= 0.5)
        t = t.then(Homography::rotation(f.degrees, {0, 1, 0}, 0.45, p));
    t = t.then(Homography::scale(scale)).then(Homography::scale(open));
    const bool tinted = petalsTinted(bodyTintHex(child, f.showsAlternate));
    // Closures capture a copy of this object, not the this pointer, and copies of the row's seat,
    // drawn point and gaps, because row is a reference they could outlive.
    const KestramondContent self = *this;
    const std::optional<PetalGaps> gaps = row.gaps;
    const auto content = [self, i, seat = row.seat, drawn = row.drawn, gaps,
                          corner](SpritePiece piece) {
        return [self, i, seat, drawn, gaps, corner, piece] {
            const SliceConfig* child = petalsChild(self, i);
            if (!child) return platform::ui::View();
            return self.petalItem(i, *child, seat, drawn, corner, gaps, piece);
        };
    };

    RingSprite::writeId(s.id, "petal:", child.id);
    s.size = canvas;
    std::size_t used = 0;
    // A body piece exists for a tinted or held petal, unless it is held as its alternate. Without
    // one, the face takes slot 0, which is why slots are counted with used and not fixed.
    if (!satPetalHeldAsAlt(i) && (tinted || satPetalHeld(i))) {
        RingSprite::Piece& body = s.refillPiece(used++, "body");
        // The state is read afresh here, so the spec can find the body out of view even though the
        // piece was made. Radius, tint and petal scale are then left at neutral values, so they
        // can't make two otherwise equal specs differ.
        body.spec = [self, i] {
            const KestramondModel& mm = *self.model;
            PetalBodySpec spec;
            const SliceConfig* found = petalsChild(self, i);
            if (!found) return SpriteSpec(spec);
            const SliceConfig& child = *found;
            const FlipFrame flip = self.flipFrame(child, PillSurface::satellite);
            const std::optional<std::string> hex = bodyTintHex(child, flip.showsAlternate);
            spec.bodyInView =
                !self.satPetalHeldAsAlt(i) && (petalsTinted(hex) || self.satPetalHeld(i));
            spec.heldInk = !hex || hex->empty();
            if (spec.bodyInView) {
                spec.radius = self.silhouetteRadius(child, PillSurface::satellite);
                const auto colour = self.bodyColor(child, PillSurface::satellite);
                spec.tint = colour ? colour->description() : "";
            }
            spec.gooBlur = SpriteQuanta::sixtyFourth(mm.emergence.gooBlur());
            const bool reactingNow = self.isReacting(PillSurface::satellite, i);
            spec.scale = 1;
            // The petal's scale enters the spec only for a body in view that isn't reacting; a
            // reacting one stays at 1, so its pulse doesn't alter the spec.
            if (spec.bodyInView && !reactingNow) {
                const double petalScale = i < static_cast<int>(mm.satelliteSlices().size())
                                              ? self.satellitePetalScale(i)
                                              : 1.0;
                spec.scale = petalScale / 1.0;
            }
            const SliceConfig shown = self.petalShownFace(i, child);
            spec.hole = self.safeguardBadge(shown, reactingNow);
            spec.face = shown;
            spec.pillSize = mm.appearance().pillSize;
            return SpriteSpec(spec);
        };
        body.content = content(SpritePiece::body);
        // A tinted body fades in over the first thousandth of the opening with a smoothstep: at
        // open = 0.0005, x is 0.5 and the opacity 0.25 * 2 = 0.5. The outer cases keep x between 0
        // and 1.
        if (tinted) {
            if (open <= 0) {
                body.opacity = 0;
            } else if (open >= 0.001) {
                body.opacity = 1;
            } else {
                const double x = open / 0.001;
                body.opacity = x * x * (3 - 2 * x);
            }
        }
    }
    RingSprite::Piece& face = s.refillPiece(used++, "face");
    face.spec = [self, i] {
        const KestramondModel& mm = *self.model;
        PetalFaceSpec spec;
        const SliceConfig* child = petalsChild(self, i);
        if (!child) return SpriteSpec(spec);
        const SliceConfig shown = self.petalShownFace(i, *child);
        spec.face = self.pillFace(shown, mm.satelliteHovered() == i);
        spec.dialSilent = self.dialIsSilent(shown);
        spec.dialSpin = spriteDialSpin(mm, shown.id);
        spec.pillSize = mm.appearance().pillSize;
        return SpriteSpec(spec);
    };
    face.content = content(SpritePiece::face);
    // The face fades in as its gap grows from 4 to the resting gap: with rest 24 and now 14 the
    // opacity is 10 / 20 = 0.5. A resting gap of 4 or less is shown in full, which also keeps the
    // divisor above zero.
    face.opacity = !gaps || gaps->rest <= 4
                       ? 1
                       : std::clamp((gaps->now - 4) / (gaps->rest - 4), 0.0, 1.0);
    RingSprite::Piece& rest = s.refillPiece(used++, "rest");
    rest.spec = [self, i, corner] {
        const SliceConfig* child = petalsChild(self, i);
        if (!child) return SpriteSpec(PetalRestSpec{});
        return SpriteSpec(PetalRestSpec::of(self, i, *child, corner));
    };
    rest.content = content(SpritePiece::rest);
    if (auto ring = reactionVector(PillSurface::satellite, child, i, canvas))
        s.refillPiece(used++, "reaction") = ring->piece();
    // Drops pieces beyond those written this time, such as a ring or body left in the reused
    // sprite from an earlier fill.
    s.pieces.resize(used);
    // While the current gap is 4 or less the whole sprite is hidden, not just the face, provided
    // the petal will rest farther out than that.
    const double emerging = gaps && gaps->rest > 4 && gaps->now <= 4 ? 0 : 1;
    s.position = at;
    s.transform = spriteTransform(t);
    s.opacity = emerging * visible * card * m.flipFade();
    s.blur = 0;
    // Rung first, index second: petal 2 gets 2 at rest, 50002 or 60002 while dragged. Closing
    // petals start at 100000 and so sort after these.
    s.order = petalRung(i) * 1000 + i;
    s.snapHalf = p * 0.5;
}

// ---- Closing petals ----

double KestramondContent::closingPetalOpacity(const ClosingPetalRow& row) const {
    // Three cases, checked in order: a fired petal follows the reaction, a petal not in a closing
    // emergence is shown or hidden by its gap, and one that is closing fades with the row's
    // progress.
    const KestramondModel& m = *model;
    if (isReacting(PillSurface::satellite, row.i)) return reactionExit();
    if (m.emergeKind() != KestramondModel::EmergeKind::close || m.isPresented()) {
        const Point petal = row.petal;
        const Point bloom = row.bloom;
        const std::optional<PetalGaps> gaps = petalCloseGaps(
            row.i, row.child, row.closing, row.pp, [petal] { return petal; },
            [bloom] { return bloom; });
        // Hides a petal once its gap has shrunk to 20 or less. One that rests within 20 anyway
        // stays visible, or it would be hidden for its whole life.
        if (!gaps || gaps->now > 20 || gaps->rest <= 20) return 1;
        return 0;
    }
    // Fades out before the progress reaches zero: 1 gives 1, 0.675 gives 0.5, and 0.35 or less
    // gives 0.
    return std::max((row.pp - 0.35) / 0.65, 0.0);
}

namespace {

// Draws one piece of a closing petal, a p by p layer centred in the 2p canvas; with p = 40 the
// centre lies at (40, 40) of 80. A body without ink, or the rest piece, yields an empty stack.
platform::ui::View petalsClosingView(const KestramondContent& c, const SliceConfig& child,
                                     std::optional<platform::drawing::Color> ink,
                                     SpritePiece piece, double p, double corner) {
    namespace ui = platform::ui;
    std::vector<ui::View> layers;
    if (piece == SpritePiece::body && ink)
        layers.push_back(ui::fill(ui::RoundedRectangle{corner}, *ink).frame(p, p));
    if (piece == SpritePiece::face) layers.push_back(ui::View(c.pillFace(child, false)));
    return ui::ZStack(std::move(layers))
        .frame(p, p)
        .position(p, p)
        .frame(2 * p, 2 * p)
        .allowsHitTesting(false);
}

// The layout parity probe of a closing petal: the interpolated point against the layout's own
// answer, every eighth frame of the probe (or throughout a coverage run).
void petalsClosingProbe(const KestramondContent& c, const SliceConfig& child, Point at, double h) {
    // Leaves before the closing fan is captured, so ordinary frames don't pay for the comparison.
    if (!Probes::layoutProbeFrame()) return;
    Probes::layoutPetal("folder.face.closing", child.id, at, Point(h, h),
                        RingCapture::closingFan(*c.model, c.captureGeometry()));
}

}  // namespace

// Builds a closing petal from the row's own child and points instead of looking it up in the
// model's satellite rows, which may already belong to another folder. Its closures therefore hold
// copies.
RingSprite KestramondContent::closingPetalSprite(const ClosingPetalRow& row) const {
    const KestramondModel& m = *model;
    const AppearanceConfig& look = m.appearance();
    const double p = look.pillSize;
    const Size canvas(2 * p, 2 * p);
    const int i = row.i;
    const SliceConfig& child = row.child;
    const bool reacting = isReacting(PillSurface::satellite, i);
    const double q = closingPetalOpacity(row);
    const std::optional<std::string> hex =
        bodyTintHex(child, flipFrame(child, PillSurface::satellite).showsAlternate);
    const bool tinted = petalsTinted(hex);
    const std::optional<platform::drawing::Color> colour =
        bodyColor(child, PillSurface::satellite);
    const platform::drawing::Color ink = colour ? *colour : RingPalette::ink();
    const KestramondContent self = *this;

    RingSprite s;
    s.id = RingSprite::idOf("closing:", child.id);
    s.size = canvas;
    const double corner = look.pillCornerRadius;
    // A reacting petal gets a body even without a tint; the ink then falls back to the palette's
    // colour if the petal has none.
    if (tinted || reacting) {
        RingSprite::Piece body;
        body.key = "body";
        ClosingPetalSpec spec;
        spec.tinted = tinted;
        spec.reacting = reacting;
        spec.ink = ink.description();
        spec.corner = corner;
        spec.pillSize = p;
        body.spec = [spec] { return SpriteSpec(spec); };
        body.content = [self, child, ink, p, corner] {
            return petalsClosingView(self, child, ink, SpritePiece::body, p, corner);
        };
        body.opacity = q;
        s.pieces.push_back(std::move(body));
    }
    RingSprite::Piece face;
    face.key = "face";
    face.spec = [self, child, p] {
        ClosingPetalSpec spec;
        spec.face = self.pillFace(child, false);
        spec.pillSize = p;
        return SpriteSpec(spec);
    };
    face.content = [self, child, p, corner] {
        return petalsClosingView(self, child, std::nullopt, SpritePiece::face, p, corner);
    };
    face.opacity = q;
    s.pieces.push_back(std::move(face));
    // The rest piece and the ring are added for the fired petal alone. The ring's own alpha is
    // multiplied by q, so at alpha 0.8 and q 0.5 it shows at 0.4 and fades along with the other
    // pieces.
    if (reacting) {
        RingSprite::Piece rest;
        rest.key = "rest";
        ClosingPetalSpec spec;
        spec.reacting = true;
        spec.corner = corner;
        spec.pillSize = p;
        rest.spec = [spec] { return SpriteSpec(spec); };
        rest.content = [self, i, child, row, corner] {
            return self.petalItem(i, child, row.petal, std::nullopt, corner, std::nullopt,
                                  SpritePiece::rest);
        };
        rest.opacity = q;
        s.pieces.push_back(std::move(rest));
        if (auto ring = reactionVector(PillSurface::satellite, child, i, canvas)) {
            RingSprite::Piece reaction = ring->piece();
            reaction.opacity *= q;
            s.pieces.push_back(std::move(reaction));
        }
    }

    // Straight path from bloom to petal: with bloom x 100, petal x 180 and t = 0.25, x is 120. At
    // t = 0 the petal sits on the bloom point.
    const double t = satCloseClock(i, row.pp);
    Point at(row.bloom.x + (row.petal.x - row.bloom.x) * t,
             row.bloom.y + (row.petal.y - row.bloom.y) * t);
    const Size lead = leadOutOffset(PillSurface::satellite, i);
    at.x += lead.width;
    at.y += lead.height;
    if (m.armCharge().tension > 0) {
        const Size charge = armChargeOffset(PillSurface::satellite, i);
        at.x += charge.width;
        at.y += charge.height;
    }
    // Half-extent used to shift the layout's points into the sprite's coordinates: an orbit of 100
    // and p = 40 give 140.
    const double h = frameOrbit(look) + p / 2 + 20;
    Point position = at;
    // When the closing layout knows this petal, its point replaces the interpolated one along with
    // the lead-out and charge offsets added above. The value in at then serves the probe alone.
    if (row.closing) {
        if (auto placed = row.closing->petal(child.id))
            position = {placed->drawn.x + h, placed->drawn.y + h};
    }
    petalsClosingProbe(*this, child, at, h);
    s.position = position;
    const double k = reacting ? PillReaction::scale(m.firePulse()) : row.pp;
    s.transform = spriteTransform(Homography::scale(k));
    s.opacity = m.flipFade();
    // The offset keeps closing petals sorted after open ones, whose highest rung starts at 60000.
    s.order = i + 100000.0;
    s.snapHalf = p * 0.5;
    return s;
}

}  // namespace kestramond
