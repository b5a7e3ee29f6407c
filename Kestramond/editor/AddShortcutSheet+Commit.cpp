// When the editor may save, what it says while it may not, whether anything changed, and the
// pill it hands back.

#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/model/ScriptNumber.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

// Each known kind has its own test: text, type and app need a value that isn't empty, while key,
// wait and pill need one that parses. A kind not named here fails, so a single unknown step keeps
// the whole sequence from saving.
bool AddShortcutSheet::sequenceStepValid(const SequenceStep& step) {
    const std::string& k = step.kind;
    if (k == "text" || k == "type" || k == "app") return !step.value.empty();
    if (k == "key") return KeyCodeMap::parse(step.value).has_value();
    if (k == "wait") return scriptNumber(step.value).has_value();
    if (k == "pill") return platform::Uuid::parse(step.value).has_value();
    return false;
}

// Steps under Then are checked first, whatever the main action is, but not in step mode or for
// types that carry none. A complete main action with one unfinished Then step is therefore still
// invalid.
bool AddShortcutSheet::isValid(const EditState& s) const {
    if (!stepMode && !withoutThenSteps(s.actionType))
        for (const SliceConfig& step : s.thenSteps)
            if (!step.isActionComplete()) return false;
    // An unfinished main action passes when promotesFirstStep holds, because committedPill then
    // calls promoteFirstStep on the assembled pill.
    if (s.actionType != "sequence") return mainActionComplete(s) || promotesFirstStep(s);
    if (s.steps.empty()) return false;
    for (const SequenceStep& step : s.steps)
        if (!sequenceStepValid(step)) return false;
    return true;
}

// Starts from isValid, then returns the first reason that fits. The order matters: a sheet showing
// the first grid is told to choose an action before it hears about unfinished steps.
std::optional<std::string> AddShortcutSheet::saveBlockedReason(const EditState& s) const {
    if (isValid(s)) return std::nullopt;
    if (showsFirstGrid(s)) return "Choose what it does";
    if (listsActions(s)) return "Finish the actions";
    if (!stepMode && !withoutThenSteps(s.actionType))
        for (const SliceConfig& step : s.thenSteps)
            if (!step.isActionComplete()) return "Finish the steps under Then";
    if (s.actionType != "sequence") {
        int filled = 0;
        for (const LayoutPlacement& p : s.placements)
            if (p.kind != "empty") ++filled;
        // Layout slots of kind "empty" aren't counted, so four placements with one empty give a
        // filled count of 3.
        const auto missing =
            ActionType::from(s.actionType).missing(s.hotkey, s.bundleId, s.script, filled);
        if (!missing) return std::nullopt;
        return std::string(*missing);
    }
    return "Finish the steps";
}

// Assembles the state over the original and compares the result with what was stored, so an edit
// that is undone by hand counts as no change.
bool AddShortcutSheet::isDirty(const EditState& s) const {
    if (!original) return true;
    const SliceConfig assembled = assembleSlice(*original, s);
    // A hotkey pill stored with its kind spelled out is saved without it: the same pill.
    SliceConfig stored = *original;
    if (stored.actionType == "hotkey") stored.actionType.reset();
    if (stepMode) return stepActionPart(assembled) != stepActionPart(stored);
    return assembled != stored;
}

bool AddShortcutSheet::saveEnabled(const EditState& s) const {
    return isValid(s) && (isNewPill() || isDirty(s));
}

std::string AddShortcutSheet::saveTitle() const {
    if (stepMode) return isNewPill() ? "Add Step" : "Save Step";
    return isNewPill() ? "Add Pill" : "Save Pill";
}

// Nothing is written back to the original. A step returns early with its action part, so promotion
// and the folder move apply to whole pills.
SliceConfig AddShortcutSheet::committedPill(const EditState& s) const {
    const SliceConfig base = original ? *original : SliceConfig::blank(platform::Uuid::random());
    SliceConfig assembled = assembleSlice(base, s);
    if (stepMode) return stepActionPart(assembled);
    // Promotion comes before the folder is built, so the copy placed inside already has its final
    // action.
    if (promotesFirstStep(s)) assembled.promoteFirstStep();
    if (!s.moveIntoFolder || s.actionType == "submenu") return assembled;
    // The folder takes the pill's place (its id) and colour; the pill moves inside anew.
    SliceConfig inner = assembled;
    // The folder keeps the old id, so the inner pill needs another or two pills would share one.
    inner.id = platform::Uuid::random();
    SliceConfig folder = SliceConfig::blank(assembled.id);
    const std::string folderName(platform::text::trimSpacesAndTabs(s.moveFolderName));
    folder.label = folderName.empty() ? "Folder" : folderName;
    folder.icon = "folder";
    folder.hotkey.clear();
    folder.actionType = "submenu";
    folder.children = std::vector<SliceConfig>{std::move(inner)};
    folder.tint = assembled.tint;
    return folder;
}

// The pill is built once and passed to both receivers. A second call to committedPill could draw
// new random ids, and the library and the callback would then hold different pills.
void AddShortcutSheet::commit(const EditState& s) const {
    const SliceConfig pill = committedPill(s);
    if (!stepMode) PillLibrary::shared().record(pill);
    if (onCommit) onCommit(pill);
}

}  // namespace kestramond
