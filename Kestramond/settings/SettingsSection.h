#pragma once

// Stand-in for the settings window's section kit until it is built: the few pieces the side
// panel and the arrange columns draw their cards with, in their measures: the card (glass
// background, 34-pt continuous corners, 20 pt of inset sideways and 6 above and below, an accent
// border while a drop target), its header, icon tile, group heading, the hairline between rows
// that runs to the card's edges, the capsule button and the chosen-row plate.

#include <functional>
#include <optional>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/overlays/MonoCardBackground.h"
#include "Platform/drawing/Image.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct SectionCardModifier {
    std::optional<std::string> style;
    bool dev = false;
    bool dropTarget = false;
    bool operator==(const SectionCardModifier&) const = default;

    platform::ui::View body(platform::ui::Context&, platform::ui::View content) const {
        namespace ui = platform::ui;
        const ui::RoundedRectangle shape{34, ui::Corners::continuous};
        ui::View ground =
            dev ? ui::fill(shape, ui::Color::rgb(0.05, 0.3, 0.78))
                : ui::View(
                      MonoCardBackground{
                          34, false,
                          style.value_or(ConfigManager::shared().config().appearance.cardGlass),
                          std::nullopt})
                      .opacity(dropTarget ? 0.75 : 1);
        // The whole card takes clicks: its shape lies under the content and answers where the
        // content does not.
        return content.padding(platform::EdgeInsets{6, 20, 6, 20})
            .background(ui::fill(shape, ui::Color::clear).contentShape(shape))
            .background(std::move(ground))
            .overlay(ui::strokeBorder(shape, ui::Color::accent, ui::strokeWidth(dropTarget ? 2 : 0))
                         .allowsHitTesting(false))
            .clipShape(shape);
    }
};

// A hairline between rows, reaching past the card's inset on both sides.
struct SectionDivider {
    bool operator==(const SectionDivider&) const = default;
    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        return ui::ColorView(ui::Color::primary.opacity(0.12))
            .frame(std::nullopt, 0.5)
            .padding(platform::EdgeInsets{0, -20, 0, -20});
    }
};

struct SectionIcon {
    std::optional<std::string> name;
    std::optional<platform::drawing::Image> image;
    platform::ui::Color tint = platform::ui::Color::primary;

    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        ui::View face;
        if (image)
            face = ui::Picture(*image).resizable().aspectFit().frame(18, 18);
        else if (name && !name->empty())
            face = ui::Symbol(*name)
                       .font(ui::Font::system(15, ui::FontWeight::medium))
                       .foreground(tint);
        return face.frame(22, std::nullopt);
    }
};

struct SectionHeader {
    std::optional<std::string> icon;
    std::optional<platform::drawing::Image> image;
    std::string title;
    platform::ui::Color titleColour = platform::ui::Color::primary;
    platform::ui::View badge;
    platform::ui::View trailing;

    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        return ui::HStack({ui::View(SectionIcon{icon, image, ui::Color::primary}),
                           ui::Text(title)
                               .font(ui::Font::system(13, ui::FontWeight::semibold))
                               .foreground(titleColour)
                               .lineLimit(1),
                           badge, ui::Spacer(), trailing},
                          12)
            .flexFrame(std::nullopt, std::nullopt, std::nullopt, 56, std::nullopt, std::nullopt);
    }
};

struct SectionGroupHeading {
    std::string text;
    bool operator==(const SectionGroupHeading&) const = default;
    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        std::string upper = text;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return ui::Text(upper)
            .font(ui::Font::system(10, ui::FontWeight::semibold))
            .foreground(ui::Color::secondary)
            .padding(platform::EdgeInsets{14, 0, 4, 0});
    }
};

struct SectionCapsuleButton {
    std::string title;
    std::function<void()> action;

    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        const ui::Capsule capsule;
        return ui::Button(ui::Text(title)
                              .font(ui::Font::system(13, ui::FontWeight::semibold))
                              .padding(platform::EdgeInsets{8, 14, 8, 14})
                              .background(ui::fill(capsule, ui::Color::primary.opacity(0.10)))
                              .overlay(ui::strokeBorder(capsule, ui::Color::primary.opacity(0.18),
                                                        ui::strokeWidth(1))),
                          action)
            .buttonStyle(ui::ButtonStyle::plain);
    }
};

// The plate behind the chosen row of a list.
struct SectionChosenPlate {
    bool chosen = false;
    bool operator==(const SectionChosenPlate&) const = default;
    platform::ui::View body(platform::ui::Context&, platform::ui::View content) const {
        namespace ui = platform::ui;
        if (!chosen) return content;
        return content.background(
            ui::fill(ui::RoundedRectangle{14, ui::Corners::continuous}, ui::Color::accent)
                .padding(platform::EdgeInsets{2, -10, 2, -10}));
    }
};

inline platform::ui::View sectionChosen(platform::ui::View content, bool chosen) {
    return content.modifier(SectionChosenPlate{chosen});
}

}  // namespace kestramond
