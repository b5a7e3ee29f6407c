/*
 * Wraps a type-erased native view value in a canvas node that keeps it alive.
 */
#include "Platform/ui/Representable.h"

namespace platform::ui {

View nativeViewNode(std::shared_ptr<const RepresentableBox> box) {
    auto node = Node::makeWith<Node::Calls>(NodeKind::canvas);
    node->native() = std::move(box);
    return View(std::move(node));
}

}  // namespace platform::ui
