/*
 * Runs a tap's contacts through a chain of tests and drops at most one, returning the lowered
 * count, its index and a log reason. The order matters, since the first test that finds a contact
 * ends the chain and later ones see only taps that passed. Pairs are judged by their gap, larger
 * groups by how far one contact lies from the rest.
 */
#include "KestramondCore/input/PalmCue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestramond {

namespace {

using Contact = PalmCue::Contact;

// How far a contact reaches into the left, right or bottom edge band.
double edgeDepth(const Contact& c) {
    // Zero is the floor, so a contact outside the bands has no depth; x = 0.03 at mid-height gives
    // 0.05. The top edge has no band.
    return std::max({0.0, PalmCue::edgeSide - c.x, c.x - 0.92, PalmCue::edgeBottom - c.y});
}

double distance(double ax, double ay, double bx, double by) {
    return std::hypot(ax - bx, ay - by);
}

template <class... Args>
std::string format(const char* pattern, Args... args) {
    // Longer text is cut to fit, with the terminator kept.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

PalmCue::Verdict drop(std::size_t n, std::size_t index, std::string why) {
    return {static_cast<int>(n) - 1, static_cast<int>(index), std::move(why)};
}

// How many spreads of the others contact `i` lies from their centroid.
double spreadRatioOf(std::span<const Contact> contacts, std::size_t i) {
    // Needs at least three contacts: with no others the centroid would divide by zero, and with
    // one other the spread would stay 0.
    double cx = 0, cy = 0, spread = 0;
    std::size_t others = 0;
    for (std::size_t j = 0; j < contacts.size(); ++j) {
        if (j == i) continue;
        cx += contacts[j].x;
        cy += contacts[j].y;
        ++others;
        for (std::size_t k = j + 1; k < contacts.size(); ++k)
            if (k != i)
                spread = std::max(
                    spread, distance(contacts[j].x, contacts[j].y, contacts[k].x, contacts[k].y));
    }
    cx /= static_cast<double>(others);
    cy /= static_cast<double>(others);
    // The 0.02 floor keeps nearly coincident contacts from inflating the ratio or dividing by
    // zero. Others at (0.4, 0.5) and (0.6, 0.5) have spread 0.2, so a contact at (0.5, 0) scores
    // 0.5 / 0.2 = 2.5 and is an outlier.
    return distance(contacts[i].x, contacts[i].y, cx, cy) / std::max(spread, 0.02);
}

}  // namespace

bool PalmCue::isPalmShaped(const Contact& c) {
    return c.density >= palmDensity ||
           (c.density >= palmDensityFloor && (c.major >= palmMajor || c.minor >= palmMinor));
}

PalmCue::Verdict PalmCue::fingers(std::span<const Contact> contacts) {
    const std::size_t n = contacts.size();
    const Verdict keepAll{static_cast<int>(n), std::nullopt, std::nullopt};
    // A lone contact is kept even when palm-shaped, so a tap never drops to zero fingers here.
    if (n < 2) return keepAll;

    // Each pick below takes the largest value, the earliest contact on a tie.
    std::optional<std::size_t> palm;
    for (std::size_t i = 0; i < n; ++i)
        if (isPalmShaped(contacts[i]) && (!palm || contacts[i].major > contacts[*palm].major))
            palm = i;
    if (palm) {
        const Contact& c = contacts[*palm];
        return drop(n, *palm, format("shape %.1f×%.1f dens %.2f", c.major, c.minor, c.density));
    }

    std::size_t largest = 0;
    for (std::size_t i = 1; i < n; ++i)
        if (contacts[i].size > contacts[largest].size) largest = i;
    if (contacts[largest].size > sizeCeiling)
        return drop(n, largest, format("size %.2f > %.2f", contacts[largest].size, sizeCeiling));

    if (n == 2) {
        const Contact &a = contacts[0], &b = contacts[1];
        double apart = distance(a.x, a.y, b.x, b.y);
        if (apart > pairGap) {
            double da = edgeDepth(a), db = edgeDepth(b);
            // The contact deeper in an edge band loses; at equal depth the larger one does, and at
            // equal size the first.
            std::size_t loser = da != db ? (db > da ? 1 : 0) : (b.size > a.size ? 1 : 0);
            return drop(n, loser, format("pair %.2f apart", apart));
        }
    } else {
        std::optional<std::size_t> outlier;
        // Starting at the limit means a ratio of exactly 2 is no outlier.
        double worst = spreadRatio;
        for (std::size_t i = 0; i < n; ++i) {
            double ratio = spreadRatioOf(contacts, i);
            if (ratio > worst) outlier = i, worst = ratio;
        }
        if (outlier) return drop(n, *outlier, format("%.1f× the others' spread", worst));
    }

    std::optional<std::size_t> deepest;
    // Starting at zero with a strict comparison leaves contacts outside the bands unpicked.
    double deepestDepth = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double depth = edgeDepth(contacts[i]);
        if (depth > deepestDepth) deepest = i, deepestDepth = depth;
    }
    if (deepest)
        return drop(n, *deepest,
                    format("at the edge (%.2f,%.2f)", contacts[*deepest].x, contacts[*deepest].y));
    return keepAll;
}

}  // namespace kestramond
