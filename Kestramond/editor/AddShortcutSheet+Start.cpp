// Choosing the action kind, and the start screen's search: a guessed link or file, library
// pills, installed apps, offered types and the paste offer.

#include <algorithm>

#include "Kestramond/actions/InstalledApps.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/windows/LayoutPreset.h"
#include "KestramondCore/editor/PillInput.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace text = platform::text;

namespace {

// The cut falls after the groups are joined in the order guess, pills, apps, types, paste, so the
// later groups lose rows first. One guess, 3 pills and 4 apps make 8 rows: the fourth app goes,
// and so do any type rows.
constexpr std::size_t kStartResultsCap = 7;
constexpr std::size_t kStartPillsCap = 3;
constexpr int kStartAppsCap = 4;

// An absent list gives false here, yet elsewhere it means that no limit is set. Callers that mean
// "allowed" must therefore test for the absent list first, as firstGridKinds does.
bool sheetStartListed(const std::optional<std::vector<std::string>>& list, std::string_view kind) {
    return list && std::find(list->begin(), list->end(), kind) != list->end();
}

const char* sheetStartGuessSymbol(const std::string& kind) {
    if (kind == "file") return "doc";
    if (kind == "notion") return "n.square";
    return "link";
}

}  // namespace

// Compares whole tags with the filtered type table, so a kind that has no entry of its own in that
// table is refused even if the allowed list names it.
bool AddShortcutSheet::typeAllowed(std::string_view tag) const {
    for (const auto& entry : availableTypes())
        if (entry.tag == tag) return true;
    return false;
}

// Switches the edit state to another kind and leaves the start screen. Apart from the fields set
// here the state is kept, so text typed for the previous kind is still in script when no value is
// passed.
void AddShortcutSheet::chooseType(const std::string& type, const std::optional<std::string>& value,
                                  EditState& s) const {
    const auto allowed = effectiveAllowedTypes();
    // Lets promoteArrivingStep work again, since that method acts once and then waits for this
    // flag to be cleared.
    s.stepMovedUp = false;
    // Must run while s.actionType still holds the old kind. Choosing url again while it is already
    // the kind leaves the favicon setting as it stands.
    if (type == "url" && s.actionType != "url") s.useFavicon = true;
    // Until the label setting has been touched, it follows the kind in both directions: going from
    // launch to url shows the label again. Where exactly launch and submenu are allowed, the label
    // stays hidden for either one.
    if (isNewPill() && !s.labelTouched)
        s.hideLabel = type == "launch" ||
                      (allowed && allowed->size() == 2 && sheetStartListed(allowed, "launch") &&
                       sheetStartListed(allowed, "submenu"));
    // Regions already present survive a switch away from layout and back; the preset fills in only
    // when there are none.
    if (type == "layout" && s.placements.empty())
        s.placements = LayoutPresets::emptyPlacements(LayoutPreset::twoThirdsLeft);
    std::string kind = type;
    // The group tag stands for a family of kinds and is not itself stored. A current kind from
    // that family is kept; otherwise the first family member that the allowed list admits is
    // taken.
    if (type == ActionType::switchGroupTag) {
        if (ActionType::from(s.actionType).isSwitchFamily()) {
            kind = s.actionType;
        } else {
            // Remains the result when the allowed list admits no member of the family.
            kind = "appContext";
            const auto family = ActionType::switchFamily();
            for (ActionType k : family)
                if (!allowed || sheetStartListed(allowed, k.rawValue())) {
                    kind = std::string(k.rawValue());
                    break;
                }
        }
    }
    s.actionType = kind;
    const ActionType stored = ActionType::from(s.actionType);
    // These three kinds do not keep their value in script, and assembleSlice skips script for the
    // same three. An empty value is ignored too, so it cannot wipe text already there.
    if (value && !value->empty() && stored != ActionType::hotkey && stored != ActionType::launch &&
        stored != ActionType::submenu)
        s.script = *value;
    // Clearing the search text also empties startResults, which returns no rows for a blank query.
    s.started = true;
    s.startText.clear();
    s.typesOpen = false;
}

// Searches the full table, not the filtered one, so a kind that is not offered still gets its
// label. A tag without an entry is returned as it is.
std::string AddShortcutSheet::typeLabel(std::string_view tag) {
    for (const auto& entry : typeNames())
        if (entry.tag == tag) return std::string(entry.label);
    return std::string(tag);
}

// Builds the rows from scratch on each call, so the cursor remembers a row by its id and not by
// its position. The ids come from the pill's id, the app's bundle id or the type's tag, and they
// carry a prefix so that the groups cannot clash.
std::vector<AddShortcutSheet::StartResult> AddShortcutSheet::startResults(
    const EditState& s) const {
    std::vector<StartResult> out;
    const std::string query(text::trimWhitespaceAndNewlines(s.startText));
    if (query.empty()) return out;
    const auto offered = availableTypes();
    const auto allowedTag = [&offered](std::string_view tag) {
        return std::any_of(offered.begin(), offered.end(),
                           [tag](const auto& e) { return e.tag == tag; });
    };

    // Kept in a variable even when its kind is not offered, because the paste row at the end also
    // depends on whether there was a guess.
    const auto guess = PillInput::guess(query);
    if (guess && allowedTag(guess->actionType)) {
        StartResult r;
        r.id = "guess";
        r.kind = StartResult::Kind::guess;
        r.faceName = sheetStartGuessSymbol(guess->actionType);
        r.title = guess->label;
        r.subtitle = typeLabel(guess->actionType);
        r.actionType = guess->actionType;
        r.value = guess->value;
        out.push_back(std::move(r));
    }

    // Holds pointers into the list behind known, which spares copying each candidate while
    // scoring. That list has to stay alive and unchanged until the rows are built.
    struct Scored {
        double score;
        const PillLibrary::KnownPill* known;
        const std::string* name;
    };
    const auto known = PillLibrary::shared().knownPillsKept();
    std::vector<Scored> scored;
    for (const auto& candidate : *known) {
        const SliceConfig& pill = candidate.slice;
        // The pill being edited is not offered as a template for itself.
        if (original && pill.id == original->id) continue;
        // A pill without a stored kind is a hotkey pill, so it is tested under that tag.
        if (!allowedTag(pill.actionType ? std::string_view(*pill.actionType) : "hotkey")) continue;
        // Both branches name a string inside the candidate, so the reference, and the pointer
        // taken from it below, do not refer to a temporary.
        const std::string& name = pill.name && !pill.name->empty() ? *pill.name : pill.label;
        const auto score = PillInput::matchScore(name, query);
        if (!score || *score < PillInput::offerScore) continue;
        scored.push_back({*score, &candidate, &name});
    }
    // A stable sort keeps pills with equal scores in library order, so the rows do not swap places
    // between two calls with the same text.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored& a, const Scored& b) { return a.score > b.score; });
    for (std::size_t i = 0; i < scored.size() && i < kStartPillsCap; ++i) {
        StartResult r;
        r.id = "pill:" + scored[i].known->slice.id.toString();
        r.kind = StartResult::Kind::pill;
        r.face = StartResult::Face::pill;
        // The row takes the slice itself, not the pointer, because the rows outlive the local
        // list.
        r.pill = scored[i].known->slice;
        r.title = *scored[i].name;
        r.subtitle = scored[i].known->home;
        out.push_back(std::move(r));
    }

    if (allowedTag("launch"))
        for (const InstalledApps::App& app : InstalledApps::search(query, kStartAppsCap)) {
            StartResult r;
            r.id = "app:" + app.bundleId;
            r.kind = StartResult::Kind::app;
            r.face = StartResult::Face::app;
            r.faceName = app.bundleId;
            r.title = app.name;
            r.subtitle = "Open the app";
            r.actionType = "launch";
            r.value = app.bundleId;
            out.push_back(std::move(r));
        }

    for (const auto& entry : offered) {
        // The group entry covers several kinds and gets no search row.
        if (entry.tag == ActionType::switchGroupTag) continue;
        const auto score = PillInput::matchScore(entry.label, query);
        // Types must reach the same score as library pills, but they stay in table order and are
        // not sorted by score.
        if (!score || *score < PillInput::offerScore) continue;
        StartResult r;
        r.id = "type:" + std::string(entry.tag);
        r.kind = StartResult::Kind::type;
        r.faceName = entry.icon;
        r.title = entry.label;
        r.subtitle = "Choose this type";
        r.actionType = entry.tag;
        out.push_back(std::move(r));
    }

    // Any guess, even one of a kind not offered here, means the text is not plain text.
    if (!guess && allowedTag("paste")) {
        StartResult r;
        r.id = "paste";
        r.kind = StartResult::Kind::paste;
        r.faceName = "text.cursor";
        // Shortens the title alone: 28 characters are shown whole, while 29 become the first 27
        // and an ellipsis. The value below keeps the full query.
        const std::string shown =
            text::characterCount(query) > 28 ? text::prefixCharacters(query, 27) + "…" : query;
        r.title = "Paste “" + shown + "”";
        r.subtitle = typeLabel("paste");
        r.actionType = "paste";
        r.value = query;
        out.push_back(std::move(r));
    }
    if (out.size() > kStartResultsCap) out.resize(kStartResultsCap);
    return out;
}

// Carries out a chosen row. Guess, app, type and paste rows go through chooseType; a pill row is
// handed to receiveTemplate instead.
void AddShortcutSheet::applyStartResult(const StartResult& r, EditState& s) const {
    switch (r.kind) {
        case StartResult::Kind::guess:
            chooseType(r.actionType, std::nullopt, s);
            // Set after chooseType, which gets no value here, so the guessed value replaces
            // whatever script held. The automatic name is refreshed last, when kind and script are
            // both in place.
            s.script = r.value;
            refreshAutoName(s);
            break;
        case StartResult::Kind::pill:
            if (r.pill) receiveTemplate(PillLibrary::template_(*r.pill), s);
            break;
        case StartResult::Kind::app:
            chooseType("launch", std::nullopt, s);
            // Runs after the kind is launch, because chooseType does not store a value for that
            // kind and the app has to be taken over separately.
            adoptPickedApp(r.value, r.title, s);
            break;
        case StartResult::Kind::type:
            chooseType(r.actionType, std::nullopt, s);
            break;
        case StartResult::Kind::paste:
            chooseType("paste", r.value, s);
            break;
    }
}

// Returns false without touching the cursor when there are no rows, so the caller can tell that
// the key did nothing here.
bool AddShortcutSheet::startArrow(ListCursor::Step step, EditState& s) const {
    std::vector<std::string> ids;
    for (const StartResult& r : startResults(s)) ids.push_back(r.id);
    if (ids.empty()) return false;
    s.startCursor.move(step, ids);
    return true;
}

// Builds the rows once and uses that one list both for the cursor's choice and for finding the
// row, so the id that was picked belongs to a row that is still at hand.
bool AddShortcutSheet::startSubmit(EditState& s) const {
    const auto results = startResults(s);
    std::vector<std::string> ids;
    for (const StartResult& r : results) ids.push_back(r.id);
    const auto picked = s.startCursor.pick(ids);
    if (!picked) return false;
    for (const StartResult& r : results)
        if (r.id == *picked) {
            applyStartResult(r, s);
            return true;
        }
    return false;
}

// Checks the guess and its kind before changing anything, so a false result leaves the edit state
// as it was.
bool AddShortcutSheet::adoptGuessedText(const std::string& textIn, EditState& s) const {
    const auto guess = PillInput::guess(textIn);
    if (!guess || !typeAllowed(guess->actionType)) return false;
    chooseType(guess->actionType, std::nullopt, s);
    s.script = guess->value;
    refreshAutoName(s);
    return true;
}

void AddShortcutSheet::startTextChanged(const std::string& before, EditState& s) const {
    // Treats a jump of at least two characters as text that came in at once. Going from "ab" to
    // "abc" is ignored, while an empty field that receives a 20-character link is tried. When the
    // text is adopted, chooseType empties the field; that change makes the text shorter, so it
    // ends here as well.
    if (text::characterCount(s.startText) < text::characterCount(before) + 2) return;
    adoptGuessedText(s.startText, s);
}

// Keeps the order of StepSeed::firstKinds; the allowed list only removes entries from it.
std::vector<ActionType> AddShortcutSheet::firstGridKinds() const {
    const auto allowed = effectiveAllowedTypes();
    std::vector<ActionType> out;
    for (ActionType kind : StepSeed::firstKinds()) {
        if (allowed && !sheetStartListed(allowed, kind.rawValue())) continue;
        // pickFirst does nothing for launch and relies on the host's app chooser, so without that
        // callback the choice would lead nowhere.
        if (kind == ActionType::launch && !onPickApp) continue;
        out.push_back(kind);
    }
    return out;
}

void AddShortcutSheet::pickFirst(ActionType kind, EditState& s) const {
    if (kind == ActionType::hotkey) {
        // The kind and the started flag stay unchanged on this path; this flag alone records the
        // choice.
        s.shortcutPicked = true;
        return;
    }
    if (kind == ActionType::launch) return;  // the view asks the host for an app
    chooseType(std::string(kind.rawValue()), std::nullopt, s);
    // chooseType leaves script alone when it gets no value, so the default goes in only where no
    // text is present.
    if (kind == ActionType::wait && s.script.empty()) s.script = "500";
}

std::string AddShortcutSheet::valueCaption(const EditState& s) const {
    // Built once and kept for the life of the program. The views point at string literals, so they
    // stay valid.
    static const std::vector<std::pair<std::string_view, std::string_view>> captions{
        {"launch", "App"},
        {"sequence", "Automation"},
        {"url", "URL"},
        {"shell", "Command"},
        {"applescript", "Script"},
        {"shortcut", "Shortcut Name"},
        {"paste", "Text to Paste"},
        {"typeText", "Text to Type"},
        {"wait", "Wait"},
        {"runPill", "Pill to Run"},
        {"notion", "Notion Page"},
        {"file", "File or Folder"},
        {"window", "Window Action"},
        {"system", "System Toggle"},
        {"layout", "Regions"},
        {"dial", "Dial"},
    };
    // Depends on whether a pill is being edited, which is why it is not in the fixed table.
    if (s.actionType == "submenu") return isEditing() ? "Open folder workspace →" : "Pills Inside";
    for (const auto& [kind, caption] : captions)
        if (kind == s.actionType) return std::string(caption);
    // Reached by hotkey and by any other kind that the table does not list.
    return "Shortcut";
}

// An empty result means that there is no prompt; scriptEditor then adds no prompt layer.
std::string AddShortcutSheet::scriptPrompt(std::string_view actionType) {
    if (actionType == "url") return "https://…";
    if (actionType == "notion") return "Paste a Notion page link";
    if (actionType == "shell") return "open ~/Downloads";
    if (actionType == "applescript") return "tell application …";
    if (actionType == "shortcut") return "Name of the Shortcut in the Shortcuts app";
    if (actionType == "paste") return "Text to paste";
    return "";
}

// A step with a known id is replaced where it stands, so editing it does not change the running
// order. An unknown id goes to the end.
void AddShortcutSheet::keepStep(const SliceConfig& step, EditState& s) {
    for (SliceConfig& existing : s.thenSteps)
        if (existing.id == step.id) {
            existing = step;
            return;
        }
    s.thenSteps.push_back(step);
}

// Moves the first Then step up to be the main action when the pill has none yet. It needs a
// growing count, for example before 0 and after 1; an equal or smaller count, as after a removal,
// does nothing.
bool AddShortcutSheet::promoteArrivingStep(int before, int after, EditState& s) const {
    if (withoutThenSteps(s.actionType) || stepMode || listsActions(s) || mainActionComplete(s) ||
        before >= after || s.stepMovedUp)
        return false;
    // Blocks a second promotion until chooseType clears the flag.
    s.stepMovedUp = true;
    // The promotion runs on a blank slice that carries just the steps, and loadAction then brings
    // the outcome back into the edit state.
    SliceConfig promoted = SliceConfig::blank(platform::Uuid::random());
    promoted.thenSteps = s.thenSteps;
    promoted.promoteFirstStep();
    // The list may be absent after the promotion, which counts as 0 steps left.
    const std::size_t left = promoted.thenSteps ? promoted.thenSteps->size() : 0;
    DebugLog::write([&] {
        return "[STEP-UP] a step arrived at an empty pill — " + promoted.actionType.value_or("?") +
               " moves up, " + std::to_string(left) + " left under Then";
    });
    loadAction(promoted, s);
    return true;
}

}  // namespace kestramond
