#pragma once

// The two faces of the legend panel beside the open ring: the expanded card, a dark two-column
// sheet naming the ring's objects and the pointer gestures, and the collapsed chip, a small
// capsule captioned "Legend". Each reports the pointer entering (true) and leaving (false) its
// card or capsule; the 6-point margin around either does not count. The capsule is shared with
// the toggles pane's chip.

#include <functional>
#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

struct LegendView {
    std::function<void(bool)> onHoverChange;

    // The card's width without its margin, and the width of the whole face.
    static constexpr double kCardWidth = 520;
    static constexpr double kMargin = 6;

    platform::ui::View body(platform::ui::Context&) const;

    // One row: the icon centred in 18 x 18, the term above its explanation.
    static platform::ui::View row(platform::ui::View icon, const std::string& term,
                                  const std::string& text);
    // A term above its explanation, as the legend's rows and the toggles' rows set them.
    static platform::ui::View termAndText(const std::string& term, const std::string& text);
    // The dark card both side panes sit on: `content` inset 16, 520 wide, the hover on the card.
    static platform::ui::View card(platform::ui::View content,
                                   std::function<void(bool)> onHoverChange);
};

struct LegendChipView {
    std::function<void(bool)> onHoverChange;

    platform::ui::View body(platform::ui::Context&) const;

    // The capsule chip: `icon` and `caption` 6 apart, inset 12 and 7, a dark capsule, the hover
    // on the capsule, a 6-point margin.
    static platform::ui::View capsule(platform::ui::View icon, const std::string& caption,
                                      std::function<void(bool)> onHoverChange);
};

}  // namespace kestramond
