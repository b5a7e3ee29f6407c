#pragma once

// Stand-in for the arrange overlays' answers to the sprite builders until arrange mode draws:
// the empty seats follow the seat rule (main seats without a pill, then shelf spots without an
// alternative) and a row's link mark follows its blue mark (never at a coupled pair's link
// point); the alternatives' placements answer "nothing" unless a test sets them. Main thread
// only.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/diagnostics/LayoutShadow.h"
#include "Kestramond/menu/ArrangeAimPass.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"
#include "Platform/ui/View.h"

namespace kestramond {

// Where an alternate's shelf pill stands in arrange mode.
struct AltLegPlacement {
    SliceConfig alt;
    platform::Point point;
    platform::Point legPoint;
    platform::Point entrance;
    platform::Size promoDelta;
    platform::Size drag;
    platform::Size settle;
    platform::Size way;
    double opacity = 1;
    double scale = 1;
    double z = 0;
    double swapT = 0;
};

// A row's link mark.
struct AltRowMark {
    platform::Uuid key;
    bool linked = false;
    platform::Point point;
    bool rides = false;
};

// A 20-point circle of the tint carrying a white symbol.
struct ArrangeBadge {
    std::string symbol;
    platform::drawing::Color tint;

    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        return ui::ZStack({ui::fill(ui::Circle{}, tint),
                           ui::Symbol(symbol)
                               .font(platform::drawing::Font::system(
                                   9, platform::drawing::FontWeight::bold))
                               .foreground(platform::drawing::Color::white(1))})
            .frame(20, 20);
    }
    bool operator==(const ArrangeBadge&) const = default;
};

struct ArrangeOverlayStandIn {
    using Surface = ArrangeSurface;
    using Placement = std::function<std::optional<AltLegPlacement>(
        const KestramondContent&, Surface, int, const SliceConfig&, bool rootParked)>;

    // Set by tests; empty answers nothing.
    static inline Placement placement;
    static inline std::function<platform::Size(int)> flight;

    static void reset() {
        placement = nullptr;
        flight = nullptr;
    }

    static platform::Size flightOffset(const KestramondContent&, int index) {
        return flight ? flight(index) : platform::Size();
    }

    static std::optional<AltLegPlacement> altLegPlacement(const KestramondContent& c,
                                                          Surface surface, int i,
                                                          const SliceConfig& s, bool rootParked) {
        const std::optional<SliceConfig> alt = s.altAction();
        if (!alt) return std::nullopt;
        if (surface == Surface::root && alt->slot && !rootParked) return std::nullopt;
        return placement ? placement(c, surface, i, s, rootParked) : std::nullopt;
    }

    // Row `i`'s link mark: on the host pill while it rides, else on its seat's circle at the
    // glyph angle the arrange motion shows, pushed 16 points beyond the pill's edge. Only a
    // linked row with a face has one, unless the root ring has no seat table at all.
    static std::optional<AltRowMark> altRowMark(const KestramondContent& c, Surface surface,
                                                int i, const SliceConfig& s) {
        using platform::Point;
        if (!c.model) return std::nullopt;
        const KestramondModel& m = *c.model;
        const bool root = surface == Surface::root;
        std::optional<Point> petal;
        if (!root) {
            petal = c.satPetalCenter(i);
            if (!petal) return std::nullopt;
        }
        const RingCapture::BlueMark blue = RingCapture::blueMark(m, surface, i);
        const std::optional<SliceConfig> alt = s.altAction();
        const platform::Uuid key = alt ? alt->id : s.id;
        const platform::Size hand = m.hand.offset();
        const auto withHand = [&hand](Point p) {
            return Point(p.x + hand.width, p.y + hand.height);
        };

        Point host;
        if (!root) {
            host = *petal;
            if (m.editDragSatIndex() == i) {
                const std::optional<Point>& frozen = m.editDragSatFrozenAnchor();
                host = withHand(frozen ? *frozen : *petal);
            }
        } else if (m.editDragAltIndex() == i) {
            host = c.pillCenter(i);
        } else {
            host = c.pillCenter(i);
            // A row settling after release waits on its seat, not on the animated pill.
            if (ArrangeMotion::shared().isSettling(ArrangeSurface::root, s.id)) {
                const std::optional<std::vector<int>>& table = RingCapture::seatTable(m);
                const int seat = table && i >= 0 && i < static_cast<int>(table->size())
                                     ? (*table)[static_cast<std::size_t>(i)]
                                     : i;
                host = c.ghostSlotCenter(seat, 1);
            }
            if (m.editDragIndex() == i) host = withHand(host);
        }

        Point glyph = host;
        Point origin;
        std::optional<RadialMenuController::BloomGeom> bloom;
        if (!root) {
            bloom = c.satBloom();
            origin = bloom->center;
        } else {
            const double mid = RingCapture::modelFrameCenter(m);
            origin = Point(mid, mid);
        }
        if (!blue.rides) {
            ArrangeAimPass::ensure(m);
            const double fallback = blue.ord * 45.0 - 90;
            const auto onCircle = [](Point centre, double radius, double deg) {
                const double a = deg * std::numbers::pi / 180;
                return Point(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
            };
            if (bloom) {
                const int seats = static_cast<int>(bloom->petalAngles.size());
                if (blue.ord < 0) {
                    glyph = bloom->center;
                } else if (blue.ord >= seats) {
                    glyph = blue.ord < static_cast<int>(bloom->petalCenters.size())
                                ? bloom->petalCenters[static_cast<std::size_t>(blue.ord)]
                                : bloom->center;
                } else {
                    const double target = bloom->petalAngles[static_cast<std::size_t>(blue.ord)];
                    if (blue.drawn)
                        LayoutShadow::glyphRead(surface, key, target, m.editArrangeMode());
                    glyph =
                        onCircle(bloom->center, bloom->radius,
                                 ArrangeMotion::shared().shownGlyph(surface, key).value_or(target));
                }
            } else {
                if (blue.drawn)
                    LayoutShadow::glyphRead(surface, key, fallback, m.editArrangeMode());
                const double radius = c.ghostSlotCenter(blue.ord, 1).distance(origin);
                glyph =
                    onCircle(origin, radius,
                             ArrangeMotion::shared().shownGlyph(surface, key).value_or(fallback));
            }
        }
        const Point d = glyph - origin;
        const double length = std::max(d.length(), 0.001);
        const double push = m.appearance().pillSize / 2 + 16;
        const Point at = glyph + d * (push / length);
        const AltRowMark out{key, blue.rowIsLinked, at, blue.rides};
        if (blue.rowIsLinked && !s.isFaceless()) return out;
        if (root && !RingCapture::seatTable(m)) return out;
        return std::nullopt;
    }

    // The alternate on the shelf: its body in its tint (the ink without one) under its face.
    static platform::ui::View altLegPicture(const KestramondContent& c, const SliceConfig& alt) {
        namespace ui = platform::ui;
        const double p = c.model ? c.model->appearance().pillSize : 0;
        const double r = c.silhouetteRadius(alt, PillSurface::root);
        const std::optional<platform::drawing::Color> tint = c.bodyColor(alt, PillSurface::root);
        return ui::ZStack(
                   {ui::fill(ui::RoundedRectangle{r},
                             tint ? *tint : platform::drawing::Color::black),
                    platform::ui::View(c.pillFace(alt, false))})
            .frame(p, p);
    }

    // Main seats without a drawn pill in seat order, then shelf spots without a drawn
    // alternative; the root ring lists no shelf spots while a folder is open or only portals
    // show.
    static std::vector<KestramondContent::EmptySeat> emptySeats(const KestramondContent& c,
                                                                 Surface surface) {
        std::vector<KestramondContent::EmptySeat> out;
        if (!c.model) return out;
        const KestramondModel& m = *c.model;
        const std::vector<SliceConfig> rows =
            surface == Surface::root ? m.slices() : m.satelliteSlices();
        const int n = surface == Surface::root ? 8 : 7;
        std::set<int> mains;
        std::set<int> shelves;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const SliceConfig& row = rows[static_cast<std::size_t>(i)];
            if (!row.isFaceless()) mains.insert(i);
            if (row.altAction()) shelves.insert(i);
        }
        for (int seat = 0; seat < n; ++seat)
            if (!mains.count(seat)) out.push_back({seat, false});
        if (surface == Surface::root && (m.satelliteParent() || m.arrangePortalsOnly()))
            return out;
        for (int seat = 0; seat < n; ++seat)
            if (!shelves.count(seat)) out.push_back({seat, true});
        return out;
    }

    // A root seat's centre on the live orbit times `factor`, at the seat's angle in the seat
    // table of a ring of max(pills, slot + 1) seats.
    static platform::Point ghostSlotCenter(const KestramondContent& c, int slot, double factor) {
        if (!c.model) return {};
        const KestramondModel& m = *c.model;
        const double mid = RingCapture::modelFrameCenter(m);
        const double orbit = KestramondContent::liveOrbit(m) * factor;
        const int count = std::max(static_cast<int>(m.slices().size()), slot + 1);
        const std::optional<std::vector<int>>& slots =
            m.seatTableOverride ? m.seatTableOverride : RadialMenuController::fixedSlotTable;
        const double a = GrammarEngine::pillAngleDeg(slot, count, m.pairLayout(), slots) *
                         std::numbers::pi / 180;
        return {mid + orbit * std::cos(a), mid + orbit * std::sin(a)};
    }

    // A shelf box: one pill size further out than its main seat.
    static platform::Point emptyBoxSlid(const KestramondContent& c, Surface surface, int seat) {
        if (!c.model) return {};
        const double p = c.model->appearance().pillSize;
        if (surface == Surface::root) {
            const double mid = RingCapture::modelFrameCenter(*c.model);
            const platform::Point at = ghostSlotCenter(c, seat, 1);
            const double dx = at.x - mid;
            const double dy = at.y - mid;
            const double len = std::max(std::hypot(dx, dy), 1e-9);
            return {at.x + dx / len * p, at.y + dy / len * p};
        }
        const auto bloom = c.satBloom();
        if (seat >= 0 && seat < static_cast<int>(bloom.petalCenters.size()))
            return bloom.petalCenters[static_cast<std::size_t>(seat)];
        return bloom.center;
    }

    static void recordEmptyBox(Surface, int, bool) {}
};

}  // namespace kestramond
