/*
 * Packs pills into a shareable preset and reads one back, with `PresetPolicy` deciding which pills
 * may be shared. `make` filters the pill tree and reports what it dropped, while reading a preset
 * drops no pill and leaves refused ones to be found through `violations`. Both directions clear
 * the keys this version does not know. Each judgement goes through `refusal`, which looks at a
 * pill together with the chain it runs afterwards; the other nested lists are walked by the
 * callers.
 */
#include "Kestramond/config/CommunityPreset.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/model/PresetPolicy.h"

namespace kestramond {

namespace {

constexpr const char* kUnnamed = "(unnamed pill)";

std::string shownLabel(const SliceConfig& pill) {
    return pill.label.empty() ? std::string(kUnnamed) : pill.label;
}

// Missing fields keep the defaults of `Action`, and each step is passed as its kind and value. A
// pill field not copied here has no influence on the policy's answer.
PresetPolicy::Action policyAction(const SliceConfig& pill) {
    PresetPolicy::Action action;
    if (pill.actionType) action.actionType = *pill.actionType;
    if (pill.script) action.script = *pill.script;
    action.hotkey = pill.hotkey;
    action.pasteThenReturn = pill.pasteThenReturn;
    if (pill.steps)
        for (const SequenceStep& step : *pill.steps) action.steps.emplace_back(step.kind, step.value);
    return action;
}

// What the pill and the pills it runs after it do together.
void policyChainReach(const SliceConfig& pill, PresetPolicy::Reach& reach) {
    // Reach is gathered through `|=` into one value, and the walk goes down `thenSteps` alone:
    // children and the alternative box do not count toward the chain.
    reach |= PresetPolicy::reach(policyAction(pill));
    if (pill.thenSteps)
        for (const SliceConfig& then : *pill.thenSteps) policyChainReach(then, reach);
}

bool mayTravel(const SliceConfig& pill) {
    return !CommunityPreset::refusal(pill);
}

// The pills that may travel, each with its nested lists filtered the same way; a dropped pill
// takes everything nested in it along and is reported once.
std::vector<SliceConfig> exportFilter(const std::vector<SliceConfig>& pills,
                                      std::vector<CommunityPreset::Removed>& removed) {
    std::vector<SliceConfig> kept;
    for (const SliceConfig& pill : pills) {
        // The pill is judged with its chain as it came in, before the nested lists are filtered,
        // so a chain that types and presses Return drops the parent rather than only the later
        // pill.
        if (!mayTravel(pill)) {
            removed.push_back({shownLabel(pill), *CommunityPreset::refusal(pill)});
            continue;
        }
        // The copy leaves the caller's pills untouched; a list emptied by the filter stays present
        // but empty.
        SliceConfig copy = pill;
        if (copy.children) copy.children = exportFilter(*copy.children, removed);
        if (copy.altActionBox) copy.altActionBox = exportFilter(*copy.altActionBox, removed);
        if (copy.thenSteps) copy.thenSteps = exportFilter(*copy.thenSteps, removed);
        kept.push_back(std::move(copy));
    }
    return kept;
}

}  // namespace

// Keys this version does not read cannot be checked by the policy: what a newer version would do
// with them is unknown here, so they never travel in or out.
void CommunityPreset::dropUncheckedKeys(std::vector<SliceConfig>& pills) {
    for (SliceConfig& pill : pills) {
        pill.unknownKeys = platform::Json();
        if (pill.children) dropUncheckedKeys(*pill.children);
        if (pill.altActionBox) dropUncheckedKeys(*pill.altActionBox);
        if (pill.thenSteps) dropUncheckedKeys(*pill.thenSteps);
    }
}

namespace {

// Unlike the export filter, this walk continues below a refused pill, so a refused parent with a
// refused child yields two labels. Labels are not made unique.
void collectViolations(const std::vector<SliceConfig>& pills, std::vector<std::string>& out) {
    for (const SliceConfig& pill : pills) {
        if (!mayTravel(pill)) out.push_back(shownLabel(pill));
        if (pill.children) collectViolations(*pill.children, out);
        if (pill.altActionBox) collectViolations(*pill.altActionBox, out);
        if (pill.thenSteps) collectViolations(*pill.thenSteps, out);
    }
}

}  // namespace

std::pair<CommunityPreset, std::vector<CommunityPreset::Removed>> CommunityPreset::make(
    const std::string& menu, const std::string& bundleId, const std::string& appName,
    const std::string& name, const std::vector<SliceConfig>& pills) {
    std::vector<Removed> removed;
    CommunityPreset preset;
    preset.schema = PresetPolicy::schema;
    preset.menu = menu;
    preset.bundleId = bundleId;
    preset.appName = appName;
    preset.name = name;
    preset.author = "";
    preset.version = 1;
    preset.pills = exportFilter(pills, removed);
    dropUncheckedKeys(preset.pills);
    return {std::move(preset), std::move(removed)};
}

std::optional<std::string> CommunityPreset::refusal(const SliceConfig& pill) {
    if (std::optional<std::string_view> why = PresetPolicy::refusal(policyAction(pill)))
        return std::string(*why);
    // A paste followed by a pill that presses Return types a command and runs it as surely as
    // one pill that does both.
    PresetPolicy::Reach reach;
    // The chain is gathered again from the pill itself. With a first pill that only pastes and a
    // following one that only presses Return, each may pass alone, but their joined reach has both
    // flags and the first is refused. The order within the chain makes no difference.
    policyChainReach(pill, reach);
    if (reach.types && reach.pressesReturn) return std::string(PresetPolicy::kTypesAndReturns);
    return std::nullopt;
}

std::vector<std::string> CommunityPreset::violationsOf(const std::vector<SliceConfig>& pills) {
    std::vector<std::string> labels;
    collectViolations(pills, labels);
    return labels;
}

std::vector<std::string> CommunityPreset::violations() const {
    return violationsOf(pills);
}

std::string CommunityPreset::title(const std::optional<std::string>& menu,
                                   const std::string& appName) {
    // A preset without a menu is treated like a context one and shows the app's name; an unlisted
    // menu value is shown as it is.
    if (!menu || *menu == "context") return appName;
    if (*menu == "universal") return "Universal";
    if (*menu == "window") return "Window";
    if (*menu == "apps") return "Apps";
    if (*menu == "deck") return "Control Deck";
    return *menu;
}

CommunityPreset CommunityPreset::fromJSON(const platform::JsonReader& reader) {
    if (!reader.isObject()) reader.typeMismatch("Dictionary");
    CommunityPreset preset;
    preset.schema = reader.required<std::int64_t>("schema");
    preset.menu = reader.optional<std::string>("menu");
    preset.bundleId = reader.required<std::string>("bundleId");
    preset.appName = reader.required<std::string>("appName");
    preset.name = reader.required<std::string>("name");
    preset.author = reader.required<std::string>("author");
    preset.version = reader.required<std::int64_t>("version");
    preset.pills = reader.required<std::vector<SliceConfig>>("pills");
    dropUncheckedKeys(preset.pills);
    return preset;
}

platform::Json CommunityPreset::toJSON() const {
    platform::Json o = platform::Json::object();
    o["schema"] = schema;
    if (menu) o["menu"] = *menu;
    o["bundleId"] = bundleId;
    o["appName"] = appName;
    o["name"] = name;
    o["author"] = author;
    o["version"] = version;
    o["pills"] = platform::toJson(pills);
    return o;
}

// Throws when the text is malformed or a required key is missing, so a caller must be ready to
// catch; `encoded` instead turns a failure into none.
CommunityPreset CommunityPreset::decode(std::string_view json) {
    return platform::decodeJson<CommunityPreset>(json);
}

std::optional<std::string> CommunityPreset::encoded() const {
    try {
        return platform::writeJsonPretty(toJSON());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace kestramond
