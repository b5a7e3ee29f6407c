/*
 * Assembles cards and their parts from basic views, with the label font and developer blue taken
 * from PanelLook. The card modifier pads its content by 20 points at the sides, and the divider
 * cancels exactly that with negative padding, so the two numbers must change together. The header
 * draws its icon through the shared icon view, which keeps titles aligned with rows that use the
 * same column.
 */
#include "Kestramond/view/kit/SectionKit.h"

#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/view/HubGlyphs.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "Kestramond/view/kit/PanelLook.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/foundation/Text.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {
constexpr double kSectionKitWide = std::numeric_limits<double>::infinity();
}  // namespace

ui::View SectionCardModifier::body(ui::Context&, ui::View content) const {
    const ui::RoundedRectangle card{kCornerRadius, ui::Corners::continuous};
    ui::View glass;
    // A developer card gets a plain fill, so neither the style nor the drop dimming applies to it;
    // the drop border still does.
    if (dev) {
        glass = ui::fill(card, PanelLook::devBlue());
    } else {
        const std::string shown = style ? *style : ConfigManager::shared().config().appearance.cardGlass;
        // The opacity sits on the glass alone, so the card's content keeps its full strength
        // during a drop.
        glass = ui::View(MonoCardBackground{kCornerRadius, false, shown, std::nullopt})
                    .opacity(dropTarget ? 0.75 : 1);
    }
    // Padding comes before the background so that the glass also covers the margins. The clip
    // comes last and trims whatever reaches past the card, such as a divider's ends.
    ui::View out = content.padding(EdgeInsets{6, 20, 6, 20}).background(glass);
    if (dropTarget) out = out.overlay(ui::strokeBorder(card, Color::accent, ui::strokeWidth(2)));
    return out.clipShape(card).contentShape(card);
}

ui::View sectionCard(ui::View content, std::optional<std::string> style, bool dev, bool dropTarget) {
    return content.modifier(SectionCardModifier{std::move(style), dev, dropTarget});
}

ui::View SectionIcon::body(ui::Context&) const {
    const auto column = [](ui::View v) {
        return v.frame(kColumnWidth, std::nullopt, ui::Alignment::leading());
    };
    // An image wins over a name and keeps its own colours, as the tint is applied to the mark and
    // symbols alone.
    if (image) return column(ui::Picture(*image).resizable().frame(18, 18));
    if (!name) return {};
    if (*name == "kestramond.appmark") return column(ui::View(AppStoreMark{16}).foreground(tint));
    // An empty name still reserves the column, at no height, so the title lines up with its
    // neighbours; a missing name returned above without taking any width.
    if (name->empty()) return column(ui::ColorView(Color::clear).frame(kColumnWidth, 0));
    return column(ui::Symbol(*name).font(Font::system(16, FontWeight::semibold)).foreground(tint));
}

ui::View SectionHeader::body(ui::Context&) const {
    std::vector<ui::View> items;
    // Absent parts are left out rather than added blank, because each item in the row would bring
    // another 12-point gap.
    if (icon || image) items.push_back(ui::View(SectionIcon{icon, image, Color::primary}));
    items.push_back(
        ui::Text(title).font(PanelLook::labelFont()).foreground(titleColour).lineLimit(1));
    if (!badge.isEmpty()) items.push_back(badge);
    items.push_back(ui::Spacer(0));
    if (trailing) items.push_back(trailing());
    return ui::HStack(std::move(items), 12)
        .flexFrame(std::nullopt, std::nullopt, std::nullopt, kMinHeight, std::nullopt,
                   std::nullopt);
}

ui::View SectionGroupHeading::body(ui::Context&) const {
    const std::string shown = platform::text::uppercased(text);
    const Font font = Font::system(10, FontWeight::semibold);
    constexpr double kTracking = 0.6;
    auto& shaper = platform::drawing::TextShaper::installed();
    // The width is measured with the same capitals, font and tracking as the drawing below; if
    // they differed, the frame would no longer fit the text.
    const double width = shaper.width(shown, font, kTracking);
    const double height = shaper.metrics(font).lineHeight;
    // Drawn on a canvas: the kit's text has no tracking of its own.
    ui::View line = ui::Canvas([shown, font](platform::drawing::GraphicsContext& g, platform::Size) {
                        g.drawText(shown, font, Color::secondary, {0, 0}, kTracking);
                    })
                        .frame(width, height)
                        .accessibilityLabel(shown);
    return line.flexFrame(std::nullopt, std::nullopt, kSectionKitWide, std::nullopt, std::nullopt,
                          std::nullopt, ui::Alignment::leading())
        .padding(EdgeInsets{14, 0, 4, 0});
}

ui::View SectionDivider::body(ui::Context&) const {
    // The hairline grows 20 points past each side: in a 300-point content column it is 340 wide.
    return ui::ColorView(Color::primary.opacity(0.12))
        .frame(std::nullopt, 0.5)
        .padding(EdgeInsets{0, -20, 0, -20});
}

ui::View SectionCapsuleButton::body(ui::Context&) const {
    const ui::Capsule capsule;
    // The title is fixed at its natural size before padding and capsule are added, so the capsule
    // grows around the whole title.
    ui::View label = ui::Text(title)
                         .font(PanelLook::labelFont())
                         .foreground(Color::primary)
                         .lineLimit(1)
                         .fixedSize()
                         .padding(EdgeInsets{8, 14, 8, 14})
                         .background(ui::fill(capsule, Color::primary.opacity(0.1)))
                         .overlay(ui::strokeBorder(capsule, Color::primary.opacity(0.18),
                                                   ui::strokeWidth(0.8)));
    return ui::Button(label, action).buttonStyle(ui::ButtonStyle::plain).focusable(false);
}

ui::View SectionChosenPlate::body(ui::Context&, ui::View content) const {
    if (!chosen) return content;
    const ui::RoundedRectangle plate{12, ui::Corners::continuous};
    // The padding belongs to the plate, not the row, so choosing a row does not shift the layout:
    // a 200 by 44 row gets a plate of 220 by 36.
    return content.background(
        ui::fill(plate, Color::accent).padding(EdgeInsets{4, -10, 4, -10}));
}

}  // namespace kestramond
