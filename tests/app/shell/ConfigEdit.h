#pragma once

// Changes the live configuration the way the application does: a changed copy handed to the
// store, which loads its file first when it has not yet.

#include <functional>

#include "Kestramond/config/ConfigManager.h"

namespace kestramond::testing {

inline void editConfig(const std::function<void(RadialConfig&)>& change) {
    auto& store = ConfigManager::shared();
    if (!store.hasLoadedConfig()) store.load();
    RadialConfig copy = store.config();
    change(copy);
    store.save(copy);
}

}  // namespace kestramond::testing
