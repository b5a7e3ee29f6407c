#pragma once

// The settings view's rebuild signal: the window's root view gives the settings view the
// identity of `generation`, so each rebuild throws the view and its local copies away and makes
// a new one from the live configuration. The store calls it when `config.json` was reloaded with
// another value, or when its save latch flipped. Main thread only.

#include <cstdint>
#include <string>

#include "Platform/ui/Observation.h"

namespace kestramond {

class SettingsRebuild : public platform::ui::ObservableObject {
public:
    static SettingsRebuild& shared();

    // Starts at 0; only `rebuild` moves it, one up each time.
    platform::ui::Published<std::int64_t> generation{this, 0};

    // Logs "[SETTINGS] rebuilt from the live config — <reason> (generation <n>)".
    void rebuild(const std::string& reason);

private:
    SettingsRebuild() = default;
};

}  // namespace kestramond
