#include "Kestramond/view/AnimSpeed.h"

#include "Kestramond/config/ConfigManager.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

const bool animSpeedRegistered = [] {
    platform::ResetHooks::add("AnimSpeed", [] { AnimSpeed::override.reset(); });
    return true;
}();

}  // namespace

double AnimSpeed::factor() {
    if (override) return *override;
    return ConfigManager::shared().config().slowAnimations ? slowFactor : 1.0;
}

}  // namespace kestramond
