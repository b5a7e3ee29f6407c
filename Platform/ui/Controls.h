#pragma once

// The controls of the view kit: buttons in their styles and roles, toggles (checkbox, switch,
// button), text fields and the text editor, sliders, pickers (pop-up and segmented), pull-down
// menus, a colour well, a spinner and links. Every control edits a `Binding` and writes it only
// on a user action, never an equal value. A control is a component whose body draws it from its
// binding, its state (hovered, pressed, focused) and the environment the control modifiers set,
// around a control node the host finds under a click, a hover or a key; tests act on it the same
// way through the probe.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"

namespace platform {
class Window;
}

namespace platform::ui {

// What a control node carries (`Node::control`).
struct ControlInfo {
    enum class Kind {
        button,
        toggle,
        textEditor,
        textField,
        slider,
        picker,
        menu,
        colorWell,
        hover,
        help,
        tap,
        drag,
        drop,
        contextMenu,
        focusable,
    };
    Kind kind = Kind::button;
    // A press released over the control (buttons, toggles, segments, menus).
    std::function<void()> action;
    bool disabled = false;
    KeyboardShortcut shortcut = KeyboardShortcut::none;
    Binding<std::string> text;          // text editor and field
    std::function<void(bool)> onHover;  // hover
    // Told when a press starts on the control and when it ends (released or cancelled).
    std::function<void(bool)> pressed;
    // Follows a press in the control's own coordinates: 0 down, 1 moved, 2 released (sliders).
    std::function<void(int phase, Point local, Size size)> track;
    // Keyboard focus: told when it comes and goes; keys reach it while it has it.
    bool focusable = false;
    std::function<void(bool)> focusChanged;
    Binding<bool> focusBinding;
    // Keys reaching the focused control: first the handler `.onKeyPress` set, then (after the
    // window's default and cancel keys) the control's own editing.
    std::function<KeyPressResult(const KeyPress&)> keyPress;
    std::function<KeyPressResult(const KeyPress&)> keyDown;
    // Tap gestures: fired at the `tapCount`th click in a row.
    int tapCount = 0;
    std::function<void()> tap;
    // Drag gestures.
    std::optional<DragGesture> drag;
    bool simultaneous = false;
    // Drops.
    std::vector<DropItem::Kind> dropKinds;
    Binding<bool> dropTargeted;
    std::function<bool(const std::vector<DropItem>&, Point)> drop;
    // A tooltip; a context menu's items.
    std::string help;
    std::vector<MenuItem> menu;
    // What the probe reads and sets: the label, the value as text, a choice by tag.
    std::string label;
    std::string valueText;
    std::function<bool(const std::string&)> selectTag;
    std::function<void(double)> setValue;
    // A picker's option tags, in the order of its menu's items.
    std::vector<std::string> optionTags;
    // A slider: where in the control (of a size) a value stands.
    std::function<Point(double, Size)> pointFor;
};

const char* toString(ControlInfo::Kind kind);

// --- Buttons and toggles -------------------------------------------------------------------------

View Button(View label, std::function<void()> action, ButtonRole role = ButtonRole::none);
View Button(std::string title, std::function<void()> action, ButtonRole role = ButtonRole::none);
// A button of a symbol and a title, side by side.
View Button(std::string title, std::string symbol, std::function<void()> action,
            ButtonRole role = ButtonRole::none);
// A checkbox (the default), a switch or a button, with its label (`.toggleStyle`).
View Toggle(Binding<bool> isOn, View label);
View Toggle(std::string title, Binding<bool> isOn);

// --- Text ----------------------------------------------------------------------------------------

struct TextFieldOptions {
    // Multi-line: the field wraps and grows up to `lineLimit` lines (none: without limit).
    bool multiline = false;
    std::optional<int> lineLimit;
    // With a prompt, the field's first text is its label, shown before it (at the leading edge
    // in a grouped form) unless labels are hidden, and the prompt is what the empty field shows.
    std::optional<std::string> prompt;
};
// A text field; its caret and deletion move by grapheme clusters. Return runs `.onSubmit`.
View TextField(std::string placeholder, Binding<std::string> text, TextFieldOptions options = {});
// Multi-line text, bound; drawn at the top left of the space it is given.
View TextEditor(Binding<std::string> text);

// A row of a label and any content: in a grouped form the label at the leading edge and the
// content at the trailing edge, elsewhere side by side.
View LabeledContent(std::string label, View content);

// --- Values --------------------------------------------------------------------------------------

struct SliderOptions {
    double minimum = 0;
    double maximum = 1;
    std::optional<double> step;
    // true when a drag starts, false when it ends: a save belongs there.
    std::function<void(bool)> onEditingChanged;
};
View Slider(Binding<double> value, SliderOptions options = {}, View label = {});

// One choice of a picker: its title, an optional symbol, and an optional face drawn instead.
struct PickerOption {
    std::string title;
    std::string tag;  // the probe selects by it; the title when empty
    std::string symbol;
    View face;
};
// A picker over the options' indices (`.pickerStyle`: pop-up menu or segmented).
View Picker(std::string label, Binding<int> selection, std::vector<PickerOption> options);
// A picker over values of any type: the options' values in order.
template <class T>
View Picker(std::string label, Binding<T> selection, std::vector<std::pair<T, PickerOption>> options) {
    std::vector<T> values;
    std::vector<PickerOption> faces;
    for (auto& [value, option] : options) {
        values.push_back(value);
        faces.push_back(std::move(option));
    }
    Binding<int> index(
        [selection, values] {
            const T now = selection.get();
            for (std::size_t i = 0; i < values.size(); ++i)
                if (values[i] == now) return static_cast<int>(i);
            return -1;
        },
        [selection, values](int i) {
            if (i >= 0 && i < static_cast<int>(values.size())) selection.set(values[static_cast<std::size_t>(i)]);
        });
    return Picker(std::move(label), index, std::move(faces));
}

// A pull-down menu: its label opens the items. `indicator`: the chevron after the label.
View Menu(View label, std::vector<MenuItem> items, bool indicator = true);
View Menu(std::string title, std::vector<MenuItem> items, bool indicator = true);

// A colour well: a swatch that opens the colour panel, whose choices it writes.
View ColorWell(Binding<Color> color, bool supportsOpacity = true);
// An indeterminate spinner.
View ProgressView();
// A link: its title in the link colour; a click opens the URL.
View Link(std::string title, std::string url);

// The colour panel the platform shows for a colour well; the simulated desktop (or a test)
// chooses a colour in it.
struct ColorPanel {
    static bool isVisible();
    static void close();
    // The user picks a colour: the well that opened the panel writes it.
    static void pick(Color color);
};

// The control of a node, if it is one.
const ControlInfo* controlOf(const RNode& node);

// Acting on a host's controls, as the user would (points in host coordinates, y down).
struct ControlActions {
    // Presses and releases at `p`; returns whether a control took the click.
    static bool click(HostingView& host, Point p);
    // The pointer is now at `p` (none: it left the host): hover handlers hear enter and leave.
    static void hover(HostingView& host, std::optional<Point> p);
    // Return (36) and Escape (53) as key equivalents: they press the enabled button with the
    // matching shortcut (or close a popover or menu).
    static bool key(HostingView& host, std::uint16_t keyCode);
    // Focuses the first text editor or field, selects all of it and types `text` over it.
    static bool type(HostingView& host, const std::string& text);
};

// Makes a hosting view of `root` the window's content and sizes the window to its fitting size,
// keeping the window's origin. With `followContent`, the window keeps following the fitting size.
std::shared_ptr<HostingView> hostInWindow(Window& window, View root, bool followContent = false);

namespace detail {
// A control node around `look`.
View controlNode(View look, ControlInfo info);
// The grapheme cluster boundaries of UTF-8 text, as byte offsets (0 and the size included).
std::vector<std::size_t> graphemeBoundaries(const std::string& text);
}  // namespace detail

}  // namespace platform::ui
