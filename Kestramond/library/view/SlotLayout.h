#pragma once

// One slot for the library's two faces: the face that owns it decides its size, the other keeps
// a laid-out size of its own so the view can fade or move it out. A change of owner takes effect
// at once; the motion between the faces is the view's reveal.

#include <vector>

#include "Platform/ui/Layouts.h"

namespace kestramond {

enum class SlotFaceKind { categories, list };

// The face a child of the slot is, as a layout value (categories when unset).
struct SlotFace {
    static constexpr const char* kKey = "slotFace";
    static double value(SlotFaceKind kind) { return kind == SlotFaceKind::list ? 1 : 0; }
    static SlotFaceKind of(const platform::ui::LayoutSubview& child) {
        return child.layoutValue(kKey, 0) > 0.5 ? SlotFaceKind::list : SlotFaceKind::categories;
    }
};

// The height of the slot, published by the view; several reports give the largest.
struct LibraryHeightKey {
    using Value = double;
    static double defaultValue() { return 0; }
    static void reduce(double& value, double next) { value = next > value ? next : value; }
};

struct SlotLayout {
    bool listOwns = false;

    // The first child of the owning kind, else the first child; none without children.
    int owner(const std::vector<platform::ui::LayoutSubview>& children) const {
        const SlotFaceKind wanted = listOwns ? SlotFaceKind::list : SlotFaceKind::categories;
        for (std::size_t i = 0; i < children.size(); ++i)
            if (SlotFace::of(children[i]) == wanted) return static_cast<int>(i);
        return children.empty() ? -1 : 0;
    }
    platform::Size sizeThatFits(platform::ui::Proposal proposal,
                                std::vector<platform::ui::LayoutSubview>& children) const {
        const int o = owner(children);
        return o < 0 ? platform::Size{} : children[static_cast<std::size_t>(o)].sizeThatFits(proposal);
    }
    void placeSubviews(platform::Rect bounds, platform::ui::Proposal proposal,
                       std::vector<platform::ui::LayoutSubview>& children) const {
        const int o = owner(children);
        for (std::size_t i = 0; i < children.size(); ++i)
            children[i].place({bounds.midX(), bounds.minY()}, {0.5, 0},
                              static_cast<int>(i) == o
                                  ? proposal
                                  : platform::ui::Proposal{bounds.width(), bounds.height()});
    }
};

}  // namespace kestramond
