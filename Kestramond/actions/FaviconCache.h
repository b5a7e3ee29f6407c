#pragma once

// Stand-in for the favicon cache until favicons are fetched: the shared cache and its published
// generation, which faces that show a favicon carry so they redraw when a favicon arrives.

#include "Platform/ui/Observation.h"

namespace kestramond {

class FaviconCache : public platform::ui::ObservableObject {
public:
    // Bumped whenever a fetched favicon arrives (main thread).
    platform::ui::Published<int> generation{this, 0};

    static FaviconCache& shared() {
        static auto* cache = new FaviconCache();  // kept for the life of the process
        return *cache;
    }
};

}  // namespace kestramond
