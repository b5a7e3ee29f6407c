/*
 * Builds the appearance controls as a column of rows over one binding to the whole appearance.
 * Small adapters narrow that binding to a single field, convert fractions to percent where needed,
 * and add the call to onChange after a store. An edit thus travels from the control through its
 * field into the whole appearance, and the owner is told last.
 */
#include "Kestramond/settings/DesignSection.h"

#include <cstdio>

#include "Kestramond/settings/SettingsSection.h"
#include "Kestramond/view/kit/DT.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

// Wraps the binding it is given, so that a moved slider stores its value and then calls onChange.
// Readings pass through unchanged.
ui::View DesignSection::sliderRow(const std::string& label, ui::Binding<double> value,
                                  double minimum, double maximum, double step) const {
    const auto after = onChange;
    ui::Binding<double> edited{[value] { return value.get(); },
                               [value, after](double v) {
                                   // The store comes before the call, so that a callback reading
                                   // the appearance finds the new value.
                                   value.set(v);
                                   if (after) after();
                               }};
    // The number is formatted when the row is built, and a later value shows once the row is built
    // again. It is rounded to a whole number, which suits steps of 1 or more.
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.0f", value.get());
    platform::drawing::Font caption = DT::TextStyle::caption();
    caption.design = FontDesign::monospaced;
    return ui::HStack({ui::Text(label)
                           .font(DT::TextStyle::subheadline())
                           .frame(100, std::nullopt, ui::Alignment::leading()),
                       ui::Slider(edited, {minimum, maximum, step, {}}).tag("slider." + label),
                       ui::Text(shown)
                           .font(caption)
                           .foreground(Color::secondary)
                           .frame(32, std::nullopt, ui::Alignment::trailing())},
                      10);
}

ui::View DesignSection::body(ui::Context&) const {
    const auto look = appearance;
    const auto after = onChange;
    // A binding to one field of the appearance.
    auto field = [look]<class T>(T AppearanceConfig::*member) {
        return ui::Binding<T>{[look, member] { return look.get().*member; },
                              [look, member](T v) {
                                  // The appearance is read afresh at the moment of the edit.
                                  // Writing back a copy taken when the row was built would undo
                                  // changes made to other fields since.
                                  AppearanceConfig a = look.get();
                                  a.*member = v;
                                  look.set(a);
                              }};
    };
    // The same, shown and edited in percent.
    auto percent = [field](double AppearanceConfig::*member) {
        // A stored 0.35 is shown as 35, and a slider moved to 40 stores 0.4. The tint's range of
        // -100 to 100 therefore stores -1 to 1.
        auto f = field(member);
        return ui::Binding<double>{[f] { return f.get() * 100; }, [f](double v) { f.set(v / 100); }};
    };
    // Field bindings only store, so the switch adds the call to onChange itself, as the slider
    // rows do.
    auto toggle = [field, after](const std::string& title, bool AppearanceConfig::*member) {
        auto f = field(member);
        ui::Binding<bool> edited{[f] { return f.get(); },
                                 [f, after](bool v) {
                                     f.set(v);
                                     if (after) after();
                                 }};
        return ui::Toggle(title, edited)
            .toggleStyle(ui::ToggleStyle::switch_)
            .controlSize(ui::ControlSize::small);
    };
    // This snapshot only decides which rows appear; the controls read and write through their
    // bindings.
    const AppearanceConfig now = look.get();
    std::vector<ui::View> rows{
        ui::HStack({ui::Symbol("slider.horizontal.3"), ui::Text("Design")}, 6)
            .font(DT::TextStyle::body(FontWeight::medium)),
        sliderRow("Pill size", field(&AppearanceConfig::pillSize), 44, 90, 1),
        sliderRow("Orbit radius", field(&AppearanceConfig::orbitRadius), 80, 160, 2),
        sliderRow("Corner radius", field(&AppearanceConfig::pillCornerRadius), 4, 30, 1),
        sliderRow("Hub size", field(&AppearanceConfig::hubSize), 0, 100, 2),
        sliderRow("Icon size", field(&AppearanceConfig::iconSize), 14, 36, 1),
        sliderRow("Label size", field(&AppearanceConfig::labelSize), 6, 16, 1),
        toggle("Show labels", &AppearanceConfig::showLabels),
        ui::Divider(),
        toggle("Frosted backdrop", &AppearanceConfig::backdropEnabled),
    };
    // The three backdrop sliders exist only while the backdrop is on. Turning it off removes the
    // rows but leaves their stored values alone, so they return with the same settings.
    if (now.backdropEnabled) {
        rows.push_back(sliderRow("Backdrop blur", percent(&AppearanceConfig::backdropStrength), 10, 100, 5));
        rows.push_back(sliderRow("Backdrop grain", percent(&AppearanceConfig::backdropGrain), 0, 100, 5));
        rows.push_back(sliderRow("Backdrop tint", percent(&AppearanceConfig::backdropTint), -100, 100, 5));
    }
    rows.push_back(ui::HStack({ui::Spacer(),
                               ui::Button("Reset to defaults",
                                          [look, after] {
                                              // Replaces the whole appearance with a
                                              // default-constructed one, including any field that
                                              // has no row here, and calls onChange once rather
                                              // than once per field.
                                              look.set(AppearanceConfig{});
                                              if (after) after();
                                          })
                                   .buttonStyle(ui::ButtonStyle::bordered)
                                   .controlSize(ui::ControlSize::small)}));
    // The rows are moved into the column, so further ones must be added before this point.
    return ui::View(SettingsSection{std::nullopt, std::nullopt, {}, false,
                                    ui::VStack(std::move(rows), 12, ui::HorizontalAlignment::leading)});
}

}  // namespace kestramond
