#pragma once

#include <concepts>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace kestramond {

// The one order in which every walk over all menus visits the menu dictionary's keys: the fixed
// menus in their order, then the context keys, then every other key (site keys among them), each
// group ascending; repeats collapse.
struct MenuWalk {
    template <std::ranges::input_range Keys>
    requires std::convertible_to<std::ranges::range_reference_t<Keys>, std::string_view>
    static std::vector<std::string> order(const Keys& keys) {
        std::vector<std::string> all;
        for (auto&& k : keys) all.emplace_back(std::string_view(k));
        return order(std::move(all));
    }

    static std::vector<std::string> order(std::vector<std::string> keys);
};

}  // namespace kestramond
