// A geometry reader: a clear leaf whose host reports its global frame as it changes.

#include "Platform/ui/HostParts.h"
#include "Platform/ui/View.h"

namespace platform::ui {

// Puts the reader node in this view's background and leaves the view itself as it was. The node
// has the same kind as the one `GeometryReader` makes, but carries a `ScrollVisibilitySpec`
// instead of a frame callback.
View View::onScrollVisibilityChange(double threshold, std::function<void(bool)> action) const {
    auto n = std::make_shared<Node>();
    n->kind = NodeKind::geometryReader;
    auto spec = std::make_shared<ScrollVisibilitySpec>();
    spec->threshold = threshold;
    spec->action = std::move(action);
    n->spec = std::move(spec);
    return background(View(std::move(n)));
}

// The node gets no children, only the callback, which takes the frame in global coordinates.
View GeometryReader(std::function<void(Rect global)> onChange) {
    auto n = Node::makeWith<Node::Calls>(NodeKind::geometryReader);
    n->frameChanged() = std::move(onChange);
    return View(std::move(n));
}

// `content` is stored, not called, because it needs a size that isn't known while the tree is
// being built.
View SizeReader(std::function<View(Size)> content) {
    auto spec = std::make_shared<SizeReaderSpec>();
    spec->make = std::move(content);
    auto n = std::make_shared<Node>();
    n->kind = NodeKind::sizeReader;
    n->spec = std::move(spec);
    return View(std::move(n));
}

}  // namespace platform::ui
