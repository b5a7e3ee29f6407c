// Seat angles and keyboard stepping around the ring.
#include "KestramondCore/input/GrammarEngine.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestramond {

double GrammarEngine::pillAngleDeg(int index, int count, bool pairLayout,
                                   const std::optional<std::vector<int>>& slots) {
    // An empty ring falls back to the top, which also keeps the later divisions by `count` away
    // from zero.
    if (count < 1) return -90;
    // A slot entry overrides both layouts: seat 2 gives 2 * 45 - 90 = 0, the right. An index
    // outside the table falls through to them.
    if (slots && index >= 0 && static_cast<std::size_t>(index) < slots->size())
        return (*slots)[static_cast<std::size_t>(index)] * 45.0 - 90;
    if (!pairLayout || count == 1) return static_cast<double>(index) / count * 360 - 90;
    if (count == 2) return index == 0 ? 180 : 0;
    // Three or more pills fan across the bottom, from 115 down to 65: three sit at 115, 90 and 65.
    return 115 - 50.0 * index / (count - 1);
}

std::vector<int> GrammarEngine::seatOrder(const std::vector<std::optional<int>>& slots) {
    std::vector<int> order(slots.size());
    std::iota(order.begin(), order.end(), 0);
    auto key = [&](int i) -> std::int64_t {
        const auto& s = slots[static_cast<std::size_t>(i)];
        return s ? *s : i;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    return order;
}

namespace {

// A true modulo: negative values wrap to the top of 0…n−1.
int wrap(std::int64_t value, std::int64_t n) {
    std::int64_t r = value % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

}  // namespace

int GrammarEngine::nextIndexClockwise(std::optional<int> current, int dir, int count,
                                      const std::optional<std::vector<int>>& slots) {
    if (count < 1) return 0;
    if (!slots || slots->size() != static_cast<std::size_t>(count)) {
        // With no current pill, start just outside the range so a single step lands on an end: -1
        // + 1 = 0, or count - 1 going back.
        std::int64_t start = current ? *current : (dir > 0 ? -1 : count);
        return wrap(start + dir, count);
    }
    std::vector<std::optional<int>> seats(slots->begin(), slots->end());
    std::vector<int> order = seatOrder(seats);
    auto at = current ? std::find(order.begin(), order.end(), *current) : order.end();
    // A current index missing from the order is treated like no current pill.
    if (at == order.end()) return dir > 0 ? order.front() : order.back();
    std::int64_t position = at - order.begin();
    return order[static_cast<std::size_t>(wrap(position + dir, count))];
}

std::optional<int> GrammarEngine::remoteSlot(double angleDeg) {
    // The angle arrives from the phone: refuse what cannot name a seat rather than convert it.
    if (!std::isfinite(angleDeg)) return std::nullopt;
    double a = std::fmod(angleDeg, 360.0);
    if (a < 0) a += 360;
    // The quotient runs from 2 down to about -6, and the mask wraps negatives: 180 gives -2, and
    // -2 & 7 is seat 6, the left.
    auto seat = static_cast<int>(std::round((90 - a) / 45));
    return seat & 7;
}

std::optional<int> GrammarEngine::compassNudge(double dx, double dy, double threshold) {
    // Written as a negation so that a NaN offset fails the comparison and yields no direction.
    if (!(threshold * threshold < dx * dx + dy * dy)) return std::nullopt;
    double deg = std::atan2(dy, dx) * 180 / M_PI;
    if (deg >= 45 && deg < 135) return 0;
    if (deg >= -45 && deg < 45) return 1;
    if (deg >= -135 && deg < -45) return 2;
    // Left straddles the jump between 180 and -180, so it takes what remains.
    return 3;
}

}  // namespace kestramond
