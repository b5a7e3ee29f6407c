/*
 * Builds the toggles pane: a card of switches and a sub-menu style picker that write to the live
 * config, and the chip shown while it is collapsed. A static table ties a row's texts to a config
 * member and a statistics key. The card's body copies the config into view state, and its controls
 * read and write that state through bindings. A tap changes the view state first, then saves a
 * changed copy of the config and records the choice. The row's index in the table is also its
 * index in Values::on, so table and state must keep the same order.
 */
#include "Kestramond/legend/TogglesView.h"

#include <limits>
#include <utility>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/legend/LegendView.h"
#include "Kestramond/usage/ToggleStats.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

const Color kTogglesGreen = Color::rgb(0.2, 0.78, 0.35);

enum class TogglesGroup { always, inUse, unjudged, settled };

// One switch as data. `field` points to the bool in RadialConfig that the switch shows and writes,
// so one piece of code serves all the rows. `stat` names the row in ToggleStats and in the
// switch's tag. `syncsTrail` marks rows that need togglesSyncTrail after a flip. The table must
// fill kRowCount entries, since missing ones would hold a null `field`, which fromLiveConfig reads
// through without a test.
struct TogglesRowSpec {
    TogglesGroup group;
    const char* title;
    const char* blurb;
    bool RadialConfig::*field;
    const char* stat;
    bool syncsTrail;
};

// The rows in display order: the four always shown first, then the three groups.
const TogglesRowSpec kTogglesRows[TogglesView::kRowCount] = {
    {TogglesGroup::always, "Compass hybrid",
     "The pill you touch becomes the menu's centre — it opens under your finger, so the cursor "
     "never jumps. Only at a screen edge does it nudge to the hub. Off: the old always-recenter "
     "(cursor warps to centre every switch).",
     &RadialConfig::compassHybrid, "compass-hybrid", false},
    {TogglesGroup::always, "Folder pull-out",
     "When a folder opens, it leaves the ring and slides out to where you triggered it, so the "
     "sub-menu blooms centred under your cursor. Off: the folder stays put and the sub-menu "
     "opens where it sits. (Centred style only.)",
     &RadialConfig::folderPullOut, "folder-pullout", false},
    {TogglesGroup::always, "Rigid pills",
     "Locks the icon/label to the pill body so they move as one unit. Off: the goo look — the "
     "body stretches and lags like liquid while the icon rides its own spring. (Notch/goo style "
     "only.)",
     &RadialConfig::rigidPillContent, "rigid-pills", false},
    {TogglesGroup::always, "Slow animations",
     "Plays every animation ~8× slower so you can watch the frames live. All clocks are scaled "
     "by one factor, so it's the SAME animation — just slower — not a distortion.",
     &RadialConfig::slowAnimations, "slow-animations", false},
    {TogglesGroup::inUse, "Fluid selection",
     "Everything stays liquid until release: the armed goo jumps to the pill you sweep onto, and "
     "touching a folder's body blooms it mid-gesture. Off: the tether is final (original).",
     &RadialConfig::researchReselection, "fluid-selection", false},
    {TogglesGroup::unjudged, "Pointer trail",
     "The pointer leaves a comet while the menu is open, as you move it. (The menu's own glides: "
     "Glide trail.)",
     &RadialConfig::mouseTrail, "mouse-trail", true},
    {TogglesGroup::unjudged, "Glide trail",
     "The comet when the menu carries the pointer — into a folder.", &RadialConfig::glideTrail,
     "glide-trail", true},
    {TogglesGroup::unjudged, "Hover haptics",
     "A weak trackpad tick entering pills, petals and the hub.", &RadialConfig::hoverHaptics,
     "hover-haptics", false},
    {TogglesGroup::unjudged, "Arm fill",
     "Slow pass-throughs charge a ring before arming. Off = instant arm (original).",
     &RadialConfig::armFillEnabled, "arm-fill", false},
    {TogglesGroup::settled, "Slow tear-off", "Off = flick-only (original).",
     &RadialConfig::slowTearOff, "slow-tear-off", false},
    {TogglesGroup::settled, "Ring follows drills", "Off = ring stays put (original).",
     &RadialConfig::recenterOnDrill, "ring-follows-drills", false},
    {TogglesGroup::settled, "Return to hub first",
     "When the ring stays put, a new submenu ignores the mouse until you touch the hub.",
     &RadialConfig::hubGateAfterDrill, "return-to-hub-first", false},
    {TogglesGroup::settled, "Hub leans to the mouse",
     "The hub tilts toward your cursor like a plate on foam.", &RadialConfig::hubTilt, "hub-tilt",
     false},
    {TogglesGroup::settled, "Goo pulls the hub",
     "A stretched tear-off tilts the hub harder, up to 40°.", &RadialConfig::hubTiltPull,
     "goo-pulls-hub", false},
};

struct TogglesGroupSpec {
    TogglesGroup group;
    const char* heading;
    const char* note;
};

// The `always` group is absent on purpose: body() places those rows by index, and listing the
// group here would show them twice.
const TogglesGroupSpec kTogglesGroups[3] = {
    {TogglesGroup::inUse, "IN USE", "You flip these — kept as real choices."},
    {TogglesGroup::unjudged, "NEW — UNJUDGED", "Built in the last two days; no verdict yet."},
    {TogglesGroup::settled, "SETTLED — NEVER FLIPPED",
     "Untouched since tracking began. Retire candidates."},
};

// Becomes the onFlip action of the rows marked syncsTrail, "Pointer trail" and "Glide trail";
// other rows get an empty function.
void togglesSyncTrail() {
    TogglesView::syncAlwaysOnTrail();
}

ui::View togglesSwitch(bool on) {
    // The knob is 14 wide with 2 of padding around it, so it takes 18 of the 30 points. Shifting
    // it by 30 - 18 = 12 when on leaves the same 2-point gap at the right end as it has at the
    // left when off.
    return ui::ZStack({ui::fill(ui::Capsule{}, on ? kTogglesGreen : Color::white(1, 0.25)),
                       ui::fill(ui::Circle{}, Color::white(1))
                           .frame(14, 14)
                           .padding(2)
                           .offset(on ? 12 : 0, 0)
                           .animation(ui::Animation::easeOut(0.15), on)},
                      ui::Alignment::leading())
        .frame(30, 18);
}

// The 4 points of top padding add to the card's row spacing of 12, so a heading stands 16 below
// the row before it and reads as the start of a new group.
ui::View togglesGroupHeading(const TogglesGroupSpec& g) {
    return ui::VStack({ui::Text(g.heading)
                           .font(Font::system(8.5, FontWeight::bold))
                           .foreground(Color::white(1, 0.5)),
                       ui::Text(g.note).font(Font::system(9)).foreground(Color::white(1, 0.4))},
                      1, ui::HorizontalAlignment::leading)
        .padding(EdgeInsets{4, 0, 0, 0});
}

}  // namespace

// Inverts the value the switch shows, not the one in the config. For "Rigid pills" shown on, `on`
// becomes false, the view state is set, rigidPillContent is cleared in a copy of the config, the
// copy is saved and "rigid-pills" is recorded as false. onFlip must stay after the save, since it
// stands for work that follows from the new setting.
void LegendToggleRow::flip() const {
    const bool on = !isOn.get();
    isOn.set(on);
    Haptics::feel(HapticFeel::snap);
    // Taken fresh at the tap, so settings changed elsewhere since the pane was built are kept and
    // this flip alters one member.
    RadialConfig copy = ConfigManager::shared().config();
    // A row without a config member still moves its switch, saves the unchanged copy and records
    // the flip.
    if (key) copy.*key = on;
    ConfigManager::shared().save(std::move(copy));
    if (onFlip) onFlip();
    ToggleStats::shared().record(stat, on);
}

ui::View LegendToggleRow::body(ui::Context&) const {
    // The tap action holds its own copy of the row, because it can run long after this body has
    // returned. The text's unlimited maximum width pushes the switch to the right edge, and the
    // gap between them is 10 + 8 + 10 = 28 points. Taps count on the switch's rectangle, not on
    // the text.
    const LegendToggleRow self = *this;
    return ui::HStack(
        {LegendView::termAndText(title, blurb)
             .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                        std::nullopt, std::nullopt, std::nullopt, ui::Alignment::leading()),
         ui::Spacer(8).frame(8, std::nullopt),
         togglesSwitch(isOn.get())
             .contentShape(ui::Rectangle{})
             .onTapGesture([self] { self.flip(); })
             .tag("toggle-switch-" + stat)},
        10, ui::VerticalAlignment::center);
}

// Reads the rows' bools through their member pointers, so on[2] holds rigidPillContent, the third
// row. showAllToggles is not part of the config and keeps the default that Values gives it.
TogglesView::Values TogglesView::fromLiveConfig() {
    const RadialConfig& config = ConfigManager::shared().config();
    Values v;
    for (std::size_t i = 0; i < kRowCount; ++i) v.on[i] = config.*kTogglesRows[i].field;
    v.submenuStyle = config.submenuStyle;
    return v;
}

// `value` is what is compared, saved and recorded, while `label` is just shown: "Radial" stands
// for the stored "drill". A stored style that matches none of the offered values leaves every
// option unselected. The unlimited maximum width lets the options share the row and makes the
// whole filled shape the tap target.
ui::View TogglesView::submenuStyleOption(const std::string& value, const std::string& label,
                                         ui::Binding<std::string> style) {
    const bool selected = style.get() == value;
    const ui::RoundedRectangle shape{7, Corners::continuous};
    return ui::Text(label)
        .font(Font::system(11, selected ? FontWeight::bold : FontWeight::regular))
        .foreground(selected ? Color::black : Color::white(1, 0.8))
        .padding(EdgeInsets{5, 0, 5, 0})
        .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                   std::nullopt, std::nullopt, std::nullopt)
        .background(ui::fill(shape, selected ? kTogglesGreen : Color::white(1, 0.1)))
        .contentShape(shape)
        .onTapGesture([style, value] {
            style.set(value);
            Haptics::feel(HapticFeel::snap);
            RadialConfig copy = ConfigManager::shared().config();
            copy.submenuStyle = value;
            ConfigManager::shared().save(std::move(copy));
            // Choosing "satellite" records "submenu-satellite" as true; the option it replaces
            // gets no record of false. Tapping the option already selected saves and records
            // again.
            ToggleStats::shared().record("submenu-" + value, true);
        })
        .tag("submenu-option-" + value);
}

ui::View TogglesView::body(ui::Context& ctx) const {
    auto values = ctx.stateMade<Values>("values", [] { return fromLiveConfig(); });
    // A snapshot for this pass, used for layout. The actions below read `values` again when they
    // run, as this copy may be out of date by then.
    const Values now = values.get();
    const auto rowAt = [&](std::size_t i) {
        const TogglesRowSpec& spec = kTogglesRows[i];
        ui::Binding<bool> isOn{[values, i] { return values.get().on[i]; },
                               [values, i](bool on) {
                                   // The state is replaced as a whole, so the setter starts from
                                   // the current values and changes one entry. Starting from `now`
                                   // instead would undo a flip made after this body ran.
                                   Values v = values.get();
                                   v.on[i] = on;
                                   values.set(std::move(v));
                               }};
        return ui::View(LegendToggleRow{
            spec.title, spec.blurb, isOn, spec.field, spec.stat,
            spec.syncsTrail ? std::function<void()>(togglesSyncTrail) : std::function<void()>()});
    };
    ui::Binding<std::string> style{[values] { return values.get().submenuStyle; },
                                   [values](std::string s) {
                                       Values v = values.get();
                                       v.submenuStyle = std::move(s);
                                       values.set(std::move(v));
                                   }};
    ui::View styleBlock = ui::VStack(
        {ui::Text("Sub-menu style")
             .font(Font::system(11, FontWeight::semibold))
             .foreground(Color::white(1)),
         ui::HStack({submenuStyleOption("centered", "Centred", style),
                     submenuStyleOption("satellite", "Satellite", style),
                     submenuStyleOption("drill", "Radial", style)},
                    6, ui::VerticalAlignment::center),
         ui::Text("Centred: the folder becomes the ring centre. Satellite: petals arc off the "
                  "folder. Radial: the menu itself becomes the sub-menu.")
             .font(Font::system(9.5))
             .foreground(Color::white(1, 0.5))
             .multilineTextAlignment(ui::TextAlignment::leading)
             .fixedSize(false, true)},
        5, ui::HorizontalAlignment::leading);
    ui::View more =
        ui::HStack({ui::Text(now.showAllToggles ? "•••   hide the rest" : "•••   more (double-tap)")
                        .font(Font::system(10.5, FontWeight::semibold))
                        .foreground(Color::white(1, 0.5)),
                    ui::Spacer()})
            .padding(EdgeInsets{2, 0, 0, 0})
            .contentShape(ui::Rectangle{})
            .onTapGesture(2,
                          [values] {
                              Values v = values.get();
                              // Changes view state alone: the config is not saved and no statistic
                              // is recorded for opening or closing the extra rows.
                              v.showAllToggles = !v.showAllToggles;
                              values.set(std::move(v));
                              Haptics::feel(HapticFeel::snap);
                          })
            .tag("toggles-more");

    // Indices 0 to 3 are the `always` rows, with the style picker set between the first two.
    // Moving a row of another group into the first four table places would show it here, and again
    // under its heading.
    std::vector<ui::View> items{rowAt(0), std::move(styleBlock), rowAt(1), rowAt(2),
                                rowAt(3), std::move(more)};
    if (now.showAllToggles)
        for (const TogglesGroupSpec& g : kTogglesGroups) {
            items.push_back(togglesGroupHeading(g));
            // Scans the whole table for each group, which keeps table order within it: `unjudged`
            // picks indices 5 to 8, from "Pointer trail" to "Arm fill".
            for (std::size_t i = 0; i < kRowCount; ++i)
                if (kTogglesRows[i].group == g.group) items.push_back(rowAt(i));
        }
    return LegendView::card(ui::VStack(std::move(items), 12, ui::HorizontalAlignment::leading),
                            onHoverChange);
}

// Uses the legend chip's capsule, so both collapsed panels share one height, outline and hover
// area rule.
ui::View TogglesChipView::body(ui::Context&) const {
    return LegendChipView::capsule(
        ui::Symbol("switch.2").font(Font::system(11)).foreground(Color::white(1, 0.9)), "Toggles",
        onHoverChange);
}

}  // namespace kestramond
