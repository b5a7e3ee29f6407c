#include "KestramondCore/model/LayersLatch.h"

namespace kestramond {

bool LayersLatch::migrates(const std::set<std::string, std::less<>>& topLevelKeys) {
    return !topLevelKeys.count(storeKey);
}

std::vector<std::string> LayersLatch::ignored(const std::vector<std::string>& legacyKeys,
                                              const std::set<std::string, std::less<>>& present) {
    std::vector<std::string> out;
    if (migrates(present)) return out;
    for (const auto& k : legacyKeys)
        if (present.count(k)) out.push_back(k);
    return out;
}

}  // namespace kestramond
