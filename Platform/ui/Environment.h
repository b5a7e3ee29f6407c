#pragma once

// The values a view tree passes down: colour scheme, accent colour, display scale, font,
// foreground, line limit, minimum scale factor, enabled, appears active, control size, and the
// options the control modifiers set (`controls`, shared and copied on write).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "Platform/drawing/Color.h"
#include "Platform/drawing/Font.h"
#include "Platform/ui/ControlTypes.h"
#include "Platform/ui/State.h"

namespace platform::ui {

using drawing::Color;
using drawing::ColorScheme;
using drawing::Font;
using drawing::FontWeight;

// What the control modifiers set for the controls below them.
struct ControlEnvironment {
    ButtonStyle buttonStyle = ButtonStyle::plain;
    PickerStyle pickerStyle = PickerStyle::menu;
    ToggleStyle toggleStyle = ToggleStyle::checkbox;
    TextFieldStyle textFieldStyle = TextFieldStyle::roundedBorder;
    KeyboardShortcut shortcut = KeyboardShortcut::none;
    bool labelsHidden = false;
    // None: the control's own default (text fields take focus, buttons do not).
    std::optional<bool> focusable;
    bool selectAllOnFocus = false;
    // Focused controls below draw no focus ring.
    bool focusEffectDisabled = false;
    // The text fields' font; none: the system font at the control size's size.
    std::optional<Font> fieldFont;
    Binding<bool> focusBinding;
    std::function<void()> onSubmit;
    std::function<KeyPressResult(const KeyPress&)> onKeyPress;
    std::optional<ControlPhase> previewPhase;
    // Inside a grouped form: labelled controls put their label at the leading edge.
    bool inForm = false;
};

// Where the lines of a wrapped text sit against each other.
enum class TextAlignment { leading, center, trailing };

// A custom environment key: a type with `using Value` and `static Value defaultValue()`.
template <class K>
concept EnvironmentKey = requires {
    typename K::Value;
    { K::defaultValue() } -> std::convertible_to<typename K::Value>;
};

// Where a line too long for its width loses its characters.
enum class TruncationMode { tail, middle };

// The action that closes the sheet or popover a view is presented in; empty where there is none
// (a hosted window's own tree gets one that does nothing: its owner closes the window).
struct DismissAction {
    using Value = std::function<void()>;
    static Value defaultValue() { return {}; }
};

struct EnvironmentValues {
    ColorScheme colorScheme = ColorScheme::light;
    Color accentColor = Color::accent;
    double displayScale = 2;
    Font font = Font::system(13);
    std::optional<Color> foreground;
    std::optional<int> lineLimit;
    TextAlignment multilineTextAlignment = TextAlignment::center;
    double minimumScaleFactor = 1;
    TruncationMode truncationMode = TruncationMode::tail;
    bool enabled = true;
    // Whether controls and materials draw as in the key window; off for backgrounds that must
    // look the same whatever window is key.
    bool appearsActive = true;
    ControlSize controlSize = ControlSize::regular;
    std::shared_ptr<const ControlEnvironment> controls;

    // The custom keys set above this view, by key type (shared, copied on write).
    std::shared_ptr<const std::map<std::type_index, std::shared_ptr<const void>>> custom;

    // A custom key's value: the nearest set above, else its default.
    template <EnvironmentKey K>
    typename K::Value get() const {
        if (custom)
            if (auto it = custom->find(typeid(K)); it != custom->end())
                return *static_cast<const typename K::Value*>(it->second.get());
        return K::defaultValue();
    }
    // Sets a custom key for this subtree.
    template <EnvironmentKey K>
    void set(typename K::Value value) {
        auto copy = custom ? std::make_shared<std::map<std::type_index, std::shared_ptr<const void>>>(*custom)
                           : std::make_shared<std::map<std::type_index, std::shared_ptr<const void>>>();
        (*copy)[typeid(K)] = std::make_shared<const typename K::Value>(std::move(value));
        custom = std::move(copy);
    }

    // Runs the dismiss action, if there is one.
    void dismiss() const {
        if (auto action = get<DismissAction>()) action();
    }

    const ControlEnvironment& control() const {
        static const ControlEnvironment none;
        return controls ? *controls : none;
    }
    // Changes the control options for this subtree.
    void changeControls(const std::function<void(ControlEnvironment&)>& change) {
        auto copy = std::make_shared<ControlEnvironment>(control());
        change(*copy);
        controls = std::move(copy);
    }
};

}  // namespace platform::ui
