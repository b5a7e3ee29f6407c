#include "KestramondCore/model/PresetPolicy.h"

#include <algorithm>

namespace kestramond {

namespace {

static_assert(std::string_view(KESTRAMOND_PRESET_BASE_URL).starts_with("https://"),
              "the preset service must be reached over HTTPS");
static_assert(std::string_view(KESTRAMOND_PRESET_REPO_URL).starts_with("https://"),
              "the preset service must be reached over HTTPS");

std::string withoutTrailingSlash(std::string_view url) {
    while (url.ends_with('/')) url.remove_suffix(1);
    return std::string(url);
}

}  // namespace

const PresetPolicy::Names& PresetPolicy::allowedActionTypes() {
    static const Names names{"hotkey",    "paste",  "launch", "url",     "shortcut",   "sequence",
                             "notion",    "window", "layout", "submenu", "appContext", "appHotkey",
                             "appSystem", "system", "dial",   "wait"};
    return names;
}

const PresetPolicy::Names& PresetPolicy::blockedActionTypes() {
    static const Names names{"shell",    "applescript",   "file",    "setupContextual",
                             "settings", "cancelConfirm", "addPill", "focusWindow",
                             "typeText", "runPill"};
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
    return std::all_of(macroStepKinds.begin(), macroStepKinds.end(),
                       [](const std::string& k) { return allowedMacroStepKinds().count(k) > 0; });
}

std::string_view PresetPolicy::reason(std::optional<std::string_view> actionType) {
    std::string_view kind = actionType.value_or("hotkey");
    if (kind == "shell") return "runs a shell command";
    if (kind == "applescript") return "runs a script";
    if (kind == "file") return "points at a file on this Mac";
    if (kind == "sequence") return "a macro step is not shareable";
    if (kind == "typeText") return "types keys into the app in front";
    if (kind == "runPill") return "runs another pill of this Mac";
    return "not shareable";
}

const std::string& PresetPolicy::presetBaseURL() {
    static const std::string url = withoutTrailingSlash(KESTRAMOND_PRESET_BASE_URL) + "/";
    return url;
}

const std::string& PresetPolicy::indexURL() {
    static const std::string url = presetBaseURL() + "index.json";
    return url;
}

const std::string& PresetPolicy::submitURL() {
    static const std::string url =
        withoutTrailingSlash(KESTRAMOND_PRESET_REPO_URL) + "/issues/new?template=preset.md";
    return url;
}

}  // namespace kestramond
