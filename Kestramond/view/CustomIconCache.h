#pragma once

// Stand-in for the cache of custom pill icons until the menu view model is built: the shared
// cache from an icon file's path to its image (none for a file that did not load). Until images
// exist, an image is held as its file's bytes.

#include <optional>
#include <string>

#include "Kestramond/log/SharedCache.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct CustomIconCache {
    using Image = std::string;

    static SharedCache<std::string, std::optional<Image>>& cache() {
        static auto& shared = *[] {
            auto* made = new SharedCache<std::string, std::optional<Image>>;
            platform::ResetHooks::add("CustomIconCache", [made] { made->removeAll(); });
            return made;
        }();
        return shared;
    }
};

}  // namespace kestramond
