// Geometry that reaches across the tree: matched frames, preferences, layout values and custom
// layouts.

#include "Platform/ui/Layouts.h"

namespace platform::ui {

namespace {

std::vector<LayoutSubview> layoutsSubviews(RNode& n) {
    std::vector<LayoutSubview> out;
    for (auto& c : n.children)
        if (c && !c->ghost) out.emplace_back(c.get());
    return out;
}

}  // namespace

View View::matchedGeometryKeyed(std::uint64_t key, std::string ns, bool isSource) const {
    auto n = std::make_shared<Node>();
    n->kind = NodeKind::matchedGeometry;
    n->children.push_back(*this);
    n->key = key;
    n->text = std::move(ns);
    n->flags[0] = isSource;
    return View(std::move(n));
}

View preferenceNode(const View& content, std::shared_ptr<const PreferenceSpec> spec) {
    auto n = std::make_shared<Node>();
    n->kind = NodeKind::preference;
    n->children.push_back(content);
    n->spec = std::move(spec);
    return View(std::move(n));
}

View preferenceReaderNode(const View& content, std::shared_ptr<const PreferenceSpec> spec) {
    auto n = std::make_shared<Node>();
    n->kind = NodeKind::preferenceReader;
    n->children.push_back(content);
    n->spec = std::move(spec);
    return View(std::move(n));
}

View View::layoutValue(std::string key, double value) const {
    auto n = std::make_shared<Node>();
    n->kind = NodeKind::layoutValue;
    n->children.push_back(*this);
    n->text = std::move(key);
    n->v[0] = value;
    return View(std::move(n));
}

Size LayoutSubview::sizeThatFits(Proposal proposal) const {
    return detail::measure(*node_, proposal);
}

void LayoutSubview::place(Point at, UnitPoint anchor, Proposal proposal) const {
    const Size size = detail::measure(*node_, proposal);
    detail::place(*node_, {at.x - anchor.x * size.width, at.y - anchor.y * size.height, size.width,
                           size.height});
}

double LayoutSubview::layoutValue(const std::string& key, double fallback) const {
    // Down the subview's single-content wrappers to the first value with that key.
    for (const RNode* n = node_; n;) {
        if (n->kind == NodeKind::layoutValue && n->node->text == key) return n->node->v[0];
        if (n->kind == NodeKind::stack || n->kind == NodeKind::customLayout ||
            n->kind == NodeKind::lazyStack || n->children.empty())
            break;
        n = n->children[0].get();
    }
    return fallback;
}

Size detail::customLayoutMeasure(RNode& n, Proposal p) {
    const auto& spec = *static_cast<const CustomLayoutSpec*>(n.node->spec.get());
    auto subviews = layoutsSubviews(n);
    return spec.sizeThatFits(p, subviews);
}

void detail::customLayoutPlace(RNode& n, Rect frame) {
    n.frame = frame;
    const auto& spec = *static_cast<const CustomLayoutSpec*>(n.node->spec.get());
    auto subviews = layoutsSubviews(n);
    spec.placeSubviews({0, 0, frame.width(), frame.height()}, {frame.width(), frame.height()},
                       subviews);
}

}  // namespace platform::ui
