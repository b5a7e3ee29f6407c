#pragma once

// The common ground of the editor tests: the configuration loaded and editable, and one
// installed app ("com.example.notes", named Notes).

#include <functional>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

// A sequence step: its kind and its value, nothing else.
inline SliceConfig editorStep(const std::string& kind, const std::string& script) {
    SliceConfig p = SliceConfig::blank(platform::Uuid::random());
    p.actionType = kind;
    p.script = script;
    return p;
}

class EditorFixture : public platform::testing::PlatformFixture {
protected:
    static constexpr const char* kNotes = "com.example.notes";

    void SetUp() override {
        PlatformFixture::SetUp();
        // Decided once per process: set before anything asks.
        platform::Bundle::main().setDeveloperBuild(developerBuild());
        ConfigManager::shared().load();
        desktop().installedApps[kNotes] = {0, kNotes, "Notes", "/Applications/Notes.app", ""};
    }
    virtual bool developerBuild() const { return false; }

public:
    // A pill named `label` with the star icon, its kind stored as given, its script when given.
    static SliceConfig formPill(const std::string& kind, const std::string& script = "",
                                const std::string& label = "Pill") {
        SliceConfig p = SliceConfig::blank(platform::Uuid::random());
        p.label = label;
        p.icon = "star";
        p.actionType = kind;
        if (!script.empty()) p.script = script;
        return p;
    }
    // The same, a hotkey pill stored without a kind, as the editor stores one.
    static SliceConfig storedPill(const std::string& kind, const std::string& script = "") {
        SliceConfig p = formPill(kind, script);
        if (kind == "hotkey") p.actionType.reset();
        return p;
    }
    static void editConfig(const std::function<void(RadialConfig&)>& change) {
        RadialConfig copy = ConfigManager::shared().config();
        change(copy);
        ConfigManager::shared().save(std::move(copy));
    }
};

}  // namespace kestramond::testing
