#pragma once

// The discover tours, in tour order, and which one comes next. Stand-in until the tours are
// built: the list holds what a test puts there (nothing at first); `next` is the real rule.

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct Discover {
    struct Tour {
        std::string id;
        std::string title;
        bool operator==(const Tour&) const = default;
    };

    static std::vector<Tour>& tours() {
        static std::vector<Tour>& list = *[] {
            auto* made = new std::vector<Tour>;
            platform::ResetHooks::add("Discover.tours", [made] { made->clear(); });
            return made;
        }();
        return list;
    }

    // How many of the tours are done, and how many there are.
    static std::pair<int, int> progress(const std::set<std::string>& done) {
        const auto& all = tours();
        const auto taken = std::count_if(all.begin(), all.end(),
                                         [&](const Tour& t) { return done.count(t.id) > 0; });
        return {static_cast<int>(taken), static_cast<int>(all.size())};
    }

    // The first tour, in tour order, that is not done; none when all are.
    static std::optional<Tour> next(const std::set<std::string>& done) {
        const auto& all = tours();
        auto it = std::find_if(all.begin(), all.end(), [&](const Tour& t) { return !done.count(t.id); });
        if (it == all.end()) return std::nullopt;
        return *it;
    }
};

}  // namespace kestramond
