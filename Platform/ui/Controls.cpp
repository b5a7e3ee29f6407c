/*
 * Turns bindings, options and labels into control views, and gives tests and tools a way to press,
 * hover and type into them. A control's body gathers its state, phase and sizes in a
 * ControlsFrame, builds a look from them, fills a ControlInfo with callbacks, and hands both to
 * finish, which makes the control node. The callbacks run after body has returned, so they hold
 * copies of bindings and state handles and read the current value when called. Modifiers such as
 * buttonStyle or focusable only change the environment, which the frame reads on the next body.
 * The colour panel is one state shared by the colour wells, and the actions near the end drive a
 * HostingView through the same pointer and key entries and find fields by their ControlInfo.
 */
#include "Platform/ui/Controls.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>

#include "Platform/appkit/Pasteboard.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/ui/ControlMetrics.h"
#include "Platform/ui/HostParts.h"
#include "Platform/ui/Interaction.h"

namespace platform::ui {

namespace {

// Given to flexFrame as a maximum, it lets a view take all the width or height it is offered.
constexpr double kControlsInfinity = std::numeric_limits<double>::infinity();

// What every control reads before it draws: its state, its phase and the options set above it.
struct ControlsFrame {
    // These are handles, not values: finish copies them into the node's callbacks, so a press or
    // hover that comes after body has returned still writes the same state.
    StateRef<bool> hovered;
    StateRef<bool> pressed;
    StateRef<bool> focused;
    // References into the context, good only while body runs. Callbacks must copy what they need
    // out of them and must not capture the frame.
    const EnvironmentValues& env;
    const ControlEnvironment& options;
    ControlMetrics metrics;
    // Members are initialised in the order they are declared, so phase has to stay below the state
    // handles, env and options it is computed from.
    ControlPhase phase;
    bool enabled;

    // One phase is picked, the first that applies: a forced preview, then normal for a disabled
    // control, then pressed, focused, hovered. A focused control under the pointer is therefore in
    // the focused phase and shows no hover tint, and a preview phase shows even on a disabled
    // control.
    explicit ControlsFrame(Context& ctx)
        : hovered(ctx.state<bool>("hovered", false)),
          pressed(ctx.state<bool>("pressed", false)),
          focused(ctx.state<bool>("focused", false)),
          env(ctx.env()),
          options(ctx.env().control()),
          metrics(ControlMetrics::of(ctx.env().controlSize)),
          phase(options.previewPhase  ? *options.previewPhase
                : !env.enabled        ? ControlPhase::normal
                : pressed.get()       ? ControlPhase::pressed
                : focused.get()       ? ControlPhase::focused
                : hovered.get()       ? ControlPhase::hovered
                                      : ControlPhase::normal),
          enabled(env.enabled) {}

    // Asks the phase, not the focus state, so the ring goes away while a focused control is held
    // down and appears when a preview forces focus.
    bool showsFocus() const { return phase == ControlPhase::focused; }

    // The control node with the state hooks, dimmed when disabled.
    View finish(View look, ControlInfo info, bool focusableByDefault,
                std::function<void(bool)> onFocus = {},
                std::function<void()> onPress = {}) const {
        // From here the environment completes what body has set. The info is taken by value, so
        // this does not touch the caller's copy.
        info.disabled = !enabled;
        // A shortcut that body chose wins: a button with the cancel role keeps cancelAction even
        // when the environment asks for defaultAction.
        if (info.shortcut == KeyboardShortcut::none) info.shortcut = options.shortcut;
        // The modifier's answer, true or false, overrides the control's own default. Text fields
        // pass true as that default; the other controls here pass false.
        info.focusable = options.focusable.value_or(focusableByDefault);
        info.focusBinding = options.focusBinding;
        // Copies of the handles, because the lambdas outlive this frame.
        auto h = hovered, p = pressed, f = focused;
        info.onHover = [h](bool in) { h.set(in); };
        // The pressed state is stored first, then onPress runs, and only on the way down; the
        // release just clears the state.
        info.pressed = [p, onPress](bool down) {
            p.set(down);
            if (down && onPress) onPress();
        };
        // The state is written before onFocus, so a handler that reads the focus handle sees the
        // new value.
        info.focusChanged = [f, onFocus](bool on) {
            f.set(on);
            if (onFocus) onFocus(on);
        };
        // Only the look given to finish is dimmed. A label that a body puts beside the finished
        // node, as the slider does, keeps its full strength.
        if (!enabled) look = look.opacity(0.45);
        return detail::controlNode(std::move(look), std::move(info));
    }
};

// The accent ring drawn around a focused control.
View controlsFocusRing(AnyShape shape, const ControlsFrame& c) {
    // An empty view stands for no ring, so callers can overlay the result without a test. The
    // negative inset grows the shape by 3.5 points on each side, which puts the ring around the
    // face, and the ring takes no hits of its own.
    if (!c.showsFocus() || c.options.focusEffectDisabled) return View{};
    return strokeBorder(shape.inset(-3.5), c.env.accentColor.opacity(0.5), strokeWidth(3))
        .allowsHitTesting(false);
}

Color controlsTint(const ControlsFrame& c, ButtonRole role) {
    return role == ButtonRole::destructive ? Color::red : c.env.accentColor;
}

// --- Buttons ---------------------------------------------------------------------------------

struct ControlsButton {
    View label;
    std::function<void()> action;
    ButtonRole role = ButtonRole::none;

    View body(Context& ctx) const {
        ControlsFrame c(ctx);
        const ButtonStyle style = c.options.buttonStyle;
        // Matters to borderedProminent alone, which pads the regular size in its own way and
        // leaves the label's font as it was set.
        const bool regular = ctx.env().controlSize == ControlSize::regular;
        const bool down = c.phase == ControlPhase::pressed;
        View look = label;
        const RoundedRectangle face{c.metrics.cornerRadius};
        switch (style) {
            case ButtonStyle::plain:
                if (role == ButtonRole::destructive) look = look.foreground(Color::red);
                if (down) look = look.opacity(0.6);
                break;
            case ButtonStyle::borderless:
                look = look.foreground(role == ButtonRole::destructive ? Color::red
                                                                       : Color::secondary);
                if (c.phase == ControlPhase::hovered) look = look.foreground(Color::primary);
                if (down) look = look.opacity(0.55);
                break;
            case ButtonStyle::link:
                look = look.foreground(c.env.accentColor);
                if (down) look = look.opacity(0.6);
                break;
            case ButtonStyle::bordered: {
                // Pressed is the strongest tint (0.16), hovered the middle one (0.1), and all
                // other phases, focused included, rest at 0.06.
                const Color tone = down ? Color::primary.opacity(0.16)
                                   : c.phase == ControlPhase::hovered
                                       ? Color::primary.opacity(0.1)
                                       : Color::primary.opacity(0.06);
                // The height is passed as a minimum, so a short label gets the standard height, 22
                // points at the regular size, while a taller label stretches the face instead of
                // being cut.
                look = look.font(Font::system(c.metrics.fontSize))
                           .foreground(role == ButtonRole::destructive ? Color::red
                                                                       : Color::primary)
                           .padding(EdgeInsets{0, c.metrics.paddingH, 0, c.metrics.paddingH})
                           .flexFrame(std::nullopt, std::nullopt, std::nullopt, c.metrics.height,
                                      std::nullopt, std::nullopt)
                           .background(ZStack({fill(face, Color::controlBackground),
                                               fill(face, tone),
                                               strokeBorder(face, Color::primary.opacity(0.14),
                                                            strokeWidth(0.5))}))
                           .overlay(controlsFocusRing(face, c));
                break;
            }
            case ButtonStyle::glass: {
                const Capsule capsule;
                look = look.font(Font::system(c.metrics.fontSize))
                           .foreground(role == ButtonRole::destructive ? Color::red
                                                                       : Color::primary)
                           .padding(EdgeInsets{0, c.metrics.paddingH, 0, c.metrics.paddingH})
                           .flexFrame(std::nullopt, std::nullopt, std::nullopt, c.metrics.height,
                                      std::nullopt, std::nullopt)
                           .glassEffect(Glass::regular(), AnyShape(capsule));
                if (down) look = look.opacity(0.7);
                // The ring follows the capsule through a corner radius of half the control's
                // height: 11 for the regular height of 22.
                look = look.overlay(controlsFocusRing(RoundedRectangle{c.metrics.height / 2}, c));
                break;
            }
            case ButtonStyle::borderedProminent: {
                const Color tint = controlsTint(c, role);
                if (regular) {
                    // The window buttons' own padding, kept for the pictures drawn with it.
                    look = look.padding(EdgeInsets{5, 12, 5, 12});
                } else {
                    // The other sizes take font, side padding and least height from the metrics;
                    // large, for instance, gives 15-point text, 12 points at each side and a
                    // height of 28.
                    look = look.font(Font::system(c.metrics.fontSize))
                               .padding(EdgeInsets{0, c.metrics.paddingH, 0, c.metrics.paddingH})
                               .flexFrame(std::nullopt, std::nullopt, std::nullopt,
                                          c.metrics.height, std::nullopt, std::nullopt);
                }
                look = look.foreground(Color::white(1)).background(fill(face, tint));
                // Hover and press darken the tint with a black layer (0.08 or 0.2) laid over label
                // and face alike. It must not take hits, or it would lie between the pointer and
                // the button.
                if (down || c.phase == ControlPhase::hovered)
                    look = look.overlay(fill(face, Color::black.opacity(down ? 0.2 : 0.08))
                                            .allowsHitTesting(false));
                look = look.overlay(controlsFocusRing(face, c));
                break;
            }
        }
        // These three styles have no face whose shape the ring could follow, so they share one
        // with a fixed corner radius around the label.
        if (style == ButtonStyle::plain || style == ButtonStyle::borderless ||
            style == ButtonStyle::link)
            look = look.overlay(controlsFocusRing(RoundedRectangle{4}, c));
        ControlInfo info;
        info.kind = ControlInfo::Kind::button;
        info.action = action;
        // Set before finish, which then leaves the environment's shortcut aside.
        if (role == ButtonRole::cancel) info.shortcut = KeyboardShortcut::cancelAction;
        return c.finish(std::move(look), std::move(info), false);
    }
};

// --- Toggles ---------------------------------------------------------------------------------

View controlsCheckbox(bool on, const ControlsFrame& c) {
    const double side = c.metrics.checkbox;
    const RoundedRectangle box{3};
    // Off: white in light mode (as the window checkboxes always drew), a dark well in dark mode.
    static const Color off = Color::dynamic(Color::white(1), Color::white(0.24));
    View look = fill(box, on ? c.env.accentColor : off)
                    .overlay(strokeBorder(box, Color::secondary.opacity(0.6), strokeWidth(1)))
                    .overlay(when(on,
                                  [&] {
                                      // The mark scales with the box: the regular box of 14 points
                                      // gets a 9-point checkmark, and the large box of 16 one of
                                      // about 10.3.
                                      return Symbol("checkmark")
                                          .font(Font::system(side * 9 / 14, FontWeight::bold))
                                          .foreground(Color::white(1));
                                  }))
                    .frame(side, side);
    if (c.phase == ControlPhase::pressed)
        look = look.overlay(fill(box, Color::black.opacity(0.15)).allowsHitTesting(false));
    return look.overlay(controlsFocusRing(box, c));
}

View controlsSwitch(bool on, const ControlsFrame& c) {
    const double w = c.metrics.switchWidth, h = c.metrics.switchHeight;
    // The knob is 4 points smaller than the track is high, a margin of 2 all round. With the
    // regular 38 by 22 track the knob is 18 wide and moves 8 points from the centre, so when on it
    // spans 18 to 36 and keeps 2 points at the end.
    const double knob = h - 4;
    const Color track = on ? c.env.accentColor : Color::primary.opacity(0.12);
    View look = ZStack({fill(Capsule{}, track),
                        // A soft rim below the knob stands for its shadow (a blur per switch
                        // would cost a form of many switches its frame).
                        fill(Circle{}, Color::white(1))
                            .background(fill(Circle{}, Color::black.opacity(0.14))
                                            .offset(0, 0.5)
                                            .padding(-0.5))
                            .frame(knob, knob)
                            .offset(on ? (w - h) / 2 : -(w - h) / 2, 0)})
                    .frame(w, h);
    if (c.phase == ControlPhase::pressed)
        look = look.overlay(fill(Capsule{}, Color::black.opacity(0.1)).allowsHitTesting(false));
    return look.overlay(controlsFocusRing(Capsule{}, c));
}

struct ControlsToggle {
    Binding<bool> isOn;
    View label;

    View body(Context& ctx) const {
        ControlsFrame c(ctx);
        const bool on = isOn.get();
        // An empty label counts as hidden; otherwise the stack's spacing would remain beside the
        // control with nothing in it.
        const bool hideLabel = c.options.labelsHidden || label.isEmpty();
        View look;
        switch (c.options.toggleStyle) {
            case ToggleStyle::checkbox:
                // Top alignment keeps the box at the first line when the label wraps over several.
                look = hideLabel ? controlsCheckbox(on, c)
                                 : HStack({controlsCheckbox(on, c), label}, 6, VerticalAlignment::top);
                break;
            case ToggleStyle::switch_:
                // In a form the spacer pushes the switch to the trailing edge, so the switches of
                // several rows line up; elsewhere it follows its label.
                if (hideLabel)
                    look = controlsSwitch(on, c);
                else if (c.options.inForm)
                    look = HStack({label, Spacer(), controlsSwitch(on, c)}, 8);
                else
                    look = HStack({label, controlsSwitch(on, c)}, 8);
                break;
            // The label is the face of this style, so it is drawn even where labels are hidden.
            case ToggleStyle::button: {
                const RoundedRectangle face{c.metrics.cornerRadius};
                look = label.font(Font::system(c.metrics.fontSize))
                           .foreground(on ? Color::white(1) : Color::primary)
                           .padding(EdgeInsets{0, c.metrics.paddingH, 0, c.metrics.paddingH})
                           .flexFrame(std::nullopt, std::nullopt, std::nullopt, c.metrics.height,
                                      std::nullopt, std::nullopt)
                           .background(fill(face, on ? c.env.accentColor
                                                     : Color::primary.opacity(0.08)))
                           .overlay(controlsFocusRing(face, c));
                break;
            }
        }
        ControlInfo info;
        info.kind = ControlInfo::Kind::toggle;
        auto binding = isOn;
        // Reads the binding when pressed instead of capturing the drawn value, so two presses
        // before the next redraw turn the toggle twice and not once.
        info.action = [binding] { binding.set(!binding.get()); };
        info.valueText = on ? "on" : "off";
        return c.finish(std::move(look), std::move(info), false);
    }
};

// --- Text fields -----------------------------------------------------------------------------

struct ControlsEditing {
    std::size_t caret = 0;   // byte offset, on a grapheme boundary
    std::size_t anchor = 0;  // the other end of the selection
    // The texts before each edit, and those an undo went back from, with their carets.
    struct Step {
        std::string text;
        std::size_t caret = 0;
        bool operator==(const Step&) const = default;
    };
    // The newest step is at the back of both. Each step holds a whole text, not a difference, so
    // going back is a plain assignment.
    std::vector<Step> undo, redo;
    bool operator==(const ControlsEditing&) const = default;
};

// When a new edit passes this number the oldest step is dropped. Undo and redo only move a step
// from one stack to the other, so the two together stay within it as well.
constexpr std::size_t kControlsUndoSteps = 100;

// The start of the word before `at`, and the end of the word after it (spaces between words
// are crossed first).
std::size_t controlsWordBefore(const std::string& text, std::size_t at) {
    while (at > 0 && text[at - 1] == ' ') --at;
    while (at > 0 && text[at - 1] != ' ') --at;
    // In "open the door" a caret at 9 crosses the space to 8 and then goes back to 5, the start of
    // "the". Only the space character parts words; a line break or a comma counts as part of one.
    // The scan goes by bytes, which is sound in UTF-8 since no byte of a longer character equals a
    // space.
    return at;
}
std::size_t controlsWordAfter(const std::string& text, std::size_t at) {
    while (at < text.size() && text[at] == ' ') ++at;
    while (at < text.size() && text[at] != ' ') ++at;
    // In "open the door" a caret at 4 crosses the space to 5 and stops at 8, after "the". At the
    // end of the text it stays where it is.
    return at;
}

// The last boundary at or before the offset: with bounds 0, 1, 3 an offset of 2 gives 1 and an
// offset of 3 stays 3. The bounds must be ascending, as upper_bound searches by halves.
std::size_t controlsSnap(const std::vector<std::size_t>& bounds, std::size_t at) {
    auto it = std::upper_bound(bounds.begin(), bounds.end(), at);
    return it == bounds.begin() ? 0 : *std::prev(it);
}

// What a key does to a field's text and selection; `submit` when Return ends a line.
KeyPressResult controlsEdit(const KeyPress& key, std::string& text, ControlsEditing& e,
                            bool multiline, bool& submit) {
    // The boundaries belong to the text as it is now. The prev and next helpers read them, so they
    // must be asked before the text is changed.
    const auto bounds = detail::graphemeBoundaries(text);
    // The bound text may have been changed elsewhere since the last key, which can leave the
    // stored offsets past the end or inside a character. Everything below relies on both being
    // valid boundaries.
    e.caret = controlsSnap(bounds, std::min(e.caret, text.size()));
    e.anchor = controlsSnap(bounds, std::min(e.anchor, text.size()));
    // The selection in text order, whichever way it was made; equal ends mean a bare caret. Both
    // stay fixed for the rest of the call even when the caret moves.
    const std::size_t lo = std::min(e.caret, e.anchor), hi = std::max(e.caret, e.anchor);
    const std::string before = text;
    const std::size_t caretBefore = e.caret;
    // Every change of the text can be undone.
    auto remember = [&] {
        // Called after the change, with the old text kept aside. An edit that leaves the text as
        // it was, such as pasting the same word over itself, adds no step and keeps the redo list.
        if (text == before) return;
        // The caret from before the edit goes with the old text, so undo puts it back where the
        // edit began.
        e.undo.push_back({before, caretBefore});
        if (e.undo.size() > kControlsUndoSteps) e.undo.erase(e.undo.begin());
        // Undone texts followed from a text that has now taken another course, so redoing them
        // would throw the new edit away.
        e.redo.clear();
    };
    auto replace = [&](const std::string& with) {
        // With no selection this is an insertion. In "abcd" with 1 to 3 selected, "X" gives "aXd"
        // and the caret lands at 2, after the new text.
        text.replace(lo, hi - lo, with);
        e.caret = e.anchor = lo + with.size();
        remember();
    };
    // The editing shortcuts' modifier: Command, or Control where the system edits with it.
    const bool withControl = SystemInfo::shared().editsWithControl();
    const bool shortcut = key.has(commandKey) || (withControl && key.has(controlKey));
    // The boundary strictly before an offset: with bounds 0, 1, 3 it goes from 3 to 1, and it
    // stays at 0 from 0.
    auto prev = [&](std::size_t at) {
        auto it = std::lower_bound(bounds.begin(), bounds.end(), at);
        return it == bounds.begin() ? 0 : *std::prev(it);
    };
    // The boundary strictly after an offset, or the end of the text when there is none: with
    // bounds 0, 1, 3 it goes from 1 to 3.
    auto next = [&](std::size_t at) {
        auto it = std::upper_bound(bounds.begin(), bounds.end(), at);
        return it == bounds.end() ? text.size() : *it;
    };
    // Keys known by their code are settled first and return from here. What falls out of the
    // switch is a shortcut or typed text.
    switch (key.keyCode) {
        case keys::returnKey:
            // A multi-line field takes Return as a line break, so submitting from it needs Command
            // as well.
            if (multiline && !key.has(commandKey)) {
                replace("\n");
                return KeyPressResult::handled;
            }
            // Only marks the submit. The caller runs the handler once the text is stored, and the
            // ignored result lets the key travel on.
            submit = true;
            return KeyPressResult::ignored;  // the window's default button hears it too
        case keys::deleteBackward:
            if (lo != hi)
                replace("");
            else if (lo > 0) {
                // One whole grapheme goes, so an accented letter or an emoji made of several code
                // points disappears with a single key.
                const std::size_t from = prev(lo);
                text.erase(from, lo - from);
                e.caret = e.anchor = from;
                remember();
            }
            return KeyPressResult::handled;
        case keys::deleteForward:
            if (lo != hi)
                replace("");
            else if (lo < text.size()) {
                // The text behind the caret moves up to it, so caret and anchor keep their
                // offsets.
                text.erase(lo, next(lo) - lo);
                remember();
            }
            return KeyPressResult::handled;
        case keys::leftArrow:
        case keys::rightArrow: {
            const bool left = key.keyCode == keys::leftArrow;
            // Shift may be held too: the anchor then stays where it is, and the selection grows or
            // shrinks by whole words. The result is snapped because the word search knows only
            // spaces, not graphemes.
            if (withControl && key.has(controlKey)) {
                // By word, as Linux text fields move with Control.
                e.caret = controlsSnap(bounds, left ? controlsWordBefore(text, e.caret)
                                                    : controlsWordAfter(text, e.caret));
            } else if (key.has(shiftKey)) {
                // Moves from the caret's own end of the selection, not from its left or right
                // side, so a selection made backwards can be shrunk again.
                e.caret = left ? prev(e.caret) : next(e.caret);
            } else {
                // A selection collapses to its side; none, the caret steps.
                e.caret = lo != hi ? (left ? lo : hi) : (left ? prev(lo) : next(hi));
            }
            // Shift moves the caret alone: the selection grows or shrinks from the anchor.
            if (!key.has(shiftKey)) e.anchor = e.caret;
            return KeyPressResult::handled;
        }
        // In a single-line field the up and down arrows act as Home and End.
        case keys::home:
        case keys::upArrow:
        case keys::end:
        case keys::downArrow: {
            // A text editor's lines are its own to move between.
            if (multiline && (key.keyCode == keys::upArrow || key.keyCode == keys::downArrow))
                return KeyPressResult::ignored;
            const bool start = key.keyCode == keys::home || key.keyCode == keys::upArrow;
            e.caret = start ? 0 : text.size();
            if (!key.has(shiftKey)) e.anchor = e.caret;
            return KeyPressResult::handled;
        }
        case keys::tab:
        case keys::escape:
            return KeyPressResult::ignored;
        default:
            break;
    }
    if (shortcut) {
        // Shift can deliver a capital, and Shift with Z has to arrive as "z" to be read as redo.
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which the bytes of non-ASCII text can be.
        const std::string letter =
            key.characters.size() == 1
                ? std::string(1, static_cast<char>(std::tolower(
                                     static_cast<unsigned char>(key.characters[0]))))
                : key.characters;
        // The caret goes to the end and the anchor to the start, so a following Shift with left
        // arrow takes characters off the end.
        if (letter == "a") {
            e.anchor = 0;
            e.caret = text.size();
            return KeyPressResult::handled;
        }
        if (letter == "c" || letter == "x") {
            // Copying nothing leaves the pasteboard as it was, but the key still counts as
            // handled.
            if (lo == hi) return KeyPressResult::handled;
            // Has to come before the cut below, which removes this very range from the text.
            Pasteboard::general().setString(text.substr(lo, hi - lo));
            if (letter == "x") replace("");
            return KeyPressResult::handled;
        }
        if (letter == "v") {
            // A pasteboard without a string reads as empty, and empty text is not pasted:
            // replacing with it would delete the selection.
            std::string pasted = Pasteboard::general().string().value_or("");
            // A single-line field cannot show line breaks, so they become spaces and the pasted
            // words stay apart.
            if (!multiline) std::replace(pasted.begin(), pasted.end(), '\n', ' ');
            if (!pasted.empty()) replace(pasted);
            return KeyPressResult::handled;
        }
        if (letter == "z") {
            // Shift turns undo into redo.
            auto& from = key.has(shiftKey) ? e.redo : e.undo;
            auto& to = key.has(shiftKey) ? e.undo : e.redo;
            if (from.empty()) return KeyPressResult::handled;
            // The present text goes to the opposite stack before it is overwritten, so the reverse
            // key can bring it back. After typing "a" into an empty field, undo restores the empty
            // text with the caret at 0 and leaves "a" with caret 1 for redo.
            to.push_back({text, e.caret});
            text = from.back().text;
            e.caret = e.anchor = std::min(from.back().caret, text.size());
            from.pop_back();
            return KeyPressResult::handled;
        }
        // A shortcut not known here is passed on and does not reach the typing below, or Command
        // with S would insert an "s".
        return KeyPressResult::ignored;
    }
    // Function keys and the like type nothing; leaving them ignored lets others answer them.
    if (key.characters.empty()) return KeyPressResult::ignored;
    std::string typed = key.characters;
    if (!multiline) std::replace(typed.begin(), typed.end(), '\n', ' ');
    replace(typed);
    return KeyPressResult::handled;
}

// Text selected in a field becomes the system's selected text, where it keeps one.
void controlsSelected(const std::string& text, const ControlsEditing& e) {
    // Null where the system keeps no selected text. A bare caret writes nothing either, so what
    // was selected before stays available after the selection collapses.
    Pasteboard* selection = Pasteboard::selection();
    const std::size_t lo = std::min({e.caret, e.anchor, text.size()});
    const std::size_t hi = std::min(std::max(e.caret, e.anchor), text.size());
    if (selection && lo < hi) selection->setString(text.substr(lo, hi - lo));
}

struct ControlsTextField {
    std::string placeholder;
    Binding<std::string> text;
    TextFieldOptions options;
    bool editor = false;  // the text editor: no border, top-left, fills what it is given

    View body(Context& ctx) const {
        ControlsFrame c(ctx);
        // Holds caret, selection and undo steps only. The text itself lives in the binding, and
        // the offsets are fitted to it again whenever they are used.
        auto editing = ctx.state<ControlsEditing>("editing", {});
        const std::string value = text.get();
        // Asks the focus state and not the phase, which turns to pressed while the mouse button is
        // down; the caret would vanish with every press otherwise.
        const bool focused = c.focused.get() && c.enabled;
        const bool multiline = options.multiline || editor;
        // An editor writes in the font set around it. A field takes the font from textFieldFont if
        // there is one, and else the size that goes with its control size.
        const Font font = editor         ? ctx.env().font
                          : c.options.fieldFont ? *c.options.fieldFont
                                                : Font::system(c.metrics.fontSize);
        const std::string& empty = options.prompt ? *options.prompt : placeholder;
        View shown;
        // The prompt leaves as soon as the field has focus, not at the first character, so the
        // caret stands in an empty field.
        if (value.empty() && !empty.empty() && !focused)
            shown = Text(empty).foreground(Color::tertiary);
        else
            shown = Text(value);
        shown = shown.font(font);
        if (!multiline) shown = shown.lineLimit(1);
        else if (options.lineLimit) shown = shown.lineLimit(options.lineLimit);
        // The caret and the selection, drawn over the text when focused (one line of text).
        ControlsEditing e = editing.get();
        // Works on a copy for drawing. The text may have grown shorter since the last key, and the
        // stored offsets are corrected only when the next key is edited.
        e.caret = std::min(e.caret, value.size());
        e.anchor = std::min(e.anchor, value.size());
        View marks;
        // Positions come from the width of the text before an offset, which holds for a single
        // line only, so a text with a line break gets no marks.
        if (focused && value.find('\n') == std::string::npos) {
            auto& shaper = drawing::TextShaper::installed();
            // Measured with the same font the text is drawn in; a different one would let the
            // caret drift from the letters. With anchor 1 and caret 4 the band starts after the
            // first byte's letter and is as wide as the difference of the two widths.
            const double lo = shaper.width(value.substr(0, std::min(e.caret, e.anchor)), font);
            const double hi = shaper.width(value.substr(0, std::max(e.caret, e.anchor)), font);
            const double line = shaper.metrics(font).lineHeight;
            marks = e.caret == e.anchor
                        ? ColorView(c.env.accentColor).frame(1, line).offset(lo, 0)
                        : ColorView(c.env.accentColor.opacity(0.3)).frame(hi - lo, line).offset(lo, 0);
            marks = marks.allowsHitTesting(false);
        }
        View look;
        if (editor) {
            look = shown.overlay(marks, Alignment::topLeading())
                       .flexFrame(std::nullopt, std::nullopt, kControlsInfinity, std::nullopt,
                                  std::nullopt, kControlsInfinity, Alignment::topLeading());
        } else {
            // The minimum width of 0 lets a field shrink below the width of its text, and the open
            // maximum lets it fill its row.
            look = shown.overlay(marks, Alignment::topLeading())
                       .flexFrame(0, std::nullopt, kControlsInfinity, std::nullopt, std::nullopt,
                                  std::nullopt, Alignment::topLeading());
            if (c.options.textFieldStyle == TextFieldStyle::roundedBorder) {
                const RoundedRectangle face{5};
                look = look.padding(EdgeInsets{3, 6, 3, 6})
                           .flexFrame(std::nullopt, std::nullopt, std::nullopt, c.metrics.height,
                                      std::nullopt, std::nullopt, Alignment::topLeading())
                           .background(fill(face, Color::textBackground)
                                           .overlay(strokeBorder(face, Color::primary.opacity(0.2),
                                                                 strokeWidth(1))))
                           .overlay(controlsFocusRing(face, c));
            }
        }
        // Makes the whole rectangle answer a press, including the space beside a short text.
        look = look.contentShape(Rectangle{});
        ControlInfo info;
        info.kind = editor ? ControlInfo::Kind::textEditor : ControlInfo::Kind::textField;
        info.text = text;
        info.valueText = value;
        info.label = placeholder;
        // The callbacks outlive this body, so the options they use are copied out of the
        // environment here.
        const auto binding = text;
        const auto submit = c.options.onSubmit;
        const auto onKey = c.options.onKeyPress;
        const bool selectAll = c.options.selectAllOnFocus;
        // A key handler that rewrote the text (a completion) leaves the caret at its end.
        if (onKey)
            info.keyPress = [onKey, binding, editing](const KeyPress& key) {
                // The text is compared before and after, since the handler may rewrite it through
                // its own binding and nothing else would show that.
                const std::string before = binding.get();
                const KeyPressResult result = onKey(key);
                if (const std::string after = binding.get(); after != before) {
                    ControlsEditing e = editing.get();
                    e.caret = e.anchor = after.size();
                    editing.set(e);
                }
                return result;
            };
        // Text and caret are read afresh for each key, so several keys between two redraws build
        // on one another. The edit runs on local copies and is stored in one go afterwards.
        info.keyDown = [binding, editing, submit, multiline](const KeyPress& key) {
            std::string t = binding.get();
            ControlsEditing e = editing.get();
            const ControlsEditing was = e;
            bool submitted = false;
            const auto result = controlsEdit(key, t, e, multiline, submitted);
            if (t != binding.get()) binding.set(t);  // each character reaches the value at once
            editing.set(e);
            // A key that moved neither end leaves the system's selected text alone.
            if (e.caret != was.caret || e.anchor != was.anchor) controlsSelected(t, e);
            // Comes after the binding is set, so the handler reads the text with the latest edit
            // in it.
            if (submitted && submit) submit();
            return result;
        };
        // Focus also places the caret: at the end, or around everything when asked.
        auto selectAllNow = [editing, binding] {
            // Undo steps are kept, because only the two offsets of the copied state change.
            ControlsEditing all = editing.get();
            all.caret = binding.get().size();
            all.anchor = 0;
            editing.set(all);
            controlsSelected(binding.get(), all);
        };
        // A text field can take focus unless a modifier says otherwise.
        View field = c.finish(
            std::move(look), std::move(info), true,
            [editing, binding, selectAll](bool on) {
                // Losing focus leaves caret and selection as they were; they are placed anew when
                // focus returns.
                if (!on) return;
                const std::size_t end = binding.get().size();
                ControlsEditing placed = editing.get();
                placed.caret = end;
                placed.anchor = selectAll ? 0 : end;
                editing.set(placed);
                if (selectAll) controlsSelected(binding.get(), placed);
            },
            // A press on the field that already has focus selects all again.
            selectAll ? std::function<void()>([selectAllNow, f = c.focused] {
                if (f.get()) selectAllNow();
            })
                      : std::function<void()>{});
        // With a prompt given, the field shows the prompt and its first string serves as a label
        // in front. Without one, that string is already drawn inside the field and a label would
        // repeat it.
        if (!options.prompt || placeholder.empty() || c.options.labelsHidden) return field;
        return HStack({Text(placeholder).font(Font::system(c.metrics.fontSize)), field}, 8);
    }
};

struct ControlsLabeledContent {
    std::string label;
    View content;

    View body(Context& ctx) const {
        // A label keeps its one line; the content takes what is left.
        View title = Text(label)
                         .font(Font::system(ControlMetrics::of(ctx.env().controlSize).fontSize))
                         .fixedSize(true, false);
        // The spacer sends the content to the trailing edge of a form row; outside a form it sits
        // right after its title.
        return ctx.env().control().inForm ? HStack({title, Spacer(), content}, 8)
                                          : HStack({title, content}, 8);
    }
};

// --- Sliders ---------------------------------------------------------------------------------

struct ControlsSlider {
    Binding<double> value;
    SliderOptions options;
    View label;

    View body(Context& ctx) const {
        ControlsFrame c(ctx);
        // std::clamp needs its low bound not to exceed the high one, so a maximum below the
        // minimum is raised to it for drawing.
        const double lo = options.minimum, hi = std::max(options.maximum, options.minimum);
        // Clamps what is drawn only. A bound value outside the range is left as it is until the
        // slider is moved.
        const double v = std::clamp(value.get(), lo, hi);
        // The fraction along the track: 7.5 between 0 and 10 gives 0.75, and 15 is clamped to 10
        // and gives 1. An empty range gives 0 and avoids dividing by zero.
        const double t = hi > lo ? (v - lo) / (hi - lo) : 0;
        const double knob = c.metrics.knob;
        // The track and the knob, drawn at the fraction of the width the value stands at.
        const Color accent = c.env.accentColor;
        const bool down = c.phase == ControlPhase::pressed;
        const bool focus = c.showsFocus() && !c.options.focusEffectDisabled;
        const auto drawFace = [t, knob, accent, down, focus](drawing::GraphicsContext& g, Size s) {
            const double y = s.height / 2;
            // The knob's centre runs from half a knob after the left edge to half a knob before
            // the right one, so the knob never sticks out. At width 120 with a knob of 20 it runs
            // from 10 to 110, and a fraction of 0.25 puts it at 35. The max keeps a very narrow
            // track from running backwards.
            const double x0 = knob / 2, x1 = std::max(x0, s.width - knob / 2);
            const double x = x0 + (x1 - x0) * t;
            g.fill(drawing::Path::capsule({x0, y - 2, x1 - x0, 4}), Color::primary.opacity(0.12));
            g.fill(drawing::Path::capsule({x0, y - 2, x - x0, 4}), accent);
            const Rect k{x - knob / 2, y - knob / 2, knob, knob};
            // A slightly larger ellipse set half a point lower, drawn before the knob so that only
            // a soft rim of it shows.
            g.fill(drawing::Path::ellipse(k.insetBy(-0.5, -0.5).offsetBy(0, 0.5)),
                   Color::black.opacity(0.16));
            g.fill(drawing::Path::ellipse(k), down ? Color::white(0.92) : Color::white(1));
            g.stroke(drawing::Path::ellipse(k.insetBy(0.25, 0.25)), Color::black.opacity(0.12),
                     strokeWidth(0.5));
            if (focus)
                g.stroke(drawing::Path::ellipse(k.insetBy(-2.5, -2.5)), accent.opacity(0.5),
                         strokeWidth(3));
        };
        View face = detail::stillCanvas(drawFace);
        // At least 60 wide, 160 by preference and as wide as offered, with a fixed height that
        // leaves 2 points above and below the knob.
        View track = face.flexFrame(60, 160, kControlsInfinity, knob + 4, knob + 4, knob + 4);
        ControlInfo info;
        info.kind = ControlInfo::Kind::slider;
        const auto binding = value;
        const auto opts = options;
        // Phase 0 begins a drag, 1 continues it and 2 ends it. The value is written in the first
        // two; the end only reports that editing is over, after the last value is already in
        // place.
        info.track = [binding, opts, knob](int phase, Point local, Size size) {
            // Undoes the mapping of the drawing: at width 120 and knob 20, a point at 35 gives (35
            // - 10) / 100 = 0.25. The floor of 1 prevents a division by zero when the track is no
            // wider than the knob.
            const double usable = std::max(1.0, size.width - knob);
            const double f = std::clamp((local.x - knob / 2) / usable, 0.0, 1.0);
            double x = opts.minimum + f * (opts.maximum - opts.minimum);
            // Steps count from the minimum, not from zero: from 1 with step 2, a raw 4.2 is 1.6
            // steps, rounds to 2 and becomes 5.
            if (opts.step && *opts.step > 0)
                x = opts.minimum + std::round((x - opts.minimum) / *opts.step) * *opts.step;
            // Rounding can pass the end: from 0 to 10 with step 4, a raw 10 is 2.5 steps, rounds
            // to 3 and gives 12, which is brought back to 10.
            x = std::clamp(x, opts.minimum, opts.maximum);
            // Told before the first write, so a listener can note the old value.
            if (phase == 0 && opts.onEditingChanged) opts.onEditingChanged(true);
            if (phase < 2 && binding.get() != x) binding.set(x);
            if (phase == 2 && opts.onEditingChanged) opts.onEditingChanged(false);
        };
        // The way back from a value to the centre of the knob, on the same travel as the drawing,
        // so that a press at this point lands on the value.
        info.pointFor = [opts, knob](double x, Size size) {
            const double span = opts.maximum - opts.minimum;
            const double f = span > 0 ? std::clamp((x - opts.minimum) / span, 0.0, 1.0) : 0;
            return Point{knob / 2 + f * std::max(0.0, size.width - knob), size.height / 2};
        };
        // Wraps its single write in the start and end reports, so a listener hears the same
        // sequence as from a drag.
        info.setValue = [binding, opts](double x) {
            if (opts.onEditingChanged) opts.onEditingChanged(true);
            const double clamped = std::clamp(x, opts.minimum, opts.maximum);
            if (binding.get() != clamped) binding.set(clamped);
            if (opts.onEditingChanged) opts.onEditingChanged(false);
        };
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        info.valueText = buf;
        // The node covers the track alone, since the callbacks compute with its width; the label
        // is added outside it.
        View node = c.finish(std::move(track), std::move(info), false);
        if (label.isEmpty() || c.options.labelsHidden) return node;
        return c.options.inForm ? HStack({label, Spacer(), node}, 8) : HStack({label, node}, 8);
    }
};

// --- Pickers and menus -----------------------------------------------------------------------

View controlsOptionFace(const PickerOption& o) {
    // A face of its own wins over symbol and title; after that come the symbol alone, symbol with
    // title, and the title alone.
    if (!o.face.isEmpty()) return o.face;
    if (!o.symbol.empty() && o.title.empty()) return Symbol(o.symbol);
    if (!o.symbol.empty()) return HStack({Symbol(o.symbol), Text(o.title)}, 4);
    return Text(o.title);
}

// The name an option is found by. An option without a tag goes by its title, so titles should
// differ where tags are left out.
std::string controlsTagOf(const PickerOption& o) {
    return o.tag.empty() ? o.title : o.tag;
}

// Two small chevrons, up and down: the pop-up button's mark.
View controlsPopUpMark(double size, Color color) {
    return detail::stillCanvas([size, color](drawing::GraphicsContext& g, Size s) {
               drawing::Path p;
               const double cx = s.width / 2, cy = s.height / 2, w = size * 0.22, h = size * 0.16;
               // The first three points make the upper chevron, the next three its mirror image
               // below the centre. At size 10 the feet stand 0.8 from the middle, 2.2 to each
               // side, and the tips 3.04 from it.
               p.moveTo({cx - w, cy - h * 0.5});
               p.lineTo({cx, cy - h * 1.9});
               p.lineTo({cx + w, cy - h * 0.5});
               p.moveTo({cx - w, cy + h * 0.5});
               p.lineTo({cx, cy + h * 1.9});
               p.lineTo({cx + w, cy + h * 0.5});
               StrokeStyle st = strokeWidth(size * 0.09);
               st.lineCap = drawing::LineCap::round;
               st.lineJoin = drawing::LineJoin::round;
               g.stroke(p, color, st);
           })
        .frame(size * 0.8, size);
}

struct ControlsPicker {
    std::string label;
    Binding<int> selection;
    std::vector<PickerOption> options;

    View body(Context& ctx) const {
        ControlsFrame c(ctx);
        const int selected = selection.get();
        const bool hideLabel = c.options.labelsHidden || label.empty();
        const double fontSize = c.metrics.fontSize;
        View look;
        ControlInfo info;
        info.kind = ControlInfo::Kind::picker;
        info.label = label;
        // An index outside the options, such as -1 for no choice, leaves the value text empty; the
        // pop-up then draws an empty title and no option is marked.
        if (selected >= 0 && selected < static_cast<int>(options.size()))
            info.valueText = controlsTagOf(options[static_cast<std::size_t>(selected)]);
        const auto binding = selection;
        const auto opts = options;
        for (const auto& o : options) info.optionTags.push_back(controlsTagOf(o));
        // Answers whether the tag exists, so it is true for the option already chosen, too. With
        // equal tags the first option is taken, and an unknown tag leaves the selection alone.
        info.selectTag = [binding, opts](const std::string& tag) {
            for (std::size_t i = 0; i < opts.size(); ++i)
                if (controlsTagOf(opts[i]) == tag) {
                    // Choosing the current option writes nothing, so whoever watches the binding
                    // is not woken for no change.
                    if (binding.get() != static_cast<int>(i)) binding.set(static_cast<int>(i));
                    return true;
                }
            return false;
        };
        if (c.options.pickerStyle == PickerStyle::segmented) {
            std::vector<View> segments;
            for (std::size_t i = 0; i < options.size(); ++i) {
                const bool on = static_cast<int>(i) == selected;
                const RoundedRectangle face{c.metrics.cornerRadius - 1};
                // The height is 4 less than the control's, which the track's padding of 2 above
                // and below gives back: 18 + 4 = 22 at the regular size. The open maximum width
                // lets the segments share the row.
                View seg = controlsOptionFace(options[i])
                               .font(Font::system(fontSize, on ? FontWeight::medium
                                                               : FontWeight::regular))
                               .foreground(Color::primary)
                               .padding(EdgeInsets{0, c.metrics.paddingH - 2, 0, c.metrics.paddingH - 2})
                               .flexFrame(std::nullopt, std::nullopt, kControlsInfinity,
                                          c.metrics.height - 4, c.metrics.height - 4,
                                          c.metrics.height - 4)
                               .background(when(on, [&] {
                                   return fill(face, Color::controlBackground)
                                       .overlay(strokeBorder(face, Color::black.opacity(0.12),
                                                             strokeWidth(0.5)));
                               }))
                               .contentShape(Rectangle{});
                ControlInfo segInfo;
                segInfo.kind = ControlInfo::Kind::button;
                segInfo.label = controlsTagOf(options[i]);
                // A segment's node is made without finish, so the disabled state has to be handed
                // over here. The dimming comes from the outer node, whose look contains the
                // segments.
                segInfo.disabled = !c.enabled;
                const int index = static_cast<int>(i);
                segInfo.action = [binding, index] {
                    if (binding.get() != index) binding.set(index);
                };
                segments.push_back(detail::controlNode(seg.tag(controlsTagOf(options[i])),
                                                       std::move(segInfo)));
            }
            const RoundedRectangle track{c.metrics.cornerRadius};
            look = HStack(std::move(segments), 2)
                       .padding(2)
                       .background(fill(track, Color::primary.opacity(0.07)))
                       .fixedSize(false, true)
                       .overlay(controlsFocusRing(track, c));
            // The presses belong to the segments, each a button node of its own, so the outer node
            // only takes part in focus. Its tags and selectTag remain set.
            info.kind = ControlInfo::Kind::focusable;
        } else {
            View current = selected >= 0 && selected < static_cast<int>(options.size())
                               ? controlsOptionFace(options[static_cast<std::size_t>(selected)])
                               : Text("");
            const RoundedRectangle face{c.metrics.cornerRadius};
            // The current face takes the free width, which holds the mark at the trailing edge;
            // its minimum of 0 lets a long title give way on one line.
            look = HStack({current.font(Font::system(fontSize))
                               .lineLimit(1)
                               .flexFrame(0, std::nullopt, kControlsInfinity, std::nullopt,
                                          std::nullopt, std::nullopt, Alignment::leading()),
                           controlsPopUpMark(fontSize, Color::secondary)},
                          8)
                       .padding(EdgeInsets{0, 8, 0, 5})
                       .flexFrame(std::nullopt, std::nullopt, std::nullopt, c.metrics.height,
                                  std::nullopt, std::nullopt)
                       .background(ZStack({fill(face, Color::controlBackground),
                                           fill(face, Color::primary.opacity(
                                                          c.phase == ControlPhase::pressed ? 0.12
                                                          : c.phase == ControlPhase::hovered ? 0.08
                                                                                              : 0.04)),
                                           strokeBorder(face, Color::primary.opacity(0.14),
                                                        strokeWidth(0.5))}))
                       .overlay(controlsFocusRing(face, c));
            // The press opens a menu of the options, the current one checked.
            std::vector<MenuItem> items;
            for (std::size_t i = 0; i < options.size(); ++i) {
                const int index = static_cast<int>(i);
                // A menu row needs words, so an option with only a symbol is listed under its tag.
                MenuItem m = MenuItem::button(options[i].title.empty() ? controlsTagOf(options[i])
                                                                       : options[i].title,
                                              [binding, index] {
                                                  if (binding.get() != index) binding.set(index);
                                              });
                m.symbol = options[i].symbol;
                m.checked = index == selected;
                items.push_back(std::move(m));
            }
            info.menu = std::move(items);
        }
        // The label is joined before finish, so it dims together with the control and is part of
        // its node.
        if (!hideLabel)
            look = c.options.inForm ? HStack({Text(label), Spacer(), look}, 8)
                                    : HStack({Text(label), look}, 8);
        return c.finish(std::move(look), std::move(info), false);
    }
};

struct ControlsMenu {
    View label;
    std::vector<MenuItem> items;
    bool indicator = true;

    View body(Context& ctx) const {
        ControlsFrame c(ctx);
        // Both styles leave the label bare. All other button styles get the same bordered face
        // here, without a tint of their own.
        const bool borderless = c.options.buttonStyle == ButtonStyle::borderless ||
                                c.options.buttonStyle == ButtonStyle::plain;
        View look = indicator ? HStack({label, Symbol("chevron.down")
                                                   .font(Font::system(c.metrics.fontSize * 0.7,
                                                                      FontWeight::semibold))
                                                   .foreground(Color::secondary)},
                                       4)
                              : label;
        if (!borderless) {
            const RoundedRectangle face{c.metrics.cornerRadius};
            look = look.font(Font::system(c.metrics.fontSize))
                       .padding(EdgeInsets{0, c.metrics.paddingH, 0, c.metrics.paddingH})
                       .flexFrame(std::nullopt, std::nullopt, std::nullopt, c.metrics.height,
                                  std::nullopt, std::nullopt)
                       .background(ZStack({fill(face, Color::controlBackground),
                                           strokeBorder(face, Color::primary.opacity(0.14),
                                                        strokeWidth(0.5))}));
        }
        if (c.phase == ControlPhase::pressed) look = look.opacity(0.6);
        look = look.overlay(controlsFocusRing(RoundedRectangle{4}, c)).contentShape(Rectangle{});
        ControlInfo info;
        info.kind = ControlInfo::Kind::menu;
        info.menu = items;
        return c.finish(std::move(look), std::move(info), false);
    }
};

// --- Colour well, spinner, link --------------------------------------------------------------

struct ColorPanelState {
    bool visible = false;
    // The colour of the well pressed last; empty while the panel is closed.
    Binding<Color> target;
    bool supportsOpacity = true;
};

// One panel state for the whole process, made on first use. It is allocated once and not freed, so
// the pointer held by the reset hook stays good until exit; the hook empties the state in place
// and does not replace it.
ColorPanelState& controlsColorPanel() {
    static auto* state = [] {
        auto* made = new ColorPanelState();
        ResetHooks::add("ColorPanel", [made] { *made = ColorPanelState{}; });
        return made;
    }();
    return *state;
}

struct ControlsColorWell {
    Binding<Color> color;
    bool supportsOpacity = true;

    View body(Context& ctx) const {
        ControlsFrame c(ctx);
        const RoundedRectangle face{4};
        View look = fill(face, color.get())
                        .overlay(strokeBorder(face, Color::primary.opacity(0.25), strokeWidth(1)))
                        .padding(3)
                        .background(fill(RoundedRectangle{6}, Color::controlBackground)
                                        .overlay(strokeBorder(RoundedRectangle{6},
                                                              Color::primary.opacity(0.14),
                                                              strokeWidth(0.5))))
                        .frame(44, c.metrics.height)
                        .overlay(controlsFocusRing(RoundedRectangle{6}, c));
        ControlInfo info;
        info.kind = ControlInfo::Kind::colorWell;
        const auto binding = color;
        const bool opacity = supportsOpacity;
        // Pressing a well takes the panel over from whichever well had it, with that well's own
        // rule about opacity.
        info.action = [binding, opacity] {
            auto& panel = controlsColorPanel();
            panel.visible = true;
            panel.target = binding;
            panel.supportsOpacity = opacity;
        };
        // A dynamic colour has one value for each scheme, so it is resolved in the scheme the well
        // is shown in before its parts are written out.
        const auto rgba = color.get().resolved(ctx.env().colorScheme);
        char buf[64];
        std::snprintf(buf, sizeof buf, "rgba(%.2f, %.2f, %.2f, %.2f)", rgba.r, rgba.g, rgba.b,
                      rgba.a);
        info.valueText = buf;
        return c.finish(std::move(look), std::move(info), false);
    }
};

struct ControlsSpinner {
    View body(Context& ctx) const {
        const double side = ControlMetrics::of(ctx.env().controlSize).spinner;
        return detail::stillCanvas([](drawing::GraphicsContext& g, Size s) {
                   const double r = std::min(s.width, s.height) / 2;
                   const Point c{s.width / 2, s.height / 2};
                   // The stroke follows the size but stays at least 1.5 wide: a radius of 16 gives
                   // 2.88, while a radius of 6 would give only 1.08.
                   StrokeStyle st = strokeWidth(std::max(1.5, r * 0.18));
                   st.lineCap = drawing::LineCap::round;
                   // Eight spokes, 45 degrees apart, each from 0.45 to 0.9 of the radius. Their
                   // opacity climbs from 0.15 to 0.85, which gives the wheel its sense of
                   // direction although it is drawn still.
                   for (int i = 0; i < 8; ++i) {
                       const double a = i * 3.14159265358979 / 4;
                       drawing::Path p;
                       p.moveTo({c.x + std::cos(a) * r * 0.45, c.y + std::sin(a) * r * 0.45});
                       p.lineTo({c.x + std::cos(a) * r * 0.9, c.y + std::sin(a) * r * 0.9});
                       g.stroke(p, Color::primary.opacity(0.15 + 0.1 * i), st);
                   }
               })
            .frame(side, side)
            .accessibilityLabel("progress");
    }
};

}  // namespace

// --- Builders --------------------------------------------------------------------------------

const char* toString(ControlInfo::Kind kind) {
    // There is no default case, so a compiler that checks switches can point out a kind added
    // without a name here. The "?" answers only a value outside the enumeration.
    switch (kind) {
        case ControlInfo::Kind::button:
            return "button";
        case ControlInfo::Kind::toggle:
            return "toggle";
        case ControlInfo::Kind::textEditor:
            return "textEditor";
        case ControlInfo::Kind::textField:
            return "textField";
        case ControlInfo::Kind::slider:
            return "slider";
        case ControlInfo::Kind::picker:
            return "picker";
        case ControlInfo::Kind::menu:
            return "menu";
        case ControlInfo::Kind::colorWell:
            return "colorWell";
        case ControlInfo::Kind::hover:
            return "hover";
        case ControlInfo::Kind::help:
            return "help";
        case ControlInfo::Kind::tap:
            return "tap";
        case ControlInfo::Kind::drag:
            return "drag";
        case ControlInfo::Kind::drop:
            return "drop";
        case ControlInfo::Kind::contextMenu:
            return "contextMenu";
        case ControlInfo::Kind::focusable:
            return "focusable";
    }
    return "?";
}

// Null for a node of another kind or without control data, so callers can ask it of any node. The
// pointer is good as long as the node holds its data. The cast relies on control nodes carrying a
// ControlInfo, as controlNode stores it.
const ControlInfo* controlOf(const RNode& node) {
    if (node.kind != NodeKind::control || !node.node || !node.node->control) return nullptr;
    return static_cast<const ControlInfo*>(node.node->control.get());
}

// The look becomes the node's only child and the info is frozen as const; a change to either
// arrives with a new node from the next body.
View detail::controlNode(View look, ControlInfo info) {
    auto node = std::make_shared<Node>();
    node->kind = NodeKind::control;
    node->children.push_back(std::move(look));
    node->control = std::make_shared<const ControlInfo>(std::move(info));
    return View(std::move(node));
}

// Byte offsets between the characters a reader sees, beginning with 0 and ending with the text's
// length. An "é" of two bytes followed by "a" gives 0, 2, 3, and an empty text gives just 0. The
// editing code never puts the caret anywhere else.
std::vector<std::size_t> detail::graphemeBoundaries(const std::string& text) {
    std::vector<std::size_t> out{0};
    if (text.empty()) return out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    if (U_FAILURE(status) || !it) {
        // Without a break iterator each code point counts as a character. A byte whose top two
        // bits are 10 continues the one before it, so no boundary is set in front of it.
        for (std::size_t i = 1; i <= text.size(); ++i)
            if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                out.push_back(i);
        return out;
    }
    it->setText(u);
    // UTF-16 offsets to UTF-8 offsets, walking both together.
    std::size_t byte = 0;
    // ICU counts UTF-16 units, the fields count bytes. In "a" followed by an emoji, the "a" is one
    // unit and one byte, the emoji two units and four bytes, so the break at unit 3 becomes byte
    // 5.
    std::int32_t unit = 0;
    for (std::int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) {
        while (unit < b) {
            const UChar32 cp = u.char32At(unit);
            unit += U16_LENGTH(cp);
            byte += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        }
        // Malformed UTF-8 is decoded to replacement characters, which count as three bytes each
        // here and can carry the sum past the real length.
        out.push_back(std::min(byte, text.size()));
    }
    // Callers take the last boundary for the end of the text, so it is added if the walk stopped
    // short.
    if (out.back() != text.size()) out.push_back(text.size());
    return out;
}

View Button(View label, std::function<void()> action, ButtonRole role) {
    return View(ControlsButton{std::move(label), std::move(action), role});
}

View Button(std::string title, std::function<void()> action, ButtonRole role) {
    return Button(Text(std::move(title)), std::move(action), role);
}

View Button(std::string title, std::string symbol, std::function<void()> action, ButtonRole role) {
    return Button(HStack({Symbol(std::move(symbol)), Text(std::move(title))}, 5),
                  std::move(action), role);
}

View Toggle(Binding<bool> isOn, View label) {
    return View(ControlsToggle{std::move(isOn), std::move(label)});
}

View Toggle(std::string title, Binding<bool> isOn) {
    return Toggle(std::move(isOn), Text(std::move(title)));
}

View TextField(std::string placeholder, Binding<std::string> text, TextFieldOptions options) {
    return View(ControlsTextField{std::move(placeholder), std::move(text), options, false});
}

View LabeledContent(std::string label, View content) {
    return View(ControlsLabeledContent{std::move(label), std::move(content)});
}

// The same view as a text field, with the editor flag set and no placeholder, so both share their
// editing, caret and undo.
View TextEditor(Binding<std::string> text) {
    return View(ControlsTextField{{}, std::move(text), {true, std::nullopt, std::nullopt}, true});
}

View Slider(Binding<double> value, SliderOptions options, View label) {
    return View(ControlsSlider{std::move(value), std::move(options), std::move(label)});
}

View Picker(std::string label, Binding<int> selection, std::vector<PickerOption> options) {
    return View(ControlsPicker{std::move(label), std::move(selection), std::move(options)});
}

View Menu(View label, std::vector<MenuItem> items, bool indicator) {
    return View(ControlsMenu{std::move(label), std::move(items), indicator});
}

View Menu(std::string title, std::vector<MenuItem> items, bool indicator) {
    return Menu(Text(std::move(title)), std::move(items), indicator);
}

View ColorWell(Binding<Color> color, bool supportsOpacity) {
    return View(ControlsColorWell{std::move(color), supportsOpacity});
}

View ProgressView() {
    return View(ControlsSpinner{});
}

// An ordinary button whose action opens the address; the style is set around this one button and
// does not depend on the caller.
View Link(std::string title, std::string url) {
    return Button(Text(std::move(title)), [url] { Workspace::shared().openURL(url); })
        .buttonStyle(ButtonStyle::link);
}

bool ColorPanel::isVisible() {
    return controlsColorPanel().visible;
}

// Dropping the target also lets go of the well's binding, so later picks have nowhere to write.
void ColorPanel::close() {
    auto& panel = controlsColorPanel();
    panel.visible = false;
    panel.target = {};
}

void ColorPanel::pick(Color color) {
    auto& panel = controlsColorPanel();
    // A pick without an open panel and a target does nothing.
    if (!panel.visible || !panel.target) return;
    if (!panel.supportsOpacity) {
        // For a well without opacity the colour is rebuilt with full alpha. A dynamic colour
        // becomes fixed by this, at its light value.
        const auto c = color.resolved(ColorScheme::light);
        color = Color::rgb(c.r, c.g, c.b, 1);
    }
    // Picking the colour already set writes nothing.
    if (!(panel.target.get() == color)) panel.target.set(color);
}

// --- Modifiers -------------------------------------------------------------------------------

View View::disabled(bool isDisabled) const {
    // Passing false changes nothing and does not enable: a view inside a disabled one stays
    // disabled.
    if (!isDisabled) return *this;
    return environmentChange([](EnvironmentValues& env) { env.enabled = false; });
}

// Goes through the environment like the modifiers below, so on a container it reaches the controls
// inside it; set it on the one button that should answer.
View View::keyboardShortcut(KeyboardShortcut shortcut) const {
    return environmentChange(
        [shortcut](EnvironmentValues& env) { env.changeControls([&](auto& c) { c.shortcut = shortcut; }); });
}

View View::buttonStyle(ButtonStyle style) const {
    return environmentChange(
        [style](EnvironmentValues& env) { env.changeControls([&](auto& c) { c.buttonStyle = style; }); });
}

View View::pickerStyle(PickerStyle style) const {
    return environmentChange(
        [style](EnvironmentValues& env) { env.changeControls([&](auto& c) { c.pickerStyle = style; }); });
}

View View::toggleStyle(ToggleStyle style) const {
    return environmentChange(
        [style](EnvironmentValues& env) { env.changeControls([&](auto& c) { c.toggleStyle = style; }); });
}

View View::textFieldStyle(TextFieldStyle style) const {
    return environmentChange([style](EnvironmentValues& env) {
        env.changeControls([&](auto& c) { c.textFieldStyle = style; });
    });
}

// Kept directly in the environment, not among the control options, because labels and spinners
// that make no ControlsFrame read it as well.
View View::controlSize(ControlSize size) const {
    return environmentChange([size](EnvironmentValues& env) { env.controlSize = size; });
}

View View::labelsHidden() const {
    return environmentChange(
        [](EnvironmentValues& env) { env.changeControls([](auto& c) { c.labelsHidden = true; }); });
}

// Overrides the default each control hands to finish, in both directions: a button can gain focus
// and a text field can refuse it.
View View::focusable(bool isFocusable) const {
    return environmentChange([isFocusable](EnvironmentValues& env) {
        env.changeControls([&](auto& c) { c.focusable = isFocusable; });
    });
}

View View::focused(Binding<bool> isFocused) const {
    return environmentChange([isFocused](EnvironmentValues& env) {
        env.changeControls([&](auto& c) { c.focusBinding = isFocused; });
    });
}

View View::selectsAllOnFocus(bool selects) const {
    return environmentChange([selects](EnvironmentValues& env) {
        env.changeControls([&](auto& c) { c.selectAllOnFocus = selects; });
    });
}

View View::textFieldFont(Font font) const {
    return environmentChange([font](EnvironmentValues& env) {
        env.changeControls([&](auto& c) { c.fieldFont = font; });
    });
}

View View::focusEffectDisabled(bool disabled) const {
    return environmentChange([disabled](EnvironmentValues& env) {
        env.changeControls([&](auto& c) { c.focusEffectDisabled = disabled; });
    });
}

View View::onSubmit(std::function<void()> action) const {
    return environmentChange([action](EnvironmentValues& env) {
        env.changeControls([&](auto& c) { c.onSubmit = action; });
    });
}

View View::onKeyPress(std::function<KeyPressResult(const KeyPress&)> action) const {
    return environmentChange([action](EnvironmentValues& env) {
        env.changeControls([&](auto& c) { c.onKeyPress = action; });
    });
}

View View::previewPhase(ControlPhase phase) const {
    return environmentChange(
        [phase](EnvironmentValues& env) { env.changeControls([&](auto& c) { c.previewPhase = phase; }); });
}

// Adds a node of its own around the view instead of changing the control's info, whose onHover is
// already used to keep the hovered state.
View View::onHover(std::function<void(bool)> action) const {
    ControlInfo info;
    info.kind = ControlInfo::Kind::hover;
    info.onHover = std::move(action);
    return detail::controlNode(*this, std::move(info));
}

View View::help(std::string text) const {
    ControlInfo info;
    info.kind = ControlInfo::Kind::help;
    info.help = std::move(text);
    return detail::controlNode(*this, std::move(info));
}

View View::contextMenu(std::vector<MenuItem> items) const {
    ControlInfo info;
    info.kind = ControlInfo::Kind::contextMenu;
    info.menu = std::move(items);
    return detail::controlNode(*this, std::move(info));
}

// --- Acting on controls ----------------------------------------------------------------------

bool ControlActions::click(HostingView& host, Point p) {
    // When nothing takes the press, the release is not sent.
    if (!host.pointerDown(p)) return false;
    return host.pointerUp(p);
}

void ControlActions::hover(HostingView& host, std::optional<Point> p) {
    host.pointerMoved(p);
}

bool ControlActions::key(HostingView& host, std::uint16_t keyCode) {
    // Sent as a key equivalent with no characters or modifiers, unlike typing, which goes through
    // keyDown.
    return host.keyEquivalent({keyCode, {}, 0});
}

bool ControlActions::type(HostingView& host, const std::string& text) {
    // Brings the tree up to date first, so the search below sees the views as they now stand.
    host.updateNow();
    std::vector<const RNode*> stack{host.root()};
    const RNode* field = nullptr;
    while (!stack.empty() && !field) {
        const RNode* n = stack.back();
        stack.pop_back();
        // A ghost node is passed over together with everything under it.
        if (!n || n->ghost) continue;
        if (const ControlInfo* info = controlOf(*n);
            info && (info->kind == ControlInfo::Kind::textEditor ||
                     info->kind == ControlInfo::Kind::textField)) {
            field = n;
            break;
        }
        // Pushed in reverse so that the first child is popped first; the walk then follows
        // document order and stops at the first field or editor.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.push_back(it->get());
    }
    if (!field) return false;
    // The frame is taken before any event is sent, because an update may replace the node. The
    // click at its centre gives the field focus.
    const Rect f = host.frameOf(field);
    host.pointerDown(f.center());
    host.pointerUp(f.center());
    host.updateNow();
    // Selects the old text, so the first typed piece replaces it. The code 0 is none of the keys
    // handled by code, so the letter decides.
    host.keyDown({0, "a", commandKey});
    // With nothing to type, the selection is deleted, which clears the field.
    if (text.empty()) {
        host.keyDown({keys::deleteBackward, {}, 0});
        return true;
    }
    // One key press for each grapheme, so an emoji of several code points arrives whole. The loop
    // starts at 1 because the first boundary is the start of the text.
    for (std::size_t i = 1, from = 0; i < detail::graphemeBoundaries(text).size(); ++i) {
        const std::size_t to = detail::graphemeBoundaries(text)[i];
        const std::string piece = text.substr(from, to - from);
        // A line break is sent as Return: an editor inserts it, a single-line field submits.
        host.keyDown(piece == "\n" ? KeyPress{keys::returnKey, {}, 0} : KeyPress{0, piece, 0});
        host.updateNow();
        from = to;
    }
    return true;
}

std::shared_ptr<HostingView> hostInWindow(Window& window, View root, bool followContent) {
    auto host = std::make_shared<HostingView>(std::move(root));
    // Measured before the host joins the window, so the window takes the content's size while
    // keeping its origin.
    const Size size = host->fittingSize();
    window.setFrame(Rect(window.frame().origin, size), true);
    window.setContentView(host);
    // Set once the window already has the content's size, followed by an update, so the caller
    // gets a host that is laid out and ready.
    host->setFitsWindow(followContent);
    host->updateNow();
    return host;
}

}  // namespace platform::ui
