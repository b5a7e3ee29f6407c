#pragma once

// The controls of the view kit's small windows: buttons (plain and bordered-prominent), a
// checkbox toggle, a multi-line text editor, keyboard shortcuts for the default and cancel
// actions, hover tracking, and a window whose content is a hosting view of its fitting size.
// A control is a wrapper node around the view that draws it; the host finds it under a click,
// a hover or a key, and tests act on it the same way.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"

namespace platform {
class Window;
}

namespace platform::ui {

enum class ButtonStyle { plain, borderedProminent };
enum class KeyboardShortcut { none, defaultAction, cancelAction };

// What a control node carries (`Node::control`).
struct ControlInfo {
    enum class Kind { button, toggle, textEditor, hover };
    Kind kind = Kind::button;
    std::function<void()> action;  // button: its action; toggle: flips the value
    bool disabled = false;
    KeyboardShortcut shortcut = KeyboardShortcut::none;
    Binding<std::string> text;          // text editor
    std::function<void(bool)> onHover;  // hover
};

View Button(View label, std::function<void()> action, ButtonStyle style = ButtonStyle::plain);
View Button(std::string title, std::function<void()> action,
            ButtonStyle style = ButtonStyle::plain);
// A checkbox with its label beside it.
View Toggle(Binding<bool> isOn, View label);
// Multi-line text, bound; drawn at the top left of the space it is given.
View TextEditor(Binding<std::string> text);

// Control modifiers: they apply to the control they are called on.
View disabled(View control, bool isDisabled);
View keyboardShortcut(View control, KeyboardShortcut shortcut);
// Hover tracking: `action(true)` when the pointer enters the view, `action(false)` when it leaves.
View onHover(View view, std::function<void(bool)> action);

// The control of a node, if it is one.
const ControlInfo* controlOf(const RNode& node);

// Acting on a host's controls, as the user would (points in host coordinates, y down).
struct ControlActions {
    // Presses the innermost enabled button or toggle under `p`; returns whether one took it.
    static bool click(HostingView& host, Point p);
    // The pointer is now at `p` (none: it left the host): hover handlers hear enter and leave.
    static void hover(HostingView& host, std::optional<Point> p);
    // Return (36) and Escape (53) press the enabled button with the matching shortcut.
    static bool key(HostingView& host, std::uint16_t keyCode);
    // Replaces the text of the first text editor.
    static bool type(HostingView& host, const std::string& text);
};

// Makes a hosting view of `root` the window's content and sizes the window to its fitting size,
// keeping the window's origin.
std::shared_ptr<HostingView> hostInWindow(Window& window, View root);

}  // namespace platform::ui
