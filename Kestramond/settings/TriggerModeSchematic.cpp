#include "Kestramond/settings/TriggerModeSchematic.h"

namespace kestramond {

using namespace schematic;

namespace {

// The ring at scale `scale` about the lifted hub, at `opacity`: seats, chosen pill, hub,
// pointer dot.
struct TriggerModeRing {
    double scale = 1;
    double opacity = 1;
    double highlight = 0;
    double arrival = 0;
    Point pointer = TriggerModeSchematic::kHub;
    double pointerOpacity = 0;

    void draw(GraphicsContext& g) const {
        const Point hub = TriggerModeSchematic::kHub;
        const Point lift{0, -6};
        const auto place = [&](Point seat) { return hub + (seat + lift - hub) * scale; };
        for (const Point& seat : kSeats) roundPill(g, place(seat), kSeatRadius * scale, opacity);
        chosenPill(g, place(kChosenSeat), (21 + 5 * highlight) * scale, highlight,
                   {0.1 + 0.4 * arrival, 0.75 + 0.5 * arrival}, opacity);
        roundPill(g, hub, kHubRadius * scale, opacity);
        pointerDot(g, pointer, pointerOpacity);
    }
};

}  // namespace

void TriggerModeSchematic::keycap(GraphicsContext& g, double pressed, double op) {
    if (op <= 0.01) return;
    keyCap(g, {67, 109 + 3 * pressed}, 0.3 * pressed, "⌥", op);
}

void TriggerModeSchematic::checkBadge(GraphicsContext& g, double amount) {
    schematic::checkBadge(g, kHub, amount);
}

void TriggerModeSchematic::draw(GraphicsContext& g, Size size, double p) const {
    g.save();
    fitDesignBox(g, size);
    if (variant == "toggle") {
        const double open = ramp(p, 0.08, 0.18) * (1 - ramp(p, 0.70, 0.80));
        if (open > 0.01) {
            TriggerModeRing ring{0.85 + 0.15 * open, open};
            ring.pointerOpacity = 0.8 * open;
            ring.draw(g);
        }
        const double tap1 = ramp(p, 0.04, 0.08) * (1 - ramp(p, 0.10, 0.14));
        const double tap2 = ramp(p, 0.66, 0.70) * (1 - ramp(p, 0.72, 0.76));
        keycap(g, std::max(tap1, tap2), 1);
    } else if (variant == "hold") {
        const double press = ramp(p, 0.06, 0.10), release = ramp(p, 0.50, 0.56);
        const double appear = ramp(p, 0.10, 0.20), travel = ramp(p, 0.24, 0.42);
        const double commit = ramp(p, 0.56, 0.61);
        const double collapse = ramp(p, 0.64, 0.74) * (1 - ramp(p, 0.84, 0.92));
        const double lit = commit * (1 - ramp(p, 0.80, 0.88));
        const double check = ramp(p, 0.76, 0.82) * (1 - ramp(p, 0.86, 0.92));
        const double open = appear * (1 - collapse);
        if (open > 0.01) {
            TriggerModeRing ring{(0.85 + 0.15 * appear) * (1 - 0.3 * collapse), open, lit,
                                 travel * (1 - commit)};
            ring.pointer = kHub + kTravel * travel;
            ring.pointerOpacity = 1 - commit > 0.01 ? (1 - commit) * open : 0;
            ring.draw(g);
        }
        keycap(g, press * (1 - release), 1 - collapse);
        checkBadge(g, check);
    } else if (variant == "smart") {
        const double tap1 = ramp(p, 0.05, 0.08) * (1 - ramp(p, 0.10, 0.13));
        const double open1 = ramp(p, 0.08, 0.16) * (1 - ramp(p, 0.40, 0.47));
        const double down2 = ramp(p, 0.48, 0.52), open2 = ramp(p, 0.52, 0.60);
        const double travel = ramp(p, 0.58, 0.70), up2 = ramp(p, 0.74, 0.79);
        const double commit = ramp(p, 0.79, 0.83);
        const double fade = ramp(p, 0.85, 0.91) * (1 - ramp(p, 0.94, 0.99));
        const double lit = commit * (1 - ramp(p, 0.92, 0.97));
        const double check = ramp(p, 0.86, 0.91) * (1 - ramp(p, 0.94, 0.98));
        const double open = std::max(open1, open2 * (1 - fade));
        if (open > 0.01) {
            TriggerModeRing ring{0.85 + 0.15 * open, open, lit, travel * (1 - commit)};
            if (open2 > 0) {
                ring.pointer = kHub + kTravel * travel;
                ring.pointerOpacity = 1 - commit > 0.01 ? (1 - commit) * open : 0;
            } else {
                ring.pointerOpacity = 0.8 * open;
            }
            ring.draw(g);
        }
        keycap(g, std::max(tap1, down2 * (1 - up2)), 1 - fade);
        checkBadge(g, check);
    } else {
        TriggerModeRing ring;
        ring.pointerOpacity = 0.8;
        ring.draw(g);
    }
    g.restore();
}

}  // namespace kestramond
