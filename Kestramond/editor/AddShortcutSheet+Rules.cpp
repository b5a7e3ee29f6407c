// The editor's small shared rules: title and back step, template intake, automatic naming, the
// tests that decide how the action is shown, and file adoption.

#include <algorithm>

#include "KestramondCore/kinds/FilePill.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/editor/PillInput.h"
#include "KestramondCore/model/PillSave.h"

namespace kestramond {

// Answers the questions the editor asks before it shows or changes something, and makes the few
// state changes that have to follow a fixed order. Most rules turn on stepMode, on whether the
// pill is new, or on the action type in the edit state. Automatic naming rests on a pair of
// fields: autoNamed remembers the last name set by the editor, and nameTouched, once raised, stops
// refreshAutoName from replacing the name.
std::string AddShortcutSheet::titleText() const {
    if (stepMode) return isNewPill() ? "Add Step" : "Edit Step";
    return isNewPill() ? "Add Pill" : "Edit Pill";
}

bool AddShortcutSheet::backReturnsToStart(const EditState& s) const {
    return isNewPill() && s.started;
}

bool AddShortcutSheet::hasBackAction(const EditState& s) const {
    return backReturnsToStart(s) || static_cast<bool>(onBack);
}

void AddShortcutSheet::returnToStart(EditState& s) {
    DebugLog::write("[BACKPROBE] back closure runs");
    s.started = false;
    s.typesOpen = false;
}

// The type is checked before the state is touched, so a refused template leaves it as it was. A
// template without a type counts as "hotkey", and without an allowed list no type is refused.
bool AddShortcutSheet::receiveTemplate(const SliceConfig& tpl, EditState& s) const {
    const std::string kind = tpl.actionType.value_or("hotkey");
    const auto allowed = effectiveAllowedTypes();
    if (allowed && std::find(allowed->begin(), allowed->end(), kind) == allowed->end()) {
        DebugLog::write([&] {
            return "[DIALOG] template '" + tpl.label + "' refused — type " + kind +
                   " not allowed here";
        });
        return false;
    }
    applyTemplate(tpl, s);
    s.autoNamed = s.name;
    s.started = true;
    s.startText.clear();
    s.typesOpen = false;
    if (moreHasValues(s)) s.moreOpen = true;
    return true;
}

void AddShortcutSheet::refreshAutoName(EditState& s) const {
    if (!isNewPill() || s.nameTouched) return;
    const auto candidate = PillInput::autoName(s.actionType, s.script);
    if (!candidate || *candidate == s.name) return;
    // Set before the name, so that nameChanged finds the two equal and doesn't take this write for
    // the user's own typing.
    s.autoNamed = candidate;
    s.name = *candidate;
}

void AddShortcutSheet::nameChanged(EditState& s) {
    if (!(s.autoNamed && *s.autoNamed == s.name)) s.nameTouched = true;
}

bool AddShortcutSheet::moreHasValues(const EditState& s) {
    return s.requireConfirm || s.hardPress || s.clickOnly || s.undoSeconds > 0 ||
           s.openAs != FolderOpenStyle::submenu || s.pasteThenReturn || s.moveIntoFolder;
}

bool AddShortcutSheet::showsFirstGrid(const EditState& s) const {
    return !stepMode && s.actionType == "hotkey" && s.hotkey.empty() && !s.shortcutPicked &&
           s.thenSteps.empty();
}

bool AddShortcutSheet::listsActions(const EditState& s) const {
    if (stepMode) return false;
    const auto kinds = StepSeed::listKinds();
    return std::find(kinds.begin(), kinds.end(), ActionType::from(s.actionType)) != kinds.end();
}

// Only the completeness of each step is passed on, in step order, beside that of the main action.
bool AddShortcutSheet::promotesFirstStep(const EditState& s) const {
    if (stepMode || listsActions(s) || withoutThenSteps(s.actionType)) return false;
    std::vector<bool> complete;
    complete.reserve(s.thenSteps.size());
    for (const SliceConfig& step : s.thenSteps) complete.push_back(step.isActionComplete());
    return PillSave::promotesFirstStep(mainActionComplete(s), complete);
}

void AddShortcutSheet::adoptFile(const std::string& path, EditState& s) {
    // The label is worked out from the old name and the old script, so this must come before the
    // script is overwritten.
    s.name = FilePill::label(s.name, s.script, path);
    s.script = path;
}

}  // namespace kestramond
