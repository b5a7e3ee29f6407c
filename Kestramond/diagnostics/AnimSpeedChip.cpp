/*
 * Puts a small floating chip on screen in development builds, whose buttons set one global motion
 * speed factor. Showing it builds a new view and places it in a panel that is created once and
 * then reused. A press updates the view's own state, which drives the highlight, and
 * `AnimSpeed::override`, which carries the speed out of the view. The cross stores the chip as
 * switched off and then closes it, so later calls to show it return early until the stored flag is
 * true again.
 */
#include "Kestramond/diagnostics/AnimSpeedChip.h"

#include <string>

#include "Kestramond/diagnostics/DevChipPanel.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/SharedInstance.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

ui::View AnimSpeedChipBody::body(ui::Context& ctx) const {
    auto factor = ctx.state<double>("factor", initialFactor);
    const ui::Capsule capsule;
    std::vector<ui::View> row;
    row.push_back(ui::Symbol("tortoise.fill")
                      .font(Font::system(11))
                      .foreground(Color::white(1, 0.7))
                      .padding(platform::EdgeInsets{0, 10, 0, 2}));
    for (const AnimSpeed::Step& step : AnimSpeed::steps) {
        // Exact comparison works because a press stores the step's own factor. An initial factor
        // that matches no step highlights none.
        const bool selected = factor.get() == step.factor;
        // The button's closure outlives this loop, so it gets copies of the factor and label
        // rather than the step.
        const double value = step.factor;
        const std::string label(step.label);
        ui::View face = ui::Text(label)
                            .font(Font::system(12, FontWeight::semibold, FontDesign::rounded))
                            .foreground(selected ? Color::black : Color::white(1, 0.85))
                            .frame(40, 26)
                            .background(ui::fill(ui::RoundedRectangle{13, Corners::continuous},
                                                 selected ? Color::white(1) : Color::white(1, 0.1)))
                            .contentShape(capsule);
        row.push_back(ui::Button(face,
                                 [factor, value, label] {
                                     factor.set(value);
                                     AnimSpeed::override = value;
                                     DebugLog::write("[ANIMSPEED] " + label);
                                 })
                          .buttonStyle(ui::ButtonStyle::plain)
                          .focusable(false)
                          .tag(label));
    }
    // Copied to a local so that the closure holds the callback itself and not `this`.
    auto onClose = this->onClose;
    ui::View cross = ui::Symbol("xmark")
                         .font(Font::system(9, FontWeight::bold))
                         .foreground(Color::white(1, 0.6))
                         .frame(22, 26)
                         .contentShape(ui::Rectangle{});
    row.push_back(ui::Button(cross,
                             [onClose] {
                                 if (onClose) onClose();
                             })
                      .buttonStyle(ui::ButtonStyle::plain)
                      .focusable(false)
                      .help("Back to normal speed and hide")
                      .tag("close")
                      .padding(platform::EdgeInsets{0, 0, 0, 6}));
    platform::drawing::StrokeStyle rim;
    rim.lineWidth = 1;
    // The row is fixed to `kSize`, the same size the panel is created with, so both change
    // together.
    return ui::HStack(std::move(row), 4, ui::VerticalAlignment::center)
        .frame(AnimSpeedChip::kSize.width, AnimSpeedChip::kSize.height)
        .background(ui::fill(capsule, Color::black.opacity(0.78))
                        .overlay(ui::strokeBorder(capsule, Color::white(1, 0.14), rim)))
        .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark);
}

AnimSpeedChip& AnimSpeedChip::shared() {
    return platform::SharedInstance<AnimSpeedChip>::get("AnimSpeedChip",
                                                        [] { return new AnimSpeedChip; });
}

bool AnimSpeedChip::enabled() {
    // A missing value reads as on, so the chip shows until the cross has stored false.
    return platform::UserDefaults::standard().boolean(kEnabledKey).value_or(true);
}

std::shared_ptr<ui::HostingView> AnimSpeedChip::makeHost() {
    // The closure holds only a weak pointer to the chip, so a press after the chip is gone does
    // nothing.
    const std::weak_ptr<AnimSpeedChip*> weak = self_;
    return std::make_shared<ui::HostingView>(AnimSpeedChipBody{[weak] {
        const auto chip = weak.lock();
        if (!chip) return;
        // Only the cross writes the flag; calling `close()` directly leaves the chip enabled for
        // the next showing.
        platform::UserDefaults::standard().set(kEnabledKey, false);
        (*chip)->close();
    }});
}

void AnimSpeedChip::showIfDev() {
    if (!AppPaths::isDevBuild() || !enabled()) return;
    // Each showing starts again at factor 1, whatever was chosen before.
    AnimSpeed::override = 1;
    host_ = makeHost();
    if (panel_) {
        // An existing panel keeps its position; only a new one is placed.
        panel_->setContentView(host_);
        panel_->orderFrontRegardless();
    } else {
        auto panel = devChipPanel(kSize, kLevel);
        panel->setContentView(host_);
        const platform::Rect visible = devChipArea();
        // Inset 20 from the area's minimum corner: a corner at (0, 25) puts the panel at (20, 45).
        panel->setFrameOrigin({visible.minX() + 20, visible.minY() + 20});
        panel->orderFrontRegardless();
        panel_ = std::move(panel);
    }
    DebugLog::write("[ANIMSPEED] chip up \u2014 1\u00D7");
}

void AnimSpeedChip::close() {
    // Leaves no override at all, which is different from an override of 1.
    AnimSpeed::override.reset();
    // The panel is hidden, not released, and `host_` stays set, so the view whose button called
    // this is still held. Before the first showing there is no panel to hide.
    if (panel_) panel_->orderOut();
    DebugLog::write("[ANIMSPEED] chip closed \u2014 motion back to normal");
}

}  // namespace kestramond
