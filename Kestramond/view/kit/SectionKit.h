#pragma once

// The small pieces cards are assembled from across the side panel, the arrange navigation panel
// and the pill library: a glass card with 34-point corners, a card header with its icon column,
// a group heading, a hairline across the card, a capsule button and the plate behind the chosen
// row of a list.

#include <functional>
#include <optional>
#include <string>

#include "Platform/drawing/Image.h"
#include "Platform/ui/View.h"

namespace kestramond {

// A card: the content padded 20 points left and right and 6 top and bottom on the card glass
// (developer blue for a `dev` card), clipped to and hit-tested in its 34-point rounded
// rectangle; a drop target dims the glass to 75 % and gets a 2-point accent border.
struct SectionCardModifier {
    // The card glass style; none: the configuration's `appearance.cardGlass`, read at each draw.
    std::optional<std::string> style;
    bool dev = false;
    bool dropTarget = false;

    static constexpr double kCornerRadius = 34;
    // Not equatable: every redraw reads the configuration's style again.
    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
};

platform::ui::View sectionCard(platform::ui::View content,
                               std::optional<std::string> style = std::nullopt, bool dev = false,
                               bool dropTarget = false);

// The icon column of card headers and rows, 22 points wide wherever it draws: an image, the app
// mark, a symbol, or a blank; nothing at all without a name or image.
struct SectionIcon {
    std::optional<std::string> name;
    std::optional<platform::drawing::Image> image;
    platform::drawing::Color tint = platform::drawing::Color::primary;

    static constexpr double kColumnWidth = 22;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

// A card's header, at least 56 points high: the icon, the title on one line, the badge, flexible
// space and the trailing view.
struct SectionHeader {
    std::optional<std::string> icon;
    std::optional<platform::drawing::Image> image;
    std::string title;
    platform::drawing::Color titleColour = platform::drawing::Color::primary;
    platform::ui::View badge;
    std::function<platform::ui::View()> trailing;

    static constexpr double kMinHeight = 56;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

// A group's label: upper case, 10 pt semibold, 0.6 tracking, secondary.
struct SectionGroupHeading {
    std::string text;
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const SectionGroupHeading&) const = default;
};

// A 0.5-point hairline that reaches across a section card's 20-point margins.
struct SectionDivider {
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const SectionDivider&) const = default;
};

// A capsule button that never truncates its title and never takes keyboard focus.
struct SectionCapsuleButton {
    std::string title;
    std::function<void()> action;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

// Behind the chosen row of a list: an accent plate 10 points wider than the row on each side and
// 4 points shorter at top and bottom.
struct SectionChosenPlate {
    bool chosen = false;
    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
    bool operator==(const SectionChosenPlate&) const = default;
};

}  // namespace kestramond
