// The haptics and confirmation sections, the ignored apps, and the general and backup sections.

#include <algorithm>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/settings/ConfigBackup.h"
#include "Kestramond/settings/SettingsRow.h"
#include "Kestramond/settings/SettingsSection.h"
#include "Kestramond/settings/SettingsView.h"
#include "Kestramond/view/kit/SelectAllTextField.h"
#include "Kestramond/windows/AppPicker.h"
#include "Platform/foundation/Text.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;

// --- Haptics and confirmation --------------------------------------------------------------------

ui::View SettingsView::hapticsSection() {
    std::weak_ptr<SettingsView> weak = weak_from_this();
    // Written by hand instead of with bind, because a write here must also run
    // applyGeneralFieldsNow. The field is set first, so that call and changed both see the new
    // value. If the view is gone, reading gives false and writing does nothing.
    ui::Binding<bool> hover{[weak] {
                                auto self = weak.lock();
                                return self && self->hoverHapticsOn;
                            },
                            [weak](bool on) {
                                auto self = weak.lock();
                                if (!self) return;
                                self->hoverHapticsOn = on;
                                self->applyGeneralFieldsNow();
                                self->changed();
                            }};
    return ui::View(SettingsSection{
        "Haptics",
        "Trackpad ticks as the cursor enters pills, petals and the hub. Force Touch trackpads only.",
        {}, false,
        ui::VStack({ui::View(SettingsRow{"Hover haptics", "waveform",
                                         settingsTrailingSwitch(hover).tag("haptics.hover")})},
                   0)});
}

// The rows depend on the confirm style at the time of building. Hold gives five rows with four
// dividers; any other style gives just the style and flick rows with one divider between them.
ui::View SettingsView::confirmationSection() {
    // Gives the two purist switches the same reduced scale and attaches their tag and help text,
    // so they can't drift apart in looks.
    const auto purist = [](ui::Binding<bool> isOn, const char* help, const char* tag) {
        return settingsSwitch(std::move(isOn)).scaleEffect(0.85).tag(tag).help(help);
    };
    std::vector<ui::View> rows{ui::View(SettingsRow{
        "Style", "hand.draw", settingsPicker(bind(&SettingsView::confirmStyle)).tag("confirm.style")})};
    // These settings matter only to the hold style. Leaving out the rows doesn't reset their
    // fields, so the earlier choices are still there when hold is picked again.
    if (confirmStyle == ConfirmStyle::hold) {
        // Each divider is added just before the row it precedes, never after a row. The list
        // therefore can't end in a divider, whichever rows are present.
        rows.push_back(ui::View(SettingsRowDivider{}));
        rows.push_back(ui::View(SettingsRow{
            "Hold duration", std::nullopt,
            settingsPicker(bind(&SettingsView::confirmHoldDuration)).tag("confirm.holdDuration")}));
        rows.push_back(ui::View(SettingsRowDivider{}));
        rows.push_back(ui::View(SettingsRow{
            "Knob purist", std::nullopt,
            purist(bind(&SettingsView::confirmKnobPurist),
                   "Hold style only — apply the require-confirm gate to knob-only navigation.",
                   "confirm.knobPurist")}));
        rows.push_back(ui::View(SettingsRowDivider{}));
        rows.push_back(ui::View(SettingsRow{
            "Keyboard purist", std::nullopt,
            purist(bind(&SettingsView::confirmKeyboardPurist),
                   "Hold style only — apply the require-confirm gate to keyboard-only navigation.",
                   "confirm.keyboardPurist")}));
    }
    // Outside the condition, since the flick setting applies to every style.
    rows.push_back(ui::View(SettingsRowDivider{}));
    rows.push_back(ui::View(SettingsRow{
        "When flicking a confirm slice", "checkmark.circle",
        settingsPicker(bind(&SettingsView::flickRequireConfirmBehavior))
            .tag("confirm.flick")
            .help("What happens when you flick past maxReach toward a slice that has Require "
                  "confirm turned on.")}));
    return ui::View(SettingsSection{
        "Confirmation",
        "Per-slice “Require confirm” toggle lives in each slice's Behavior section. The "
        "Confirm/Cancel sub-menu style is the default — universal across action types and inputs. "
        "Switch to “Hold to confirm” for the ring-fill style with per-input gating.",
        {}, false, ui::VStack(std::move(rows), 0)});
}

// --- Ignored apps --------------------------------------------------------------------------------

void SettingsView::addBlacklistEntry() {
    // Trimming comes first, so that a pasted " com.example.App" with a line break at the end is
    // stored as "com.example.App" and is recognised as a duplicate of it.
    const std::string typed(platform::text::trimWhitespaceAndNewlines(newBlacklistBundleId));
    // Blank or already listed input returns early and leaves the typed text in the field, where it
    // can be corrected. The comparison is exact, so ids that differ only in case count as
    // different.
    if (typed.empty() ||
        std::find(appBlacklist.begin(), appBlacklist.end(), typed) != appBlacklist.end())
        return;
    appBlacklist.push_back(typed);
    // The field is emptied only after a successful add, ready for the next id.
    newBlacklistBundleId.clear();
    changed();
}

void SettingsView::removeBlacklistEntry(const std::string& bundleId) {
    // Removes every entry equal to the id, and calls changed only if there was one, so a repeated
    // click on a row that is already gone causes no refresh.
    if (std::erase(appBlacklist, bundleId) > 0) changed();
}

void SettingsView::pickBlacklistApp() {
    // The picker may report its choice after the settings view has gone, so the callback holds the
    // view weakly and then drops the choice.
    std::weak_ptr<SettingsView> weak = weak_from_this();
    AppPicker::present("Choose an Application",
                       [weak](const std::string& bundleId, const std::string&) {
                           auto self = weak.lock();
                           if (!self) return;
                           auto& list = self->appBlacklist;
                           // Choosing an app that is already listed changes nothing. The second
                           // callback argument is left unnamed because only the bundle id is
                           // stored, and text being typed in the field stays untouched.
                           if (std::find(list.begin(), list.end(), bundleId) != list.end()) return;
                           list.push_back(bundleId);
                           self->changed();
                       });
}

ui::View SettingsView::blacklistSection() {
    Font mono = Font::system(13);
    mono.design = FontDesign::monospaced;
    // Only disables the Add button. The text field's own action also leads to addBlacklistEntry
    // without passing the button, so that method has to do its own check for blank input.
    const bool blank = platform::text::trimSpacesAndTabs(newBlacklistBundleId).empty();
    // The text field and the Add button share one operation, so typed ids follow the same rules by
    // either route. The folder button goes through the picker instead and adds the chosen app
    // directly.
    ui::View entry =
        ui::HStack(
            {ui::View(SelectAllTextField{bind(&SettingsView::newBlacklistBundleId),
                                         "com.example.AppName", mono, true,
                                         action([](SettingsView& v) { v.addBlacklistEntry(); })})
                 .tag("blacklist.field"),
             ui::Button("Add", action([](SettingsView& v) { v.addBlacklistEntry(); }))
                 .buttonStyle(ui::ButtonStyle::bordered)
                 .disabled(blank)
                 .tag("blacklist.add"),
             ui::Button(ui::Symbol("folder.badge.plus"),
                        action([](SettingsView& v) { v.pickBlacklistApp(); }))
                 .buttonStyle(ui::ButtonStyle::bordered)
                 .tag("blacklist.pick")
                 .help("Add app from disk")},
            8)
            .padding(EdgeInsets{0, 4, 4, 4});
    std::vector<ui::View> column{entry};
    // With no ignored apps the section shows just the entry row, without a divider above an empty
    // list.
    if (!appBlacklist.empty()) {
        column.push_back(ui::Divider());
        std::vector<ui::View> lines;
        for (std::size_t i = 0; i < appBlacklist.size(); ++i) {
            // A copy, because the remove action needs the id after this loop has ended. Removing
            // by id rather than by position means that a click still hits the right app if the
            // list has changed since the row was built.
            const std::string id = appBlacklist[i];
            ui::View icon;
            // An app whose icon can't be found gets a placeholder symbol. Both are framed at 18 by
            // 18, so the ids line up in either case.
            if (auto image = AppIconCache::icon(id))
                icon = ui::Picture(*image).resizable().frame(18, 18);
            else
                icon = ui::Symbol("questionmark.app.dashed")
                           .foreground(Color::secondary)
                           .frame(18, 18);
            Font body = Font::system(13);
            body.design = FontDesign::monospaced;
            lines.push_back(
                ui::HStack({icon, ui::Text(id).font(body).lineLimit(1).truncationMode(ui::TruncationMode::middle),
                            ui::Spacer(),
                            ui::Button(ui::Symbol("xmark.circle.fill").foreground(Color::secondary),
                                       action([id](SettingsView& v) { v.removeBlacklistEntry(id); }))
                                .buttonStyle(ui::ButtonStyle::borderless)
                                .tag("blacklist.remove." + std::to_string(i))},
                           8)
                    .padding(EdgeInsets{6, 4, 6, 4}));
            // Dividers go between the lines only: three apps give dividers after the first and
            // second, none after the last.
            if (i + 1 < appBlacklist.size()) lines.push_back(ui::Divider());
        }
        column.push_back(ui::VStack(std::move(lines), 0));
    }
    return ui::View(SettingsSection{
        "Ignored apps",
        std::string(BuildInfo::kProductName) +
            " won't open when these apps are frontmost. Useful for full-screen games or video "
            "calls.",
        {}, false, ui::VStack(std::move(column), 0)});
}

// --- General and backup --------------------------------------------------------------------------

ui::View SettingsView::generalLoginFeedbackSection() {
    // Both switches bind straight to their fields. Unlike the hover haptics switch, they add no
    // call to applyGeneralFieldsNow of their own.
    return ui::View(SettingsSection{
        "General", std::nullopt, {}, false,
        ui::VStack({ui::View(SettingsRow{"Launch at login", "power",
                                         settingsTrailingSwitch(bind(&SettingsView::launchAtLogin))
                                             .tag("general.launchAtLogin")}),
                    ui::View(SettingsRowDivider{}),
                    ui::View(SettingsRow{"Menu bar icon", "menubar.rectangle",
                                         settingsTrailingSwitch(bind(&SettingsView::showMenuBarIcon))
                                             .tag("general.menuBarIcon")})},
                   0)});
}

ui::View SettingsView::backupSection() {
    // Both actions call static functions of ConfigBackup and capture nothing, so they need neither
    // the action wrapper nor a weak pointer to the view.
    ui::View buttons =
        ui::HStack({ui::Button("Export…", [] { ConfigBackup::exportConfig(); })
                        .buttonStyle(ui::ButtonStyle::bordered)
                        .tag("backup.export"),
                    ui::Button("Import…", [] { ConfigBackup::importFromFile(); })
                        .buttonStyle(ui::ButtonStyle::bordered)
                        .tag("backup.import")},
                   8);
    return ui::View(SettingsSection{
        "Backup", std::nullopt, {}, false,
        ui::VStack({ui::View(SettingsRow{"Backup & restore", "externaldrive", buttons})}, 0)});
}

}  // namespace kestramond
