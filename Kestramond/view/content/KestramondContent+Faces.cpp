// Which face a pill shows and how far its coin flip has turned: the layer flip, a latched or
// substituted alternate, the body's spec, colour and silhouette, the parked alternate's dot,
// torn cards, the face view with its metrics and the window dots under a launch pill.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Kestramond/view/faces/RunningDots.h"
#include "Kestramond/view/layers/BandScope.h"
#include "KestramondCore/layout/ColorEmergence.h"
#include "KestramondCore/model/ActionType.h"

namespace kestramond {

namespace {

// The frame of a flip value: the coin turned by 180 × its clamped value.
FlipFrame facesFrameOf(double v) {
    // An overshooting flip value is held to the 0 to 180 degree range. A value of 0.75 gives 135
    // degrees with the alternate up.
    const double p = std::clamp(v, 0.0, 1.0);
    FlipFrame f;
    f.degrees = 180 * p;
    f.radiusFraction = p;
    f.showsAlternate = p >= 0.5;
    // Tested on the raw value, so an overshoot of 1.05 still counts as turning although it is
    // drawn at 180.
    f.isTurning = std::abs(v) > 0.001 && std::abs(v - 1) > 0.001;
    f.counterTurn = p >= 0.5 ? 180 : 0;
    return f;
}

// While a frozen value is set it replaces the live ring flip for root pills; petals read the live
// one.
double facesRootFlip(const KestramondModel& m) {
    const std::optional<double>& frozen = m.rootFlipFreeze();
    return frozen ? *frozen : m.ringFlip().t;
}

bool facesIsFolder(const SliceConfig& pill) {
    return pill.actionType == "submenu";
}

bool facesInside(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

}  // namespace

// Works out the turn from the layer alone, without looking at arrange mode or revealed seats;
// flipFrameNow adds those. The cases run in order: a substituted alternate, a pill with no
// alternate in its row, a latched pill, then the shared flip value.
FlipFrame KestramondContent::layerFlipFrame(const SliceConfig& pill, PillSurface surface) const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const std::optional<SliceConfig> alt = pill.altAction();
    if (surface == PillSurface::root && pill.isAltSubstituted && !alt) {
        // Already the alternate in its seat: the face turns, the body keeps its shape.
        FlipFrame f = facesFrameOf(facesRootFlip(m));
        // No second face is left to swap to, so only the turn is kept from the flip.
        f.showsAlternate = false;
        f.radiusFraction = 0;
        return f;
    }
    if (!pill.ownsAltInRow()) return {};
    // A latched pill stands fully turned whatever the ring's flip value is.
    if (m.altLatchedPillID() == pill.id) return FlipFrame{180, 1, true, false, 180};
    return facesFrameOf(surface == PillSurface::root ? facesRootFlip(m) : m.ringFlip().t);
}

// Arranging, or being the revealed pill on its surface, overrides the layer flip and gives the
// default frame.
FlipFrame KestramondContent::flipFrameNow(const SliceConfig& pill, PillSurface surface) const {
    if (!model) return {};
    const KestramondModel& m = *model;
    if (m.editArrangeMode()) return {};
    if (surface == PillSurface::root ? isRevealedSeat(pill) : m.revealedPetal() == pill.id)
        return {};
    return layerFlipFrame(pill, surface);
}

FlipFrame KestramondContent::flipFrame(const SliceConfig& pill, PillSurface surface) const {
    // The surface is part of the key because the same pill id can get a different frame on the
    // root ring than among the petals.
    return BandScope::remember(model, BandScope::flips,
                               BandScope::FlipKey{pill.id, surface == PillSurface::satellite},
                               [&] { return flipFrameNow(pill, surface); });
}

SliceConfig KestramondContent::guardFace(const SliceConfig& pill) const {
    return guardFace(pill, PillSurface::root);
}

// Returns a copy because guardFaceOf may hand back a reference to the local alt.
SliceConfig KestramondContent::guardFace(const SliceConfig& pill, PillSurface surface) const {
    std::optional<SliceConfig> alt;
    return guardFaceOf(pill, surface, alt);
}

// The result refers either to pill or to the caller's alt, so it is valid only while both live.
// The alt is overwritten on each call, even when the pill itself is returned.
const SliceConfig& KestramondContent::guardFaceOf(const SliceConfig& pill, PillSurface surface,
                                                  std::optional<SliceConfig>& alt) const {
    alt = pill.altAction();
    if (alt && flipFrame(pill, surface).showsAlternate) return *alt;
    return pill;
}

SliceConfig KestramondContent::displaySlice(int index) const {
    // The caller must have a model and an index within the slices; neither is checked here.
    const SliceConfig& pill = model->slices()[static_cast<std::size_t>(index)];
    // Stricter than guardFace: an alternate assigned to a different slot does not take this seat,
    // so the pill's own slice is returned even when flipped.
    if (std::optional<SliceConfig> alt = pill.altAction())
        if ((!alt->slot || alt->slot == pill.slot) &&
            flipFrame(pill, PillSurface::root).showsAlternate)
            return *alt;
    return pill;
}

std::optional<std::string> KestramondContent::bodyTintHex(const SliceConfig& pill,
                                                          bool showingAlt) {
    // When the alternate shows, its tint is returned as it is, with no fallback to the pill's own.
    if (showingAlt)
        if (std::optional<SliceConfig> alt = pill.altAction()) return alt->tint;
    return pill.tint;
}

std::optional<platform::drawing::Color> KestramondContent::bodyColor(const SliceConfig& pill,
                                                                     PillSurface surface) const {
    const std::optional<std::string> hex =
        PillPaint::hex(pill, flipFrame(pill, surface).showsAlternate);
    // An empty hex means no colour, and bodySpec then leaves the fill unset.
    if (!hex || hex->empty()) return std::nullopt;
    return ContrastColor::pillTintColor(*hex);
}

PillBodySpec KestramondContent::bodySpec(const SliceConfig& pill, int index) const {
    PillBodySpec spec;
    if (!model) return spec;
    const KestramondModel& m = *model;
    spec.flip = flipFrame(pill, PillSurface::root);
    double alpha = 1;
    // While opening, every body follows the emergence fade; at other times a reacting pill is
    // exempt and stays opaque.
    if (m.emergeKind() == KestramondModel::EmergeKind::open ||
        !isReacting(PillSurface::root, index)) {
        const double e = emergeNow();
        if (e <= 0) {
            alpha = 0;
        } else if (e < 0.001) {
            // The fade is squeezed into the first thousandth of the emergence: e = 0.0005 gives x
            // = 0.5 and alpha 0.5, and from 0.001 on the body is fully opaque.
            const double x = e / 0.001;
            alpha = x * x * (3 - 2 * x);
        }
    }
    const std::optional<platform::drawing::Color> colour = bodyColor(pill, PillSurface::root);
    if (colour && alpha < 1 && DebugLog::probeChannels().count("COLOR")) {
        char line[96];
        std::snprintf(line, sizeof line, "[COLOR] slot %d bodyT=%.2f alpha=%.2f", index,
                      m.emergence.bodyT(), alpha);
        DebugLog::write(line);
    }
    spec.radius = silhouetteRadius(pill, PillSurface::root);
    if (colour) spec.fill = colour->opacity(alpha);
    spec.size = m.appearance().pillSize;
    return spec;
}

double KestramondContent::silhouetteRadius(const SliceConfig& pill, PillSurface surface,
                                           std::string_view) const {
    if (!model) return 0;
    const KestramondModel& m = *model;
    const AppearanceConfig& look = m.appearance();
    // Folders, dials and the odd slots of a compass ring are circles, that is, a radius of half
    // the pill size.
    const bool round =
        facesIsFolder(pill) || ActionType::from(pill.actionType) == ActionType::dial ||
        (m.menuKind() == RingKind::compass && pill.slot && *pill.slot >= 0 && *pill.slot % 2 == 1);
    const double base = round ? look.pillSize * 0.5 : look.pillCornerRadius;
    const std::optional<SliceConfig> alt = pill.altAction();
    // The outline changes only when exactly one of the two faces is a folder; otherwise the flip
    // leaves the radius alone.
    if (!alt || facesIsFolder(*alt) == facesIsFolder(pill)) return base;
    const double target = facesIsFolder(*alt) ? look.pillSize * 0.5 : look.pillCornerRadius;
    // Follows the flip: pill size 50, corner 12 and a folder alternate at fraction 0.5 give 12 +
    // 13 × 0.5 = 18.5.
    return base + (target - base) * flipFrame(pill, surface).radiusFraction;
}

bool KestramondContent::reactionIsRound(const SliceConfig& pill, PillSurface surface,
                                        int index) const {
    bool up = flipFrame(pill, surface).showsAlternate;
    // A reacting pill uses the face recorded when it fired, if there is one, so a flip during the
    // reaction does not change its shape.
    if (model && isReacting(surface, index))
        if (const std::optional<bool>& fired = model->firedShowsAlternate()) up = *fired;
    const std::optional<SliceConfig> alt = pill.altAction();
    if (!alt) return facesIsFolder(pill);
    return facesIsFolder(up ? *alt : pill);
}

// Ignores arrange mode and revealed seats, so callers must rule those out themselves, as
// parkedAltDotShows does.
bool KestramondContent::layerShowsAlt(const SliceConfig& pill) const {
    if (!model || !pill.ownsAltInRow()) return false;
    if (model->altLatchedPillID() == pill.id) return true;
    const double v = facesRootFlip(*model);
    // The same halfway point at which facesFrameOf turns the alternate up.
    return v >= 0 && std::min(v, 1.0) >= 0.5;
}

// Petals answer from the alternate layer's on/off state, not from flip progress, so this changes
// at once and not halfway through the turn.
bool KestramondContent::showAltPetal(const SliceConfig& child) const {
    return model && child.altAction() && model->altLayerActive() && !model->editArrangeMode() &&
           model->revealedPetal() != child.id;
}

bool KestramondContent::parkedAltDotShows(int index) const {
    if (!model) return false;
    const KestramondModel& m = *model;
    const std::vector<SliceConfig>& slices = m.slices();
    if (!facesInside(index, slices.size()) || m.editArrangeMode() || m.satelliteParent() ||
        m.submenuParent())
        return false;
    const SliceConfig& seat = slices[static_cast<std::size_t>(index)];
    if (seat.isAltSubstituted) return true;
    const bool shownAlt = layerShowsAlt(seat) && !isRevealedSeat(seat);
    // Past this point the seat is either an add seat or a faceless one not currently showing its
    // alternate.
    if (!seat.isAddSeat && !(seat.isFaceless() && !shownAlt)) return false;
    if (seat.altAction()) return true;
    // An override table on the model takes precedence over the fixed one.
    const std::optional<std::vector<int>>& table =
        m.seatTableOverride ? m.seatTableOverride : RingMetrics::fixedSlotTable;
    // Translates the seat's position into its slot; with no table, or a position beyond its end,
    // the position itself is the slot.
    const int slot = table && facesInside(index, table->size())
                         ? (*table)[static_cast<std::size_t>(index)]
                         : index;
    // The alternate parked here may belong to a pill in another seat, so the whole ring is
    // searched for one assigned to this slot.
    return std::any_of(slices.begin(), slices.end(), [slot](const SliceConfig& s) {
        const std::optional<SliceConfig> alt = s.altAction();
        return alt && alt->slot == slot;
    });
}

FlipFrame KestramondContent::parkedAltDotFrame() const {
    return model ? facesFrameOf(facesRootFlip(*model)) : FlipFrame{};
}

bool KestramondContent::isRevealedSeat(const SliceConfig& pill) const {
    return model && model->revealedSeat() == pill.id;
}

// The torn card may carry the id of the pill or of its alternate, so both are compared;
// cardHasFace matches its set the same way.
bool KestramondContent::cardOwns(const SliceConfig& pill) const {
    if (!model) return false;
    const std::optional<platform::Uuid>& torn = model->emergence.cardTornID();
    if (!torn) return false;
    if (*torn == pill.id) return true;
    const std::optional<SliceConfig> alt = pill.altAction();
    return alt && alt->id == *torn;
}

bool KestramondContent::cardOwnsRoot(int index) const {
    if (!model || !facesInside(index, model->slices().size())) return false;
    return cardOwns(model->slices()[static_cast<std::size_t>(index)]);
}

bool KestramondContent::cardHasFace(const SliceConfig& pill) const {
    if (!model) return false;
    const auto& faces = model->emergence.cardFaces();
    if (faces.empty()) return false;
    if (faces.count(pill.id)) return true;
    const std::optional<SliceConfig> alt = pill.altAction();
    return alt && faces.count(alt->id);
}

FaceMetrics KestramondContent::faceMetrics() const {
    FaceMetrics f;
    if (!model) return f;
    const KestramondModel& m = *model;
    const AppearanceConfig& look = m.appearance();
    f.pillSize = look.pillSize;
    f.iconSize = look.iconSize;
    f.labelSize = look.labelSize;
    f.showLabels = look.showLabels;
    f.switcher = m.switcherScale();
    f.compassPortal = m.menuKind() == RingKind::compass;
    f.scale = 1;
    f.appIconFace = true;
    f.appIconScale = m.appIconScale();
    f.metered = true;
    return f;
}

PillFaceView KestramondContent::pillFace(const SliceConfig& pill, bool showsLevel) const {
    PillFaceView face{pill, faceMetrics(), std::nullopt, 0};
    pillFace(pill, showsLevel, face);
    return face;
}

// Refills a view the caller already holds. Every field is set again before the model check, so a
// reused view keeps no hint or favicon generation from its previous pill.
void KestramondContent::pillFace(const SliceConfig& pill, bool showsLevel,
                                 PillFaceView& face) const {
    face.face = pill;
    face.m = faceMetrics();
    face.hint.reset();
    face.faviconGeneration = 0;
    if (!model) return;
    const std::optional<MenuDialTurn> turn = model->menuDialClock.turn();
    // A dial being turned gets its level even when the caller did not ask for one; any other pill
    // only prompts the glance, so the level can be ready later.
    if (showsLevel || (turn && turn->id == pill.id))
        face.hint = dialHint(pill);
    else
        glanceDialLevel(pill);
    // Only favicon pills carry the cache's generation, so a change in it alters their faces and no
    // others.
    if (pill.useFavicon && faviconCache) face.faviconGeneration = faviconCache->generation();
}

platform::ui::View KestramondContent::pillDots(const SliceConfig& pill, bool isOpen) const {
    int count = 0;
    bool gray = false;
    if (runningWindows && ActionType::from(pill.actionType) == ActionType::launch &&
        pill.bundleId) {
        // Window dots are counted only for launch pills with a bundle id; the rest keep zero.
        count = runningWindows->dots(pill);
        gray = runningWindows->dotsGray(pill);
    }
    // An open pill shows no dots, and a negative count is treated as zero; the view is still
    // returned, with nothing to count.
    if (isOpen || count < 0) count = 0;
    const double pillSize = model ? model->appearance().pillSize : 0;
    return platform::ui::View(RunningDotsBelow{count, pillSize, 1, gray})
        .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                   std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                   platform::ui::Alignment::bottom());
}

double KestramondContent::rootPetalFade(int index) const {
    if (!model) return 1;
    const KestramondModel& m = *model;
    const KestramondModel::EmergeKind kind = m.emergeKind();
    if (kind != KestramondModel::EmergeKind::open && kind != KestramondModel::EmergeKind::close)
        return 1;
    const AppearanceConfig& look = m.appearance();
    // Outside open and close the face stays fully opaque. Here the opacity depends on the pill's
    // own progress and on the hub radius, live orbit and pill size, the same measures
    // rootPillShown uses.
    return ColorEmergence::rootFaceOpacity(rootPillT(index),
                                           kind == KestramondModel::EmergeKind::close,
                                           look.hubSize * 0.5, liveOrbit(m), look.pillSize);
}

}  // namespace kestramond
