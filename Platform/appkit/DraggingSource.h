#pragma once

// The source side of a dragging session: which operations it allows where the drag now is
// (outside the application or over one of its own windows), and its end, however it ends.

#include "Platform/geometry/Point.h"

namespace platform {

enum class DraggingContext { outsideApplication, withinApplication };

namespace DragOperation {
constexpr unsigned none = 0;
constexpr unsigned copy = 1u << 0;
constexpr unsigned link = 1u << 1;
constexpr unsigned generic = 1u << 2;
constexpr unsigned move = 1u << 4;
constexpr unsigned delete_ = 1u << 5;
}  // namespace DragOperation

class DraggingSource {
public:
    virtual ~DraggingSource() = default;
    virtual unsigned operationMask(DraggingContext context) const = 0;
    // `at` in screen points; `operation` the one performed (none when cancelled).
    virtual void sessionEnded(Point at, unsigned operation) = 0;
};

}  // namespace platform
