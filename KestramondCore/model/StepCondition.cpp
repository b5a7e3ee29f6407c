/*
 * Builds and evaluates the text conditions that tie a step to the frontmost app, with writers and
 * readers sharing the same two prefixes.
 */
#include "KestramondCore/model/StepCondition.h"

namespace kestramond {

std::string StepCondition::front(std::string_view bundleId) {
    return std::string(frontPrefix) + std::string(bundleId);
}

std::string StepCondition::notFront(std::string_view bundleId) {
    return std::string(notFrontPrefix) + std::string(bundleId);
}

// When no frontmost app is known, a "front:" condition fails and a "notfront:" condition holds.
// The two prefix tests cannot both match, so their order does not matter.
bool StepCondition::holds(std::optional<std::string_view> condition,
                          std::optional<std::string_view> frontmost) {
    if (!condition) return true;
    if (condition->starts_with(frontPrefix))
        return frontmost && *frontmost == condition->substr(frontPrefix.size());
    if (condition->starts_with(notFrontPrefix))
        return !frontmost || *frontmost != condition->substr(notFrontPrefix.size());
    return true;
}

std::optional<std::string> StepCondition::bundle(std::optional<std::string_view> of) {
    if (!of) return std::nullopt;
    if (of->starts_with(frontPrefix)) return std::string(of->substr(frontPrefix.size()));
    if (of->starts_with(notFrontPrefix)) return std::string(of->substr(notFrontPrefix.size()));
    return std::nullopt;
}

}  // namespace kestramond
