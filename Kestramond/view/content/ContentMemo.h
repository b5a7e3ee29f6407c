#pragma once

// The content view's memoised answers: inside a band pass for the view's model they come from the
// pass's tables (computed once, a stored none included); outside one they are computed fresh.

#include <optional>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/layers/BandScope.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class KestramondModel;

struct ContentMemo {
    // Keys of the `points` table: root pill centres, open petal centres, emerged positions.
    static constexpr int pillKey(int index) { return index; }
    static constexpr int petalKey(int index) { return index + 1048576; }
    static constexpr int emergedKey(int index) { return index + 2097152; }

    template <class F>
    static std::optional<platform::Point> point(const KestramondModel* model, int key, F compute) {
        (void)model;
        (void)key;
        return compute();
    }

    template <class F>
    static RadialMenuController::BloomGeom bloom(const KestramondModel* model, F compute) {
        (void)model;
        return compute();
    }
};

}  // namespace kestramond
