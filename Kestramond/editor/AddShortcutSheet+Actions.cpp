// Moving a pill's action, a whole template or a picked app into the edit state, and the list of
// action rows (the main action followed by the Then steps).

#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/windows/LayoutPreset.h"

namespace kestramond {

// Overwrites the action fields instead of merging them: an absent optional becomes a default, so
// nothing of the previously loaded action lingers in them. The name, icon and `shortcutPicked` are
// left to the callers.
void AddShortcutSheet::loadAction(const SliceConfig& pill, EditState& s) const {
    s.actionType = pill.actionType.value_or("hotkey");
    s.hotkey = pill.hotkey;
    s.script = pill.script.value_or("");
    s.bundleId = pill.bundleId.value_or("");
    s.appVolumeSpecific = !s.bundleId.empty();
    s.pasteThenReturn = pill.pasteThenReturn;
    s.steps = pill.steps.value_or(std::vector<SequenceStep>{});
    s.thenSteps = pill.thenSteps.value_or(std::vector<SliceConfig>{});
    s.stepCondition = pill.stepCondition;
    s.placements = pill.placements.value_or(std::vector<LayoutPlacement>{});
    if (s.placements.empty() && s.actionType == "layout")
        s.placements = LayoutPresets::emptyPlacements(LayoutPreset::twoThirdsLeft);
    s.notionOpenIn = pill.notionOpenIn.value_or(NotionOpenIn::appTab);
    s.dialSens = pill.dialSensitivity.value_or(1.0);
    // A stored step of zero or less counts as unset, so a volume dial falls back to 0.01 and
    // another dial to 0.
    if (pill.dialStep && *pill.dialStep > 0)
        s.dialStep = *pill.dialStep;
    else
        s.dialStep = isVolumeDial(pill.hotkey, pill.script.value_or("")) ? 0.01 : 0;
    s.dialTurnFace = pill.dialTurnFace.value_or("auto");
    s.dialCorner = pill.dialCorner.value_or("");
}

// Copies the id and the action fields onto a blank pill, so name and look are dropped. The Then
// steps are cleared as well, which keeps the main row from carrying the steps that `actionRows`
// lists after it.
SliceConfig AddShortcutSheet::stepActionPart(const SliceConfig& pill) {
    SliceConfig out = SliceConfig::blank(pill.id);
    out.actionType = pill.actionType;
    out.hotkey = pill.hotkey;
    out.bundleId = pill.bundleId;
    out.script = pill.script;
    out.steps = pill.steps;
    out.placements = pill.placements;
    out.notionOpenIn = pill.notionOpenIn;
    out.pasteThenReturn = pill.pasteThenReturn;
    out.dialSensitivity = pill.dialSensitivity;
    out.dialStep = pill.dialStep;
    out.dialTurnFace = pill.dialTurnFace;
    out.dialCorner = pill.dialCorner;
    out.stepCondition = pill.stepCondition;
    out.thenSteps.reset();
    return out;
}

std::vector<SliceConfig> AddShortcutSheet::actionRows(const EditState& s) const {
    const SliceConfig edited =
        assembleSlice(original ? *original : SliceConfig::blank(platform::Uuid::random()), s);
    SliceConfig main = stepActionPart(edited);
    // The main row goes by `mainRowID` rather than the pill's id, so `setActionRows` can recognise
    // it after the rows have been reordered.
    main.id = s.mainRowID;
    std::vector<SliceConfig> rows{std::move(main)};
    rows.insert(rows.end(), s.thenSteps.begin(), s.thenSteps.end());
    return rows;
}

// Takes back the list that `actionRows` gives out: the first row becomes the main action and the
// rest the Then steps. Rows A, B, C reordered to B, A, C make B the main action with steps A and
// C.
void AddShortcutSheet::setActionRows(std::vector<SliceConfig> rows, EditState& s) const {
    if (rows.empty()) {
        loadAction(SliceConfig::blank(platform::Uuid::random()), s);
        s.thenSteps.clear();
        s.shortcutPicked = false;
        return;
    }
    // This also fills `s.thenSteps` from the row's own steps, so the list built below must be
    // assigned afterwards.
    loadAction(rows.front(), s);
    // The former main action moved down becomes a step of its own.
    std::vector<SliceConfig> then(std::make_move_iterator(rows.begin() + 1),
                                  std::make_move_iterator(rows.end()));
    // The next `actionRows` gives `mainRowID` to the new first row, so a step that kept it would
    // share an id with that row.
    for (SliceConfig& step : then)
        if (step.id == s.mainRowID) step.id = platform::Uuid::random();
    s.thenSteps = std::move(then);
}

void AddShortcutSheet::applyTemplate(const SliceConfig& tpl, EditState& s) const {
    s.name = tpl.name && !tpl.name->empty() ? *tpl.name : tpl.label;
    s.icon = tpl.icon;
    loadAction(tpl, s);
    s.tint = tpl.tint;
    s.glyphColor = tpl.glyphColor;
    s.requireConfirm = tpl.requireConfirm;
    s.hardPress = tpl.hardPress;
    s.clickOnly = tpl.clickOnly;
    s.undoSeconds = tpl.undoSeconds;
    s.hideLabel = tpl.hideLabel;
    s.notes = tpl.notes.value_or("");
    s.useFavicon = tpl.useFavicon;
    // A template without an alternative leaves the current `altAction` in place.
    if (tpl.altActionBox && !tpl.altActionBox->empty()) s.altAction = tpl.altActionBox->front();
    s.templateChildren = tpl.children;
    s.glyphPill = tpl.glyphPill;
    s.faceSize = tpl.faceSize;
    s.openAs = tpl.openAs;
}

// Renames the pill only when its name is empty or, for a dial, still equals one of the preset
// target labels. A name the user typed is kept.
void AddShortcutSheet::adoptPickedApp(const std::string& bundleId, const std::string& appName,
                                      EditState& s) const {
    s.bundleId = bundleId;
    const bool dial = s.actionType == "dial";
    const std::string named = dial ? appName + " volume" : appName;
    if (s.name.empty()) {
        s.name = named;
        return;
    }
    if (!dial) return;
    for (const DialTarget& target : dialTargets())
        if (s.name == target.label) {
            s.name = named;
            return;
        }
}

// Empty placements don't count towards a layout: with three placements of which one is "empty",
// `filled` is 2.
bool AddShortcutSheet::mainActionComplete(const EditState& s) const {
    int filled = 0;
    for (const LayoutPlacement& p : s.placements)
        if (p.kind != "empty") ++filled;
    return !ActionType::from(s.actionType).missing(s.hotkey, s.bundleId, s.script, filled);
}

}  // namespace kestramond
