/*
 * Decides whether a pill's action may be shared, and builds the addresses of the preset service.
 * `refusal` puts an action through its tests in order: the kind and its macro steps against the
 * allowed sets, then the target of a link or page, then what the action would do in a terminal.
 * `reach` answers that last question with two flags, typing and pressing Return; either alone
 * passes, both together are refused. The addresses derive from two build-time constants and are
 * made once, on first use.
 */
#include "KestramondCore/model/PresetPolicy.h"

#include <algorithm>

#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

// Checked at compile time, so a build configured with another scheme fails instead of producing a
// program that uses it.
static_assert(std::string_view(KESTRAMOND_PRESET_BASE_URL).starts_with("https://"),
              "the preset service must be reached over HTTPS");
static_assert(std::string_view(KESTRAMOND_PRESET_REPO_URL).starts_with("https://"),
              "the preset service must be reached over HTTPS");

// Removes every trailing slash, so callers can append "/" and get exactly one whether or not the
// configured address ended in one.
std::string withoutTrailingSlash(std::string_view url) {
    while (url.ends_with('/')) url.remove_suffix(1);
    return std::string(url);
}

constexpr std::uint16_t kPolicyReturnKey = 36;
constexpr std::uint16_t kPolicyKeypadEnterKey = 76;

// What pressing the chord does in a terminal: type a character, end the line, or neither.
PresetPolicy::Reach policyKeyReach(std::string_view chord) {
    // Both flags start false, so a chord that does not parse counts as neither typing nor ending
    // the line.
    PresetPolicy::Reach reach;
    const std::optional<ParsedHotkey> key = KeyCodeMap::parse(chord);
    if (!key) return reach;
    const std::optional<std::string> name = KeyCodeMap::keyName(key->keyCode);
    const bool control = key->modifiers & ModifierFlags::control;
    // Return and Enter end the line with any modifier; so do Control-M and Control-J.
    reach.pressesReturn = key->keyCode == kPolicyReturnKey ||
                          key->keyCode == kPolicyKeypadEnterKey ||
                          (control && name && (*name == "m" || *name == "j"));
    // Shift is left out of the mask on purpose: a shifted letter still types a character, while
    // Command, Control or Option makes the chord a shortcut.
    const bool plain =
        !(key->modifiers & (ModifierFlags::command | ModifierFlags::control | ModifierFlags::option));
    reach.types = plain && name &&
                  (name->size() == 1 || *name == "space" || *name == "minus" || *name == "equal");
    return reach;
}

// A line break sets both flags by itself, so pasting "ls\n" is refused even without a separate
// Return.
PresetPolicy::Reach policyTextReach(std::string_view text) {
    return {!text.empty(), text.find_first_of("\r\n") != std::string_view::npos};
}

// `prefix` must be given in lower case, since only the text is lowercased before the comparison.
bool policyStartsWithCaseless(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           platform::text::lowercased(std::string(text.substr(0, prefix.size()))) == prefix;
}

// Only links to web pages and mail travel: a path, a file URL or another app's scheme reaches
// this machine's files or programs. An empty link opens nothing.
bool policyIsWebLink(std::string_view script) {
    const std::string_view link = platform::text::trimWhitespaceAndNewlines(script);
    return link.empty() || policyStartsWithCaseless(link, "https://") || policyStartsWithCaseless(link, "http://") ||
           policyStartsWithCaseless(link, "mailto:");
}

// A Notion page: its id or name (opened on Notion's site), or a Notion or web link.
bool policyIsNotionPage(std::string_view script) {
    const std::string_view page = platform::text::trimWhitespaceAndNewlines(script);
    if (page.find("://") == std::string_view::npos) return true;
    return policyStartsWithCaseless(page, "notion://") || policyIsWebLink(page);
}

}  // namespace

// An allow list: a kind that is not named here is refused, so a new action type stays private
// until it is added. The set's transparent comparison lets callers look up a string_view without
// building a string.
const PresetPolicy::Names& PresetPolicy::allowedActionTypes() {
    static const Names names{"hotkey",    "paste",     "launch",    "url",    "sequence",
                             "notion",    "window",    "layout",    "submenu", "appContext",
                             "appHotkey", "appSystem", "system",    "dial",    "wait"};
    return names;
}

const PresetPolicy::Names& PresetPolicy::blockedActionTypes() {
    static const Names names{"shell",    "applescript",   "file",    "setupContextual",
                             "settings", "cancelConfirm", "addPill", "focusWindow",
                             "typeText", "runPill",       "shortcut"};
    return names;
}

const PresetPolicy::Names& PresetPolicy::allowedMacroStepKinds() {
    static const Names kinds{"text", "key", "wait", "app"};
    return kinds;
}

bool PresetPolicy::isExportable(std::optional<std::string_view> actionType,
                                const std::vector<std::string>& macroStepKinds) {
    std::string_view kind = actionType.value_or("hotkey");
    if (!allowedActionTypes().count(kind)) return false;
    if (kind != "sequence") return true;
    // A sequence without steps passes, as std::all_of is true for an empty list.
    return std::all_of(macroStepKinds.begin(), macroStepKinds.end(),
                       [](const std::string& k) { return allowedMacroStepKinds().count(k) > 0; });
}

// Each answer is a view of a string literal, so it stays valid however long the caller keeps it.
std::string_view PresetPolicy::reason(std::optional<std::string_view> actionType) {
    std::string_view kind = actionType.value_or("hotkey");
    if (kind == "shell") return "runs a shell command";
    if (kind == "applescript") return "runs a script";
    if (kind == "file") return "points at a file on this Mac";
    // "sequence" itself is an allowed kind, so `refusal` gets here for one only when a step kind
    // failed.
    if (kind == "sequence") return "a macro step is not shareable";
    if (kind == "typeText") return "types keys into the app in front";
    if (kind == "runPill") return "runs another pill of this Mac";
    if (kind == "shortcut") return "runs a Shortcut of this Mac";
    return "not shareable";
}

// Also weighs "typeText" and the "type" step, which `refusal` turns away before asking, so a
// direct caller gets an answer for them too.
PresetPolicy::Reach PresetPolicy::reach(const Action& action) {
    const std::string_view kind = action.actionType.value_or("hotkey");
    Reach reach;
    if (kind == "paste" || kind == "typeText") {
        reach = policyTextReach(action.script);
        // Set even when the text is empty; such a paste only presses Return and does not count as
        // typing.
        if (kind == "paste" && action.pasteThenReturn) reach.pressesReturn = true;
    } else if (kind == "hotkey" || kind == "submenu" || kind == "appHotkey") {
        reach = policyKeyReach(action.hotkey);
    } else if (kind == "sequence") {
        // The flags add up over all steps, whatever their order. A text step "ls" gives typing and
        // a Return key step gives the line end, so together they are refused though each alone
        // would pass. Wait and app steps add nothing.
        for (const auto& [stepKind, value] : action.steps) {
            if (stepKind == "text" || stepKind == "type") reach |= policyTextReach(value);
            if (stepKind == "key") reach |= policyKeyReach(value);
        }
    }
    return reach;
}

std::optional<std::string_view> PresetPolicy::refusal(const Action& action) {
    std::vector<std::string> kinds;
    for (const auto& step : action.steps) kinds.emplace_back(step.first);
    // The kind goes first, so the later tests see only allowed kinds and the caller gets the most
    // basic reason.
    if (!isExportable(action.actionType, kinds)) return reason(action.actionType);
    const std::string_view kind = action.actionType.value_or("hotkey");
    if (kind == "url" && !policyIsWebLink(action.script)) return kNotAWebLink;
    if (kind == "notion" && !policyIsNotionPage(action.script)) return kNotAWebLink;
    const Reach what = reach(action);
    if (what.types && what.pressesReturn) return kTypesAndReturns;
    return std::nullopt;
}

const std::string& PresetPolicy::presetBaseURL() {
    static const std::string url = withoutTrailingSlash(KESTRAMOND_PRESET_BASE_URL) + "/";
    return url;
}

const std::string& PresetPolicy::indexURL() {
    // Calling the function instead of reading a global guarantees that the base address is built
    // before it is used here.
    static const std::string url = presetBaseURL() + "index.json";
    return url;
}

const std::string& PresetPolicy::submitURL() {
    static const std::string url =
        withoutTrailingSlash(KESTRAMOND_PRESET_REPO_URL) + "/issues/new?template=preset.md";
    return url;
}

}  // namespace kestramond
