// The view of one root pill, rendered into its sprite: face, veil, goo-matched clip, dial scale,
// window dots, confirm and arming rings, badges, the held signal and the animations that govern
// each; with the capture rings and held signal it lays over the pill.

#include <algorithm>
#include <cmath>

#include "Kestramond/log/Probes.h"
#include "Kestramond/view/ClockReaders.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/Motion.h"
#include "Kestramond/view/PillBadges.h"
#include "Kestramond/view/PillChrome.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Kestramond/view/faces/RingPillFace.h"
#include "KestramondCore/layout/GooField.h"
#include "KestramondCore/model/ActionType.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;
using platform::drawing::Path;

namespace {

// The red of a held cancel and of a petal's cancel ring.
const ui::Color kPillViewCancelRed = ui::Color::rgb(1, 0.23, 0.19);

// The first `fraction` of an outline's length, as open polylines.
Path pillViewTrim(const Path& outline, double fraction) {
    const auto polygons = outline.flattened(0.1);
    double total = 0;
    for (const auto& poly : polygons)
        for (std::size_t k = 0; k < poly.size(); ++k) {
            const Point a = poly[k], b = poly[(k + 1) % poly.size()];
            total += std::hypot(b.x - a.x, b.y - a.y);
        }
    double left = total * std::clamp(fraction, 0.0, 1.0);
    Path out;
    for (const auto& poly : polygons) {
        if (poly.empty() || left <= 0) break;
        out.moveTo(poly[0]);
        for (std::size_t k = 0; k < poly.size() && left > 0; ++k) {
            const Point a = poly[k], b = poly[(k + 1) % poly.size()];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            if (len <= left) {
                out.lineTo(b);
            } else {
                const double f = left / len;
                out.lineTo(Point(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f));
            }
            left -= len;
        }
    }
    return out;
}

// A continuous rounded rectangle's outline from its start to `fraction` of its length.
struct TrimmedOutline {
    double corner = 0;
    double fraction = 1;
    Path path(const platform::Rect& r) const {
        return pillViewTrim(
            Path::roundedRect(r, corner, platform::drawing::Corners::continuous), fraction);
    }
    static constexpr const char* kName = "TrimmedOutline";
    bool operator==(const TrimmedOutline&) const = default;
};

// The full width of a rectangle, `fraction` of its height, on its bottom edge.
struct RisingBand {
    double fraction = 0;
    Path path(const platform::Rect& r) const {
        const double h = r.height() * fraction;
        return Path::rect(platform::Rect(r.minX(), r.maxY() - h, r.width(), h));
    }
    static constexpr const char* kName = "RisingBand";
    bool operator==(const RisingBand&) const = default;
};

ui::StrokeStyle pillViewLine(double width, platform::drawing::LineCap cap) {
    ui::StrokeStyle s;
    s.lineWidth = width;
    s.lineCap = cap;
    return s;
}

}  // namespace

ui::View KestramondContent::captureRings(double progress) const {
    const double p = model ? model->appearance().pillSize : 0;
    const ui::StrokeStyle line = pillViewLine(4, platform::drawing::LineCap::butt);
    const double outer = 1.5 * p;
    const double inner = (p + 6) + progress * (1.5 * p - (p + 6));
    return ui::ZStack({
        ui::stroke(ui::Circle{}, ui::Color::primary.opacity(0.4), line).frame(outer, outer),
        ui::stroke(ui::Circle{}, ui::Color::primary.opacity(0.9), line).frame(inner, inner),
    });
}

ui::View KestramondContent::heldSignal(bool, int index) const {
    if (!model) return {};
    const KestramondModel& m = *model;
    if (m.stickySelection() != index || m.stickyIsSatellite() || !m.stickyIsCancel()) return {};
    const std::vector<SliceConfig>& slices = m.slices();
    const double corner =
        index >= 0 && static_cast<std::size_t>(index) < slices.size()
            ? silhouetteRadius(slices[static_cast<std::size_t>(index)], PillSurface::root)
            : m.appearance().pillCornerRadius;
    return cancelRing(corner, m.armDrain());
}

ui::View KestramondContent::cancelRing(double corner, double drain) {
    // The border stroked inside the outline, revealed along it as the drain grows: a wide
    // stroke of the trimmed outline covers the border where it is drawn.
    const ui::RoundedRectangle outline{corner, platform::drawing::Corners::continuous};
    const TrimmedOutline reveal{corner, std::max(drain, 0.0001)};
    return ui::strokeBorder(outline, kPillViewCancelRed,
                            pillViewLine(2.5, platform::drawing::LineCap::butt))
        .mask(ui::stroke(ui::AnyShape(reveal), ui::Color::black,
                         pillViewLine(6, platform::drawing::LineCap::butt)))
        .opacity(drain > 0 ? 1 : 0)
        .tag("cancelRing");
}

ui::View KestramondContent::progressRing(double progress, bool isParent) const {
    const double corner = model ? model->appearance().pillCornerRadius : 0;
    const double shown = std::clamp(std::isfinite(progress) ? progress : 0.0, 0.0, 1.0);
    // The wash covers the whole outline; a band on the bottom edge, `progress` of the height
    // the caller offers, lets the part below its top show.
    return ui::fill(PillShape{corner, isParent}, ui::Color::white(1).opacity(0.22))
        .mask(ui::fill(RisingBand{shown}, ui::Color::black))
        .allowsHitTesting(false)
        .transition(ui::Transition::opacityOnly());
}

ui::View KestramondContent::dialPillScale(const SliceConfig& pill,
                                          std::optional<double> diameter) const {
    if (!model) return {};
    KestramondModel* m = model;
    const platform::Uuid id = pill.id;
    return ui::View(
        DialTurnReader{&m->menuDialClock, [m, id, diameter]() -> ui::View {
                           const auto& wheels = m->menuDialClock.wheels;
                           if (auto at = wheels.find(id); at != wheels.end())
                               return ui::View(SpunDialScale{at->second.dial.get(), diameter});
                           DialScaleFace face;
                           face.diameter = diameter;
                           face.litIndex = 0;
                           face.majorsOnly = true;
                           face.litColor = platform::drawing::Color::white(1);
                           return ui::View(face);
                       }});
}

ui::View KestramondContent::pillView(int i) const {
    if (!model) return {};
    Probes::redrawNotePill(model, i);
    KestramondModel& m = *model;
    const std::vector<SliceConfig>& slices = m.slices();
    if (i < 0 || static_cast<std::size_t>(i) >= slices.size()) return {};
    const SliceConfig& pill = slices[static_cast<std::size_t>(i)];
    const bool hovered = m.rowHover.flag(i).on();
    const bool confirmed = m.confirmedSlice() == i;
    const bool matches = m.searchQuery().empty() || m.matchingIndices().count(i) > 0;
    const bool reacting = isReacting(PillSurface::root, i);
    const std::optional<bool>& firedAlt = m.firedShowsAlternate();
    const bool showsAlt =
        reacting && firedAlt ? *firedAlt : flipFrame(pill, PillSurface::root).showsAlternate;
    const SliceConfig face = guardFace(pill);
    const bool isParent = pill.actionType == "submenu";
    const bool folderOpen = m.satelliteParent() == i;
    const bool veilConfirmed = confirmed && !(m.fireInPlace() && reacting);
    const double p = m.appearance().pillSize;
    const double s = silhouetteRadius(pill, PillSurface::root);
    const double corner = s + (p * 0.5 - s) * emergenceRoundness(rootPillT(i));
    const bool silent = dialIsSilent(face);

    // 1. Face, in the folder back-light, redrawn by a turning dial.
    RingPillFace ringFace;
    ringFace.primary = pillFace(pill, hovered);
    if (const std::optional<SliceConfig> alt = pill.altAction())
        ringFace.alternate = pillFace(*alt, hovered);
    ringFace.showsAlt = showsAlt;
    ringFace.altLayerActive = m.altLayerActive();
    ringFace.pillSize = p;
    ringFace.dimmed = m.disabledRootIndices().count(i) > 0 || silent;
    std::optional<ui::Color> ink;
    if (face.glyphColor && !face.glyphColor->empty()) ink = colorFromHex(*face.glyphColor);
    ui::View v(DialTurnReader{&m.menuDialClock, [ringFace, i, p, ink]() -> ui::View {
                                  return ui::View(
                                      FolderBackFace{&FolderBackLight::shared(), i, p, ink,
                                                     [ringFace] { return ui::View(ringFace); }});
                              }});
    v = v.frame(p, p);

    // 2-3. Veil, and the clip where the goo body's rim is drawn.
    v = v.modifier(PillVeil{corner, hovered, veilConfirmed, true, isParent});
    const GooSilhouette::Edge edge = GooSilhouette::edge(s, p, m.emergence.gooBlur());
    v = v.clipShape(
        ui::RoundedRectangle{edge.radius, platform::drawing::Corners::continuous, edge.inset});

    // 4. Dial scale, with a hole where a badge sits.
    if (ActionType::from(pill.actionType) == ActionType::dial)
        v = v.overlay(dialPillScale(pill, p)
                          .allowsHitTesting(false)
                          .opacity(silent ? 0.3 : 1)
                          .mask(rootBadgeHole(i)));

    // 5. Window dots.
    v = v.overlay(pillDots(face, folderOpen));

    // 6. Confirmation progress or arming rings.
    if (m.confirmingSlice() == i) {
        v = v.overlay(
            progressRing(m.confirmingProgress(), isParent).transition(ui::Transition::opacityOnly()));
    } else if (m.armingSlice() == i) {
        v = v.overlay(captureRings(m.armingProgress()));
    }

    // 7. Badges.
    bool deleteCorner = false;
    if (!folderOpen) {
        if (m.editArrangeMode()) {
            const auto& hover = m.arrangeDeleteHover();
            deleteCorner = !m.arrangePortalsOnly() && hover && !hover->satellite && !hover->alt &&
                           hover->index == i;
        } else {
            deleteCorner = m.editBadgePill() == pill.id;
        }
    }
    v = v.modifier(PillBadgesModifier{safeguardBadge(face, reacting), m.editBadgePill() == pill.id,
                                      face.actionType == "submenu", folderOpen, deleteCorner, false,
                                      p});

    // 8-10. Sticky, shrink and shrink-amount animations.
    const bool shrinking = m.folderShrinkIndex() == i;
    v = v.animation(Motion::spring(0.25, 0.7), m.stickySelection());
    v = v.animation(Motion::spring(0.3, 0.55), shrinking);
    v = v.animation(ui::Animation::easeOut(0.08), shrinking ? m.folderShrinkProgress() : 0.0);

    // 11. Held signal.
    v = v.overlay(heldSignal(isParent, i));

    // 12. A pill being torn off changes at once.
    if (m.tornIndex() == i) v = v.transaction([](ui::Transaction& t) { t.animation.reset(); });

    // 13-17. Eases and springs keyed on the folder, the closing ring, the search, hover, confirm.
    v = v.animation(ui::Animation::easeOut(0.22), m.satelliteParent());
    v = v.animation(ui::Animation::easeOut(0.22), m.closingRing());
    v = v.animation(ui::Animation::easeInOut(0.2), matches);
    v = v.animation(Motion::spring(0.28, 0.65), hovered);
    v = v.animation(Motion::spring(0.26, 0.55), confirmed);

    // 18-20. At the canvas centre; only the keyed animations run; no hits.
    const bool solo = soloFiredFace(i);
    return v.position(p, p)
        .transaction([solo](ui::Transaction& t) {
            t.animation.reset();
            if (solo) t.disablesAnimations = true;
        })
        .allowsHitTesting(false)
        .frame(2 * p, 2 * p);
}

}  // namespace kestramond
