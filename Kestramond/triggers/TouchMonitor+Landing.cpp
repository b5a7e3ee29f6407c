// The landing queries over the contacts' landing stamps (how many landed together, whether a
// fresh hand just landed, how tightly the last few landed) and the two per-frame feeds: the peak
// finger speed for the oscilloscope and a lone finger's travel for the catch-hand glide.

#include <algorithm>
#include <array>

#include "Kestramond/log/Probes.h"
#include "Kestramond/triggers/FlickEvents.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/triggers/TouchMonitorSupport.h"

namespace kestramond {

namespace {

constexpr double kClusterWindow = 0.35;  // landings this close count as together
constexpr double kRecentLandings = 1;    // only landings younger than this are asked about
constexpr double kFreshLandings = 0.35;
constexpr double kSpeedScale = 1400;  // pad units to the glide's points
constexpr double kShortestInterval = 0.001;
constexpr double kLongestInterval = 0.25;

// The landing stamps of the recent past, ascending, without allocating.
struct Stamps {
    std::array<double, ContactTable<double>::kIds> at{};
    std::size_t n = 0;
    void add(double stamp) { at[n++] = stamp; }
    void sort() { std::sort(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(n)); }
};

Stamps recentStamps(double now, const ContactIds* among) {
    Stamps stamps;
    TouchMonitor::landingStamp.forEach([&](int id, double stamp) {
        if (among && !among->contains(id)) return;
        if (touch::shorterThan(now - stamp, kRecentLandings)) stamps.add(stamp);
    });
    stamps.sort();
    return stamps;
}

}  // namespace

int TouchMonitor::landingCluster(bool amongDown) {
    std::lock_guard guard(lock);
    return landingClusterLocked(amongDown);
}

int TouchMonitor::landingClusterLocked(bool amongDown) {
    const Stamps stamps = recentStamps(touch::uptime(), amongDown ? &touchingIDs : nullptr);
    std::size_t best = 0;
    std::size_t left = 0;
    for (std::size_t right = 0; right < stamps.n; ++right) {
        while (touch::longerThan(stamps.at[right] - stamps.at[left], kClusterWindow)) ++left;
        best = std::max(best, right - left + 1);
    }
    return static_cast<int>(best);
}

bool TouchMonitor::freshLandingSetLocked() {
    const double now = touch::uptime();
    Stamps stamps;
    landingStamp.forEach([&](int, double stamp) {
        if (touch::atMost(now - stamp, kFreshLandings)) stamps.add(stamp);
    });
    stamps.sort();
    const std::size_t needed = anyFingerTapWanted.load() ? 2 : 4;
    if (stamps.n < needed) return false;
    return touch::atMost(stamps.at[stamps.n - 1] - stamps.at[0], kFreshLandings);
}

double TouchMonitor::landingClusterSpanLocked(int n) {
    const Stamps stamps = recentStamps(touch::uptime(), nullptr);
    if (n < 2 || stamps.n < static_cast<std::size_t>(n)) return 0;
    const auto run = static_cast<std::size_t>(n);
    double tightest = stamps.at[run - 1] - stamps.at[0];
    for (std::size_t first = 1; first + run <= stamps.n; ++first)
        tightest = std::min(tightest, stamps.at[first + run - 1] - stamps.at[first]);
    return tightest;
}

void TouchMonitor::feedFingerSpeed(std::span<const Contact> contacts) {
    const double t = touch::uptime();
    bool due = false;
    double dt = 0;
    double displacement = 0;
    {
        std::lock_guard guard(lock);
        dt = t - scopePrevT;
        const bool qualifies =
            touch::longerThan(dt, kShortestInterval) && touch::shorterThan(dt, kLongestInterval);
        if (qualifies && !scopePrev.empty()) {
            due = true;
            for (const auto& c : contacts)
                if (const platform::Point* before = scopePrev.find(c.id))
                    displacement = std::max(displacement, c.pos.distance(*before));
        }
        scopePrevT = t;
        scopePrev.clear();
        for (const auto& c : contacts) scopePrev.set(c.id, c.pos);
    }
    if (!due) return;
    const double speed = displacement / dt * kSpeedScale;
    platform::MainQueue::async([speed] { Probes::fingerSpeed(speed); });
}

void TouchMonitor::feedOneFinger(std::span<const Contact> contacts) {
    std::lock_guard guard(lock);
    if (contacts.size() != 1) {
        oneFingerID.reset();
        return;
    }
    const Contact& c = contacts.front();
    if (oneFingerID && *oneFingerID == c.id) oneFingerSum += (c.pos - oneFingerLast) * kSpeedScale;
    oneFingerID = c.id;
    oneFingerLast = c.pos;
}

}  // namespace kestramond
