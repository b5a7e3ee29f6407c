#pragma once

// The small value types of the controls and their modifiers: styles, sizes, keys, drags, drops,
// menu items and alert buttons.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/geometry/Rect.h"

namespace platform::ui {

enum class ControlSize { mini, small, regular, large };
// `plain` draws the label as it is (the default here); `link` draws it as a link; `glass` sets
// the label on a capsule of the glass material.
enum class ButtonStyle { plain, bordered, borderedProminent, borderless, link, glass };
enum class ButtonRole { none, cancel, destructive };
// Pop-up menu (the default) or segmented.
enum class PickerStyle { menu, segmented };
enum class ToggleStyle { checkbox, switch_, button };
enum class TextFieldStyle { roundedBorder, plain };
enum class KeyboardShortcut { none, defaultAction, cancelAction };
enum class Edge { top, leading, bottom, trailing };
enum class Axis { vertical, horizontal };

// The state a control draws in. Galleries force one through `.previewPhase`.
enum class ControlPhase { normal, hovered, pressed, focused };

// Key codes of the keys controls answer.
namespace keys {
inline constexpr std::uint16_t returnKey = 36;
inline constexpr std::uint16_t tab = 48;
inline constexpr std::uint16_t space = 49;
inline constexpr std::uint16_t deleteBackward = 51;
inline constexpr std::uint16_t escape = 53;
inline constexpr std::uint16_t deleteForward = 117;
inline constexpr std::uint16_t home = 115;
inline constexpr std::uint16_t end = 119;
inline constexpr std::uint16_t leftArrow = 123;
inline constexpr std::uint16_t rightArrow = 124;
inline constexpr std::uint16_t downArrow = 125;
inline constexpr std::uint16_t upArrow = 126;
}  // namespace keys

enum KeyModifier : unsigned {
    shiftKey = 1u << 0,
    controlKey = 1u << 1,
    optionKey = 1u << 2,
    commandKey = 1u << 3,
};

struct KeyPress {
    std::uint16_t keyCode = 0;
    std::string characters;  // what the key types; empty for arrows, Return, Escape, Tab
    unsigned modifiers = 0;
    bool has(KeyModifier m) const { return (modifiers & m) != 0; }
};
enum class KeyPressResult { handled, ignored };

// A drag as a gesture reports it, in the gesture's coordinate space.
struct DragValue {
    Point startLocation;
    Point location;
    Size translation() const { return {location.x - startLocation.x, location.y - startLocation.y}; }
};

// What a drop carries: file URLs ("file:///…") and plain text.
struct DropItem {
    // `image`: a picture handed over as a file of its own (often a temporary one), with the name
    // its source suggests, which may be empty.
    enum class Kind { fileURL, text, image };
    Kind kind = Kind::text;
    std::string value;
    std::string suggestedName;
    static DropItem file(std::string path) { return {Kind::fileURL, "file://" + std::move(path), {}}; }
    static DropItem plainText(std::string text) { return {Kind::text, std::move(text), {}}; }
    static DropItem picture(std::string file, std::string suggestedName) {
        return {Kind::image, "file://" + std::move(file), std::move(suggestedName)};
    }
    // The path of a file URL or of a picture's file (percent escapes decoded); empty for text.
    std::string path() const;
};

// One entry of a menu (pull-down, pop-up, context): a button, a divider or a section title.
struct MenuItem {
    // A submenu opens its `children` beside its row, on hover or click (one level deep).
    enum class Kind { button, divider, title, submenu };
    Kind kind = Kind::button;
    std::string title;
    std::string symbol;  // optional leading symbol
    ButtonRole role = ButtonRole::none;
    bool checked = false;
    bool disabled = false;
    std::function<void()> action;
    std::vector<MenuItem> children;

    static MenuItem button(std::string title, std::function<void()> action,
                           ButtonRole role = ButtonRole::none) {
        MenuItem m;
        m.title = std::move(title);
        m.action = std::move(action);
        m.role = role;
        return m;
    }
    static MenuItem divider() {
        MenuItem m;
        m.kind = Kind::divider;
        return m;
    }
    static MenuItem sectionTitle(std::string title) {
        MenuItem m;
        m.kind = Kind::title;
        m.title = std::move(title);
        return m;
    }
    static MenuItem submenu(std::string title, std::vector<MenuItem> children) {
        MenuItem m;
        m.kind = Kind::submenu;
        m.title = std::move(title);
        m.children = std::move(children);
        return m;
    }
};

// A button of an alert or a confirmation dialog. Every button dismisses it.
struct AlertButton {
    std::string title;
    ButtonRole role = ButtonRole::none;
    std::function<void()> action;
};

}  // namespace platform::ui
