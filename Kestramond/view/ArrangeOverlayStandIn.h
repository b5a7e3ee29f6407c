#pragma once

// Stand-in for the arrange overlays' answers to the sprite builders until arrange mode draws:
// the empty seats follow the seat rule (main seats without a pill, then shelf spots without an
// alternative); everything else answers "nothing" unless a test sets it. Main thread only.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/view/content/KestramondContent.h"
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
    using Mark =
        std::function<std::optional<AltRowMark>(const KestramondContent&, Surface, int,
                                                const SliceConfig&)>;

    // Set by tests; empty answers nothing.
    static inline Placement placement;
    static inline Mark mark;
    static inline std::vector<std::pair<platform::Uuid, int>> rootGreyMarks;
    static inline std::vector<std::pair<platform::Uuid, int>> fanGreyMarks;
    static inline std::function<platform::Size(int)> flight;

    static void reset() {
        placement = nullptr;
        mark = nullptr;
        rootGreyMarks.clear();
        fanGreyMarks.clear();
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

    static std::optional<AltRowMark> altRowMark(const KestramondContent& c, Surface surface,
                                                int i, const SliceConfig& s) {
        return mark ? mark(c, surface, i, s) : std::nullopt;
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

    static std::vector<std::pair<platform::Uuid, int>> greyMarkPopulation(Surface surface) {
        return surface == Surface::root ? rootGreyMarks : fanGreyMarks;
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
