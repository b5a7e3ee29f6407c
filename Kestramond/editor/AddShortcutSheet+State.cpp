// The pill editor's starting state, its assembly of a pill from that state, the previews and
// the type tables.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/config/PillTypePolicy.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/arrange/SatHover.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace text = platform::text;

// Shared by all sheets. When set, initialState opens both the tint and the glyph swatches.
bool AddShortcutSheet::probeOpensSwatches = false;

namespace {

bool sheetStateContains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Order does not matter, but the size does: a third allowed kind makes it an ordinary list.
bool sheetStateIsLauncherList(const std::optional<std::vector<std::string>>& list) {
    return list && list->size() == 2 && sheetStateContains(*list, "launch") &&
           sheetStateContains(*list, "submenu");
}

// An edit that leaves a field the pill does not store empty keeps it unstored, so that opening
// and saving a pill unchanged changes nothing.
template <class T>
std::optional<T> keepAbsent(const std::optional<T>& stored, const T& edited) {
    // With nothing stored, an empty edit stays absent. If "abc" was stored and the field is
    // cleared, the result is an empty value and not an absent one.
    if (!stored && edited.empty()) return std::nullopt;
    return edited;
}

}  // namespace

// The host's own list wins over the policy. Otherwise the policy is asked on the first call and
// its answer is reused by this sheet, so a later change of policy does not reach a sheet that has
// already asked.
std::optional<std::vector<std::string>> AddShortcutSheet::effectiveAllowedTypes() const {
    if (allowedTypes) return allowedTypes;
    if (!allowedCache_)
        allowedCache_ = PillTypePolicy::allowedTypes(
            original ? std::optional<platform::Uuid>(original->id) : std::nullopt);
    return *allowedCache_;
}

// An existing pill without a face also counts as new, so a true result does not mean that original
// is absent. A false result does mean that original is set.
bool AddShortcutSheet::isNewPill() const {
    return !original || original->isFaceless();
}

bool AddShortcutSheet::isLauncherEditor() const {
    return sheetStateIsLauncherList(effectiveAllowedTypes());
}

// assembleSlice applies the same test when it drops the steps of a kind that cannot have them.
bool AddShortcutSheet::withoutThenSteps(std::string_view actionType) {
    return !ActionType::from(actionType).takesSteps();
}

// Reads the stored pill into editable fields, turning absent values into defaults that
// assembleSlice turns back into absent ones. The two methods have to agree on these defaults, or
// opening and saving a pill would change it.
AddShortcutSheet::EditState AddShortcutSheet::initialState() const {
    EditState s;
    const bool isNew = isNewPill();
    const auto allowed = effectiveAllowedTypes();
    const SliceConfig* p = original ? &*original : nullptr;

    // The slice that liveSlice builds on when there is no original. It lives in the edit state, so
    // its id stays the same from one call to the next.
    SliceConfig& base = s.newBase;
    base.label.clear();
    base.icon.clear();
    base.hotkey.clear();
    base.openAs = FolderOpenStyle::submenu;

    s.started = !isNew;
    s.typesOpen = stepMode && isNew;
    // Also runs for a faceless original: its fields are loaded even though it is treated as new.
    if (p) {
        s.name = p->label;
        const std::string stored = p->actionType.value_or("");
        // Just the kinds whose shortcut assembleSlice writes back are read here; an absent kind is
        // a hotkey pill.
        if (!p->actionType || stored == "hotkey" || stored == "appHotkey" || stored == "dial")
            s.hotkey = p->hotkey;
        s.icon = p->icon;
        s.script = p->script.value_or("");
        s.dialSens = p->dialSensitivity.value_or(1.0);
        s.dialTurnFace = p->dialTurnFace.value_or("auto");
        s.dialCorner = p->dialCorner.value_or("");
        s.bundleId = p->bundleId.value_or("");
        // Not stored as such but derived: a pill that names an app starts out tied to that app.
        s.appVolumeSpecific = !s.bundleId.empty();
        s.tint = p->tint;
        s.glyphColor = p->glyphColor;
        s.requireConfirm = p->requireConfirm;
        s.hardPress = p->hardPress;
        s.clickOnly = p->clickOnly;
        s.undoSeconds = p->undoSeconds;
        s.glyphPill = p->glyphPill;
        s.faceSize = p->faceSize;
        s.notionOpenIn = p->notionOpenIn.value_or(NotionOpenIn::appTab);
        s.openAs = p->openAs;
        s.notes = p->notes.value_or("");
        s.useFavicon = p->useFavicon;
        s.pasteThenReturn = p->pasteThenReturn;
        s.steps = p->steps.value_or(std::vector<SequenceStep>{});
        s.thenSteps = p->thenSteps.value_or(std::vector<SliceConfig>{});
        s.stepCondition = p->stepCondition;
        s.placements = p->placements.value_or(std::vector<LayoutPlacement>{});
        // The alternative action is stored as a list but edited as a single slice, so the first
        // entry is taken.
        if (p->altActionBox && !p->altActionBox->empty()) s.altAction = p->altActionBox->front();
        // A stored step counts if it is above zero. Without one a volume dial starts at 0.01, and
        // other pills keep the field's initial value.
        if (p->dialStep && *p->dialStep > 0)
            s.dialStep = *p->dialStep;
        else if (isVolumeDial(p->hotkey, p->script.value_or("")))
            s.dialStep = 0.01;
    }

    // The chooser's kind: the host's default, else the first allowed kind unless hotkeys are
    // allowed; an existing pill keeps its stored kind even where it is not allowed.
    if (defaultType)
        s.actionType = *defaultType;
    else if (allowed && !allowed->empty() && !sheetStateContains(*allowed, "hotkey"))
        s.actionType = allowed->front();
    else
        s.actionType = "hotkey";
    // Overrides the choice made above, so neither the host's default nor the allowed list changes
    // the kind of an existing pill.
    if (!isNew) s.actionType = original->actionType.value_or("hotkey");

    // A new launcher pill shows only its app's icon.
    s.hideLabel = isNew ? sheetStateIsLauncherList(allowedTypes) : p->hideLabel;
    s.tintSwatchesOpen = probeOpensSwatches;
    s.glyphSwatchesOpen = probeOpensSwatches;

    DebugLog::write([&] {
        const std::string stored = p && p->actionType ? *p->actionType : std::string("nil");
        const bool isParent = p && p->actionType && *p->actionType == "submenu";
        // The log shows -1 for a pill with no list of children and 0 for one whose list is empty.
        const long kids = p && p->children ? static_cast<long>(p->children->size()) : -1;
        return "[DIALOG] open '" + (p ? p->label : std::string("-")) + "' storedType=" + stored +
               " isParent=" + (isParent ? "true" : "false") + " kids=" + std::to_string(kids) +
               " → chip=" + s.actionType;
    });
    return s;
}

// Starts from a copy of base, so whatever the editor does not write passes through unchanged.
// Several fields are written only for the kinds that use them; for the other kinds the value from
// base remains.
SliceConfig AddShortcutSheet::assembleSlice(const SliceConfig& base, const EditState& s) const {
    SliceConfig out = base;
    const std::string& type = s.actionType;
    const ActionType kind = ActionType::from(type);
    const bool isHotkey = type == "hotkey";

    const std::string trimmed(text::trimSpacesAndTabs(s.name));
    // A name made of blanks counts as empty. A hotkey pill is then labelled with its formatted
    // shortcut, and other kinds get an empty label.
    if (trimmed.empty()) {
        out.label = isHotkey ? HotkeyDisplay::format(s.hotkey) : std::string();
    } else {
        out.label = trimmed;
        // With the label "Mail", no stored name and "Mail" in the field, the name stays unset.
        // Typing "Post" sets it, and a pill that already had a name has it updated each time.
        if (base.name || trimmed != base.label) out.name = trimmed;
    }
    out.icon = s.icon;
    // The hotkey kind is stored as an absent type, which initialState reads back as "hotkey".
    out.actionType = isHotkey ? std::nullopt : std::optional<std::string>(type);
    // Other kinds get an empty shortcut, so one recorded earlier does not stay on the pill after a
    // change of kind.
    out.hotkey = (isHotkey || type == "appHotkey" || type == "dial") ? s.hotkey : std::string();
    switch (kind) {
        case ActionType::launch:
        case ActionType::appContext:
        case ActionType::appHotkey:
        case ActionType::appSystem:
        case ActionType::focusWindow:
        case ActionType::dial:
            out.bundleId =
                keepAbsent(base.bundleId, std::string(text::trimSpacesAndTabs(s.bundleId)));
            break;
        default:
            break;
    }
    // These kinds do not edit script, so the text in the edit state is not written for them and
    // the one from base remains.
    if (kind != ActionType::hotkey && kind != ActionType::launch && kind != ActionType::submenu)
        out.script = keepAbsent(base.script, s.script);
    if (type == "submenu") {
        // Children handed in by the host come before those of a template. With neither, the folder
        // keeps the children it has in base.
        if (pendingChildren)
            out.children = pendingChildren;
        else if (s.templateChildren)
            out.children = s.templateChildren;
    }
    out.tint = s.tint;
    out.glyphColor = s.glyphColor;
    out.requireConfirm = s.requireConfirm;
    out.hardPress = s.hardPress;
    out.clickOnly = s.clickOnly;
    out.undoSeconds = s.undoSeconds;
    // The default appTab is written only if the pill already stored a choice, so an untouched
    // default adds nothing.
    if (type == "notion" && (base.notionOpenIn || s.notionOpenIn != NotionOpenIn::appTab))
        out.notionOpenIn = s.notionOpenIn;
    out.hideLabel = s.hideLabel;
    const std::string notes(text::trimWhitespaceAndNewlines(s.notes));
    out.notes = notes.empty() ? std::nullopt : std::optional<std::string>(notes);
    out.useFavicon = s.useFavicon;
    out.pasteThenReturn = s.pasteThenReturn;
    if (type == "sequence") out.steps = keepAbsent(base.steps, s.steps);
    // A kind without steps loses them in the result only. The edit state still has them, so they
    // come back when the kind is switched again before saving.
    if (!kind.takesSteps() || s.thenSteps.empty())
        out.thenSteps.reset();
    else
        out.thenSteps = s.thenSteps;
    out.stepCondition = s.stepCondition;
    if (type == "layout") out.placements = keepAbsent(base.placements, s.placements);
    // Kinds other than submenu fall back to the value that a new base also starts with.
    out.openAs = type == "submenu" ? s.openAs : FolderOpenStyle::submenu;
    out.glyphPill = s.glyphPill;
    out.faceSize = s.faceSize;
    if (s.altAction)
        out.altActionBox = std::vector<SliceConfig>{*s.altAction};
    else
        out.altActionBox.reset();
    if (type == "dial") {
        // Values within 0.001 of 1.0 count as the default and are not stored: 1.0005 is dropped,
        // 1.01 is kept.
        out.dialSensitivity =
            std::abs(s.dialSens - 1.0) <= 0.001 ? std::nullopt : std::optional<double>(s.dialSens);
        out.dialStep = s.dialStep > 0 ? std::optional<double>(s.dialStep) : std::nullopt;
        out.dialTurnFace =
            s.dialTurnFace == "auto" ? std::nullopt : std::optional<std::string>(s.dialTurnFace);
        out.dialCorner =
            s.dialCorner.empty() ? std::nullopt : std::optional<std::string>(s.dialCorner);
    }
    return out;
}

// Without an original this builds on newBase, so repeated calls give the same id, unlike
// previewSlice.
SliceConfig AddShortcutSheet::liveSlice(const EditState& s) const {
    return assembleSlice(original ? *original : s.newBase, s);
}

SliceConfig AddShortcutSheet::previewSlice(const EditState& s) const {
    // A new pill's preview is only shown or saved as a copy, so it takes a fresh id each time.
    SliceConfig out =
        assembleSlice(original ? *original : SliceConfig::blank(platform::Uuid::random()), s);
    // Covers an absent list as well as an empty one. If the host passed an empty list of children,
    // assembleSlice took it, and the preview then shows the template's children although liveSlice
    // would not.
    if (s.actionType == "submenu" && (!out.children || out.children->empty())) {
        if (s.templateChildren && !s.templateChildren->empty())
            out.children = s.templateChildren;
        else
            out.children = std::vector<SliceConfig>{SliceConfig::blank(platform::Uuid::random())};
    }
    return out;
}

// The launcher look is applied to this copy alone, so it does not reach the slice that liveSlice
// returns.
SliceConfig AddShortcutSheet::facePreviewSlice(const EditState& s) const {
    SliceConfig out = previewSlice(s);
    if (isLauncherEditor())
        RingHand::applyLauncherIdentity(out, std::nullopt, false, !allowAltAction);
    return out;
}

const std::vector<ActionType::PickerEntry>& AddShortcutSheet::typeNames() {
    static const std::vector<ActionType::PickerEntry> table = ActionType::groupedEntries();
    return table;
}

// The rows follow the order of the type table, not that of the allowed list. Without a list the
// whole table is offered.
std::vector<ActionType::PickerEntry> AddShortcutSheet::availableTypes() const {
    const auto allowed = effectiveAllowedTypes();
    if (!allowed) return typeNames();
    std::vector<ActionType::PickerEntry> out;
    for (const auto& entry : typeNames()) {
        bool keep = sheetStateContains(*allowed, entry.tag);
        // The group entry stays if the list names at least one member of the family; chooseType
        // later resolves the group to a member that is allowed.
        if (entry.tag == ActionType::switchGroupTag)
            for (ActionType k : ActionType::switchFamily())
                keep = keep || sheetStateContains(*allowed, k.rawValue());
        if (keep) out.push_back(entry);
    }
    return out;
}

}  // namespace kestramond
