#pragma once

// The rule that keeps a shelf of remembered pills free of repeats: the shelf loses every element
// an incoming element replaces, and keeps the rest in order. Pure.

#include <algorithm>
#include <vector>

namespace kestramond {

struct PillShelf {
    template <class E, class P, class Replaces>
    static std::vector<E> keeping(const std::vector<E>& shelf, const std::vector<P>& archiving,
                                  const Replaces& replaces) {
        std::vector<E> kept;
        kept.reserve(shelf.size());
        for (const E& e : shelf)
            if (std::none_of(archiving.begin(), archiving.end(),
                             [&](const P& p) { return replaces(e, p); }))
                kept.push_back(e);
        return kept;
    }
};

}  // namespace kestramond
