// The haptic editor's views: the moment's header, the step strip, the selected step's inspector,
// the presets, the folding lab, and the bottom bar. They hold no pattern of their own: every edit
// goes through the model, which normalises, commits and plays it.

#include <cstdio>
#include <limits>

#include "Kestramond/feel/HapticEditor.h"
#include "Kestramond/feel/Haptics.h"
#include "Platform/drawing/Color.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontWeight;
using platform::drawing::Material;

namespace {

// As a maximum width, infinity lets a pulse chip, a grid column or the whole editor grow to fill
// the space its container offers.
constexpr double kEditorWide = std::numeric_limits<double>::infinity();

ui::View editorCaption(const std::string& text) {
    return ui::Text(text).font(Font::system(10, FontWeight::semibold)).foreground(Color::tertiary);
}

ui::View editorSection(const std::string& caption, ui::View content) {
    return ui::VStack({editorCaption(caption), content}, 8, ui::HorizontalAlignment::leading);
}

// Takes away the system button look and keyboard focus, so the face passed in by the caller
// supplies the whole appearance.
ui::View editorPlain(ui::View button) {
    return button.buttonStyle(ui::ButtonStyle::plain).focusable(false);
}

std::string editorMs(std::int64_t ms) {
    return std::to_string(ms) + " ms";
}

// Runs left to right: each step's card, with an arrow and a wait between neighbours, then the add
// card while there is room. Steps with gaps 0 and 80 read as card 1, "80 ms", card 2.
ui::View editorStepStrip(HapticEditorModel* m) {
    const auto& steps = m->steps();
    const ui::RoundedRectangle card{10, Corners::continuous};
    std::vector<ui::View> items;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // gapMs is the time before a step, so the arrow to the left of card i shows the gap of
        // step i and not of the one before. The first step's gap is never drawn, and playback does
        // not read it either: the first pulse goes out at once.
        if (i >= 1)
            items.push_back(
                ui::VStack({ui::Symbol("arrow.right").font(Font::system(9, FontWeight::bold)),
                            ui::Text(editorMs(steps[i].gapMs))
                                .font(Font::system(10).withMonospacedDigits())},
                           2)
                    .foreground(Color::secondary)
                    .frame(44, std::nullopt));
        // The selection is signed and the index is not, hence the cast. A selection outside the
        // list marks no card at all.
        const bool chosen = m->selected() == static_cast<std::int64_t>(i);
        // The border is there for every card and only changes colour, clear when the step is not
        // chosen. It takes no part in hit testing, so clicks go through it to the button, and the
        // content shape makes the whole card clickable, not just its words.
        ui::View face =
            ui::VStack({ui::Text(std::to_string(i + 1))
                            .font(Font::system(10, FontWeight::bold))
                            .foreground(Color::secondary),
                        ui::Text(HapticFeel::pulseName(static_cast<std::int32_t>(steps[i].pulse)))
                            .font(Font::system(12, FontWeight::semibold))
                            .lineLimit(1)
                            .fixedSize()},
                       3)
                .padding(EdgeInsets{9, 12, 9, 12})
                .background(ui::fill(
                    card, chosen ? Color::accent.opacity(0.22) : Color::primary.opacity(0.06)))
                .overlay(ui::strokeBorder(card, chosen ? Color::accent : Color::clear,
                                          ui::strokeWidth(1.5))
                             .allowsHitTesting(false))
                .contentShape(card);
        // Captured by value, because the loop counter is gone by the time the button is pressed.
        const auto index = static_cast<std::int64_t>(i);
        // Choosing a step assigns the field directly and calls none of the model's edit methods,
        // so it changes what the inspector shows and leaves the pattern as it is.
        items.push_back(editorPlain(ui::Button(face, [m, index] {
                            m->selected = index;
                        })).tag("step " + std::to_string(i)));
    }
    // At the maximum the add card disappears, so the strip never offers a step that the model
    // would refuse.
    if (steps.size() < HapticPattern::maxSteps) {
        platform::drawing::StrokeStyle dashed = ui::strokeWidth(1.2);
        // The outline alternates 4 drawn units with 3 empty ones, which sets this card apart from
        // the real steps.
        dashed.dash = {4, 3};
        ui::View face = ui::VStack({ui::Symbol("plus").font(Font::system(12, FontWeight::bold)),
                                    ui::Text("Add a tap").font(Font::system(11))},
                                   3)
                            .foreground(Color::secondary)
                            .padding(EdgeInsets{9, 12, 9, 12})
                            .overlay(ui::strokeBorder(card, Color::primary.opacity(0.18), dashed)
                                         .allowsHitTesting(false))
                            .contentShape(card);
        // The button only asks for a step; the model decides its pulse and wait, and the strip
        // shows it when the view is next built.
        items.push_back(editorPlain(ui::Button(face, [m] { m->addStep(); }))
                            .tag("add step")
                            .padding(EdgeInsets{0, 6, 0, 0}));
    }
    return ui::HStack(std::move(items), 6).padding(EdgeInsets{2, 0, 2, 0});
}

// Shows a pulse chip grid for the selected step, then up to two more rows: the wait slider when a
// step comes before it, and the remove button when it is not the only one.
ui::View editorInspector(HapticEditorModel* m) {
    const auto& steps = m->steps();
    const bool valid = m->selectionValid();
    // Validity is tested before the list is indexed, as an empty list or a stale selection would
    // otherwise read past its end. In that case the value stays empty.
    const std::optional<std::int64_t> current =
        valid ? std::optional(steps[static_cast<std::size_t>(m->selected())].pulse) : std::nullopt;
    const ui::RoundedRectangle chipShape{8, Corners::continuous};
    const auto pulses = HapticFeel::tunablePulses();
    // Four equal columns share the width, at least 10 wide each and 6 apart. The item count fills
    // them row by row, so nine pulses would make two full rows and one chip in a third.
    ui::View grid = ui::LazyVGrid(
        std::vector<ui::GridItem>(4, ui::GridItem::flexible(10, kEditorWide, 6)),
        static_cast<int>(pulses.size()),
        [m, pulses, current, chipShape](int i) -> ui::View {
            const std::int32_t pulse = pulses[static_cast<std::size_t>(i)];
            // An empty optional equals no pulse, so without a valid selection no chip is lit. A
            // stored pulse that is not among the tunable ones lights none either.
            const bool on = current == pulse;
            ui::View face =
                ui::Text(HapticFeel::pulseName(pulse))
                    .font(Font::system(12, on ? FontWeight::semibold : FontWeight::regular))
                    .foreground(on ? Color::white(1) : Color::primary.opacity(0.85))
                    .flexFrame(std::nullopt, std::nullopt, kEditorWide, std::nullopt, std::nullopt,
                               std::nullopt)
                    .padding(EdgeInsets{8, 0, 8, 0})
                    .background(
                        ui::fill(chipShape, on ? Color::accent : Color::primary.opacity(0.06)))
                    .contentShape(chipShape);
            // The tag carries the pulse number and not the position in the grid, so it stays the
            // same if the list of pulses is reordered.
            return editorPlain(ui::Button(face, [m, pulse] { m->setPulse(pulse); }))
                .tag("pulse " + std::to_string(pulse));
        },
        6);
    std::vector<ui::View> rows{grid};
    // The first step gets no slider, since its wait would have no effect on playback. Validity
    // comes first in the test, which keeps the index on the next line in range.
    if (valid && m->selected() >= 1) {
        // Read while the view is built, for the label only. The slider reads the model through its
        // binding instead.
        const std::int64_t gap = steps[static_cast<std::size_t>(m->selected())].gapMs;
        // Reading goes to the model each time and writing goes through dragWait, so the slider
        // keeps no second copy of the wait that could drift from the pattern.
        ui::Binding<double> wait(
            [m] {
                // The binding can be read after the list has shrunk or the selection has moved, so
                // the check made when the row was built is not enough. It answers 0 then, rather
                // than index past the end.
                if (!m->selectionValid()) return 0.0;
                return static_cast<double>(
                    m->steps()[static_cast<std::size_t>(m->selected())].gapMs);
            },
            [m](double v) { m->dragWait(v); });
        // The ends come from the pattern's own limits, so the slider cannot offer a wait outside
        // the range that HapticPattern defines.
        ui::SliderOptions options;
        options.minimum = static_cast<double>(HapticPattern::minGapMs);
        options.maximum = static_cast<double>(HapticPattern::maxGapMs);
        // Called with true when a drag starts and false when it ends. Only the end matters here:
        // dragWait neither commits nor plays, so without this call a finished drag would never be
        // handed on.
        options.onEditingChanged = [m](bool editing) {
            if (!editing) m->waitDragEnded();
        };
        rows.push_back(
            ui::HStack({ui::Text("Wait before it").font(Font::system(12)),
                        ui::Slider(wait, options).tag("wait"),
                        ui::Text(editorMs(gap))
                            .font(Font::system(12, FontWeight::medium).withMonospacedDigits())
                            .frame(56, std::nullopt, ui::Alignment::trailing())},
                       10));
    }
    // A pattern keeps at least one step, so the button appears only from two steps up, matching
    // the refusal in deleteSelected.
    if (steps.size() >= 2)
        rows.push_back(
            editorPlain(ui::Button(
                            ui::HStack({ui::Symbol("trash"), ui::Text("Remove this tap")}, 6)
                                .font(Font::system(12))
                                .foreground(Color::red.opacity(0.85)),
                            [m] { m->deleteSelected(); }, ui::ButtonRole::destructive))
                .tag("remove step"));
    return ui::VStack(std::move(rows), 12, ui::HorizontalAlignment::leading);
}

// Draws one capsule per preset, in the order of the preset list.
ui::View editorPresets(HapticEditorModel* m) {
    std::vector<ui::View> capsules;
    const auto& presets = HapticPattern::presets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        ui::View face = ui::Text(std::string(presets[i].name))
                            .font(Font::system(12))
                            .padding(EdgeInsets{6, 11, 6, 11})
                            .background(ui::fill(ui::Capsule{}, Color::primary.opacity(0.06)))
                            .contentShape(ui::Capsule{});
        // The action passes the position in the list and the tag uses the name, so the capsules
        // must keep the order of HapticPattern::presets().
        capsules.push_back(editorPlain(ui::Button(face, [m, i] {
                               m->choosePreset(i);
                           })).tag("preset " + std::string(presets[i].name)));
    }
    return ui::HStack(std::move(capsules), 6);
}

// One dial: its letter, a slider from 0 to 4 and the value with two decimals, so 1.5 shows as
// "1.50". The number is formatted while the view is built and follows a drag because writing the
// model's field makes the observing root build again.
ui::View editorLabSlider(const std::string& letter, ui::Binding<double> value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value.get());
    ui::SliderOptions options;
    options.minimum = 0;
    options.maximum = 4;
    return ui::HStack(
        {ui::Text(letter).font(Font::system(12, FontWeight::semibold)).frame(14, std::nullopt),
         ui::Slider(value, options).tag("lab " + letter),
         ui::Text(text)
             .font(Font::system(12).withMonospacedDigits())
             .frame(44, std::nullopt, ui::Alignment::trailing())},
        10);
}

// The fold button is always there, and the explanation, dials and try button are added only while
// the lab is open. The open flag belongs to the caller, so it outlasts each rebuild of these
// parts.
ui::View editorLab(HapticEditorModel* m, ui::StateRef<bool> open) {
    // Read once for this build, so arrow and contents agree. The button reads the state again when
    // pressed, which makes it flip the current value and not the one seen here.
    const bool unfolded = open.get();
    std::vector<ui::View> parts{
        editorPlain(ui::Button(ui::HStack({ui::Symbol(unfolded ? "chevron.down" : "chevron.right")
                                               .font(Font::system(9, FontWeight::bold)),
                                           ui::Text("LAB \u2014 TWO UNDOCUMENTED DIALS")
                                               .font(Font::system(10, FontWeight::semibold))},
                                          6)
                                   .foreground(Color::tertiary)
                                   .contentShape(ui::Rectangle{}),
                               [open] { open.set(!open.get()); }))
            .tag("lab fold")};
    if (unfolded) {
        parts.push_back(
            ui::Text("The trackpad's motor takes two extra numbers that Apple never documented, "
                     "and every app sends zeros. Dial them, press Try, and tell me whether the "
                     "selected tap feels any different \u2014 if it does, they become part of "
                     "the editor. Nothing here is saved.")
                .font(Font::system(11))
                .foreground(Color::secondary)
                .fixedSize(false, true));
        // Both dials write straight into the model's fields and bypass its edit methods, so moving
        // them does not touch the pattern. Folding the lab keeps their values, as they do not live
        // in the view.
        parts.push_back(editorLabSlider(
            "A", ui::Binding<double>([m] { return m->labA(); }, [m](double v) { m->labA = v; })));
        parts.push_back(editorLabSlider(
            "B", ui::Binding<double>([m] { return m->labB(); }, [m](double v) { m->labB = v; })));
        // Ordinary playback passes 0 for both extra values, so moving a dial alone changes nothing
        // that is felt until this is pressed.
        parts.push_back(ui::Button("Try the selected tap with these", [m] { m->tryLab(); })
                            .buttonStyle(ui::ButtonStyle::bordered)
                            .controlSize(ui::ControlSize::small));
    }
    return ui::VStack(std::move(parts), 8, ui::HorizontalAlignment::leading);
}

}  // namespace

// Builds the whole window from the model's present state: a fixed header, a scrolling column with
// four sections and a fixed bar. The model pointer must be set and must outlive the view, as it is
// used without a null check.
ui::View HapticEditorRoot::body(ui::Context& ctx) const {
    // Ties this view to the model's published fields. Without it an edit would change the pattern
    // while the strip, the inspector and the summary kept showing the old one.
    ctx.observe(*model);
    // Whether the lab is open is view state kept under this key, closed at first, and no part of
    // the model.
    auto labOpen = ctx.state<bool>("labOpen", false);
    // A local copy of the pointer, so the button actions capture the model itself and not this
    // view value, which may be gone when they run.
    HapticEditorModel* m = model;
    const HapticFeel moment = m->feel();
    // Chooses the caption that goes with the wait slider in editorInspector, so a change to either
    // condition belongs in both. With two steps the second one gives true and the first gives
    // false.
    const bool withWait = m->steps().size() >= 2 && m->selected() >= 1;

    ui::View header =
        ui::VStack({ui::Text(std::string(moment.title())).font(Font::system(20, FontWeight::bold)),
                    ui::Text(std::string(moment.where_()))
                        .font(Font::system(12))
                        .foreground(Color::secondary)},
                   4, ui::HorizontalAlignment::leading)
            .padding(EdgeInsets{32, 24, 14, 24});

    // The column scrolls vertically, while the strip and the presets each scroll sideways inside
    // it. A long pattern therefore does not widen the window, and fixedSize keeps those two inner
    // scrollers at their own height.
    ui::View column = ui::ScrollView(
        ui::VStack({editorSection("THE PATTERN \u2014 tap a step to edit it",
                                  ui::ScrollView(editorStepStrip(m), ui::Axis::horizontal, false)
                                      .fixedSize(false, true)),
                    editorSection(withWait ? "THIS STEP \u2014 its tap, and the wait before it"
                                           : "THIS STEP \u2014 its tap",
                                  editorInspector(m)),
                    editorSection("START FROM",
                                  ui::ScrollView(editorPresets(m), ui::Axis::horizontal, false)
                                      .fixedSize(false, true)),
                    editorLab(m, labOpen)},
                   18, ui::HorizontalAlignment::leading)
            .padding(24));

    // Reads the steps when pressed and not when the view is built, then plays them without
    // committing. Pressing it again during a long pattern starts over, since a new play drops the
    // pulses still waiting.
    ui::View feelIt =
        editorPlain(
            ui::Button(
                ui::HStack({ui::Symbol("play.fill").font(Font::system(11)),
                            ui::Text("Feel it").font(Font::system(13, FontWeight::semibold))},
                           6)
                    .padding(EdgeInsets{8, 16, 8, 16})
                    .foreground(Color::white(1))
                    .background(ui::fill(ui::Capsule{}, Color::accent)),
                [m] { Haptics::play(m->steps()); }))
            .tag("feel it");
    // Kept outside the scrolling column, so the play button, the summary and the reset stay in
    // view however long the column gets.
    ui::View bar = ui::HStack({feelIt,
                               ui::Text(m->summary())
                                   .font(Font::system(12).withMonospacedDigits())
                                   .foreground(Color::secondary),
                               ui::Spacer(),
                               ui::Button("Back to the app's own", [m] { m->resetToApp(); })
                                   .buttonStyle(ui::ButtonStyle::bordered)
                                   .controlSize(ui::ControlSize::small)},
                              12)
                       .padding(EdgeInsets{12, 24, 12, 24});

    // The window content is at least 600 wide and 480 high and may grow without limit, with the
    // stack held to the top leading corner as it does.
    return ui::VStack({header, ui::Divider(), column, ui::Divider(), bar}, 0,
                      ui::HorizontalAlignment::leading)
        .flexFrame(600, std::nullopt, kEditorWide, 480, std::nullopt, kEditorWide,
                   ui::Alignment::topLeading())
        .background(ui::ColorView(Material::regular));
}

}  // namespace kestramond
