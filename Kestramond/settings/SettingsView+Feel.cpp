// The Feel tab: the navigation presets block with the rows of the active preset, the submenu
// style, the slow pass-through and the confirmation, each change stored at once; and the
// preferences block of the More tab.

#include <cmath>
#include <cstdio>
#include <limits>

#include "Kestramond/settings/NavigationPresetCard.h"
#include "Kestramond/settings/SettingsRow.h"
#include "Kestramond/settings/SettingsSection.h"
#include "Kestramond/settings/SettingsView.h"
#include "Kestramond/settings/SubmenuStylePicker.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

// An infinite maximum width lets a frame grow to whatever its container offers, instead of
// shrinking to fit its content.
constexpr double kFeelWide = std::numeric_limits<double>::infinity();

// A slider's value label: caption size, monospaced, secondary, right-aligned in `width`.
ui::View feelValue(const std::string& text, double width) {
    // A monospaced design combined with a fixed frame keeps the slider next to the label from
    // moving while the number changes, for example from "95pt" to "100pt".
    Font mono = Font::system(10);
    mono.design = FontDesign::monospaced;
    return ui::Text(text)
        .font(mono)
        .foreground(Color::secondary)
        .frame(width, std::nullopt, ui::Alignment::trailing());
}

}  // namespace

// --- The navigation rows -------------------------------------------------------------------------

ui::View SettingsView::navigationSettingsRows() {
    // Builds the rows from the view's present field values, so captions, help texts and the
    // optional speed row are right only for this build and follow a change at the next one. The
    // hand-written bindings hold the view weakly: a control that outlives the view then reads a
    // fallback and writes nothing. The view has to be owned by a shared_ptr, since weak_from_this
    // would otherwise give an empty pointer.
    std::weak_ptr<SettingsView> weak = weak_from_this();
    std::vector<ui::View> rows;
    // Puts a divider in front of each row but the first, so neither end of the block carries a
    // stray line. It holds `rows` by reference and must not be kept beyond this function.
    const auto next = [&rows](ui::View row) {
        if (!rows.empty()) rows.push_back(ui::View(SettingsRowDivider{}));
        rows.push_back(std::move(row));
    };

    next(ui::View(SettingsRow{"Navigation keys", "arrow.up.and.down.and.arrow.left.and.right",
                              settingsPicker(bind(&SettingsView::navScheme)).tag("nav.keys")}));
    next(ui::View(SettingsRow{"Trigger mode", "hand.point.up.left",
                              settingsPicker(bind(&SettingsView::triggerMode)).tag("nav.mode")}));
    // The caption is chosen from selectionStyle while building: wedge gets the flicking text, and
    // any other value gets the text about landing on the pill.
    next(ui::View(SettingsRow{
        "Selection style", "target",
        ui::VStack({settingsPicker(bind(&SettingsView::selectionStyle)).tag("nav.selection"),
                    ui::Text(selectionStyle == SelectionStyle::wedge
                                 ? "Aim near pills; flick past them in their direction"
                                 : "Cursor must land directly on the pill")
                        .font(Font::system(11))
                        .foreground(Color::secondary)
                        .lineLimit(2)
                        .multilineTextAlignment(ui::TextAlignment::trailing)
                        .tag("nav.selectionCaption")},
                   2, ui::HorizontalAlignment::trailing)
            .help("Aim: cursor must land on the pill. Flick: cursor angle from the hub picks the "
                  "slice — distance is irrelevant once past the dead-zone.")}));

    // Arm reach saves each value by itself.
    ui::Binding<double> reach{[weak] {
                                  auto self = weak.lock();
                                  return self ? self->armReach : 0.0;
                              },
                              [weak](double value) {
                                  // The field is set first because applyGeneralFieldsNow takes no
                                  // value and works from the view. behaviorContent has no onChange
                                  // for armReach, so without the call here a dragged value would
                                  // not reach that write from this tab.
                                  auto self = weak.lock();
                                  if (!self) return;
                                  self->armReach = value;
                                  self->applyGeneralFieldsNow();
                                  self->changed();
                              }};
    // The cast to long long is undefined for NaN, infinity and values beyond its range, so those
    // are caught first and shown as a dash. In range the fraction is cut, not rounded: 312.9 reads
    // "312pt".
    char reachText[48];
    if (std::isfinite(armReach) && std::abs(armReach) < 1e15)
        std::snprintf(reachText, sizeof reachText, "%lldpt", static_cast<long long>(std::trunc(armReach)));
    else
        std::snprintf(reachText, sizeof reachText, "—");
    next(ui::View(SettingsRow{
        "Arm reach", "arrow.up.left.and.arrow.down.right",
        ui::HStack({ui::Slider(reach, {150, 800, 25, {}}).tag("nav.armReach"),
                    feelValue(reachText, 64).tag("nav.armReachValue")},
                   8)
            .help("How far from the menu center a parked (armed) selection stays live. Near the "
                  "edge the armed border unwinds to warn you; outside it, clicking commits nothing.")}));

    // "On hover" keeps a chosen speed; it picks medium only coming from click-only.
    ui::Binding<std::string> opens{
        [weak] {
            // Folds every speed other than manual into "auto", since the two segments only tell
            // hovering from clicking. With the view gone it reads "manual".
            auto self = weak.lock();
            return self && self->submenuAutoOpenSpeed != SubmenuAutoOpenSpeed::manual
                       ? std::string("auto")
                       : std::string("manual");
        },
        [weak](std::string chosen) {
            auto self = weak.lock();
            if (!self) return;
            // With fast set, choosing "auto" again matches neither branch and fast stays. Going
            // from fast to "manual" and back gives medium, because the earlier speed is not
            // remembered. An unknown string also leaves the speed as it was.
            if (chosen == "manual")
                self->submenuAutoOpenSpeed = SubmenuAutoOpenSpeed::manual;
            else if (chosen == "auto" && self->submenuAutoOpenSpeed == SubmenuAutoOpenSpeed::manual)
                self->submenuAutoOpenSpeed = SubmenuAutoOpenSpeed::medium;
            self->changed();
        }};
    next(ui::View(SettingsRow{
        "Submenu opens", "folder",
        ui::Picker("", opens,
                   std::vector<std::pair<std::string, ui::PickerOption>>{
                       {"auto", {"On hover", "auto", {}, {}}}, {"manual", {"On click only", "manual", {}, {}}}})
            .pickerStyle(ui::PickerStyle::segmented)
            .labelsHidden()
            .lineLimit(1)
            .tag("nav.submenuOpens")
            .frame(200, std::nullopt)
            .help("On hover: submenus auto-expand after a dwell. On click only: you must click (or "
                  "release on) the parent.")}));
    // Pushed directly and not through `next`, so no divider separates it from "Submenu opens",
    // whose detail it is. The picker lists no manual entry: that choice belongs to the row above,
    // and this row exists only while the speed is something else.
    if (submenuAutoOpenSpeed != SubmenuAutoOpenSpeed::manual)
        rows.push_back(
            ui::HStack({ui::HStack({ui::Symbol("arrow.turn.down.right")
                                        .font(Font::system(10))
                                        .foreground(Color::tertiary),
                                    ui::Text("Speed").foreground(Color::secondary)},
                                   6)
                            .font(Font::system(11)),
                        ui::Spacer(12),
                        settingsPicker(bind(&SettingsView::submenuAutoOpenSpeed),
                                       {SubmenuAutoOpenSpeed::fast, SubmenuAutoOpenSpeed::medium,
                                        SubmenuAutoOpenSpeed::slow})
                            .tag("nav.speed")
                            .flexFrame(std::nullopt, std::nullopt, SettingsRow::kControlMaxWidth,
                                       std::nullopt, std::nullopt, std::nullopt,
                                       ui::Alignment::trailing())
                            .help("How long to dwell on a submenu-parent slice (while holding the "
                                  "trigger) before its children auto-expand.")},
                       12)
                .padding(EdgeInsets{11, 28, 11, 4})
                .tag("nav.speedRow"));

    next(ui::View(SettingsRow{"Menu position", "location",
                              settingsPicker(bind(&SettingsView::menuPosition)).tag("nav.position")}));
    // One flag decides both whether the switch can be used and which help text explains it, so the
    // two can't disagree. The menu position handler in behaviorContent handles a pin that is still
    // on when the position changes to cursor.
    const bool centred = menuPosition == MenuPosition::screenCenter;
    next(ui::View(SettingsRow{
        "Pin to main display", "pin",
        settingsSwitch(bind(&SettingsView::pinToMainDisplay))
            .disabled(!centred)
            .tag("nav.pin")
            .scaleEffect(0.85)
            .help(centred ? "Always open the menu on your main display, regardless of which screen "
                            "the cursor is on."
                          : "Only available when Menu position is set to Screen center.")}));

    // Comparing a double with exactly 0 works here because the slider moves in steps of 0.5 from
    // 0, all of which a double holds exactly. So 0 reads "Never" and 2.5 reads "2.5s".
    char dismissText[32];
    if (autoDismissTimeout == 0)
        std::snprintf(dismissText, sizeof dismissText, "Never");
    else
        std::snprintf(dismissText, sizeof dismissText, "%.1fs", autoDismissTimeout);
    next(ui::View(SettingsRow{
        "Auto-dismiss", "clock.arrow.circlepath",
        ui::HStack({ui::Slider(bind(&SettingsView::autoDismissTimeout), {0, 15, 0.5, {}})
                        .tag("nav.autoDismiss"),
                    feelValue(dismissText, 44).tag("nav.autoDismissValue")},
                   8)}));
    return ui::VStack(std::move(rows), 0);
}

// --- The presets block ---------------------------------------------------------------------------

ui::View SettingsView::navigationBlock() {
    // The heading, carousel and page dots are built whether or not a preset is active, so the user
    // can still pick one when the rows below are absent.
    std::vector<ui::View> top{
        ui::Text("Navigation presets")
            .font(Font::system(13, FontWeight::semibold))
            .foreground(Color::primary)
            .padding(EdgeInsets{0, 6, 0, 6}),
        navigationPresetCarousel().frame(std::nullopt, NavigationPresetCard::kMinHeight),
        navigationPresetPageDots()};
    std::vector<ui::View> parts{ui::VStack(std::move(top), 6, ui::HorizontalAlignment::leading)};
    // Without an active preset there is no name to show and no preset for the rows to belong to,
    // so the whole section is left out. The parts list then holds only the carousel block.
    if (const auto active = activeNavigationProfile())
        parts.push_back(ui::View(SettingsSection{
            active->name,
            "These settings are saved into the \"" + active->name +
                "\" preset. Switch presets in the carousel above.",
            activePresetMenu(), false, ui::VStack({navigationSettingsRows()}, 0)})
                            .tag("nav.section"));
    return ui::VStack(std::move(parts), 14, ui::HorizontalAlignment::leading)
        .flexFrame(std::nullopt, std::nullopt, kFeelWide, std::nullopt, std::nullopt, std::nullopt,
                   ui::Alignment::leading());
}

// --- The tab -------------------------------------------------------------------------------------

ui::View SettingsView::behaviorContent() {
    // Handlers built with `action` are handed the view when they run, so they use its values at
    // that moment and not those from the time of building.
    const auto writeThrough = action([](SettingsView& v) { v.applyGeneralFieldsNow(); });
    // The sync comes before the write, so whatever it changes in the view is already in place when
    // applyGeneralFieldsNow runs. Swapping the two would leave those changes out of that write.
    const auto presetThenWrite = action([](SettingsView& v) {
        v.syncActiveNavigationPreset();
        v.applyGeneralFieldsNow();
    });
    ui::View stack = ui::VStack(
        {navigationBlock(),
         ui::View(SettingsSection{"Submenu style",
                                  "How folders open their pills. Satellite ring keeps the whole menu "
                                  "visible (root folders only — deeper levels drill); Drill in handles "
                                  "unlimited nesting.",
                                  {}, false,
                                  ui::View(SubmenuStylePicker{bind(&SettingsView::submenuStyle)})
                                      .tag("feel.submenuStyle")}),
         slowGesturesSection(), confirmationSection()},
        28, ui::HorizontalAlignment::leading);
    // The pickers and switches in the sections above only set a field through `bind`; the write
    // for the fields watched here hangs on this chain. A new row bound in the same way needs its
    // own onChange, with presetThenWrite if the value belongs to the preset.
    return stack.onChange(submenuStyle, writeThrough)
        .onChange(navScheme, presetThenWrite)
        .onChange(triggerMode, presetThenWrite)
        .onChange(selectionStyle, writeThrough)
        .onChange(submenuAutoOpenSpeed, writeThrough)
        .onChange(menuPosition, action([](SettingsView& v) {
                      // The pin belongs to the centred position only.
                      if (v.menuPosition == MenuPosition::cursor && v.pinToMainDisplay) {
                          // Cleared before the sync and the write below, so both see the pin
                          // already off. Moving from the screen center to the cursor with the pin
                          // on runs: pin off, changed, sync, write. If the pin was off to begin
                          // with, only the last two run.
                          v.pinToMainDisplay = false;
                          v.changed();
                      }
                      v.syncActiveNavigationPreset();
                      v.applyGeneralFieldsNow();
                  }))
        .onChange(pinToMainDisplay, presetThenWrite)
        .onChange(autoDismissTimeout, presetThenWrite)
        .modifier(confirmationAutoSaveTriggers())
        .modifier(NavigationPresetSaveTriggers{navigationProfiles, activeNavigationProfileIndex, writeThrough})
        .modifier(NavigationPresetRenameAlert{bind(&SettingsView::renamingNavProfileID),
                                              bind(&SettingsView::renamingNavProfileName),
                                              action([](SettingsView& v) {
                                                  // The commit takes no arguments, so the id and the
                                                  // typed name must already be in the two bound fields
                                                  // when this runs.
                                                  v.commitRenameNavigationPreset();
                                              })});
}

ui::View SettingsView::preferencesContent() {
    // The preferences are not part of a navigation preset, so their handlers write directly and
    // leave out the preset sync.
    const auto writeThrough = action([](SettingsView& v) { v.applyGeneralFieldsNow(); });
    // Folds the whole list into one number so that a single handler can watch it. The length is
    // the seed and each id is mixed in after it, so adding an entry changes the seed, say from 2
    // to 3, and replacing one changes what is mixed in. An empty list gives the key 0.
    std::uint64_t blacklistKey = appBlacklist.size();
    for (const std::string& id : appBlacklist) blacklistKey = ui::mixKey(blacklistKey, ui::valueKey(id));
    return ui::VStack({generalLoginFeedbackSection(), blacklistSection(), backupSection()}, 28,
                      ui::HorizontalAlignment::leading)
        .onChange(launchAtLogin, writeThrough)
        .onChange(showMenuBarIcon, writeThrough)
        .onChange(showLegend, writeThrough)
        .onChange(showToggles, writeThrough)
        .onChangeKeyed(blacklistKey, writeThrough);
}

}  // namespace kestramond
