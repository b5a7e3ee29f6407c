#pragma once

// The card that stands for one pill in a list editor: the pill's face chip, a title, a one-line
// summary of what it does, a coloured badge naming the action kind, and a remove button that
// asks first; optionally a chevron and a "Duplicate" context-menu entry. It never changes the
// pill: every action is a callback to the list that hosts it. Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/config/SliceConfig.h"
#include "Platform/drawing/Color.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct SliceEditorCard {
    struct TypeBadgeInfo {
        std::string label;
        std::string symbol;
        platform::drawing::Color color;
        bool operator==(const TypeBadgeInfo&) const = default;
    };

    platform::ui::Binding<SliceConfig> slice;
    FaviconCache* faviconCache = nullptr;  // observed: the chip redraws when a favicon arrives
    std::function<void()> onToggle;
    std::function<void()> onRemove;
    std::function<void()> onChevron;  // empty: no chevron, its place kept
    bool chevronDown = false;
    bool nestedInContainer = false;
    std::function<void()> onDuplicate;  // empty: no context menu

    // The first of: the name, the label, the app's name for kinds that name an app, "Unnamed".
    static std::string displayTitle(const SliceConfig& pill);
    // What the pill does in one line; empty: no second line.
    static std::string summaryText(const SliceConfig& pill);
    // The badge of a stored kind (absent reads as "hotkey"), compared exactly.
    static TypeBadgeInfo badgeInfo(const std::optional<std::string>& actionType);
    // The face chip's side: 32 when the user default "previewFullSize" is false, else the
    // configured pill size capped at 56.
    static double previewSize();
    // The removal prompt's message.
    static std::string removeMessage(const SliceConfig& pill);

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
