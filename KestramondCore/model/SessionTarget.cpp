/*
 * Picks the session's app by falling through from the explicit id to the pointer's.
 */
#include "KestramondCore/model/SessionTarget.h"

namespace kestramond {

std::optional<std::string> SessionTarget::resolve(const std::optional<std::string>& explicitId,
                                                  const std::optional<std::string>& pointer) {
    // An empty explicit id must not block the pointer's app, so presence alone is not enough.
    if (explicitId && !explicitId->empty()) return explicitId;
    if (pointer && !pointer->empty()) return pointer;
    return std::nullopt;
}

bool SessionTarget::hasTarget(const std::optional<std::string>& explicitId,
                              const std::optional<std::string>& pointer) {
    return resolve(explicitId, pointer).has_value();
}

}  // namespace kestramond
