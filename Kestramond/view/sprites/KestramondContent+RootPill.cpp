// A root pill's sprite: where it stands, how it leans, turns and fades, its vector body, its
// face bitmap keyed by everything the face view reads, and the fired pill's flash ring.

#include <algorithm>
#include <cmath>
#include <sstream>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/view/clocks/FolderBackLight.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/layout/PillReaction.h"
#include "Platform/drawing/Appearance.h"

namespace kestramond {

namespace {

using platform::Rect;
using platform::Size;
using platform::drawing::Path;

}  // namespace

// The turn text of a dial pill being turned on the ring, none for any other pill.
std::optional<std::string> spriteDialSpin(const KestramondModel& m, const platform::Uuid& id) {
    // A wheel entry can exist without a dial, and that counts as not turning, just like a missing
    // entry.
    auto at = m.menuDialClock.wheels.find(id);
    if (at == m.menuDialClock.wheels.end() || !at->second.dial) return std::nullopt;
    const DialModel& dial = *at->second.dial;
    std::ostringstream text;
    // Seventeen significant digits let different doubles yield different text, so even a tiny turn
    // changes the spec. An angle of 12.5, lit 1 and a trail of notch 3 at 0.5 give "12.5|1|[3:
    // 0.5]"; an empty trail ends in "[]".
    text.precision(17);
    text << dial.renderDeg() << "|" << dial.lit() << "|[";
    bool first = true;
    for (const auto& [notch, value] : dial.trail()) {
        text << (first ? "" : ", ") << notch << ": " << value;
        first = false;
    }
    text << "]";
    return text.str();
}

// Window dots under a launch pill of a running app.
std::pair<int, bool> spriteDots(const KestramondContent& c, const SliceConfig& face) {
    // Without a window source, for another kind of action or without a bundle id, the result is no
    // dots and not gray. A negative count is raised to 0 below.
    if (!c.runningWindows || ActionType::from(face.actionType) != ActionType::launch ||
        !face.bundleId)
        return {0, false};
    return {std::max(c.runningWindows->dots(face), 0), c.runningWindows->dotsGray(face)};
}

// Builds into a fresh spec; the overload below does the work and can also reuse an existing spec's
// storage.
KestramondContent::RootPillSpec KestramondContent::rootPillSpec(int index, bool hovered,
                                                                bool confirmed) const {
    RootPillSpec spec;
    rootPillSpec(index, hovered, confirmed, spec);
    return spec;
}

// Fills spec with the state the root pill's face bitmap depends on, so state the face view starts
// to read must be added here too. The index is used unchecked; rootPillSprite and its face closure
// test it first.
void KestramondContent::rootPillSpec(int index, bool hovered, bool confirmed,
                                     RootPillSpec& spec) const {
    const KestramondModel& m = *model;
    const SliceConfig& slice = m.slices()[static_cast<std::size_t>(index)];
    // The shown face and the guard's follow the same rule.
    std::optional<SliceConfig> guardAlt;
    // guardAlt lends storage for an alternate face, and guard may refer to it, so it must live as
    // long as guard and shown are used.
    const SliceConfig& guard = guardFaceOf(slice, PillSurface::root, guardAlt);
    const SliceConfig& shown = guard;
    const bool reacting = isReacting(PillSurface::root, index);
    const bool open = m.satelliteParent() == index;
    const double p = m.appearance().pillSize;
    // The faces are written over in place, keeping their storage; every other field starts
    // from its default.
    PillFaceView primary = std::move(spec.primary);
    std::optional<PillFaceView> alternate = std::move(spec.alternate);
    spec = RootPillSpec{};
    spec.primary = std::move(primary);
    pillFace(slice, hovered, spec.primary);
    // The saved alternate goes back only if the slice still has one; otherwise the reset leaves
    // the field empty and no old face lingers.
    if (auto alt = slice.altAction()) {
        spec.alternate = std::move(alternate);
        if (!spec.alternate) spec.alternate.emplace();
        pillFace(*alt, hovered, *spec.alternate);
    }
    const bool flipShows = flipFrame(slice, PillSurface::root).showsAlternate;
    // For a fired pill the side recorded at firing wins over the flip's current side, so the
    // reaction keeps showing the face that was fired.
    if (reacting && m.firedShowsAlternate())
        spec.showsAlt = *m.firedShowsAlternate();
    else
        spec.showsAlt = flipShows;
    spec.altLayerActive = m.altLayerActive();
    spec.dialSilent = dialIsSilent(shown);
    // A silent dial dims the pill as well, even when its index isn't among the disabled ones.
    spec.dimmed = m.disabledRootIndices().count(index) > 0 || spec.dialSilent;
    FolderBackLight& light = FolderBackLight::shared();
    spec.backLight = light.pill() == index;
    spec.backDeg = spec.backLight ? light.towardHubDeg() : 0;
    spec.bloomTilted = m.bloomIsFolder() && open;
    spec.safeguard = safeguardBadge(guard, reacting);
    // A pill that fires in place drops its confirmation veil while it reacts.
    spec.veilConfirmed = confirmed && !(m.fireInPlace() && reacting);
    const double silhouette = silhouetteRadius(slice, PillSurface::root);
    if (confirmed) {
        const double e = emergenceRoundness(rootPillT(index));
        // The veil's corner runs from the silhouette's radius to a full circle: with p = 40,
        // silhouette 10 and roundness 0.5 it is 10 + (20 - 10) * 0.5 = 15 before quantising.
        spec.veilCorner = SpriteQuanta::half(silhouette + (p / 2 - silhouette) * e);
    }
    spec.isParent = slice.actionType == std::optional<std::string>("submenu");
    spec.clipRadius = SpriteQuanta::half(silhouette);
    spec.dialSpin = spriteDialSpin(m, slice.id);
    // An open folder's pill keeps the default dot count, but the gray flag is still recorded.
    if (!open) {
        const auto [dots, gray] = spriteDots(*this, shown);
        spec.dots = dots;
        spec.dotsGray = gray;
    } else {
        spec.dotsGray = spriteDots(*this, shown).second;
    }
    spec.isOpen = open;
    if (m.confirmingSlice() == index) spec.confirming = m.confirmingProgress();
    if (m.armingSlice() == index) spec.arming = m.armingProgress();
    spec.editActive = m.editBadgePill() && *m.editBadgePill() == slice.id;
    // This follows the guard face, whereas isParent above follows the slice itself, so the two can
    // differ when the alternate is showing.
    spec.twoBadges = guard.actionType == std::optional<std::string>("submenu");
    // The delete corner is left at its default for an open folder's pill. In arrange mode the
    // hover must be on a root pill's main side at this index, and not in portals-only arranging.
    if (!open) {
        if (m.editArrangeMode()) {
            const std::optional<ArrangeDeleteHover> hover = m.arrangeDeleteHover();
            spec.deleteCorner = !m.arrangePortalsOnly() && hover && !hover->satellite &&
                                !hover->alt && hover->index == index;
        } else {
            spec.deleteCorner = spec.editActive;
        }
    }
    if (m.stickySelection() == index && !m.stickyIsSatellite() && m.stickyIsCancel())
        spec.held = m.armDrain();
    spec.pillSize = p;
}

std::optional<RingSprite> KestramondContent::rootPillSprite(int index) const {
    RingSprite sprite;
    if (!rootPillSprite(index, sprite)) return std::nullopt;
    return sprite;
}

// Writes the pill into a reusable sprite. It returns false without touching the sprite when there
// is no model or the index is out of range, so the caller must not use the old contents as this
// pill.
bool KestramondContent::rootPillSprite(int index, RingSprite& sprite) const {
    if (!model) return false;
    const KestramondModel& m = *model;
    if (index < 0 || index >= static_cast<int>(m.slices().size())) return false;
    const SliceConfig& slice = m.slices()[static_cast<std::size_t>(index)];
    // Read now so the band rebuilds when they change; the face spec reads them when it runs.
    (void)model->rowHover.flag(index).on();
    (void)m.confirmedSlice();
    // An empty search matches every pill; otherwise the index has to be among the matches. The
    // result feeds the body and face opacities.
    const bool isMatch = m.searchQuery().empty() || m.matchingIndices().count(index) > 0;
    const double p = m.appearance().pillSize;

    // The transform is chained as lean, then scale, then turn. The lean applies just to the pill
    // whose folder is open, and only when the bloom is a folder.
    Homography t = Homography::identity;
    if (m.bloomIsFolder() && m.satelliteParent() == index)
        t = t.then(Homography::lean(m.folderLean.tilt().width, m.folderLean.tilt().height, p));
    const ContentScaleParts parts = rootContentScaleParts(index);
    double s = parts.base;
    // The swell multiplies the base scale only if the parts allow hover and an entry exists; a
    // pill without an entry keeps its base scale.
    if (parts.hover) {
        if (auto swell = gooState->hoverSwell.find(index); swell != gooState->hoverSwell.end())
            s *= swell->second.first;
    }
    t = t.then(Homography::scale(s));
    const FlipFrame flip = flipFrame(slice, PillSurface::root);
    // Both rotations are skipped together when neither angle reaches a hundredth of a degree; if
    // one does, both are applied so that they stay paired.
    if (std::abs(flip.degrees) >= 0.01 || std::abs(flip.counterTurn) >= 0.01) {
        t = t.then(Homography::rotation(flip.counterTurn, {0, 1, 0}, 1.0, p))
                .then(Homography::rotation(flip.degrees, {0, 1, 0}, 0.45, p));
    }
    const bool reacting = isReacting(PillSurface::root, index);
    // The order of the tests decides the fade: a fired pill follows its reaction, a presented ring
    // and a close without a solo fire keep pills at full, and what remains follows the hub
    // swallow.
    double exit = 1;
    if (reacting)
        exit = reactionExit();
    else if (m.isPresented())
        exit = 1;
    else if (m.emergeKind() == KestramondModel::EmergeKind::close && !m.soloFire())
        exit = 1;
    else
        exit = hubSwallowT();

    // Drag, arrange flight and recentre kick are added to the emerged position and not to the
    // transform, so the pill's scale and turn don't distort them. Rigid pill content skips the
    // kick.
    platform::Point at = emergedPosition(index);
    if (m.editDragIndex() == index) {
        const Size hand = m.hand.offset();
        at.x += hand.width;
        at.y += hand.height;
    }
    const Size flight = arrangeFlightOffset(index);
    at.x += flight.width;
    at.y += flight.height;
    if (!ConfigManager::shared().config().rigidPillContent) {
        const Size kick = m.recenterKick();
        at.x += kick.width;
        at.y += kick.height;
    }
    const Size canvas(2 * p, 2 * p);

    RingSprite::writeId(sprite.id, "root:", slice.id);
    sprite.size = canvas;
    std::size_t used = 0;
    const RootBodyOwner owner = rootBodyOwner(index);
    // The body piece is made just for these two owners. Its shape comes from the vector that
    // rootBodyVector fills, so the bitmap spec is a constant and the view is empty.
    if (owner == RootBodyOwner::pillView || owner == RootBodyOwner::backing) {
        RingSprite::Piece& body = sprite.refillPiece(used++, "body", true);
        body.spec = [] { return SpriteSpec(0); };
        body.content = [] { return platform::ui::View(); };
        body.opacity = rootPillOpacity(index, isMatch, true);
        rootBodyVector(index, canvas, *body.vector);
    }
    RingSprite::Piece& face = sprite.refillPiece(used++, "face");
    const KestramondContent self = *this;
    face.spec = [self, index] {
        const KestramondModel& mm = *self.model;
        // The slices may have shrunk since the sprite was built, so the index is tested again; a
        // pill that is gone yields a default spec.
        if (index >= static_cast<int>(mm.slices().size())) return SpriteSpec(RootPillSpec{});
        const bool hovered = self.model->rowHover.flag(index).on();
        const bool confirmed = mm.confirmedSlice() == index;
        // The lambda receives a spec to write over, which is where the in-place overload and its
        // kept face storage come in.
        return SpriteSpec::filled<RootPillSpec>(
            [&](RootPillSpec& spec) { self.rootPillSpec(index, hovered, confirmed, spec); });
    };
    face.content = [self, index] {
        if (!self.model || index >= static_cast<int>(self.model->slices().size()))
            return platform::ui::View();
        return self.pillView(index);
    };
    face.opacity = rootPetalFade(index) * rootPillOpacity(index, isMatch, true);
    // The face alone is blurred, either when the pill recedes behind an open folder or when it
    // lies beneath a closing one and the closing ring is in its beneath state.
    face.blur = rootRecededByOpen(index) ||
                        (rootBeneathClosing(index) &&
                         m.closingRing() == KestramondModel::ClosingRing::beneath)
                    ? 7
                    : 0;
    if (auto ring = reactionVector(PillSurface::root, slice, index, canvas))
        sprite.refillPiece(used++, "reaction") = ring->piece();
    // Trims pieces left from an earlier fill, such as a ring whose reaction has ended.
    sprite.pieces.resize(used);
    sprite.position = at;
    sprite.transform = spriteTransform(t);
    const double t0 = rootPillT(index);
    sprite.opacity = exit * m.flipFade() * (rootPillShown(t0) ? 1 : 0);
    // The blur is divided by the content scale: 6 at a scale of 1.5 becomes 4. The floor of 0.01
    // avoids a division by zero when the pill has shrunk away.
    sprite.blur = flightBlur() / std::max(s, 0.01);
    sprite.order = index;
    sprite.snapHalf = p / 2;
    return true;
}

// The ring is drawn through its vector, so the spec stays constant and the view empty. Alpha goes
// into the piece's opacity, where a caller can scale it further, as the closing petal does.
RingSprite::Piece KestramondContent::Reaction::piece() const {
    RingSprite::Piece reaction;
    reaction.key = "reaction";
    reaction.spec = [] { return SpriteSpec(0); };
    reaction.content = [] { return platform::ui::View(); };
    reaction.opacity = alpha;
    reaction.vector = vector;
    return reaction;
}

// Serves both surfaces. The result is empty without a model, for a pill that isn't reacting, or
// once the ring is too faint to see, and callers then add no piece.
std::optional<KestramondContent::Reaction> KestramondContent::reactionVector(
    PillSurface surface, const SliceConfig& slice, int index, Size canvas) const {
    if (!model || !isReacting(surface, index)) return std::nullopt;
    const KestramondModel& m = *model;
    const double e = m.firePulse();
    const double alpha = PillReaction::ringAlpha(e);
    // Written as a negation so that a NaN alpha also counts as no ring.
    if (!(alpha > 0.004)) return std::nullopt;
    const AppearanceConfig& look = m.appearance();
    const double p = look.pillSize;
    // Centres the p-sized pill in the canvas: a canvas of 80 and p = 40 give a square from 20 to
    // 60.
    const Rect rect((canvas.width - p) / 2, (canvas.height - p) / 2, p, p);
    const Path outline = reactionIsRound(slice, surface, index)
                             ? Path::ellipse(rect)
                             : Path::roundedRect(rect, look.pillCornerRadius);
    const double k = PillReaction::ringScale(e);
    const double cx = rect.midX();
    const double cy = rect.midY();
    // Scales about the pill's centre instead of the origin: with centre 40 and k = 1.5 the offset
    // is -20, so 40 maps to 60 - 20 = 40 and the ring grows evenly.
    const Path scaled = outline.transformed({k, 0, 0, k, cx - k * cx, cy - k * cy});
    // The stroke comes after the scaling, so the ring's width is exactly ringWidth and isn't
    // multiplied by k. It becomes an outline that is then filled with colour.
    const Path stroked = scaled.strokedPath(PillReaction::ringWidth(e),
                                            platform::drawing::LineCap::butt,
                                            platform::drawing::LineJoin::miter, 10);
    platform::drawing::Color fill = platform::drawing::Color::white(1);
    // The label colour is resolved against the dark appearance whatever the current one is; plain
    // white is the fallback if that appearance can't be found.
    if (auto dark = platform::drawing::Appearance::named(
            platform::drawing::Appearance::darkAqua().name())) {
        const platform::drawing::Rgba c = platform::drawing::Color::label.resolved(dark->scheme);
        fill = platform::drawing::Color::rgb(c.r, c.g, c.b, c.a);
    }
    return Reaction{{stroked, fill, 0}, alpha};
}

}  // namespace kestramond
