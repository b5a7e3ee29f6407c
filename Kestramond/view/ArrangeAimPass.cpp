#include "Kestramond/view/ArrangeAimPass.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_set>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "KestramondCore/arrange/ArrangeAims.h"
#include "KestramondCore/arrange/ArrangeLayout.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/arrange/SatHover.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

namespace {

double aimPassDegrees(double y, double x) {
    return std::atan2(y, x) * 180.0 / std::numbers::pi;
}

double aimPassSeatAngle(int seat) {
    return seat * 45.0 - 90.0;
}

void aimPassPoseAll() {
    for (RingLayerView* view : RingLayerView::live()) {
        view->poseDirty = true;
        if (AppPaths::isDevBuild()) ++RingLayerView::whyDirty["poseAll"];
    }
}

void aimPassRootGlyphs(const KestramondModel& model, ArrangeMotion& motion) {
    if (model.satelliteParent.peek() || model.arrangePortalsOnly.peek()) return;
    const std::optional<RingCaptureGeometry> geometry = RingCapture::modelGeometry(model);
    if (!geometry) return;
    const std::optional<ArrangeRootContext> context =
        RingCapture::arrangeRootContext(model, *geometry);
    if (!context) return;
    std::unordered_set<platform::Uuid> keep;
    for (const RingCapture::RootGreyMark& mark : RingCapture::rootGreyMarks(model)) {
        keep.insert(mark.key);
        motion.aimGlyph(ArrangeSurface::root, mark.key, aimPassSeatAngle(mark.seat), true);
    }
    const std::vector<SliceConfig>& rows = model.slices.peek();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const SliceConfig& row = rows[static_cast<std::size_t>(i)];
        if (const std::optional<SliceConfig> alt = row.altAction(); alt && !alt->slot)
            keep.insert(alt->id);
        const RingCapture::BlueMark blue = RingCapture::blueMark(model, ArrangeSurface::root, i);
        if (!blue.drawn) continue;
        if (!blue.rides) {
            motion.aimGlyph(ArrangeSurface::root, blue.key, aimPassSeatAngle(blue.ord), true);
            continue;
        }
        platform::Point p = ArrangeLayout::rootMain(
            *context, i, RingCapture::arrangeRootRow(model, *geometry, i, std::nullopt, false));
        if (model.editDragAltIndex.peek() != i) {
            // A settling main's glyph already points where the main will rest.
            if (motion.isSettling(ArrangeSurface::root, row.id)) {
                const double theta = aimPassSeatAngle(blue.rowSeat) * std::numbers::pi / 180.0;
                p = platform::Point(geometry->orbit * std::cos(theta),
                                    geometry->orbit * std::sin(theta));
            }
            if (model.editDragIndex.peek() == i) {
                const platform::Size hand = model.hand.offset();
                p = platform::Point(p.x + hand.width, p.y + hand.height);
            }
        }
        motion.pinGlyph(ArrangeSurface::root, blue.key, aimPassDegrees(p.y, p.x));
    }
    motion.keepGlyphs(ArrangeSurface::root, keep);
}

void aimPassFolderGlyphs(const KestramondModel& model, ArrangeMotion& motion) {
    const std::optional<BloomGeom> bloom = RingCapture::modelBloom(model);
    if (!bloom) return;
    const double c = RingCapture::modelFrameCenter(model);
    const ArrangeFanContext context =
        RingCapture::arrangeFanContext(model, *bloom, c, model.appearance.peek().pillSize);
    const std::vector<double>& angles = bloom->petalAngles;
    const int angleCount = static_cast<int>(angles.size());
    std::unordered_set<platform::Uuid> keep;
    for (const RingCapture::FanGreyMark& mark : RingCapture::fanGreyMarks(model)) {
        keep.insert(mark.owner);
        if (mark.ord >= 0 && mark.ord < angleCount)
            motion.aimGlyph(ArrangeSurface::satellite, mark.owner,
                            angles[static_cast<std::size_t>(mark.ord)], true);
    }
    const std::vector<SliceConfig>& petals = model.satelliteSlices.peek();
    for (int i = 0; i < static_cast<int>(petals.size()); ++i) {
        const SliceConfig& petal = petals[static_cast<std::size_t>(i)];
        if (const std::optional<SliceConfig> alt = petal.altAction(); alt && !alt->slot)
            keep.insert(alt->id);
        const RingCapture::BlueMark blue =
            RingCapture::blueMark(model, ArrangeSurface::satellite, i);
        if (!blue.drawn) continue;
        if (!blue.rides) {
            if (blue.ord >= 0 && blue.ord < angleCount)
                motion.aimGlyph(ArrangeSurface::satellite, blue.key,
                                angles[static_cast<std::size_t>(blue.ord)], true);
            continue;
        }
        std::optional<platform::Point> p =
            ArrangeLayout::fanMain(context, i, RingCapture::arrangeFanRow(model, i, angles));
        if (!p) {
            const std::vector<int>& table = RingMetrics::satSeatTable(petals);
            const int seat =
                i < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(i)] : i;
            const platform::Point drawn =
                seat < 0 || seat >= static_cast<int>(bloom->petalCenters.size())
                    ? bloom->center
                    : bloom->petalCenters[static_cast<std::size_t>(seat)];
            p = platform::Point(drawn.x - c, drawn.y - c);
        }
        if (model.editDragSatIndex.peek() == i) {
            const platform::Point base = context.frozen.value_or(*p);
            const platform::Size hand = model.hand.offset();
            p = platform::Point(base.x + hand.width, base.y + hand.height);
        }
        motion.pinGlyph(ArrangeSurface::satellite, blue.key,
                        aimPassDegrees(p->y - context.center.y, p->x - context.center.x));
    }
    motion.keepGlyphs(ArrangeSurface::satellite, keep);
}

}  // namespace

void ArrangeAimPass::run(const KestramondModel& model) {
    std::optional<ArrangeAimState> state;
    platform::ui::withObservationTracking([&] { state = RingCapture::arrangeAimState(model); },
                                          [] { dirty = true; });
    dirty = false;
    if (!state) return;
    ArrangeMotion& motion = ArrangeMotion::shared();
    if (!motion.onReset) motion.onReset = [] { markDirty(); };
    motion.beginAimPass();
    for (const ArrangeAim& aim : ArrangeAims::aims(*state)) {
        if (aim.channel == ArrangeAim::Channel::radius)
            motion.aimRadius(aim.surface, aim.id, aim.target, aim.glide);
        else
            motion.aimAngle(aim.surface, aim.id, aim.target, aim.glide);
    }
    aimMarks(model, motion);
    aimPassPoseAll();
}

void ArrangeAimPass::ensure(const KestramondModel& model) {
    if (!dirty || model.isOffscreenCopy) return;
    const KestramondModel* const live = liveModel();
    if (!live || live != &model) return;
    run(model);
}

void ArrangeAimPass::markDirty() {
    dirty = true;
    aimPassPoseAll();
}

void ArrangeAimPass::aimMarks(const KestramondModel& model, ArrangeMotion& motion) {
    if (!model.editArrangeMode.peek()) return;
    aimPassRootGlyphs(model, motion);
    aimPassFolderGlyphs(model, motion);
}

}  // namespace kestramond
