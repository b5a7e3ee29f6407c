#pragma once

// The pure rules a pill's following steps (its macro) share between the step runner, the pill
// editor and the configuration decoder.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KestramondCore/model/ActionType.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

// The pauses between steps, in seconds.
struct StepTiming {
    static constexpr double afterKey = 0.12;
    static constexpr double afterText = 0.3;
    static constexpr double afterApp = 0.35;
    static constexpr double afterPill = 0.3;
    static constexpr double perTypedCharacter = 0.012;
    static constexpr double afterTyping = 0.15;

    // The pause after a step of this kind and value. A wait step pauses for its value in
    // milliseconds; a value that does not read as a number (see `scriptNumber`) or a negative one
    // pauses for 0.
    static double gap(ActionType after, std::string_view value);
    // Kinds whose step brings an app forward.
    static bool bringsForward(ActionType kind);
};

// Which app a step acts on.
struct StepTarget {
    // The bundle id of the nearest earlier step that brings an app forward and names one, else
    // the fire target. `bundles` has one entry per kind; an index past the end counts as the end.
    static std::optional<std::string> app(int forStepAt, const std::vector<ActionType>& kinds,
                                          const std::vector<std::optional<std::string>>& bundles,
                                          const std::optional<std::string>& fireTarget);
};

// The pills already entered while one pill runs another, so a run-pill loop is refused.
struct StepChain {
    std::vector<platform::Uuid> ids;

    // Nothing when the chain already holds `id`; otherwise the chain with `id` appended.
    std::optional<StepChain> entering(const platform::Uuid& id) const;
    bool operator==(const StepChain&) const = default;
};

// When a pill may wait out the undo window.
struct PillUndo {
    static bool mayWait(ActionType first, std::size_t followingSteps);
    static bool allowed(ActionType first, std::size_t followingSteps, double undoSeconds);
};

struct StepPill {
    // A launch with no following steps.
    static bool opensWindows(ActionType first, std::size_t followingSteps);
};

// The kinds the pill editor offers for steps, and how a new step starts.
struct StepSeed {
    static std::span<const ActionType> rowKinds();
    static std::span<const ActionType> firstKinds();
    static std::span<const ActionType> listKinds();
    static std::span<const ActionType> editorKinds();
    // "500" (milliseconds) for a wait, else empty.
    static std::string_view startValue(ActionType kind);
    // The label of the first step when a pill's action becomes a step list.
    static std::string_view firstLabel(ActionType kind);
};

// The conversion of old untyped macro steps ("key", "text", …) into typed steps.
struct MacroConversion {
    struct Step {
        ActionType type;
        std::string value;
        std::optional<std::string> condition;
        bool operator==(const Step&) const = default;
    };
    struct OldStep {
        std::string kind;
        std::string value;
        std::optional<std::string> condition;
    };
    struct Result {
        Step first;
        std::vector<Step> following;
        int dropped = 0;  // old steps of a kind that maps to nothing
        bool operator==(const Result&) const = default;
    };

    // Exact and case-sensitive: "key", "text", "type", "wait", "app", "pill".
    static std::optional<ActionType> type(std::string_view ofKind);
    // Nothing when no step can be read.
    static std::optional<Result> convert(const std::vector<OldStep>& steps);
};

// Whether a key aimed at an app can go now.
struct TargetedKey {
    static constexpr double deadline = 1.5;
    static constexpr double poll = 0.03;
    enum class Verdict { send, wait, refuse };

    // Send when the target is in front; otherwise wait (ask again after `poll`) until `deadline`
    // seconds have passed, then refuse.
    static Verdict verdict(std::optional<std::string_view> frontmost, std::string_view target,
                           double waited);
};

}  // namespace kestramond
