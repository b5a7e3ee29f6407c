// Pill bodies as sprites: vector bodies (cached paths keyed by quantised lengths) drawn by the
// root pill's own sprite or by the coloured and cover rungs, and ink bodies drawn as bitmaps.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Kestramond/view/layers/RingPalette.h"
#include "KestramondCore/layout/GooField.h"

namespace kestramond {

namespace {

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::drawing::Path;

// Once the table has passed this count, the next miss empties all of it instead of evicting single
// paths.
constexpr std::size_t kBodiesPathLimit = 4096;

bool bodiesIsMatch(const KestramondModel& m, int index) {
    return m.searchQuery().empty() || m.matchingIndices().count(index) > 0;
}

// One 20 point disc for a guarded pill, inset by 0.08 of its size: 4 points when p is 50.
// Unguarded pills get no gap.
std::vector<ContextAppBadge::Spot> bodiesGaps(bool guarded, double p) {
    if (!guarded) return {};
    return {ContextAppBadge::Spot{20, 0.5 * p - 0.42 * p}};
}

// A pill beneath a closing ring blurs only while closingRing is beneath; a pill receded by an open
// one needs no second test. Coloured bodies reduce the 7 for the glass pad themselves.
double bodiesRecedeBlur(const KestramondContent& c, const KestramondModel& m, int index) {
    return c.rootRecededByOpen(index) ||
                   (c.rootBeneathClosing(index) &&
                    m.closingRing() == KestramondModel::ClosingRing::beneath)
               ? 7
               : 0;
}

}  // namespace

// One table serves every content object and model, so whatever shapes a path has to be in its key,
// the pill size included. It lives as long as the process.
std::unordered_map<VectorBodyKey, Path, VectorBodyKeyHash>& KestramondContent::vectorBodyPaths() {
    static auto* table = new std::unordered_map<VectorBodyKey, Path, VectorBodyKeyHash>;
    return *table;
}

RingSprite::Vector KestramondContent::vectorBody(double radius,
                                                 std::optional<platform::drawing::Color> fill,
                                                 double inflate, double scale,
                                                 const std::vector<ContextAppBadge::Spot>& gaps,
                                                 bool mirrored, std::optional<double> clipRadius,
                                                 double blur, Size canvas) const {
    RingSprite::Vector out;
    vectorBody(radius, fill, inflate, scale, gaps, mirrored, clipRadius, blur, canvas, out);
    return out;
}

// Looks the path up by its quantised shape and builds it only on a miss, in the order outline,
// scale, badge holes, clip. The fill stays out of the key, so one path serves all colours.
void KestramondContent::vectorBody(double radius, std::optional<platform::drawing::Color> fill,
                                   double inflate, double scale,
                                   const std::vector<ContextAppBadge::Spot>& gaps, bool mirrored,
                                   std::optional<double> clipRadius, double blur, Size canvas,
                                   RingSprite::Vector& out) const {
    const double p = model ? model->appearance().pillSize : 0;
    // Reused: a lookup that finds its path allocates nothing.
    static auto* kept = new VectorBodyKey;  // kept for the life of the process
    // The key is shared between calls and still holds the last one's values. A field that is not
    // set here would carry over, and two calls must not overlap.
    VectorBodyKey& key = *kept;
    key.gaps.clear();
    key.r = BodyPathKey::length(radius);
    key.blur = BodyPathKey::length(blur);
    key.inflate = BodyPathKey::length(inflate);
    key.k = scale;
    for (const ContextAppBadge::Spot& spot : gaps) {
        key.gaps.push_back(spot.diameter);
        key.gaps.push_back(spot.inset);
    }
    key.mirrored = mirrored;
    key.clip = clipRadius;
    key.canvas = canvas;
    key.pill = p;
    auto& paths = vectorBodyPaths();
    out.fill = fill ? *fill : RingPalette::ink();
    // Clears the blur left from an earlier use of out, so callers set theirs after this call.
    out.blur = 0;
    if (auto at = paths.find(key); at != paths.end()) {
        out.path = at->second;
    } else {
        Path path;
        const Rect square((canvas.width - p) / 2, (canvas.height - p) / 2, p, p);
        // Built from the key's quantised lengths and not from the arguments, so calls with an
        // equal key agree on the outline. The negative inset grows the square: an inflate of 3
        // turns 50 into 56.
        path = GooEdge{key.r, key.blur, 1}.path(square.insetBy(-key.inflate, -key.inflate));
        if (key.k != 1) {
            const double cx = square.midX();
            const double cy = square.midY();
            // Scales about the centre: with k 0.95 and cx 50, x 50 maps to 47.5 + 2.5, which is
            // 50.
            path = path.transformed({key.k, 0, 0, key.k, cx - key.k * cx, cy - key.k * cy});
        }
        // Cut from the unscaled square after the scaling, so the holes keep their size and place
        // when the body shrinks.
        for (const Path& disc : ContextAppBadge::Hole{gaps, mirrored}.discs(square))
            path = path.subtracting(disc);
        // Clipping comes last, so it also trims an inflated body back to the edge given by the
        // clip radius.
        if (clipRadius) {
            const GooSilhouette::Edge e = GooSilhouette::edge(*clipRadius, p, blur);
            path = path.intersection(
                Path::roundedRect(square.insetBy(e.inset, e.inset), e.radius));
        }
        if (paths.size() > kBodiesPathLimit) paths.clear();
        paths.emplace(key, path);
        out.path = std::move(path);
    }
}

RingSprite::Vector KestramondContent::rootBodyVector(int index, Size canvas) const {
    RingSprite::Vector out;
    rootBodyVector(index, canvas, out);
    return out;
}

// Needs a model and an index within the slices. A backing body takes its radius and fill from
// bodySpec; the other branch uses the tint or ink and clips.
void KestramondContent::rootBodyVector(int index, Size canvas, RingSprite::Vector& out) const {
    const KestramondModel& m = *model;
    const SliceConfig& slice = m.slices()[static_cast<std::size_t>(index)];
    const double p = m.appearance().pillSize;
    std::optional<SliceConfig> guardAlt;
    const auto gaps = bodiesGaps(safeguardBadge(guardFaceOf(slice, PillSurface::root, guardAlt),
                                                isReacting(PillSurface::root, index))
                                     .has_value(),
                                 p);
    const double blur = bodiesRecedeBlur(*this, m, index);
    if (rootBodyOwner(index) == RootBodyOwner::backing) {
        const PillBodySpec spec = bodySpec(slice, index);
        vectorBody(spec.radius, spec.fill, 0, 1, gaps, false, std::nullopt, m.emergence.gooBlur(),
                   canvas, out);
    } else {
        std::optional<platform::drawing::Color> tint;
        const std::optional<std::string> hex = displaySlice(index).tint;
        if (hex && !hex->empty()) tint = ContrastColor::pillTintColor(*hex);
        const double r = silhouetteRadius(slice, PillSurface::root);
        // Runs from the pill's radius to a full circle: r 12, p 50 and roundness 0.5 give 12 + 13
        // * 0.5, which is 18.5.
        const double radius = r + (p / 2 - r) * emergenceRoundness(rootPillT(index));
        const std::optional<int> parent = m.satelliteParent();
        // Only the open folder's own pill shrinks, and only without a tint.
        const double scale = m.bloomIsFolder() && parent == index && !tint ? 0.95 : 1;
        // A tint is inflated by 3 and an ink body is not; both are clipped at the resting radius
        // r, even while radius is rounder.
        vectorBody(radius, tint, tint ? 3 : 0, scale, gaps, false, r, m.emergence.gooBlur(),
                   canvas, out);
    }
    // Set last because vectorBody has just put it to 0.
    out.blur = blur;
}

RingSprite::Vector KestramondContent::colouredBodyVector(int index, double t, Size canvas) const {
    RingSprite::Vector out;
    colouredBodyVector(index, t, canvas, out);
    return out;
}

void KestramondContent::colouredBodyVector(int index, double t, Size canvas,
                                           RingSprite::Vector& out) const {
    const KestramondModel& m = *model;
    const SliceConfig& slice = m.slices()[static_cast<std::size_t>(index)];
    const double p = m.appearance().pillSize;
    const PillBodySpec spec = bodySpec(slice, index);
    std::optional<SliceConfig> guardAlt;
    const auto gaps = bodiesGaps(safeguardBadge(guardFaceOf(slice, PillSurface::root, guardAlt),
                                                isReacting(PillSurface::root, index))
                                     .has_value(),
                                 p);
    const bool mirrored = flipFrame(slice, PillSurface::root).counterTurn != 0;
    const double radius = spec.radius + emergenceRoundness(t) * (p / 2 - spec.radius);
    vectorBody(radius, spec.fill, 0, 1, gaps, mirrored, std::nullopt, m.emergence.gooBlur(),
               canvas, out);
    // bodiesColoured puts the blur on the sprite instead, where it can be corrected for scale.
    out.blur = 0;
}

namespace {

// Fills the body or the cover of a coloured pill; the two differ in id, placement tag and opacity.
// Every refusal comes before the first write, so s is untouched when it returns false.
bool bodiesColoured(const KestramondContent& c, int index, bool cover, RingSprite& s) {
    if (!c.model) return false;
    const KestramondModel& m = *c.model;
    if (index < 0 || index >= static_cast<int>(m.slices().size())) return false;
    if (c.rootBodyOwner(index) != RootBodyOwner::coloured) return false;
    const SliceConfig& slice = m.slices()[static_cast<std::size_t>(index)];
    const double p = m.appearance().pillSize;
    const KestramondContent::RootPlacement placed =
        c.rootPlacement(index, cover ? "root.cover" : "root.coloured", nullptr);
    const double t = placed.clock;
    const bool isMatch = bodiesIsMatch(m, index);
    double h = c.isReacting(PillSurface::root, index) ? c.reactionExit() : 1;
    const GooSpringState& goo = *c.gooState;
    if (auto swell = goo.hoverSwell.find(index); swell != goo.hoverSwell.end())
        h *= swell->second.first;
    // With charge 0.5 and chargeFull 0.08 the factor is 1 - 0.5 * 0.92, or 0.54; a chargeFull of 1
    // cancels the shrink.
    if (m.folderShrinkIndex() == index ||
        (goo.chargeIndex == index && std::abs(goo.charge) > 0.005))
        h *= 1 - goo.charge * (1 - goo.chargeFull);
    h *= c.emergenceSize(t);
    Homography homography = Homography::scale(h);
    const FlipFrame flip = c.flipFrame(slice, PillSurface::root);
    if (std::abs(flip.degrees) >= 0.5)
        homography = homography.then(Homography::rotation(flip.degrees, {0, 1, 0}, 0.45, p));
    const double z = bodiesRecedeBlur(c, m, index);
    const Size canvas(2 * p, 2 * p);

    RingSprite::writeId(s.id, cover ? "cover:" : "body:", slice.id);
    s.size = canvas;
    RingSprite::Piece& piece = s.refillPiece(0, "all", true);
    // The piece is drawn from its vector, so the spec is a constant and the view is empty.
    piece.spec = [] { return SpriteSpec(0); };
    piece.content = [] { return platform::ui::View(); };
    c.colouredBodyVector(index, t, canvas, *piece.vector);
    s.pieces.resize(1);
    s.position = placed.drawn;
    s.transform = spriteTransform(homography);
    // An unshown pill keeps its sprite at opacity 0 instead of losing it.
    const double shown = c.rootPillShown(t) ? 1 : 0;
    const double base = c.rootPillOpacity(index, isMatch, true) * shown * m.flipFade();
    if (cover) {
        // The cover fades in between clock 0.62 and 0.85: at 0.735 the ramp is 0.5.
        double ramp = (t - 0.62) / (0.85 - 0.62);
        // clamp returns NaN for NaN, so that case is turned to 0 first.
        ramp = std::isnan(ramp) ? 0 : std::clamp(ramp, 0.0, 1.0);
        // This is 0 for a cover that has receded and 1 for one that shows, because it multiplies
        // the opacity.
        const double hidden = c.rootRecededByOpen(index) || c.rootBeneathClosing(index) ? 0 : 1;
        s.opacity = ramp * hidden * base;
    } else {
        s.opacity = base;
    }
    // Division by h undoes the transform's scale, so 7 at h 0.5 is stored as 14. The 0.01 floor
    // keeps a vanishing pill from dividing by 0.
    s.blur = (m.appearance().glassPad ? 0.4 * z : z) / std::max(h, 0.01);
    s.order = index;
    s.snapHalf = p / 2;
    return true;
}

std::optional<RingSprite> bodiesColouredSprite(const KestramondContent& c, int index, bool cover) {
    RingSprite s;
    if (!bodiesColoured(c, index, cover, s)) return std::nullopt;
    return s;
}

}  // namespace

std::optional<RingSprite> KestramondContent::colouredBodySprite(int index) const {
    return bodiesColouredSprite(*this, index, false);
}

bool KestramondContent::colouredBodySprite(int index, RingSprite& into) const {
    return bodiesColoured(*this, index, false, into);
}

std::optional<RingSprite> KestramondContent::coverBodySprite(int index) const {
    return bodiesColouredSprite(*this, index, true);
}

bool KestramondContent::coverBodySprite(int index, RingSprite& into) const {
    return bodiesColoured(*this, index, true, into);
}

// ---- Ink bodies ----

double KestramondContent::inkRootRadius(int index, double t) const {
    const KestramondModel& m = *model;
    const double p = m.appearance().pillSize;
    const double r = bodySpec(m.slices()[static_cast<std::size_t>(index)], index).radius;
    return r + emergenceRoundness(t) * (p / 2 - r);
}

// Picks the first alternate only while the flip shows it and the box holds one, because front
// needs a non-empty box; otherwise the petal is its own face.
SliceConfig KestramondContent::inkPetalFace(int, const SliceConfig& petal) const {
    if (flipFrame(petal, PillSurface::satellite).showsAlternate && petal.altActionBox &&
        !petal.altActionBox->empty())
        return petal.altActionBox->front();
    return petal;
}

namespace {

platform::ui::View bodiesInkView(double r, double gooBlur, double p, Size canvas,
                                 ContextAppBadge::Hole hole) {
    const BodyPaint paint{r, std::nullopt, 0, gooBlur, 1};
    return platform::ui::Canvas([paint, hole, p](platform::drawing::GraphicsContext& ctx,
                                                 Size size) {
               const Rect frame((size.width - p) / 2, (size.height - p) / 2, p, p);
               if (!hole.spots.empty())
                   ctx.clip(hole.path(frame), platform::drawing::FillRule::evenOdd);
               paint.draw(ctx, frame);
           })
        .frame(canvas.width, canvas.height);
}

}  // namespace

std::vector<RingSprite> KestramondContent::inkBodySprites() const {
    std::vector<RingSprite> out;
    {
        // The block ends the refill's life before out is returned, so whatever its destructor does
        // to the list is in the result.
        SpriteRefill refill(out);
        inkBodySprites(refill);
    }
    return out;
}

// Adds the ink bodies of root pills owned by the band and then, in arrange mode with the fan open,
// those of the petals. Every skip comes before next, so each sprite that is started also reaches
// keep.
void KestramondContent::inkBodySprites(SpriteRefill& out) const {
    if (!model) return;
    const KestramondModel& m = *model;
    const double p = m.appearance().pillSize;
    const Size canvas(2 * p, 2 * p);
    const int count = static_cast<int>(m.slices().size());
    for (int index = 0; index < count; ++index) {
        if (rootBodyOwner(index) != RootBodyOwner::band) continue;
        const RootPlacement placed = rootPlacement(index, "root.canvas", nullptr);
        if (!rootPillShown(placed.clock)) continue;
        const double r = inkRootRadius(index, placed.clock);
        const SliceConfig& slice = m.slices()[static_cast<std::size_t>(index)];
        RingSprite& s = out.next();
        RingSprite::writeId(s.id, "ink:", slice.id);
        s.size = canvas;
        RingSprite::Piece& piece = s.refillPiece(0, "all");
        s.pieces.resize(1);
        const KestramondContent self = *this;
        // Reads the model afresh when called, so the radius, badge and face are those of that
        // moment.
        piece.spec = [self, index] {
            const KestramondModel& mm = *self.model;
            InkSpec spec;
            spec.pillSize = mm.appearance().pillSize;
            spec.gooBlur = SpriteQuanta::sixtyFourth(mm.emergence.gooBlur());
            // The slice list may have shrunk since the sprite was built; the spec then has only
            // size and blur filled in.
            if (index >= static_cast<int>(mm.slices().size())) return SpriteSpec(spec);
            const SliceConfig& pill = mm.slices()[static_cast<std::size_t>(index)];
            const double t = self.rootPlacement(index, "root.canvas", nullptr).clock;
            spec.radius = SpriteQuanta::sixtyFourth(self.inkRootRadius(index, t));
            spec.hole = self.safeguardBadge(self.guardFace(pill),
                                            self.isReacting(PillSurface::root, index));
            spec.undo = self.undoBadgeOn(index);
            spec.face = self.shownFace(pill);
            return SpriteSpec(spec);
        };
        piece.content = [self, index, r, canvas, p] {
            const int count = self.model ? static_cast<int>(self.model->slices().size()) : 0;
            const ContextAppBadge::Hole hole =
                index < count ? self.rootBodyBadgeHoleShape(index) : ContextAppBadge::Hole{};
            return bodiesInkView(r, self.model ? self.model->emergence.gooBlur() : 0, p, canvas,
                                 hole);
        };
        s.position = placed.drawn;
        s.transform = spriteTransform(
            Homography::scale(rootPillScale(index) * emergenceSize(placed.clock)));
        s.opacity = m.flipFade();
        s.blur = 0;
        s.order = index;
        s.snapHalf = p / 2;
        out.keep();
    }

    const std::optional<int> parent = m.satelliteParent();
    if (!parent || *parent < 0 || *parent >= count || !m.fanOpen()) return;
    // Only arrange mode draws petals in ink: the bloom and fan are not worked out otherwise.
    if (!m.editArrangeMode()) return;
    const double n = m.satOpenT();
    const std::optional<FanPicture> fan = openFanPicture();
    const BloomGeom bloom = satBloom();
    const std::vector<SliceConfig>& petals = m.satelliteSlices();
    for (int i = 0; i < static_cast<int>(petals.size()); ++i) {
        const SliceConfig& petal = petals[static_cast<std::size_t>(i)];
        if (petal.isFaceless() && !showAltPetal(petal)) continue;
        if (cardOwns(petal)) continue;
        if (m.editDragSatIndex() == i || m.editDragSatAltIndex() == i || satPetalHeldAsAlt(i))
            continue;
        const FlipFrame flip = flipFrame(petal, PillSurface::satellite);
        const std::optional<std::string> tint =
            petal.altActionBox && !petal.altActionBox->empty() && flip.showsAlternate
                ? petal.altActionBox->front().tint
                : petal.tint;
        // Tinted petals are left out until the fan is 0.98 open and while they react; untinted
        // ones are not held back by this.
        if (tint && !tint->empty() && (n < 0.98 || isReacting(PillSurface::satellite, i)))
            continue;
        // The same as n below 0.08 for a positive pill size: at 0.05 a 50 point petal would be 2.5
        // points wide.
        if (n * p < 0.08 * p) continue;
        const OpenPetalRow row = openPetalRow(i, petal, fan, bloom);
        // Drops a petal squeezed to 4 or less from a larger resting gap: rest 10 and now 3 is
        // skipped, rest 3 and now 3 is drawn.
        if (row.gaps && row.gaps->rest > 4 && row.gaps->now <= 4) continue;

        const SliceConfig face = inkPetalFace(i, petal);
        const double r = silhouetteRadius(petal, PillSurface::satellite);
        RingSprite& s = out.next();
        RingSprite::writeId(s.id, "inkp:", petal.id);
        s.size = canvas;
        RingSprite::Piece& piece = s.refillPiece(0, "all");
        s.pieces.resize(1);
        const KestramondContent self = *this;
        // Holds its own copy of the petal, so unlike the root spec it needs no bound check when
        // the list changes.
        piece.spec = [self, i, petal] {
            const KestramondModel& mm = *self.model;
            InkSpec spec;
            spec.radius = SpriteQuanta::sixtyFourth(
                self.silhouetteRadius(petal, PillSurface::satellite));
            spec.gooBlur = SpriteQuanta::sixtyFourth(mm.emergence.gooBlur());
            const SliceConfig shown = self.inkPetalFace(i, petal);
            spec.hole =
                self.safeguardBadge(shown, self.isReacting(PillSurface::satellite, i));
            spec.face = shown;
            spec.pillSize = mm.appearance().pillSize;
            return SpriteSpec(spec);
        };
        const bool guarded =
            safeguardBadge(face, isReacting(PillSurface::satellite, i)).has_value();
        piece.content = [self, r, canvas, p, guarded] {
            return bodiesInkView(r, self.model ? self.model->emergence.gooBlur() : 0, p, canvas,
                                 ContextAppBadge::Hole{bodiesGaps(guarded, p), false});
        };
        s.position = petalDrawnPoint(i, row.seat, row.drawn);
        const double scale = n * satellitePetalScale(i);
        // The flip is shown as a narrowing by cosine: 60 degrees gives half the width. The floor
        // keeps an edge-on petal at 0.02 of its scale instead of zero width.
        const double xs = std::max(std::abs(std::cos(flip.degrees * std::numbers::pi / 180)), 0.02) * scale;
        s.transform = spriteTransform(Homography::scale(xs, scale));
        s.opacity = m.flipFade();
        s.blur = 0;
        // Petals order after the root bodies, whose order is their index, for up to 1000 root
        // pills.
        s.order = i + 1000.0;
        s.snapHalf = p / 2;
        out.keep();
    }
}

}  // namespace kestramond
