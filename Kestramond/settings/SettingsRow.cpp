/*
 * Builds the rows of a settings section, the line between them and the switches they carry. The
 * trailing switch is the plain one scaled down, so a change to the plain switch shows in both.
 */
#include "Kestramond/settings/SettingsRow.h"

#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;

ui::View SettingsRow::body(ui::Context&) const {
    std::vector<ui::View> items;
    if (icon)
        items.push_back(ui::Symbol(*icon)
                            .font(Font::system(15))
                            .foreground(Color::secondary)
                            .frame(22, std::nullopt));
    ui::View label = ui::Text(title).foreground(Color::primary);
    // By default the title may wrap when the control is wide; fixing only its width keeps it on
    // one line, while its height stays free.
    items.push_back(titleOnOneLine ? label.fixedSize(true, false) : label);
    items.push_back(ui::Spacer(12));
    items.push_back(content.flexFrame(std::nullopt, std::nullopt, kControlMaxWidth, std::nullopt,
                                      std::nullopt, std::nullopt, ui::Alignment::trailing()));
    return ui::HStack(std::move(items), 12).padding(platform::EdgeInsets{13, 4, 13, 4});
}

ui::View SettingsRowDivider::body(ui::Context&) const {
    // The two side insets add up: -12 and 16 leave 4, the row's own inset.
    return ui::Divider()
        .padding(platform::EdgeInsets{0, -12, 0, -12})
        .padding(platform::EdgeInsets{0, 16, 0, 16});
}

ui::View settingsTrailingSwitch(ui::Binding<bool> isOn) {
    // The anchor is the middle of the trailing edge, so shrinking leaves that edge in place.
    return settingsSwitch(std::move(isOn)).scaleEffect(0.75, ui::UnitPoint{1, 0.5});
}

ui::View settingsSwitch(ui::Binding<bool> isOn) {
    return ui::Toggle(std::move(isOn), ui::View{})
        .toggleStyle(ui::ToggleStyle::switch_)
        .labelsHidden()
        .controlSize(ui::ControlSize::small);
}

}  // namespace kestramond
