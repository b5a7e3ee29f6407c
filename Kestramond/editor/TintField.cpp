/*
 * Draws a control for editing an optional tint and turns what the user does with it into writes
 * through the caller's binding. The body reads the value once for the swatch, then builds shared
 * actions that both layouts and the popover reuse. Two pieces of view state live beside the value:
 * whether the popover is open, and the hex text being typed. Each write that changes the tint also
 * updates that text, so the entry never shows an older colour than the value holds. Typed text has
 * to pass normalization before it reaches the binding.
 */
#include "Kestramond/editor/TintField.h"

#include <limits>
#include <utility>
#include <vector>

#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/kit/SelectAllTextField.h"
#include "Platform/foundation/Text.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Gradients.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

// Explicit ASCII ranges keep the test independent of the locale, and bytes of a multi-byte
// character fail it even where char is signed.
bool tintIsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

// " #ff6b6b " is trimmed, loses its "#" and comes back as "#FF6B6B". "##FF6B6B" keeps one "#" and
// so has seven characters, "#FFF" has three, and both give none, as does empty text.
std::optional<std::string> TintField::normalizedHex(std::string_view typed) {
    std::string_view digits = platform::text::trimWhitespaceAndNewlines(typed);
    if (digits.starts_with('#')) digits.remove_prefix(1);
    if (digits.size() != 6) return std::nullopt;
    std::string out = "#";
    for (char c : digits) {
        if (!tintIsHexDigit(c)) return std::nullopt;
        // Lower and upper case lie 32 apart in ASCII: 'a' is 97 and 'A' is 65. Digits and capitals
        // pass through as they are.
        out += c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c;
    }
    return out;
}

ui::View TintField::body(ui::Context& ctx) const {
    const ui::StateRef<bool> popoverShown = ctx.state<bool>("popoverShown", false);
    const ui::StateRef<std::string> hexInput = ctx.state<std::string>("hexInput", "");
    const ui::Binding<std::optional<std::string>> value = hex;
    const std::optional<std::string> stored = value.get();
    // An empty string counts as no tint here, so colorFromHex is never asked to read one for the
    // swatch.
    const bool tinted = stored && !stored->empty();
    const Color swatch = tinted ? colorFromHex(*stored) : Color::systemGray.opacity(0.35);

    // The text is seeded from the value on each toggle, so a rejected or abandoned entry is gone
    // the next time the popover is opened from the swatch.
    auto toggle = [value, popoverShown, hexInput] {
        hexInput.set(value.get().value_or(""));
        popoverShown.set(!popoverShown.get());
    };
    auto clear = [value, hexInput] {
        value.set(std::nullopt);
        hexInput.set("");
    };
    // Rejected text leaves both the value and the entry untouched, so the user can correct it.
    // Accepted text is written back in its stored form: "ff453a" turns into "#FF453A" in the
    // field. Unlike a preset, this leaves the popover open.
    auto commitHex = [value, hexInput] {
        if (const std::optional<std::string> accepted = normalizedHex(hexInput.get())) {
            value.set(*accepted);
            hexInput.set(*accepted);
        }
    };
    // The getter returns the colour captured when the body ran, so without a tint the well starts
    // from the translucent grey. The setter stores each chosen colour at once and keeps the
    // popover open for further changes.
    const ui::Binding<Color> custom([swatch] { return swatch; },
                                    [value, hexInput](Color chosen) {
                                        const std::string text = hexString(chosen);
                                        value.set(text);
                                        hexInput.set(text);
                                    });

    // The popover's content.
    auto content = [=]() -> ui::View {
        // Read through the binding when the popover's content is built, not when the body ran.
        const std::string current = value.get().value_or("");
        std::vector<ui::View> swatches;
        for (std::string_view preset : kPresets) {
            const std::string text(preset);
            // The comparison is by exact text, which is why upper case matters: "#ff453a" would
            // select no preset, although it names the same colour as "#FF453A".
            const bool selected = current == text;
            swatches.push_back(
                ui::Button(ui::fill(ui::Circle{}, colorFromHex(text))
                               .frame(24, 24)
                               .overlay(ui::stroke(ui::Circle{},
                                                   Color::primary.opacity(selected ? 0.85 : 0.18),
                                                   ui::strokeWidth(selected ? 2 : 0.5))),
                           [value, hexInput, popoverShown, text] {
                               value.set(text);
                               hexInput.set(text);
                               popoverShown.set(false);
                           })
                    .buttonStyle(ui::ButtonStyle::plain)
                    .help(text)
                    .tag("preset:" + text));
        }
        // 29 presets in five columns make five full rows and a last one of four. The columns take
        // 5 × 28 plus 4 × 6, or 164 points, within the 212 left by the popover's padding.
        const int count = static_cast<int>(swatches.size());
        // The swatches are captured by copy because the lazy grid may ask for a cell after this
        // lambda has returned.
        auto cell = [swatches](int i) { return swatches[static_cast<std::size_t>(i)]; };
        const Font caption = Font::system(10);
        SelectAllTextField entry;
        entry.text = hexInput.binding();
        entry.placeholder = "#FF6B6B";
        entry.font = Font::system(13, FontWeight::regular, FontDesign::monospaced);
        entry.bezeled = true;
        // Submitting the field and pressing Apply share one action. Running it twice does no harm,
        // since normalized text normalizes to itself.
        entry.onSubmit = commitHex;
        const bool hasTint = !current.empty();
        return ui::VStack(
                   {hasTint ? ui::Button("Remove Tint", "xmark.circle",
                                         [value, hexInput, popoverShown] {
                                             value.set(std::nullopt);
                                             hexInput.set("");
                                             popoverShown.set(false);
                                         })
                                  .buttonStyle(ui::ButtonStyle::borderless)
                                  .tag("removeTint")
                            : ui::View{},
                    ui::VStack(
                        {ui::Text("Presets")
                             .font(caption.withWeight(FontWeight::semibold))
                             .foreground(Color::secondary),
                         ui::LazyVGrid(std::vector<ui::GridItem>(5, ui::GridItem::fixed(28, 6)),
                                       count, cell, 6)
                             .tag("tintSwatches")},
                        8, ui::HorizontalAlignment::leading),
                    ui::Divider(),
                    ui::VStack(
                        {ui::Text("Hex")
                             .font(caption.withWeight(FontWeight::semibold))
                             .foreground(Color::secondary),
                         ui::HStack({ui::View(entry).tag("hexEntry"),
                                     ui::Button("Apply", commitHex)
                                         .controlSize(ui::ControlSize::small)
                                         .keyboardShortcut(ui::KeyboardShortcut::defaultAction)
                                         .tag("applyHex")},
                                    6)},
                        6, ui::HorizontalAlignment::leading),
                    ui::Divider(),
                    ui::HStack(
                        {ui::ColorWell(custom, false).labelsHidden().tag("customColor"),
                         ui::Text("Custom color…").font(caption).foreground(Color::secondary)},
                        8)
                        .flexFrame(0, std::nullopt, std::numeric_limits<double>::infinity(),
                                   std::nullopt, std::nullopt, std::nullopt,
                                   ui::Alignment::leading())},
                   14, ui::HorizontalAlignment::leading)
            .padding(14)
            .frame(240, std::nullopt);
    };

    if (badge) {
        ui::View face;
        if (tinted) {
            face = ui::fill(ui::Circle{}, swatch);
        } else {
            const Color cyan = Color::rgb(0.196, 0.678, 0.902);
            // The gradient begins and ends in red so that no seam shows where the sweep closes.
            // The inner disc is inset by 5 in a 24 point face, leaving a rainbow ring around a 14
            // point centre.
            face = ui::ZStack({ui::AngularGradient({{Color::red, Color::yellow, Color::green, cyan,
                                                     Color::blue, Color::purple, Color::red},
                                                    {}})
                                   .clipShape(ui::Circle{}),
                               ui::fill(ui::Circle{}, Color::controlBackground).padding(5)});
        }
        return ui::Button(face.frame(24, 24)
                              .overlay(ui::stroke(ui::Circle{}, Color::primary.opacity(0.15),
                                                  ui::strokeWidth(0.5)))
                              .shadow(Color::black.opacity(0.25), 3, 0, 1)
                              .contentShape(ui::Circle{}),
                          toggle)
            .buttonStyle(ui::ButtonStyle::plain)
            .help("Tint")
            .popover(popoverShown.binding(), content, ui::Edge::bottom)
            .tag("tintBadge");
    }
    // In the row form the clear button sits outside the popover, so its action has no need to
    // close it.
    return ui::HStack(
        {tinted ? ui::Button(ui::Symbol("xmark.circle.fill")
                                 .font(Font::system(10))
                                 .foreground(Color::tertiary),
                             clear)
                      .buttonStyle(ui::ButtonStyle::borderless)
                      .help("Clear tint")
                      .tag("clearTint")
                : ui::View{},
         ui::Button(ui::fill(ui::Capsule{}, swatch)
                        .frame(36, 18)
                        .overlay(ui::stroke(ui::Capsule{}, Color::primary.opacity(0.18),
                                            ui::strokeWidth(0.5))),
                    toggle)
             .buttonStyle(ui::ButtonStyle::plain)
             .popover(popoverShown.binding(), content, ui::Edge::bottom)
             .tag("tintSwatch")},
        4);
}

}  // namespace kestramond
