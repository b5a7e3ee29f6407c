// The dial form: what each turning direction does (a preset target or a recorded key), how
// sensitive the dial is, its step, what it shows while turning, and the corner it is parked in.

#include <cmath>
#include <cstdio>
#include <limits>

#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "KestramondCore/kinds/DialStep.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using Sheet = AddShortcutSheet::Sheet;
using StateCell = AddShortcutSheet::StateCell;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// Passed as a maximum width, so that grids and rows stretch to the space they are given.
constexpr double kDialInfinity = std::numeric_limits<double>::infinity();
// Shared by the App volume preset and by the chip for "app:" tokens, so the two show the same
// symbol.
constexpr const char* kDialAppVolumeSymbol = "speaker.wave.2.circle.fill";

// True at the first prefix that matches. An empty token matches none of the prefixes used here, so
// a direction without a key is neither a volume nor a level.
bool dialStartsWithAny(std::string_view token, std::initializer_list<std::string_view> prefixes) {
    for (std::string_view p : prefixes)
        if (token.starts_with(p)) return true;
    return false;
}

// A divider between rows, inset past the rows' symbols.
ui::View dialDivider() {
    // The inset of 42 is the sum of a setting row's 12 leading padding, 20 symbol width and 10
    // spacing, so the line starts where the titles start. Change it together with dialSettingRow.
    return ui::Divider().padding(platform::EdgeInsets{0, 42, 0, 0});
}

// The corners a dial can be parked in, by the text its pill stores.
struct DialCornerChoice {
    // The text shown in the corner menu.
    const char* title;
    // The value kept in dialCorner. An empty string means the dial isn't parked, which is what
    // dialForm tests for.
    const char* raw;
};
constexpr std::array<DialCornerChoice, 5> kDialCorners{{{"Not parked", ""},
                                                        {"Top left", "tl"},
                                                        {"Top right", "tr"},
                                                        {"Bottom left", "bl"},
                                                        {"Bottom right", "br"}}};

}  // namespace

// The list is a function static, so references to its entries stay valid after dialForm returns;
// the chips' actions rely on that. In each entry the clockwise token comes before the
// counterclockwise one, and chooseDialTarget stores them in hotkey and script in that order.
const std::array<AddShortcutSheet::DialTarget, 6>& AddShortcutSheet::dialTargets() {
    static const std::array<DialTarget, 6> targets{{
        {"Volume", "speaker.wave.2.fill", "sys:volumeUp", "sys:volumeDown"},
        {"Brightness", "sun.max.fill", "sys:brightnessUp", "sys:brightnessDown"},
        {"Keyboard light", "light.max", "sys:keyboardLightUp", "sys:keyboardLightDown"},
        {"Seek ⟲⟳", "forward.fill", "right", "left"},
        {"Arrows ↑↓", "arrow.up.arrow.down", "up", "down"},
        {"App volume", kDialAppVolumeSymbol, "app:volumeUp", "app:volumeDown"},
    }};
    return targets;
}

// One matching direction is enough. A dial with "sys:volumeUp" one way and a recorded key the
// other way still counts as a volume dial, and so gets the volume rules for its step.
bool AddShortcutSheet::isVolumeDial(std::string_view cw, std::string_view ccw) {
    return dialStartsWithAny(cw, {"app:volume", "sys:volume"}) ||
           dialStartsWithAny(ccw, {"app:volume", "sys:volume"});
}

// Covers the volume prefixes of isVolumeDial plus brightness and keyboard light, so a volume dial
// is also a level dial. Keep the two lists in step: dialForm offers the Step row for levels and
// then asks isVolumeDial whether to leave out Auto.
bool AddShortcutSheet::isLevelDial(std::string_view cw, std::string_view ccw) {
    const auto level = [](std::string_view t) {
        return dialStartsWithAny(
            t, {"app:volume", "sys:volume", "sys:brightness", "sys:keyboardLight"});
    };
    return level(cw) || level(ccw);
}

// Tries the prefixes in turn and leaves the remaining tokens to HotkeyDisplay. For app volume just
// the ending is read: "app:volumeUp" gives "App volume up", and an ending other than "Up" gives
// the down label.
std::string AddShortcutSheet::dialTokenLabel(std::string_view token) {
    if (token.starts_with("app:volume"))
        return token.ends_with("Up") ? "App volume up" : "App volume down";
    if (token.starts_with("sys:")) {
        // Drops the four characters of "sys:", so "sys:volumeUp" is looked up as "volumeUp". If no
        // toggle has that raw value, the bare remainder is shown instead.
        const std::string_view rest = token.substr(4);
        if (const auto toggle = SystemToggle::fromRawValue(rest))
            return std::string(toggle->displayName());
        return std::string(rest);
    }
    if (token.empty()) return "—";
    return HotkeyDisplay::format(token);
}

// Returns a symbol and a label for tokens that stand for a built-in action. An empty result tells
// dialDirectionRow to show a key recorder, which is also what happens to a "sys:" token that
// SystemToggle doesn't know.
std::optional<std::pair<std::string, std::string>> AddShortcutSheet::dialTokenChipFace(
    std::string_view token) {
    if (token.starts_with("app:"))
        return std::pair{std::string(kDialAppVolumeSymbol), dialTokenLabel(token)};
    if (token.starts_with("sys:"))
        if (const auto toggle = SystemToggle::fromRawValue(token.substr(4)))
            return std::pair{std::string(toggle->symbol()), std::string(toggle->displayName())};
    return std::nullopt;
}

// Matches the pair in either order, so a preset stays marked after Swap directions: "down" and
// "up" still select the arrows preset.
bool AddShortcutSheet::dialTargetSelected(const DialTarget& target, const EditState& s) {
    return (s.hotkey == target.cw && s.script == target.ccw) ||
           (s.hotkey == target.ccw && s.script == target.cw);
}

// Fills both directions and resets the icon and step on each choice. The name is treated more
// carefully, since the user may have typed it.
void AddShortcutSheet::chooseDialTarget(const DialTarget& target, EditState& s) {
    s.hotkey = target.cw;
    s.script = target.ccw;
    // The name may be replaced if it is empty or equal to a preset's label. Going from Volume to
    // Brightness renames "Volume" to "Brightness", while a name such as "Desk knob" is kept.
    bool presetName = s.name.empty();
    for (const DialTarget& t : dialTargets())
        if (s.name == t.label) presetName = true;
    if (presetName) s.name = target.label;
    s.icon = target.icon;
    // Zero is the value of the Auto choice in the Step row. Volume dials aren't offered Auto
    // there, so they need a real step from the start.
    s.dialStep = isVolumeDial(target.cw, target.ccw) ? DialStep::volumeDefault : 0;
}

// Turning the setting on changes just the flag; the app is picked afterwards in the App row.
// Turning it off also clears the chosen app, so no bundle id stays behind on a dial that follows
// the current app.
void AddShortcutSheet::setAppVolumeSpecific(bool specific, EditState& s) {
    s.appVolumeSpecific = specific;
    if (specific) return;
    s.bundleId.clear();
    // The suffix includes its leading space, so "Notes volume" goes back to "App volume" while the
    // plain preset name "Volume" is left alone.
    if (s.name.ends_with(" volume")) s.name = "App volume";
}

// The common layout of the direction and setting rows: symbol, title with an optional detail line,
// then the control pushed to the far side. The row's tag is built from the title, so two rows with
// one title would share a tag.
ui::View AddShortcutSheet::dialSettingRow(const std::string& title, const std::string& symbol,
                                          const std::optional<std::string>& detail,
                                          ui::View value) {
    std::vector<ui::View> label{ui::Text(title).font(Font::system(13, FontWeight::medium))};
    if (detail)
        label.push_back(ui::Text(*detail)
                            .font(Font::system(11))
                            .foreground(Color::secondary)
                            .tag("dialDetail"));
    // The symbol has a fixed width of 20 so that titles line up whatever the symbol's own width.
    // The label keeps its natural width, which leaves the spacer to take up the slack. dialDivider
    // depends on the 20, the spacing of 10 and the padding of 12.
    return ui::HStack({ui::Symbol(symbol)
                           .font(Font::system(13, FontWeight::semibold))
                           .foreground(Color::secondary)
                           .frame(20, std::nullopt),
                       ui::VStack(std::move(label), 1, ui::HorizontalAlignment::leading)
                           .fixedSize(true, false),
                       ui::Spacer(8), std::move(value)},
                      10)
        .padding(platform::EdgeInsets{0, 12, 0, 12})
        .flexFrame(std::nullopt, std::nullopt, kDialInfinity, 42, std::nullopt, std::nullopt)
        .tag("dialRow:" + title);
}

// A plain label without an action. Its width of 140 equals that of the key recorder, so the two
// direction rows line up even when one has a chip and the other a recorder.
ui::View AddShortcutSheet::dialTokenChip(const std::string& symbol, const std::string& text) {
    return ui::HStack({ui::Symbol(symbol).font(Font::system(11, FontWeight::medium)),
                       ui::Text(text).font(Font::system(12, FontWeight::medium)).lineLimit(1)},
                      5)
        .foreground(Color::secondary)
        .frame(140, 26)
        .background(
            fill(ui::RoundedRectangle{6, ui::Corners::continuous}, Color::primary.opacity(0.06)))
        .tag("dialChip");
}

// Shows a chip for a built-in action and a recorder for a key or an empty direction. The chip
// can't be edited, so a built-in direction is changed by choosing another preset; one made of
// keys, such as Seek, brings the recorder back.
ui::View AddShortcutSheet::dialDirectionRow(const DialDirectionNames::Name& name,
                                            ui::Binding<std::string> token) {
    ui::View value;
    if (const auto chip = dialTokenChipFace(token.get())) {
        value = dialTokenChip(chip->first, chip->second);
    } else {
        HotkeyRecorderField recorder;
        recorder.value = token;
        recorder.placeholder = "Record key…";
        recorder.allowsClear = true;
        // A bare key has to be accepted as well as a chord, because presets store tokens such as
        // "left" and "up" without modifiers.
        recorder.accepts = HotkeyRecorderField::Accepts::chordOrBare;
        recorder.allowsDoubleTap = false;
        value = ui::View(recorder).frame(140, std::nullopt).tag("dialRecorder");
    }
    return dialSettingRow(name.title, name.symbol, name.detail, std::move(value));
}

// Builds the form in three blocks: presets, the two directions, then the settings that fit the
// current tokens. The raising direction lives in hotkey and the lowering one in script, fields
// that other kinds use for other things, so changing a token can also change which settings
// appear.
ui::View AddShortcutSheet::dialForm(const Sheet& sheet, const StateCell& cell) const {
    const EditState& s = cell.get();
    const auto& targets = dialTargets();
    ui::View grid =
        ui::LazyVGrid(
            {ui::GridItem::flexible(10, kDialInfinity, 6),
             ui::GridItem::flexible(10, kDialInfinity, 6)},
            static_cast<int>(targets.size()),
            [sheet, cell, &targets](int i) {
                // Refers to an entry of the static list, so the button's action may keep the
                // reference after this builder has returned.
                const DialTarget& target = targets[static_cast<std::size_t>(i)];
                return choiceChip(target.icon, target.label, dialTargetSelected(target, cell.get()),
                                  [sheet, cell, &target] {
                                      edit(sheet, cell,
                                           [&](auto& e) { chooseDialTarget(target, e); });
                                  })
                    .tag(std::string("dialTarget:") + target.label);
            },
            6)
            .flexFrame(std::nullopt, std::nullopt, kDialInfinity, std::nullopt, std::nullopt,
                       std::nullopt, ui::Alignment{ui::HorizontalAlignment::leading})
            .tag("dialTargets");

    // Parking changes just the wording of the two direction rows; the fields they are bound to
    // stay the same.
    const bool parked = !s.dialCorner.empty();
    ui::View directions = ui::VStack(
        {dialDirectionRow(DialDirectionNames::raise(parked),
                          field(sheet, cell, &EditState::hotkey)),
         dialDivider(),
         dialDirectionRow(DialDirectionNames::lower(parked),
                          field(sheet, cell, &EditState::script)),
         dialDivider(),
         ui::HStack(
             {ui::Spacer(),
              ui::Button(
                  ui::HStack({ui::Symbol("arrow.up.arrow.down"), ui::Text("Swap directions")}, 4)
                      .font(Font::system(11, FontWeight::semibold))
                      .foreground(Color::secondary),
                  [sheet, cell] {
                      // Exchanges the tokens and nothing else. Name, icon and step stay as they
                      // are, which is right for a preset because both orders count as the same
                      // target.
                      edit(sheet, cell, [](auto& e) { std::swap(e.hotkey, e.script); });
                  })
                  .buttonStyle(ui::ButtonStyle::plain)
                  .focusEffectDisabled()
                  .tag("dialSwap")})
             .padding(platform::EdgeInsets{8, 12, 8, 12})},
        0, ui::HorizontalAlignment::leading);

    std::vector<ui::View> settings;
    const auto segmented = [](auto picker) {
        return picker.labelsHidden().pickerStyle(ui::PickerStyle::segmented).fixedSize();
    };
    // One "app:" direction is enough to bring up the choice of app. For other dials the block is
    // left out, together with its closing divider.
    if (s.hotkey.starts_with("app:") || s.script.starts_with("app:")) {
        std::vector<std::pair<bool, ui::PickerOption>> turns{
            {false, ui::PickerOption{"Current app", "current", "", {}}},
            {true, ui::PickerOption{"Specific app", "specific", "", {}}}};
        settings.push_back(dialSettingRow(
            "Turns", "app.badge", std::nullopt,
            segmented(
                ui::Picker<bool>("",
                                 ui::Binding<bool>([cell] { return cell.get().appVolumeSpecific; },
                                                   [sheet, cell](bool specific) {
                                                       // Goes through setAppVolumeSpecific instead of
                                                       // binding the flag directly, because switching back
                                                       // to the current app must also clear the bundle id
                                                       // and the app's name.
                                                       edit(sheet, cell, [specific](auto& e) {
                                                           setAppVolumeSpecific(specific, e);
                                                       });
                                                   }),
                                 std::move(turns)))
                .tag("dialTurns")));
        if (s.appVolumeSpecific) {
            settings.push_back(dialDivider());
            settings.push_back(
                dialSettingRow("App", "app.dashed", std::nullopt, appBrowseRow(sheet, cell)));
        }
        // The Sensitivity row follows in every case, so this divider is never left hanging at the
        // end.
        settings.push_back(dialDivider());
    }
    char sensitivity[32];
    // Two decimals keep the text short: 1.25 is shown as "1.25×". The buffer has ample room for
    // the slider's range of 0.5 to 2.0, and snprintf cuts off anything longer.
    std::snprintf(sensitivity, sizeof sensitivity, "%.2f×", s.dialSens);
    settings.push_back(dialSettingRow(
        "Sensitivity", "dial.medium", std::nullopt,
        ui::HStack({ui::Slider(field(sheet, cell, &EditState::dialSens),
                               ui::SliderOptions{0.5, 2.0, std::nullopt, {}})
                        .controlSize(ui::ControlSize::small)
                        .frame(140, std::nullopt)
                        .tag("dialSensitivity"),
                    ui::Text(sensitivity)
                        .font(Font::system(11, FontWeight::medium).withMonospacedDigits())
                        .foreground(Color::secondary)
                        .frame(42, std::nullopt, ui::Alignment::trailing())
                        .tag("dialSensitivityValue")},
                   8)));
    // Splits the remaining settings: a level dial gets the Step row, any other dial gets the
    // choice of what to show while turning. The two never appear together.
    const bool level = isLevelDial(s.hotkey, s.script);
    if (!level) {
        std::vector<std::pair<std::string, ui::PickerOption>> faces{
            {"auto", ui::PickerOption{"Shortcut", "auto", "", {}}},
            {"direction", ui::PickerOption{"Direction", "direction", "", {}}}};
        settings.push_back(dialDivider());
        settings.push_back(dialSettingRow(
            "While turning", "arrow.clockwise", std::nullopt,
            segmented(ui::Picker<std::string>("", field(sheet, cell, &EditState::dialTurnFace),
                                              std::move(faces)))
                .tag("dialTurnFace")));
    }
    std::vector<std::pair<std::string, ui::PickerOption>> corners;
    // The option's own identifier can't be empty in a useful way, so the unparked choice uses
    // "none" there while the value it stores remains "".
    for (const DialCornerChoice& corner : kDialCorners)
        corners.push_back(
            {corner.raw,
             ui::PickerOption{corner.title, corner.raw[0] ? corner.raw : "none", "", {}}});
    settings.push_back(dialDivider());
    settings.push_back(dialSettingRow(
        "Park in corner", "square.dashed", std::nullopt,
        ui::Picker<std::string>("", field(sheet, cell, &EditState::dialCorner), std::move(corners))
            .labelsHidden()
            .pickerStyle(ui::PickerStyle::menu)
            .fixedSize()
            .tag("dialCorner")));
    if (level) {
        std::vector<std::pair<double, ui::PickerOption>> steps;
        // Auto stores 0, the value chooseDialTarget sets for targets that aren't volume. It is
        // thus offered for brightness and keyboard light but not when either direction is volume.
        if (!isVolumeDial(s.hotkey, s.script))
            steps.push_back({0.0, ui::PickerOption{"Auto", "auto", "", {}}});
        for (double step : DialStep::options) {
            // Rounds instead of truncating, because a product like 0.29 * 100 can land just below
            // the whole number and would read 28 instead of 29.
            const std::string title = std::to_string(std::lround(step * 100)) + " %";
            steps.push_back({step, ui::PickerOption{title, title, "", {}}});
        }
        settings.push_back(dialDivider());
        settings.push_back(dialSettingRow(
            "Step", "ruler", std::nullopt,
            segmented(
                ui::Picker<double>("", field(sheet, cell, &EditState::dialStep), std::move(steps)))
                .tag("dialStep")));
    }
    return ui::VStack({grid, directions,
                       ui::VStack(std::move(settings), 0, ui::HorizontalAlignment::leading)},
                      10, ui::HorizontalAlignment::leading)
        .tag("dialForm");
}

}  // namespace kestramond
