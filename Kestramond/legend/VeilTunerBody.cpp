#include "Kestramond/legend/VeilTunerBody.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

struct VeilTunerRow {
    const char* label;
    double VeilTunerBody::Values::*value;
    double lo;
    double hi;
    double AppearanceConfig::*field;
};

const VeilTunerRow kVeilTunerRows[4] = {
    {"Softness", &VeilTunerBody::Values::softness, 0, 1,
     &AppearanceConfig::backdropSpotlightSoftness},
    {"Blur strength", &VeilTunerBody::Values::strength, 0.1, 1,
     &AppearanceConfig::backdropStrength},
    {"Grain amount", &VeilTunerBody::Values::grain, 0, 1, &AppearanceConfig::backdropGrain},
    {"Grain size", &VeilTunerBody::Values::grainScale, 0.5, 6,
     &AppearanceConfig::backdropGrainScale},
};

}  // namespace

void VeilTunerBody::apply(double AppearanceConfig::*field, double value,
                          const std::function<void()>& onChange) {
    RadialConfig copy = ConfigManager::shared().config();
    copy.appearance.*field = value;
    if (copy.activeProfileIndex >= 0 &&
        static_cast<std::size_t>(copy.activeProfileIndex) < copy.designProfiles.size())
        copy.designProfiles[static_cast<std::size_t>(copy.activeProfileIndex)].appearance =
            copy.appearance;
    ConfigManager::shared().save(std::move(copy));
    if (onChange) onChange();
}

ui::View VeilTunerBody::body(ui::Context& ctx) const {
    auto values = ctx.state<Values>("values", Values{});
    const auto notify = onChange;
    std::vector<ui::View> lines;
    for (const VeilTunerRow& row : kVeilTunerRows) {
        const double now = values.get().*row.value;
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.2f", now);
        lines.push_back(
            ui::HStack({ui::Text(row.label), ui::Spacer(),
                        ui::Text(shown)
                            .font(Font::system(11, FontWeight::medium).withMonospacedDigits())
                            .foreground(Color::white(1, 0.6))})
                .font(Font::system(11, FontWeight::medium))
                .foreground(Color::white(1, 0.85))
                .shadow(Color::black.opacity(0.8), 2, 0, 1));
        double Values::*member = row.value;
        double AppearanceConfig::*field = row.field;
        ui::Binding<double> binding{[values, member] { return values.get().*member; },
                                    [values, member, field, notify](double v) {
                                        Values next = values.get();
                                        next.*member = v;
                                        values.set(next);
                                        apply(field, v, notify);
                                    }};
        lines.push_back(
            ui::Slider(binding, ui::SliderOptions{row.lo, row.hi, std::nullopt,
                                                  [values, member, field, notify](bool editing) {
                                                      if (!editing)
                                                          apply(field, values.get().*member,
                                                                notify);
                                                  }})
                .controlSize(ui::ControlSize::mini)
                .environment(&ui::EnvironmentValues::accentColor, Color::white(1, 0.9))
                .tag(std::string("veil-") + row.label));
    }
    return ui::VStack(std::move(lines), 10, ui::HorizontalAlignment::leading)
        .padding(EdgeInsets{12, 14, 12, 14})
        .onAppear([values] {
            const AppearanceConfig& a = ConfigManager::shared().config().appearance;
            values.set(Values{a.backdropSpotlightSoftness, a.backdropStrength, a.backdropGrain,
                              a.backdropGrainScale});
        });
}

}  // namespace kestramond
