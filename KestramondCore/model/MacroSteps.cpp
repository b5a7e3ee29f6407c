#include "KestramondCore/model/MacroSteps.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "KestramondCore/model/ScriptNumber.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

using A = ActionType;

constexpr std::array<ActionType, 6> kRowKinds{A::paste, A::typeText, A::hotkey,
                                              A::wait,  A::launch,   A::runPill};
constexpr std::array<ActionType, 6> kFirstKinds{A::hotkey, A::paste,  A::typeText,
                                                A::wait,   A::launch, A::runPill};
constexpr std::array<ActionType, 5> kListKinds{A::hotkey, A::paste, A::typeText, A::wait,
                                               A::runPill};

// The step kinds that the step list's own rows do not offer.
const std::vector<ActionType>& editorKindList() {
    static const std::vector<ActionType> kinds = [] {
        constexpr std::array<ActionType, 6> rowOwned{A::hotkey, A::paste,    A::launch,
                                                     A::wait,   A::typeText, A::runPill};
        std::vector<ActionType> out;
        for (ActionType t : ActionType::stepList())
            if (std::find(rowOwned.begin(), rowOwned.end(), t) == rowOwned.end()) out.push_back(t);
        return out;
    }();
    return kinds;
}

}  // namespace

double StepTiming::gap(ActionType after, std::string_view value) {
    switch (after) {
        case A::paste:
            return afterText;
        case A::runPill:
            return afterPill;
        case A::launch:
        case A::url:
        case A::shortcut:
        case A::notion:
        case A::file:
        case A::appContext:
        case A::appHotkey:
        case A::appSystem:
        case A::focusWindow:
            return afterApp;
        case A::typeText:
            return static_cast<double>(platform::text::characterCount(value)) * perTypedCharacter +
                   afterTyping;
        case A::wait: {
            auto ms = scriptNumber(value);
            if (!ms) return 0;
            double seconds = *ms / 1000;
            return seconds >= 0 ? seconds : 0;
        }
        default:
            return afterKey;
    }
}

bool StepTiming::bringsForward(ActionType kind) {
    switch (kind) {
        case A::launch:
        case A::appContext:
        case A::appHotkey:
        case A::appSystem:
        case A::focusWindow:
            return true;
        default:
            return false;
    }
}

std::optional<std::string> StepTarget::app(int forStepAt, const std::vector<ActionType>& kinds,
                                           const std::vector<std::optional<std::string>>& bundles,
                                           const std::optional<std::string>& fireTarget) {
    auto start = std::min<std::int64_t>(forStepAt, static_cast<std::int64_t>(kinds.size()));
    for (std::int64_t i = start - 1; i >= 0; --i) {
        auto at = static_cast<std::size_t>(i);
        if (!StepTiming::bringsForward(kinds[at]) || at >= bundles.size()) continue;
        const auto& bundle = bundles[at];
        if (bundle && !bundle->empty()) return bundle;
    }
    return fireTarget;
}

std::optional<StepChain> StepChain::entering(const platform::Uuid& id) const {
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return std::nullopt;
    StepChain next = *this;
    next.ids.push_back(id);
    return next;
}

bool PillUndo::mayWait(ActionType first, std::size_t followingSteps) {
    return first.undoAllowed() && followingSteps == 0;
}

bool PillUndo::allowed(ActionType first, std::size_t followingSteps, double undoSeconds) {
    return mayWait(first, followingSteps) && undoSeconds > 0;
}

bool StepPill::opensWindows(ActionType first, std::size_t followingSteps) {
    return first == A::launch && followingSteps == 0;
}

std::span<const ActionType> StepSeed::rowKinds() {
    return kRowKinds;
}
std::span<const ActionType> StepSeed::firstKinds() {
    return kFirstKinds;
}
std::span<const ActionType> StepSeed::listKinds() {
    return kListKinds;
}
std::span<const ActionType> StepSeed::editorKinds() {
    return editorKindList();
}

std::string_view StepSeed::startValue(ActionType kind) {
    return kind == A::wait ? "500" : "";
}

std::string_view StepSeed::firstLabel(ActionType kind) {
    return kind == A::hotkey ? "Shortcut" : kind.stepLabel();
}

std::optional<ActionType> MacroConversion::type(std::string_view ofKind) {
    if (ofKind == "key") return A::hotkey;
    if (ofKind == "text") return A::paste;
    if (ofKind == "type") return A::typeText;
    if (ofKind == "wait") return A::wait;
    if (ofKind == "app") return A::launch;
    if (ofKind == "pill") return A::runPill;
    return std::nullopt;
}

std::optional<MacroConversion::Result> MacroConversion::convert(const std::vector<OldStep>& steps) {
    std::vector<Step> converted;
    for (const auto& old : steps)
        if (auto t = type(old.kind)) converted.push_back({*t, old.value, old.condition});
    if (converted.empty()) return std::nullopt;
    Step first = converted.front();
    std::vector<Step> following(converted.begin() + 1, converted.end());
    int dropped = static_cast<int>(steps.size() - converted.size());
    return Result{std::move(first), std::move(following), dropped};
}

TargetedKey::Verdict TargetedKey::verdict(std::optional<std::string_view> frontmost,
                                          std::string_view target, double waited) {
    if (frontmost && *frontmost == target) return Verdict::send;
    return waited < deadline ? Verdict::wait : Verdict::refuse;
}

}  // namespace kestramond
