#include "KestramondCore/input/GrammarEngine.h"

#include <algorithm>
#include <numeric>

namespace kestramond {

double GrammarEngine::pillAngleDeg(int index, int count, bool pairLayout,
                                   const std::optional<std::vector<int>>& slots) {
    if (count < 1) return -90;
    if (slots && index >= 0 && static_cast<std::size_t>(index) < slots->size())
        return (*slots)[static_cast<std::size_t>(index)] * 45.0 - 90;
    if (!pairLayout || count == 1) return static_cast<double>(index) / count * 360 - 90;
    if (count == 2) return index == 0 ? 180 : 0;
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

}  // namespace kestramond
