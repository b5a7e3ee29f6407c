#pragma once

// Stand-in for the settings window kit's text field until it is built: a one-line text field
// that selects all its text when it gains focus (the view kit's select-all-on-focus), bezeled
// with a focus ring or borderless without a background; Return runs `onSubmit` when one is set
// and is consumed (it goes on to the window otherwise); every edit is written back to `text`.

#include <functional>
#include <string>
#include <utility>

#include "Platform/ui/Controls.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct SelectAllTextField {
    platform::ui::Binding<std::string> text;
    std::string placeholder;
    platform::ui::TextAlignment alignment = platform::ui::TextAlignment::leading;
    platform::ui::Font font = platform::ui::Font::system(13);
    bool bezeled = true;
    std::function<void()> onSubmit;

    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        ui::View field = ui::TextField(placeholder, text)
                             .selectsAllOnFocus()
                             .font(font)
                             .multilineTextAlignment(alignment)
                             .textFieldStyle(bezeled ? ui::TextFieldStyle::roundedBorder
                                                     : ui::TextFieldStyle::plain);
        if (!onSubmit) return field;
        // Return submits and goes no further.
        const auto submit = onSubmit;
        return field.onKeyPress([submit](const ui::KeyPress& key) {
            if (key.keyCode != ui::keys::returnKey) return ui::KeyPressResult::ignored;
            submit();
            return ui::KeyPressResult::handled;
        });
    }
};

}  // namespace kestramond
