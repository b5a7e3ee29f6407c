/*
 * Decides whether a process counts as an app's own, trying the cheap pid lookup before comparing
 * identifiers and ancestors.
 */
#include "KestramondCore/model/AppProcessFamily.h"

#include <algorithm>

#include "Platform/foundation/Text.h"

namespace kestramond {

bool AppProcessFamily::belongs(const Candidate& candidate, const std::string& appBundleId,
                               const std::set<std::int32_t>& pids) {
    // Without this, an empty app identifier would equal that of a process that has none.
    if (appBundleId.empty()) return false;
    if (pids.count(candidate.pid)) return true;
    const std::string app = platform::text::lowercased(appBundleId);
    const std::string own = platform::text::lowercased(candidate.bundleId);
    if (own == app) return true;
    // The dot keeps "com.a.play" from claiming "com.a.player".
    if (own.starts_with(app + ".")) return true;
    return std::any_of(candidate.ancestors.begin(), candidate.ancestors.end(),
                       [&](std::int32_t pid) { return pids.count(pid) > 0; });
}

}  // namespace kestramond
