#pragma once

// Stand-in for the band build's memo until the ring bands are built: while a band builds (depth
// above 0) the content view keeps one capture geometry and its scalars (key 0: `emergeNow`) for
// that build's model. Main thread only.

#include <optional>
#include <unordered_map>

#include "Kestramond/view/RingCapture.h"

namespace kestramond {

class KestramondModel;

struct BandScope {
    static inline int depth = 0;
    static inline const KestramondModel* model = nullptr;
    static inline std::optional<RingCaptureGeometry> geometry;
    static inline std::unordered_map<int, double> scalars;

    static bool openFor(const KestramondModel* m) { return depth > 0 && model == m; }

    // One band build: the outermost pass starts with an empty memo for its model.
    class Pass {
    public:
        explicit Pass(const KestramondModel& m) {
            if (depth++ == 0) {
                model = &m;
                geometry.reset();
                scalars.clear();
            }
        }
        ~Pass() {
            if (--depth == 0) {
                model = nullptr;
                geometry.reset();
                scalars.clear();
            }
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
    };
};

}  // namespace kestramond
