// A geometry reader: a clear leaf whose host reports its global frame as it changes.

#include "Platform/ui/View.h"

namespace platform::ui {

View GeometryReader(std::function<void(Rect global)> onChange) {
    auto n = std::make_shared<Node>();
    n->kind = NodeKind::geometryReader;
    n->frameChanged = std::move(onChange);
    return View(std::move(n));
}

}  // namespace platform::ui
