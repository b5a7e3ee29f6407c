#pragma once

// The layers the host draws presentations in: a sheet, popover, alert or dialog over a ground
// that holds (or, for a popover, closes on) clicks outside it; a menu; a tooltip. The card is the
// layer's last child, which the host places (`presentationFrame`). Internal to the view kit.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/HostParts.h"

namespace platform::ui::detail {

View presentationLayer(const PresentationSpec& spec, std::function<void()> dismiss);
View menuLayer(const std::vector<MenuItem>& items, const std::optional<std::string>& selected,
               double minWidth, std::function<void()> close,
               std::optional<std::size_t> openSubmenu = std::nullopt,
               std::function<void(std::optional<std::size_t>)> showSubmenu = nullptr);
View tooltipLayer(const std::string& text);
// Where a card of size `card` goes in a host of size `host`, for a presentation (`spec`) or a
// menu attached to `anchor`.
Rect presentationFrame(const PresentationSpec* spec, Size card, Size host, Rect anchor, bool isMenu);

}  // namespace platform::ui::detail
