/*
 * Attaches change handlers to a settings view so that an edit reaches the owner's callback. Two of
 * the modifiers hand their fields to one variadic helper. The preset modifier first folds its
 * whole list into a single number, watches that, and passes just the active index through the
 * helper.
 */
#include "Kestramond/settings/AutoSaveTriggers.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// One change handler per value, in the order given.
template <class... T>
ui::View autoSaveWatching(ui::View content, const std::function<void()>& onChange, const T&... values) {
    // The callback is copied into the handler, which therefore holds no reference to the modifier
    // it came from. The fold below wraps the view returned by the step before it, so the handlers
    // of all the values end up on one view.
    const auto call = [onChange] {
        if (onChange) onChange();
    };
    ((content = content.onChange(values, call)), ...);
    return content;
}

// A key that changes whenever any preset changes.
std::uint64_t autoSavePresetsKey(const std::vector<NavigationProfile>& presets) {
    // Starting from the count makes adding or removing a preset change the seed itself.
    std::uint64_t key = presets.size();
    for (const NavigationProfile& p : presets) {
        // An edit is noticed only through the fields mixed in here; a field added to the profile
        // later needs its own line, or changing it calls nothing.
        key = ui::mixKey(key, std::hash<platform::Uuid>{}(p.id));
        key = ui::mixKey(key, ui::valueKey(p.name));
        key = ui::mixKey(key, ui::valueKey(static_cast<int>(p.navScheme)));
        key = ui::mixKey(key, ui::valueKey(static_cast<int>(p.triggerMode)));
        key = ui::mixKey(key, ui::valueKey(static_cast<int>(p.menuPosition)));
        key = ui::mixKey(key, ui::valueKey(p.pinToMainDisplay));
        key = ui::mixKey(key, ui::valueKey(p.autoDismissTimeout));
    }
    return key;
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

ui::View NavigationPresetSaveTriggers::body(ui::Context&, ui::View content) const {
    return autoSaveWatching(std::move(content).onChangeKeyed(autoSavePresetsKey(navigationProfiles),
                                                             [call = onChange] {
                                                                 if (call) call();
                                                             }),
                            onChange, activeNavigationProfileIndex);
}

}  // namespace kestramond
