/*
 * Builds a preset's card and the dialog that renames it. Neither keeps state of its own: the card
 * reports through its callbacks, and the dialog reads and writes the caller's two bindings. The
 * card is one large button with the menu nested in its row. The dialog is shown for as long as the
 * id binding holds a value, so clearing that id is what takes it down.
 */
#include "Kestramond/settings/NavigationPresetCard.h"

#include <limits>

#include "Kestramond/view/kit/DT.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

ui::View NavigationPresetCard::body(ui::Context&) const {
    // An infinite maximum width lets the text column, and the row as a whole, stretch to the width
    // they are offered.
    constexpr double kWide = std::numeric_limits<double>::infinity();
    std::vector<ui::MenuItem> items{ui::MenuItem::button("Rename…", onRename),
                                    ui::MenuItem::button("Duplicate", onDuplicate)};
    // An empty function tests false here. Calling one would throw, so the item is left out instead
    // of being offered without an action.
    if (onDelete) {
        items.push_back(ui::MenuItem::divider());
        items.push_back(ui::MenuItem::button("Delete", onDelete, ui::ButtonRole::destructive));
    }
    // The padding comes before the content shape, so the space around the dots opens the menu too.
    ui::View menuLabel = ui::Symbol("ellipsis")
                             .font(Font::system(13, FontWeight::medium))
                             .foreground(Color::secondary)
                             .padding(EdgeInsets{4, 6, 4, 6})
                             .contentShape(ui::Rectangle{});
    ui::View menu = ui::Menu(menuLabel, std::move(items), false)
                        .buttonStyle(ui::ButtonStyle::borderless)
                        .fixedSize()
                        .tag("preset.menu");
    // The row is aligned to the top; the one point of padding lowers the mark a little against the
    // preset's name.
    ui::View mark = ui::Symbol(isActive ? "largecircle.fill.circle" : "circle")
                        .font(Font::system(16))
                        .foreground(isActive ? Color::accent : Color::secondary)
                        .padding(EdgeInsets{1, 0, 0, 0});
    // The line limits bound the height of the words: a long name is cut after one line and a long
    // summary after two.
    ui::View words =
        ui::VStack({ui::Text(profile.name)
                        .font(Font::system(13, FontWeight::semibold))
                        .foreground(Color::primary)
                        .lineLimit(1),
                    ui::Text(summary)
                        .font(Font::system(10))
                        .foreground(Color::secondary)
                        .lineLimit(2)
                        .multilineTextAlignment(ui::TextAlignment::leading)},
                   3, ui::HorizontalAlignment::leading)
            .flexFrame(std::nullopt, std::nullopt, kWide, std::nullopt, std::nullopt, std::nullopt,
                       ui::Alignment::leading());
    // The content shape comes after the padding and the stretching, so empty parts of the card
    // take the click as well.
    ui::View row = ui::HStack({mark, words, menu.padding(platform::EdgeInsets{0, 4, 0, 0})}, 10,
                               ui::VerticalAlignment::top)
                       .padding(EdgeInsets{10, 12, 10, 12})
                       .flexFrame(std::nullopt, std::nullopt, kWide, kMinHeight, std::nullopt,
                                  std::nullopt, ui::Alignment::topLeading())
                       .contentShape(ui::Rectangle{});
    const ui::RoundedRectangle shape{kCornerRadius, ui::Corners::continuous};
    // The border is drawn inside the shape's edge, so the clip that follows does not cut into the
    // thicker active outline.
    ui::View outline = isActive ? ui::strokeBorder(shape, Color::accent.opacity(0.65), ui::strokeWidth(1.5))
                                : ui::strokeBorder(shape, DT::Palette::hairline(), ui::strokeWidth(0.5));
    return ui::Button(row, onTap)
        .buttonStyle(ui::ButtonStyle::plain)
        .focusable(false)
        .background(ui::fill(shape, platform::drawing::Material::regular))
        .overlay(outline)
        .clipShape(shape)
        .animation(ui::Animation::easeInOut(0.12), isActive);
}

ui::View NavigationPresetRenameAlert::body(ui::Context&, ui::View content) const {
    // Copies of the bindings, captured by value below, because those closures are kept by the
    // alert and can run after this call has returned.
    const auto presentedID = isPresentedID;
    const auto typed = name;
    // Turns the optional id into the yes or no an alert needs. Setting it to true does nothing,
    // since there would be no id to store.
    ui::Binding<bool> shown{[presentedID] { return presentedID.get().has_value(); },
                            [presentedID](bool on) {
                                // The kit closes an alert before its button acts: the clear
                                // waits, so that Save still finds the preset.
                                if (!on)
                                    platform::MainQueue::async(
                                        [presentedID] { presentedID.set(std::nullopt); });
                            }};
    ui::View field = ui::TextField("Preset name", typed).tag("rename.field");
    // Cancel clears both bindings at once. The setter above clears the id alone, so a dismissal
    // through it leaves the typed name as it is.
    return content.alert("Rename navigation preset", shown, field,
                         {ui::AlertButton{"Save", ui::ButtonRole::none, onCommit},
                          ui::AlertButton{"Cancel", ui::ButtonRole::cancel, [presentedID, typed] {
                                              presentedID.set(std::nullopt);
                                              typed.set(std::string());
                                          }}});
}

}  // namespace kestramond
