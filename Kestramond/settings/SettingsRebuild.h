#pragma once

// Stand-in for the settings view's rebuild switch until the settings window is built: there is no
// view to reload its local copies yet, so a rebuild logs its line, moves the counter the view will
// observe and keeps the reason, for tests to read. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class SettingsRebuild {
public:
    static SettingsRebuild& shared() {
        static SettingsRebuild& instance = [] () -> SettingsRebuild& {
            auto* made = new SettingsRebuild;  // kept for the life of the process
            platform::ResetHooks::add("SettingsRebuild", [made] { *made = SettingsRebuild{}; });
            return *made;
        }();
        return instance;
    }

    // Makes the open settings view reload its local copies from the live configuration.
    void rebuild(const std::string& reason) {
        ++tick_;
        reasons_.push_back(reason);
        DebugLog::write([&] { return "[SETTINGS] rebuilt from the live config — " + reason; });
    }

    std::uint64_t tick() const { return tick_; }
    // Every reason asked for since launch, oldest first.
    const std::vector<std::string>& reasons() const { return reasons_; }

private:
    SettingsRebuild() = default;

    std::uint64_t tick_ = 0;
    std::vector<std::string> reasons_;
};

}  // namespace kestramond
