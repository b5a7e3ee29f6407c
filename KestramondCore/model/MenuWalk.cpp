/*
 * Puts menu keys into one repeatable order by gathering them in a sorted set, then copying out
 * three groups that together take each distinct key exactly once.
 */
#include "KestramondCore/model/MenuWalk.h"

#include <algorithm>
#include <set>

#include "KestramondCore/model/MenuStoreKey.h"

namespace kestramond {

std::vector<std::string> MenuWalk::order(std::vector<std::string> keys) {
    std::set<std::string, std::less<>> distinct(std::make_move_iterator(keys.begin()),
                                                std::make_move_iterator(keys.end()));
    std::vector<std::string> out;
    out.reserve(distinct.size());
    // Fixed keys absent from the input are skipped: "ctx:b", "deck", "apps", "ctx:a", "deck" gives
    // "apps", "deck", "ctx:a", "ctx:b".
    for (auto fixed : MenuStoreKey::fixed)
        if (distinct.count(fixed)) out.emplace_back(fixed);
    auto isFixed = [](std::string_view k) {
        return std::find(MenuStoreKey::fixed.begin(), MenuStoreKey::fixed.end(), k) !=
               MenuStoreKey::fixed.end();
    };
    // The set is already ascending by plain byte comparison.
    for (const auto& k : distinct)
        if (!isFixed(k) && k.starts_with(MenuStoreKey::contextPrefix)) out.push_back(k);
    for (const auto& k : distinct)
        if (!isFixed(k) && !k.starts_with(MenuStoreKey::contextPrefix)) out.push_back(k);
    return out;
}

}  // namespace kestramond
