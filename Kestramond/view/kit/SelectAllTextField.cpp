/*
 * Builds the field by stacking modifiers on one text field, adding the focus-ring change and the
 * Return handler only where the look and the submit action call for them.
 */
#include "Kestramond/view/kit/SelectAllTextField.h"

#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

ui::View SelectAllTextField::body(ui::Context& ctx) const {
    // The look is chosen when the field is made.
    const bool withBezel = ctx.state<bool>("bezeled", bezeled).get();
    ui::View field = ui::TextField(placeholder, text)
                         .textFieldFont(font)
                         .textFieldStyle(withBezel ? ui::TextFieldStyle::roundedBorder
                                                   : ui::TextFieldStyle::plain)
                         .selectsAllOnFocus();
    if (!withBezel) field = field.focusEffectDisabled();
    if (onSubmit) {
        // The key handler holds its own copy of the action, so it does not depend on this struct
        // still existing when a key arrives.
        const auto submit = onSubmit;
        field = field.onKeyPress([submit](const ui::KeyPress& key) {
            if (key.keyCode != ui::keys::returnKey) return ui::KeyPressResult::ignored;
            submit();
            return ui::KeyPressResult::handled;
        });
    }
    return field;
}

}  // namespace kestramond
