#include "Platform/ui/ZIndex.h"

#include <algorithm>

namespace platform::ui {

View View::zIndex(double index) const {
    return wrap(NodeKind::zIndex, [&](Node& n) { n.v[0] = index; });
}

namespace {
double zIndexOf(const RNode* n) {
    return n->kind == NodeKind::zIndex ? n->node->v[0] : 0;
}
}  // namespace

bool ordersByZ(const RNode& n) {
    for (const auto& c : n.children)
        if (c && c->kind == NodeKind::zIndex) return true;
    return false;
}

std::vector<const RNode*> drawingOrder(const RNode& n) {
    std::vector<const RNode*> out;
    out.reserve(n.children.size());
    bool ordered = false;
    for (const auto& c : n.children) {
        if (!c) continue;
        out.push_back(c.get());
        ordered = ordered || c->kind == NodeKind::zIndex;
    }
    if (ordered)
        std::stable_sort(out.begin(), out.end(), [](const RNode* a, const RNode* b) {
            return zIndexOf(a) < zIndexOf(b);
        });
    return out;
}

}  // namespace platform::ui
