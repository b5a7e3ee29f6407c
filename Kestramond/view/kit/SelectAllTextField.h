#pragma once

// A one-line text field that ends every click in it with its whole text selected, so typing
// replaces it; it writes each keystroke to its binding and runs its submit action on Return
// (Return is then consumed and the field stays in editing). Without a submit action Return does
// what it does in any field. A field made without a bezel draws no border, background or focus
// ring, and keeps that look for as long as it is shown. Its text is left-aligned.

#include <functional>
#include <string>

#include "Platform/drawing/Font.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct SelectAllTextField {
    platform::ui::Binding<std::string> text;
    std::string placeholder;
    platform::drawing::Font font = platform::drawing::Font::system(13);
    bool bezeled = true;
    std::function<void()> onSubmit;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
