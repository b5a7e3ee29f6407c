/*
 * Turns the pill's plain fields into a view in two layers. content() lays out the glyph, the clock
 * and any buttons for the size that scaleSize() picks, and body() draws that content twice: once
 * unseen, to learn its natural size, and once in a tinted black box framed to the size learned.
 * The size travels up as a preference into state, so a change of look takes a second pass in which
 * the box springs to its new frame. Two pieces of state, the bounce and the measured size, outlive
 * a single body() call; everything else comes in through the fields.
 */
#include "Kestramond/dials/PomodoroPill.h"

#include <cmath>
#include <limits>
#include <map>

#include "Kestramond/view/Motion.h"
#include "Platform/drawing/Symbols.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// Glyph and clock are always set at these sizes and then scaled as drawings, so the smaller looks
// never lay text out again. The glyph is 0.62 of the clock: 0.62 × 42 = 26.04.
constexpr double kPomodoroGlyphPoints = 26.04;
constexpr double kPomodoroClockPoints = 42;
constexpr double kPomodoroButtonPoints = 13;

// Digits of equal width keep the clock's width, and so the box's measured size, unchanged when a
// tick alters only the digits.
Font pomodoroClockFont() {
    return Font::system(kPomodoroClockPoints, FontWeight::semibold).withMonospacedDigits();
}

// Font metrics are measured once per text shaper: the snapshots set text with Pango, the
// layout tests with the fixed shaper, and each keeps its own figures.
double pomodoroOncePerShaper(std::map<std::string, double>& cache, double (*measure)()) {
    // The shaper's name is the whole key, so installing a shaper with another name measures
    // afresh, while going back to an earlier one finds its old figure.
    const std::string shaper = platform::drawing::TextShaper::installed().name();
    auto found = cache.find(shaper);
    if (found == cache.end()) found = cache.emplace(shaper, measure()).first;
    return found->second;
}

// Colours are compared through their description: two tints described alike share a key, and a
// change between them does not animate.
std::uint64_t pomodoroTintKey(const platform::drawing::Color& c) {
    return ui::valueKey(c.description());
}

// Tint changes animate with one spring chosen at its first use.
const ui::Animation& pomodoroTintSpring() {
    // Allocated once and never freed, so the reference stays valid even while the process is
    // exiting. The font caches below do the same.
    static const ui::Animation& spring = *new ui::Animation(Motion::spring(0.52, 0.72));
    return spring;
}

}  // namespace

// Ringing and cue-only are tested before hovering, so a ringing capsule under the pointer stays at
// 42 instead of dropping to 24.
double PomodoroPill::scaleSize() const {
    if (ringing || cueOnly) return 42;
    if (hovered) return 24;
    return 13;
}

std::string PomodoroPill::symbolFor(PomodoroPhase phase) {
    return phase == PomodoroPhase::rest ? "mug.fill" : "timer";
}

double PomodoroPill::glyphWidth(const std::string& symbol) {
    // A name other than the two phase symbols gets the bare point size, unrounded, without a
    // lookup. The two known ones round up to whole points, so a missing image gives ceil(26.04) =
    // 27.
    if (symbol != "timer" && symbol != "mug.fill") return kPomodoroGlyphPoints;
    if (!platform::drawing::Symbols::exists(symbol)) return std::ceil(kPomodoroGlyphPoints);
    return std::ceil(
        platform::drawing::Symbols::size(symbol,
                                         Font::system(kPomodoroGlyphPoints, FontWeight::semibold))
            .width);
}

double PomodoroPill::clockLineHeight() {
    static std::map<std::string, double>& cache = *new std::map<std::string, double>;
    return pomodoroOncePerShaper(cache, [] {
        return std::ceil(
            platform::drawing::TextShaper::installed().metrics(pomodoroClockFont()).lineHeight);
    });
}

double PomodoroPill::buttonHeight() {
    static std::map<std::string, double>& cache = *new std::map<std::string, double>;
    return pomodoroOncePerShaper(cache, [] {
        const Font font = Font::system(kPomodoroButtonPoints, FontWeight::semibold);
        // The 12 is the label's padding in button(), 6 above and 6 below; change both together or
        // the side padding in content() will be worked out from the wrong height.
        return std::ceil(platform::drawing::TextShaper::installed().metrics(font).lineHeight) + 12;
    });
}

ui::View PomodoroPill::button(const std::string& title, bool filled,
                              const std::function<void()>& action) const {
    const ui::View label =
        ui::Text(title)
            .font(Font::system(kPomodoroButtonPoints, FontWeight::semibold))
            .foreground(filled ? ui::Color::black : tint)
            .padding(platform::EdgeInsets(6, 12, 6, 12))
            .background(ui::fill(ui::Capsule{}, filled ? tint : tint.opacity(0.18)));
    // The closure holds its own copy of the action, so a click does not depend on this pill value
    // still existing.
    const std::function<void()> act = action;
    return ui::Button(label,
                      [act] {
                          if (act) act();
                      })
        .buttonStyle(ui::ButtonStyle::plain)
        .focusEffectDisabled();
}

ui::View PomodoroPill::content() const {
    const double s = scaleSize();
    // The factor from the 42-point drawing to the wanted size: 1 at full size, 24 / 42 ≈ 0.57
    // hovered, 13 / 42 ≈ 0.31 compact.
    const double k = s / kPomodoroClockPoints;
    const double line = clockLineHeight();
    const std::string symbol = symbolFor(phase);
    const double glyphW = glyphWidth(symbol);
    const double clockW =
        std::ceil(platform::drawing::TextShaper::installed().width(text, pomodoroClockFont()));
    const std::uint64_t tintKey = pomodoroTintKey(tint);

    // Scaling changes only the drawing, not the room it takes, so there are two frames: the inner
    // one fixes the full-size layout, the outer one shrinks the space to match. Without the outer
    // frame the compact box would measure as wide as the full one. The clock follows the same
    // pattern.
    const ui::View glyph =
        ui::Symbol(symbol)
            .font(Font::system(kPomodoroGlyphPoints, FontWeight::semibold))
            .foreground(tint)
            .animationKeyed(pomodoroTintSpring(), tintKey)
            .frame(glyphW, line)
            .scaleEffect(k)
            .frame(glyphW * k, line * k)
            .id(std::string("phase-glyph"));
    const ui::View clock = ui::Text(text)
                               .font(pomodoroClockFont())
                               .foreground(tint)
                               .lineLimit(1)
                               .animationKeyed(pomodoroTintSpring(), tintKey)
                               .frame(clockW, line)
                               .scaleEffect(k)
                               .frame(clockW * k, line * k)
                               .id(std::string("clock"))
                               .tag("clock");
    const ui::View clockRow = ui::HStack({glyph, clock}, 0.3 * s);

    ui::View buttons;
    if (showsButtons()) {
        std::vector<ui::View> row;
        row.push_back(button("Stop", false, onStop).id(std::string("btn-stop")));
        if (ringing) {
            row.push_back(button("Continue", false, onContinue).id(std::string("btn-continue")));
            row.push_back(button(switchTitle, true, onSwitch).id(std::string("btn-switch")));
        } else {
            row.push_back(
                button(paused ? "Resume" : "Pause", true, onPause).id(std::string("btn-pause")));
        }
        buttons = ui::HStack(std::move(row), 8).transition(ui::Transition{});
    }
    // Without the roomy look the gap is 0, so the empty button row adds no height in the compact
    // size.
    const bool roomy = hovered || ringing || cueOnly;
    double side = 0.9 * s;
    // Side padding follows the scale (0.9 × 24 = 21.6 when hovered) but never falls below 0.76 of
    // a button's height, so a shaper with tall buttons widens the margin: a height of 30 gives
    // 22.8.
    if (!buttons.isEmpty()) side = std::max(side, 0.76 * buttonHeight());
    return ui::VStack({clockRow, buttons}, roomy ? 0.43 * s : 0)
        .padding(platform::EdgeInsets(0.5 * s, side, 0.5 * s, side));
}

ui::View PomodoroPill::body(ui::Context& ctx) const {
    const ui::StateRef<double> bounce = ctx.state<double>("bounce", 1.0);
    const ui::StateRef<platform::Size> measured = ctx.state<platform::Size>("measured", {});
    const platform::Size size = measured.get();
    // Nothing has been measured on the first pass. The box then takes its natural size, and the
    // corner radius is worked out from the clock's line height instead.
    const bool hasSize = size.width != 0 || size.height != 0;
    // The radius grows with the box and stops at 20, which it reaches at a height of about 59; a
    // 40-point box gets 13.6.
    const double radius = std::min(0.34 * (hasSize ? size.height : clockLineHeight()), 20.0);
    const ui::RoundedRectangle shape{radius, ui::Corners::continuous};
    const ui::Animation look = Motion::spring(0.52, 0.72);

    const ui::View inner = content();
    // The measure: an invisible copy at its natural size that takes no clicks.
    const ui::View measure = inner.fixedSize()
                                 .opacity(0)
                                 .allowsHitTesting(false)
                                 .preference<PomodoroSizeKey>(
                                     std::function<platform::Size(platform::Size)>(
                                         [](platform::Size natural) { return natural; }));
    // Only this visible copy is framed to the measured size. The invisible one keeps its natural
    // size, so the reported size does not depend on the state it feeds and the two passes settle.
    ui::View box = inner.fixedSize();
    if (hasSize) box = box.frame(size.width, size.height);
    box = box.background(ui::fill(shape, ui::Color::black)
                             .overlay(ui::fill(shape, tint.opacity(0.3))
                                          .animationKeyed(pomodoroTintSpring(),
                                                          pomodoroTintKey(tint))))
              .clipShape(shape)
              .animation(look, size)
              .tag("pomodoro-box");

    const std::function<void()> edit = onEditSettings;
    const ui::View row =
        ui::ZStack({measure, box})
            .onPreferenceChange<PomodoroSizeKey>(
                [measured](const platform::Size& reported) { measured.set(reported); })
            .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                       std::nullopt, std::nullopt, std::nullopt)
            .contextMenu({ui::MenuItem::button("Pomodoro Settings\u2026",
                                               [edit] {
                                                   if (edit) edit();
                                               })})
            .scaleEffect(closing ? 0.01 : bounce.get(), ui::UnitPoint{0.5, 0})
            .opacity(closing ? 0 : 1)
            .animation(Motion::spring(0.46, 0.82), closing)
            .animation(look, hovered)
            .animation(look, ringing)
            .animation(look, cueOnly)
            .tag("pomodoro-capsule");

    // A new run bounces from 88 %, an alarm tone from 93 %; the first look does not.
    const auto kick = [bounce](double from) {
        // The jump to the starting scale is made with animations off, and the spring back waits
        // for the next turn of the main queue. Done in one turn, the two writes could merge into
        // no visible change.
        ui::withTransaction({std::nullopt, true}, [&] { bounce.set(from); });
        platform::MainQueue::async([bounce] {
            ui::withAnimation(Motion::spring(0.42, 0.42), [&] { bounce.set(1.0); });
        });
    };
    // The spacer pushes the row to the top of a frame that equals the panel's kWidth and kHeight
    // in PomodoroCapsuleWindow; keep the two in step.
    return ui::VStack({row.onChange(stateKey, [kick] { kick(0.88); })
                           .onChange(alarmPulse, [kick] { kick(0.93); }),
                       ui::Spacer(0)},
                      0)
        .frame(380, 200);
}

}  // namespace kestramond
