#pragma once

// Custom layouts: a value with `sizeThatFits` and `placeSubviews` lays out its subviews itself,
// as the slot layouts do. Subviews are measured with a proposal, placed at a point, and carry
// numbers set with `.layoutValue(key, value)`.
//
//     struct Slot {
//         Size sizeThatFits(Proposal p, std::vector<LayoutSubview>& subviews) const;
//         void placeSubviews(Rect bounds, Proposal p, std::vector<LayoutSubview>& subviews) const;
//     };
//     CustomLayout(Slot{}, {front, back})

#include <string>
#include <vector>

#include "Platform/ui/HostParts.h"

namespace platform::ui {

// A stack offers room to its children of higher priority first (0 by default). The priority is
// the layout value "layoutPriority", which custom layouts read too.
inline constexpr const char* kLayoutPriorityKey = "layoutPriority";
inline View layoutPriority(const View& content, double priority) {
    return content.layoutValue(kLayoutPriorityKey, priority);
}

class LayoutSubview {
public:
    explicit LayoutSubview(RNode* node) : node_(node) {}
    Size sizeThatFits(Proposal proposal) const;
    // Places the subview with its `anchor` point at `at` (the layout's own coordinates), sized
    // for `proposal`.
    void place(Point at, UnitPoint anchor = {0, 0}, Proposal proposal = {}) const;
    double layoutValue(const std::string& key, double fallback = 0) const;

private:
    RNode* node_;
};

template <class L>
View CustomLayout(L layout, std::vector<View> children) {
    auto spec = std::make_shared<CustomLayoutSpec>();
    spec->sizeThatFits = [layout](Proposal p, std::vector<LayoutSubview>& s) {
        return layout.sizeThatFits(p, s);
    };
    spec->placeSubviews = [layout](Rect bounds, Proposal p, std::vector<LayoutSubview>& s) {
        layout.placeSubviews(bounds, p, s);
    };
    auto n = std::make_shared<Node>();
    n->kind = NodeKind::customLayout;
    n->children = std::move(children);
    n->spec = std::move(spec);
    return View(std::move(n));
}

}  // namespace platform::ui
