// The More tab: Pomodoro, haptics, the preferences block, the Advanced links to the hidden tabs,
// the update check and the problem report, and the about footer; and the Pomodoro's own save.

#include <cmath>
#include <cstdio>
#include <limits>

#include "Kestramond/actions/UpdaterManager.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/settings/SettingsRow.h"
#include "Kestramond/settings/SettingsSection.h"
#include "Kestramond/settings/SettingsView.h"
#include "Platform/appkit/Application.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// Used as the footer's maximum width, so that its frame spans the whole column although
// moreContent lines its children up on the leading edge.
constexpr double kMoreWide = std::numeric_limits<double>::infinity();

// Under a minute the whole seconds, "s"; from a minute on the whole minutes, "min".
std::string moreLengthText(double minutes) {
    char text[48];
    // NaN and infinity have to leave here, because converting either to long long further down is
    // undefined behaviour.
    if (!std::isfinite(minutes)) return "—";
    // Both branches truncate, so 0.1 reads "6 s", 0.99 reads "59 s" and 25.7 reads "25 min". The
    // cap of 1e12 in the minutes branch keeps a huge finite value inside the range of long long
    // and well within the 48 bytes of the buffer.
    if (minutes < 1)
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(std::trunc(minutes * 60)));
    else
        std::snprintf(text, sizeof text, "%lld min", static_cast<long long>(std::trunc(std::min(minutes, 1e12))));
    return text;
}

}  // namespace

// --- Pomodoro ------------------------------------------------------------------------------------

double SettingsView::pomodoroSeconds(double minutes) {
    // Converts the slider's minutes to the seconds the config holds, on the same split as the
    // label: below one minute it rounds to a whole second, from one minute on to a whole minute.
    // So 0.25 gives 15, 25.4 gives 25 * 60 = 1500, and 1.5 gives 2 * 60 = 120. The slider moves
    // without steps, and this is where the fractions are removed.
    if (minutes < 1) return std::round(minutes * 60);
    return std::round(minutes) * 60;
}

// Starts from the stored config and replaces the three Pomodoro fields, so other settings go back
// as the store has them, and edits this view holds elsewhere are not written along.
// pomodoroContent runs it on a change of any of the three.
void SettingsView::applyPomodoroNow() {
    RadialConfig copy = ConfigManager::shared().config();
    copy.pomodoroMode = pomodoroMode;
    // The view's fields are in minutes and the config's in seconds, so both lengths have to pass
    // through pomodoroSeconds before they are stored.
    copy.pomodoroWork = pomodoroSeconds(pomodoroWorkMin);
    copy.pomodoroRest = pomodoroSeconds(pomodoroRestMin);
    ConfigManager::shared().save(std::move(copy));
}

// The controls write straight into the view's fields through their bindings, and the onChange
// handlers at the end store them. A new control here needs both its binding and such a handler, as
// well as a line in applyPomodoroNow.
ui::View SettingsView::pomodoroContent() {
    // Takes a pointer to member so that one builder serves both lengths: the same field feeds the
    // slider's binding and the text beside it. The tag names the slider, and the text gets the
    // same tag with "Value" added, such as "pomodoro.workValue".
    const auto lengthSlider = [this](double SettingsView::*field, double maximum, const char* tag) {
        Font digits = Font::system(11);
        digits.monospacedDigits = true;
        // The lower end of 0.1 minutes is 6 seconds, which is how a block shorter than a minute
        // can be chosen. The missing third value means no step, so the slider can stop at
        // fractions of a minute.
        return ui::HStack({ui::Slider(bind(field), {0.1, maximum, std::nullopt, {}})
                               .controlSize(ui::ControlSize::small)
                               .frame(150, std::nullopt)
                               .tag(tag),
                           ui::Text(moreLengthText(this->*field))
                               .font(digits)
                               .foreground(Color::secondary)
                               .frame(52, std::nullopt, ui::Alignment::trailing())
                               .tag(std::string(tag) + "Value")},
                          8);
    };
    // Each entry pairs the enum value written to pomodoroMode with its shown name and its enum
    // name. A new mode has to be added to this list before it can be picked.
    std::vector<std::pair<PomodoroMode, ui::PickerOption>> modes;
    for (PomodoroMode mode : {PomodoroMode::manual, PomodoroMode::auto_})
        modes.push_back({mode, {std::string(displayName(mode)), std::string(platform::enumName(mode)), {}, {}}});
    // One action is shared by all three handlers, since applyPomodoroNow stores the mode and both
    // lengths together whichever of them changed.
    const auto apply = action([](SettingsView& v) { v.applyPomodoroNow(); });
    return ui::View(SettingsSection{
                        "Pomodoro", std::nullopt, {}, false,
                        ui::VStack({ui::View(SettingsRow{"When a block ends", "bell",
                                                         ui::Picker("", bind(&SettingsView::pomodoroMode),
                                                                    std::move(modes))
                                                             .pickerStyle(ui::PickerStyle::segmented)
                                                             .labelsHidden()
                                                             .frame(150, std::nullopt)
                                                             .tag("pomodoro.mode")}),
                                    trailCaption(std::string(blurb(pomodoroMode))).tag("pomodoro.blurb"),
                                    ui::View(SettingsRowDivider{}),
                                    ui::View(SettingsRow{"Focus block", "timer",
                                                         lengthSlider(&SettingsView::pomodoroWorkMin, 90,
                                                                      "pomodoro.work")}),
                                    ui::View(SettingsRowDivider{}),
                                    ui::View(SettingsRow{"Break", "cup.and.saucer",
                                                         lengthSlider(&SettingsView::pomodoroRestMin, 60,
                                                                      "pomodoro.rest")}),
                                    trailCaption("Two-finger swipe UP over the open universal menu starts a "
                                                 "block; DOWN pauses it, and DOWN again closes it.")},
                                   0)})
        .onChange(pomodoroMode, apply)
        .onChange(pomodoroWorkMin, apply)
        .onChange(pomodoroRestMin, apply);
}

// --- The tab -------------------------------------------------------------------------------------

ui::View SettingsView::moreLinkRow(const std::string& icon, const std::string& title,
                                   const std::string& subtitle, std::function<void()> action) {
    // The spacer pushes the chevron to the far edge and draws nothing itself; the rectangular
    // content shape makes that gap, and the vertical padding, part of the clickable area.
    ui::View label =
        ui::HStack({ui::Symbol(icon).font(Font::system(15)).foreground(Color::secondary).frame(22, std::nullopt),
                    ui::VStack({ui::Text(title).font(Font::system(14)),
                                ui::Text(subtitle)
                                    .font(Font::system(10.5))
                                    .foreground(Color::secondary)
                                    .multilineTextAlignment(ui::TextAlignment::leading)},
                               1, ui::HorizontalAlignment::leading),
                    ui::Spacer(),
                    ui::Symbol("chevron.right")
                        .font(Font::system(10, FontWeight::semibold))
                        .foreground(Color::tertiary)},
                   12)
            .padding(EdgeInsets{11, 0, 11, 0})
            .contentShape(ui::Rectangle{});
    // The plain style leaves the label drawn as built above, without a button's frame, and the row
    // is kept out of keyboard focus.
    return ui::Button(label, std::move(action)).buttonStyle(ui::ButtonStyle::plain).focusable(false);
}

// The lines are gathered in a vector because the icon may be absent, in which case the footer
// begins with the product name.
ui::View SettingsView::aboutFooter() {
    std::vector<ui::View> lines;
    const platform::drawing::Image& icon = platform::Application::shared().applicationIconImage();
    // A placeholder without pixels is no icon.
    if (icon.hasPixels())
        lines.push_back(ui::Picture(icon).resizable().frame(56, 56).tag("about.icon"));
    lines.push_back(ui::Text(std::string(BuildInfo::kProductName))
                        .font(Font::system(14, FontWeight::semibold))
                        .padding(EdgeInsets{4, 0, 0, 0}));
    lines.push_back(ui::Text("Version " + UpdaterManager::currentVersion())
                        .font(Font::system(10))
                        .foreground(Color::secondary)
                        .tag("about.version"));
    // The kit's fonts have no italic.
    lines.push_back(ui::Text("One flick. Anything.")
                        .font(Font::system(10))
                        .foreground(Color::secondary)
                        .padding(EdgeInsets{6, 0, 0, 0}));
    // The spacing of 4 applies between all lines; the product name and the slogan add top padding
    // of their own, 4 and 6, to set them further apart.
    return ui::VStack(std::move(lines), 4)
        .flexFrame(std::nullopt, std::nullopt, kMoreWide, std::nullopt, std::nullopt, std::nullopt)
        .padding(EdgeInsets{24, 0, 12, 0})
        .tag("about");
}

ui::View SettingsView::moreContent() {
    // Shown under the update link, and taken from the same call as the footer's version line, so
    // the two agree.
    const std::string version = "Version " + UpdaterManager::currentVersion();
    // The dividers are entries in this list, so a row added or removed takes its divider with it
    // by hand. Feel, Look and Developer stand together without one. A tag is put on the finished
    // row, since moreLinkRow doesn't take one.
    std::vector<ui::View> links{
        moreLinkRow("arrow.down.circle", "Check for Updates...", version,
                    [] { UpdaterManager::shared().checkForUpdates(); })
            .tag("more.updates"),
        ui::View(SettingsRowDivider{}),
        moreLinkRow("envelope.badge", "Report a Problem...", "Opens an email draft with diagnostics attached",
                    [] { composeBugReport(); })
            .tag("more.report"),
        ui::View(SettingsRowDivider{}),
        moreLinkRow("sparkles", "Suggestions", "Menu ideas based on your apps",
                    action([](SettingsView& v) { v.selectTab(SettingsTab::recommendations); }))
            .tag("more.suggestions"),
        ui::View(SettingsRowDivider{}),
        moreLinkRow("hand.draw", "Feel (locked)",
                    "Gesture timing and behaviour — kept out of the sidebar so it can't be changed by "
                    "accident",
                    action([](SettingsView& v) {
                        // Sets the tab field directly and so has to call changed() itself, where
                        // Suggestions, Developer and Debug leave the switch to selectTab.
                        v.selectedTab = SettingsTab::behavior;
                        v.changed();
                    }))
            .tag("more.feel"),
        moreLinkRow("paintbrush", "Look (locked)",
                    "Menu appearance — kept out of the sidebar so it can't be changed by accident",
                    action([](SettingsView& v) {
                        v.selectedTab = SettingsTab::appearance;
                        v.changed();
                    }))
            .tag("more.look"),
        moreLinkRow("hammer", "Developer", "Live-menu overlays and dev aids",
                    action([](SettingsView& v) { v.selectTab(SettingsTab::developer); }))
            .tag("more.developer"),
        ui::View(SettingsRowDivider{}),
        moreLinkRow("ladybug", "Debug", "Diagnostics, experiments, logs",
                    action([](SettingsView& v) { v.selectTab(SettingsTab::debug); }))
            .tag("more.debug")};
    // Stacks the blocks 28 apart, while the Advanced links get spacing 0 because each row brings
    // its own padding of 11 above and below.
    return ui::VStack({pomodoroContent(),
                       ui::VStack({hapticsSection()}, 28, ui::HorizontalAlignment::leading),
                       preferencesContent(),
                       ui::View(SettingsSection{"Advanced", std::nullopt, {}, false,
                                                ui::VStack(std::move(links), 0)}),
                       aboutFooter()},
                      28, ui::HorizontalAlignment::leading);
}

}  // namespace kestramond
