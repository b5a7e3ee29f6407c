#include "Kestramond/config/SettingsRebuild.h"

#include "Kestramond/log/DebugLog.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

SettingsRebuild& SettingsRebuild::shared() {
    static SettingsRebuild& instance = [] () -> SettingsRebuild& {
        auto* made = new SettingsRebuild;  // kept for the life of the process
        platform::ResetHooks::add("SettingsRebuild", [made] { made->generation = 0; });
        return *made;
    }();
    return instance;
}

void SettingsRebuild::rebuild(const std::string& reason) {
    generation = generation() + 1;
    const std::int64_t now = generation();
    DebugLog::write([&] {
        return "[SETTINGS] rebuilt from the live config — " + reason + " (generation " +
               std::to_string(now) + ")";
    });
}

}  // namespace kestramond
