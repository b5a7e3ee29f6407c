// The panel's tabs and tab button, its pin and its foot.

#include <limits>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/view/Motion.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "Kestramond/view/kit/SectionKit.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// This table and the two below are indexed by the numeric value of SidePanelTab, so all three must
// keep the order of the enum. Moving one entry alone would give a tab another tab's name, title or
// symbol. The raw names also serve as view tags and as matched geometry ids.
constexpr std::array<std::string_view, 6> kSidePanelTabRaw{"open", "use",     "look",
                                                           "app",  "tryouts", "dev"};
constexpr std::array<std::string_view, 6> kSidePanelTabTitle{"Open", "Use",      "Look & feel",
                                                             "App",  "Try-outs", "Dev"};
constexpr std::array<std::string_view, 6> kSidePanelTabSymbol{
    "command", "hand.point.up.left", "paintpalette", "gearshape", "flask", "hammer"};

}  // namespace

// The enum value is the index, with no range check, so tab must be one of the six that the tables
// cover.
std::string_view SidePanelTabs::rawValue(SidePanelTab tab) {
    return kSidePanelTabRaw[static_cast<std::size_t>(tab)];
}

// Searches the raw names and gives nullopt for an unknown one. It walks allCases and not shown(),
// so finding a tab does not mean that this build offers it.
std::optional<SidePanelTab> SidePanelTabs::fromRawValue(std::string_view raw) {
    for (SidePanelTab tab : allCases)
        if (rawValue(tab) == raw) return tab;
    return std::nullopt;
}

std::string_view SidePanelTabs::title(SidePanelTab tab) {
    return kSidePanelTabTitle[static_cast<std::size_t>(tab)];
}

std::string_view SidePanelTabs::symbol(SidePanelTab tab) {
    return kSidePanelTabSymbol[static_cast<std::size_t>(tab)];
}

// The tab left out of ordinary builds is simply the last one, so the developer tab must stay at
// the end of allCases. A new tab added after it would be dropped in its place.
std::vector<SidePanelTab> SidePanelTabs::shown() {
    std::vector<SidePanelTab> tabs(allCases.begin(), allCases.end());
    if (!AppPaths::isDevBuild()) tabs.pop_back();
    return tabs;
}

// The button shows only a symbol; its title appears below it while the pointer is over it. That
// hover flag is the button's own state, separate from the selected flag set from outside.
ui::View SidePanelTabButton::body(ui::Context& ctx) const {
    const ui::StateRef<bool> hovering = ctx.state<bool>("hovering", false);
    // The face stretches to the room it is given, and its rectangular content shape makes all of
    // that clickable, not just the strokes of the symbol. It is the source of the matched geometry
    // under the tab's raw name, so a view with the same id can take its frame.
    ui::View face =
        ui::Symbol(std::string(SidePanelTabs::symbol(tab)))
            .font(ui::Font::system(17, ui::FontWeight::semibold))
            .foreground(ui::Color::white(1, selected ? 1 : 0.72))
            .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                       std::nullopt, std::nullopt, std::numeric_limits<double>::infinity())
            .matchedGeometryEffect(std::string(SidePanelTabs::rawValue(tab)), plate, true)
            .contentShape(ui::Rectangle{});
    // The title sits in an overlay, so showing it moves no neighbour. Its fixed size keeps the
    // text from being squeezed to the button's width, and with hit testing off it cannot catch the
    // pointer or a click meant for what lies beneath.
    ui::View hoverTitle =
        hovering.get() ? ui::Text(std::string(SidePanelTabs::title(tab)))
                             .font(ui::Font::system(11, ui::FontWeight::medium))
                             .foreground(ui::Color::white(1))
                             .padding(platform::EdgeInsets{3, 7, 3, 7})
                             .background(ui::fill(ui::Capsule{}, ui::Color::black.opacity(0.85)))
                             .fixedSize()
                             .offset(0, 36)
                             .allowsHitTesting(false)
                       : ui::View{};
    return ui::Button(face.overlay(std::move(hoverTitle), ui::Alignment::bottom()), action)
        .buttonStyle(ui::ButtonStyle::plain)
        .focusable(false)
        .onHover([hovering](bool in) { hovering.set(in); })
        .accessibilityLabel(std::string(SidePanelTabs::title(tab)))
        .tag("tab " + std::string(SidePanelTabs::rawValue(tab)));
}

// The pin stands upright and filled when pinned, and is tilted by 45 degrees when not. The spring
// is tied to the pinned value, so it plays when that flag changes.
ui::View SidePanelView::pinButton() const {
    const ui::StateRef<SidePanelState> state = *state_;
    const bool pinned = now().pinned;
    const ui::Animation turn = Motion::spring(0.25, 0.7);
    ui::View face =
        ui::Symbol(pinned ? "pin.fill" : "pin")
            .font(ui::Font::system(12, ui::FontWeight::semibold))
            .rotationEffect(pinned ? 0 : 45)
            .foreground(pinned ? ui::Color::accent : ui::Color::primary.opacity(0.75))
            .frame(30, 30)
            .background(ui::View(MonoCardBackground{15, false, now().glassStyle, std::nullopt}))
            .contentShape(ui::Circle{})
            .animation(turn, pinned);
    return ui::Button(std::move(face),
                      [state] {
                          // The click reads the state at that moment instead of the pinned value
                          // captured for drawing, so it flips what is really set.
                          SidePanelState next = state.get();
                          next.pinned = !next.pinned;
                          // The flag is copied out before next is moved away, because the
                          // controller needs it after the state has been set.
                          const bool pin = next.pinned;
                          state.set(std::move(next));
                          SidePanelController::shared().setPinned(pin);
                      })
        .buttonStyle(ui::ButtonStyle::plain)
        .focusable(false)
        .help(pinned ? "Pinned — the panel stays open. Click to let it close again."
                     : "Pin — keep the panel open while you use the menu")
        .tag("pin")
        .padding(platform::EdgeInsets{14, 0, 0, side});
}

// A spacer on each side keeps the button in the middle of the panel.
ui::View SidePanelView::foot() const {
    // The same shape serves the fill and the border, so the two outlines cannot drift apart.
    const ui::Capsule capsule;
    ui::View label = ui::Text("All settings…")
                         .font(labelFont())
                         .foreground(ui::Color::primary)
                         .lineLimit(1)
                         .fixedSize()
                         .padding(platform::EdgeInsets{9, 18, 9, 18})
                         .background(ui::fill(capsule, ui::Color::primary.opacity(0.1)))
                         .overlay(ui::strokeBorder(capsule, ui::Color::primary.opacity(0.18),
                                                   ui::strokeWidth(0.8)));
    return ui::HStack({ui::Spacer(),
                       ui::Button(std::move(label),
                                  [] {
                                      // The panel is hidden before the settings window is shown,
                                      // so the window comes up last and the panel does not stay
                                      // open beside it.
                                      SidePanelController::shared().hide();
                                      SettingsWindowController::shared().show();
                                  })
                           .buttonStyle(ui::ButtonStyle::plain)
                           .tag("foot"),
                       ui::Spacer()});
}

}  // namespace kestramond
