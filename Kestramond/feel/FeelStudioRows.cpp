// Feel Studio's rows: a sound cue's switch, voice, level and tools, a haptic feel's switch, taps
// or pattern and tools, and the tap chip. Sizes line up with the cards' column labels.

#include <cmath>
#include <cstdio>
#include <limits>

#include "Kestramond/feel/FeelStudio.h"
#include "Kestramond/feel/HapticEditor.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/NavThud.h"
#include "Platform/drawing/Color.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// The fixed column widths. SoundTuneRow adds some of them up to fill the same space with a label,
// so a change here moves every row.
constexpr double kRowVoiceWidth = 150;
constexpr double kRowLevelWidth = 170;
constexpr double kRowPercentWidth = 40;
constexpr double kRowResetWidth = 18;
constexpr double kRowSwitchWidth = 34;
constexpr double kRowIconWidth = 28;
// As a maximum width, infinity lets a view grow into whatever space is left.
constexpr double kRowWide = std::numeric_limits<double>::infinity();

ui::View rowIcon(std::string_view symbol, bool on) {
    return ui::Symbol(std::string(symbol))
        .font(Font::system(14))
        .foreground(on ? Color::primary : Color::tertiary)
        .frame(kRowIconWidth, std::nullopt);
}

// The name column takes whatever the fixed columns leave.
ui::View rowName(std::string_view title, std::string_view where, int whereLines, bool on) {
    // The title stays on one line and the second text may wrap up to `whereLines`: 2 for sounds, 1
    // for haptics. Both fade to half when the row is off.
    return ui::VStack({ui::Text(std::string(title))
                           .font(Font::system(13, FontWeight::medium))
                           .lineLimit(1),
                       ui::Text(std::string(where))
                           .font(Font::system(11))
                           .foreground(Color::secondary)
                           .lineLimit(whereLines)
                           .multilineTextAlignment(ui::TextAlignment::leading)},
                      2, ui::HorizontalAlignment::leading)
        .flexFrame(std::nullopt, std::nullopt, kRowWide, std::nullopt, std::nullopt, std::nullopt,
                   ui::Alignment::leading())
        .opacity(on ? 1 : 0.5);
}

// The least room between the name and the controls.
ui::View rowGap() {
    return ui::ColorView(Color::clear).frame(8, 1);
}

ui::View rowSwitch(bool on, std::function<void(bool)> set, const std::string& tag) {
    // The getter returns the `on` captured when the row was built, so the switch reads a new value
    // only after the row is built again. The setter goes to the model, which the row observes. The
    // label is empty and hidden because the row already shows a title.
    return ui::Toggle(ui::Binding<bool>([on] { return on; }, std::move(set)), ui::View{})
        .toggleStyle(ui::ToggleStyle::switch_)
        .labelsHidden()
        .controlSize(ui::ControlSize::mini)
        .tag(tag)
        .frame(kRowSwitchWidth, std::nullopt, ui::Alignment::trailing());
}

ui::View rowButtonFace(ui::View content) {
    // The same shape serves as fill and as hit area, so the padding around the text takes clicks
    // too.
    const ui::RoundedRectangle shape{7, Corners::continuous};
    return content.padding(EdgeInsets{6, 10, 6, 10})
        .background(ui::fill(shape, Color::primary.opacity(0.06)))
        .contentShape(shape);
}

}  // namespace

std::string percentText(double value) {
    char text[32];
    // The rounding happens here, not in the format: 0.125 gives 12.5, then 13, so "13 %". A row's
    // level is at most 2, which gives "200 %".
    std::snprintf(text, sizeof text, "%lld %%", static_cast<long long>(std::llround(value * 100)));
    return text;
}

std::vector<ui::View> rowTools(bool tuned, std::function<void()> reset,
                               std::function<void()> play) {
    // Fading the button out instead of leaving it out keeps the try button and the switch in the
    // same columns whether or not the row is tuned. It is disabled as well, because an invisible
    // button could still be clicked.
    ui::View resetButton = ui::Button(ui::Symbol("arrow.counterclockwise")
                                          .font(Font::system(11, FontWeight::semibold))
                                          .foreground(Color::secondary),
                                      std::move(reset))
                               .buttonStyle(ui::ButtonStyle::plain)
                               .frame(kRowResetWidth, std::nullopt)
                               .help("Back to how the app ships")
                               .opacity(tuned ? 1 : 0)
                               .disabled(!tuned)
                               .tag("reset");
    ui::View tryButton =
        ui::Button(ui::Symbol("play.fill")
                       .font(Font::system(10))
                       .frame(24, 24)
                       .background(ui::fill(ui::Circle{}, Color::primary.opacity(0.07))),
                   std::move(play))
            .buttonStyle(ui::ButtonStyle::plain)
            .help("Try it")
            .tag("try");
    return {resetButton, tryButton};
}

ui::View SoundTuneRow::body(ui::Context& ctx) const {
    // Ties the row to the model, so a change to a published value builds it again. Values read
    // below, such as `on`, are fixed for this build.
    ctx.observe(*model);
    FeelStudioModel* m = model;
    const SoundCue c = cue;
    const std::string id(c.id());
    const bool on = !m->cuesOff().contains(id);

    // The title takes the free width inside the fixed 150 points, which pushes the chevron to the
    // right edge. The closures capture the model pointer and a copy of the cue, not the row, so
    // the model has to outlive the views.
    ui::View voice =
        ui::Button(rowButtonFace(ui::HStack(
                       {ui::Text(m->voiceTitle(c))
                            .font(Font::system(12, FontWeight::medium))
                            .lineLimit(1)
                            .flexFrame(std::nullopt, std::nullopt, kRowWide, std::nullopt,
                                       std::nullopt, std::nullopt, ui::Alignment::leading()),
                        ui::Symbol("chevron.right")
                            .font(Font::system(9, FontWeight::bold))
                            .foreground(Color::tertiary)},
                       5)),
                   [m, c] { m->chooseVoice(c); })
            .buttonStyle(ui::ButtonStyle::plain)
            .frame(kRowVoiceWidth, std::nullopt)
            .disabled(!on)
            .tag("voice " + id);

    std::vector<ui::View> items{rowIcon(c.icon(), on), rowName(c.title(), c.where_(), 2, on),
                                rowGap(), voice};
    if (c == SoundCue::alternates) {
        // This cue has no slider of its own. The label takes the slider's width, the 12-point
        // spacing and the percent width, 170 + 12 + 40 = 222, so the tools after it stay in line
        // with the other rows.
        items.push_back(ui::Text("follows the menu's level")
                            .font(Font::system(11))
                            .foreground(Color::tertiary)
                            .frame(kRowLevelWidth + 12 + kRowPercentWidth, std::nullopt,
                                   ui::Alignment::leading()));
    } else {
        // The slider covers the same 0 to 2 that level() clamps to.
        ui::SliderOptions options;
        options.minimum = 0;
        options.maximum = 2;
        // The start of a drag is ignored; its end saves the levels and plays the cue. Without this
        // call a dragged level would stay in the model and be lost at the next reload.
        options.onEditingChanged = [m, c](bool editing) {
            if (!editing) m->levelDragEnded(c);
        };
        // The getter asks the model each time, so inside the snap range the slider reads the level
        // without an entry, normally 1, and not the raw drag value.
        ui::Binding<double> level([m, c] { return m->level(c); },
                                  [m, c](double v) { m->dragLevel(c, v); });
        items.push_back(ui::Slider(level, options)
                            .controlSize(ui::ControlSize::small)
                            .frame(kRowLevelWidth, std::nullopt)
                            .disabled(!on)
                            .tag("level " + id));
        // The strong color marks a level set on this cue itself. A default or a parent's level
        // shows in the weaker one.
        items.push_back(
            ui::Text(percentText(m->level(c)))
                .font(Font::system(11, FontWeight::medium).withMonospacedDigits())
                .foreground(m->cueLevel().contains(id) ? Color::primary : Color::tertiary)
                .frame(kRowPercentWidth, std::nullopt, ui::Alignment::trailing()));
    }
    // The tools and the switch stay usable while the cue is off; just the voice button and the
    // slider are disabled.
    for (ui::View& tool : rowTools(
             m->isTuned(c), [m, c] { m->reset(c); }, [c] { NavThud::audition(c, false); }))
        items.push_back(std::move(tool));
    items.push_back(rowSwitch(
        on, [m, c](bool value) { m->setCueOn(c, value); }, "switch " + id));
    return ui::HStack(std::move(items), 12).padding(EdgeInsets{10, 0, 10, 0}).tag("row " + id);
}

ui::View HapticTuneRow::body(ui::Context& ctx) const {
    ctx.observe(*model);
    FeelStudioModel* m = model;
    const HapticFeel f = feel;
    const std::string id(f.id());
    const bool on = !m->feelsOff().contains(id);
    // Holds at least one step, so front() below needs no check. It is a copy from this build, and
    // the try button plays this copy.
    const std::vector<HapticStep> steps = m->steps(f);

    // One step or none offers to make a pattern, two or more to edit it. The editor's commits come
    // back through setSteps and so rebuild the row.
    ui::View pattern =
        ui::Button(rowButtonFace(ui::HStack(
                       {ui::Symbol("waveform.path").font(Font::system(10, FontWeight::semibold)),
                        ui::Text(steps.size() < 2 ? "Make a pattern" : "Edit pattern")
                            .font(Font::system(12, FontWeight::medium))},
                       5)),
                   [m, f] { m->editPattern(f); })
            .buttonStyle(ui::ButtonStyle::plain)
            .disabled(!on)
            .tag("pattern " + id);
    std::vector<ui::View> line1{rowIcon(f.icon(), on), rowName(f.title(), f.where_(), 1, on),
                                rowGap(), pattern};
    for (ui::View& tool : rowTools(
             m->isTuned(f),
             [m, f] {
                 // An empty list removes the stored pattern. The steps are then read again from
                 // the model, because the captured `steps` still holds the pattern from before the
                 // reset.
                 m->setSteps(f, {});
                 Haptics::play(m->steps(f));
             },
             [steps] { Haptics::play(steps); }))
        line1.push_back(std::move(tool));
    line1.push_back(rowSwitch(
        on, [m, f](bool value) { m->setFeelOn(f, value); }, "feel switch " + id));

    // Indents the second line to the name column: the 28-point icon and 12 points of spacing make
    // 40, as do these 34 points and this line's spacing of 6. Changing the icon width or either
    // spacing means changing 34 too.
    std::vector<ui::View> line2{ui::ColorView(Color::clear).frame(34, 1)};
    // A single tap can be shown as a choice of chips; a longer pattern cannot, so its sentence
    // takes their place.
    if (steps.size() < 2) {
        for (std::int32_t pulse : HapticFeel::tunablePulses()) {
            // `kept` follows the current step and `isDefault` the feel's own pulse, so both hold
            // for the same chip while the row is untuned.
            line2.push_back(ui::View(PulseChip{HapticFeel::pulseName(pulse),
                                               pulse == steps.front().pulse, pulse == f.pulse(),
                                               [m, f, pulse] {
                                                   // Replaces the whole pattern with one tap without a
                                                   // wait. Picking the default pulse this way removes
                                                   // the entry, so the reset button goes away again.
                                                   m->setSteps(f, {{pulse, 0}});
                                                   Haptics::play(m->steps(f));
                                               }})
                                .tag("chip " + id + " " + std::to_string(pulse)));
        }
    } else {
        line2.push_back(ui::Text(HapticEditorModel::sentence(steps))
                            .font(Font::system(11, FontWeight::medium))
                            .foreground(Color::secondary)
                            .padding(EdgeInsets{5, 10, 5, 10})
                            .background(ui::fill(ui::Capsule{}, Color::accent.opacity(0.18))));
    }
    // When the feel is off, the second line is disabled and dimmed as a whole. The first line is
    // not, since its switch has to stay usable to turn the feel on again.
    return ui::VStack({ui::HStack(std::move(line1), 12),
                       ui::HStack(std::move(line2), 6).disabled(!on).opacity(on ? 1 : 0.4)},
                      8, ui::HorizontalAlignment::leading)
        .padding(EdgeInsets{10, 0, 10, 0})
        .tag("feel row " + id);
}

ui::View PulseChip::body(ui::Context& ctx) const {
    // Lives in the view context under this key, so the hover lasts across rebuilds of the chip.
    auto hovering = ctx.state<bool>("hovering", false);
    std::vector<ui::View> parts;
    // The default's dot changes color with the fill behind it: near white on the accent color,
    // grey otherwise.
    if (isDefault)
        parts.push_back(
            ui::fill(ui::Circle{}, kept ? Color::white(1, 0.9) : Color::secondary.opacity(0.7))
                .frame(4, 4));
    parts.push_back(ui::Text(name)
                        .font(Font::system(11, kept ? FontWeight::semibold : FontWeight::regular))
                        .lineLimit(1)
                        .fixedSize());
    // Hovering darkens a chip that is not kept, from 0.06 to 0.12; a kept chip has the accent
    // color either way.
    const Color fill = kept ? Color::accent : Color::primary.opacity(hovering.get() ? 0.12 : 0.06);
    ui::View face = ui::HStack(std::move(parts), 4)
                        .padding(EdgeInsets{5, 8, 5, 8})
                        .foreground(kept ? Color::white(1) : Color::primary.opacity(0.85))
                        .background(ui::fill(ui::Capsule{}, fill))
                        .contentShape(ui::Capsule{});
    return ui::Button(face, keep)
        .buttonStyle(ui::ButtonStyle::plain)
        .focusable(false)
        .help(isDefault ? name + " \u2014 the app's own pick" : name)
        .onHover([hovering](bool inside) { hovering.set(inside); });
}

}  // namespace kestramond
