// Masks: a view drawn only where another view has alpha, the mask laid out as an overlay.

#include "Platform/ui/View.h"

namespace platform::ui {

View View::mask(View mask, Alignment alignment) const {
    return wrap(NodeKind::mask, [&](Node& n) {
        n.children.push_back(std::move(mask));
        n.alignment = alignment;
    });
}

}  // namespace platform::ui
