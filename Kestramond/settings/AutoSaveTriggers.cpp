#include "Kestramond/settings/AutoSaveTriggers.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// One change handler per value, in the order given.
template <class... T>
ui::View autoSaveWatching(ui::View content, const std::function<void()>& onChange, const T&... values) {
    const auto call = [onChange] {
        if (onChange) onChange();
    };
    ((content = content.onChange(values, call)), ...);
    return content;
}

}  // namespace

ui::View TriggerAutoSaveTriggers::body(ui::Context&, ui::View content) const {
    return autoSaveWatching(std::move(content), onChange, trigger, contextTrigger, windowTrigger,
                            switcherTrigger, padClickTrigger, pickerTrigger, pickerTriggerAlt,
                            triggerAlt, contextTriggerAlt, windowTriggerAlt, switcherTriggerAlt);
}

ui::View ConfirmationAutoSaveTriggers::body(ui::Context&, ui::View content) const {
    return autoSaveWatching(std::move(content), onChange, confirmHoldDuration, confirmStyle,
                            confirmKnobPurist, confirmKeyboardPurist, flickRequireConfirmBehavior);
}

}  // namespace kestramond
