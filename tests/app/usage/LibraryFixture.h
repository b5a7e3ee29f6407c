#pragma once

// A platform fixture for the pill library: files put into the configuration folder before the
// store is first used, small pill and menu builders, and the files read back.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Platform/foundation/Files.h"
#include "tests/app/log/LoggedFixture.h"

namespace kestramond::testing {

// The app the library's tests run in front.
inline constexpr const char* kLibraryEditor = "com.example.editor";

// A pill with a label and, when given, an action type and script.
inline SliceConfig libPill(const std::string& label,
                           const std::optional<std::string>& actionType = std::nullopt,
                           const std::optional<std::string>& script = std::nullopt) {
    SliceConfig p;
    p.label = label;
    p.actionType = actionType;
    p.script = script;
    return p;
}

// A menu of these layers (name, pills), in order, starting on the first.
inline MenuLayers<SliceConfig> libMenu(
    std::vector<std::pair<std::string, std::vector<SliceConfig>>> layers) {
    MenuLayers<SliceConfig> menu;
    for (auto& [name, pills] : layers)
        menu.layers.push_back({platform::Uuid::random(), name, "", "", std::move(pills)});
    menu.startLayerID = menu.layers.front().id;
    return menu;
}

class LibraryFixture : public LoggedFixture {
protected:
    std::filesystem::path configDir() const { return AppPaths::configDir(); }
    std::filesystem::path file(const std::string& name) const { return configDir() / name; }

    // Writes the file into the configuration folder (made when missing).
    void put(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(configDir());
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    // Copies the fixture tests/fixtures/library/<fixture> there as `name`.
    void putFixture(const std::string& fixture, const std::string& name) {
        std::ifstream in(std::string(KESTRAMOND_FIXTURES_DIR) + "/library/" + fixture,
                         std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        ASSERT_FALSE(bytes.str().empty()) << fixture;
        put(name, bytes.str());
    }
    // The file's bytes, once the background writes have run; none when it is missing.
    std::optional<std::string> stored(const std::string& name) {
        runUntilIdle();
        const platform::FileContents read = platform::Files::read(file(name));
        if (!read.ok()) return std::nullopt;
        return read.bytes;
    }
    template <class Record>
    std::vector<Record> storedList(const std::string& name) {
        const std::optional<std::string> bytes = stored(name);
        if (!bytes) {
            ADD_FAILURE() << name << " is missing";
            return {};
        }
        return platform::decodeJson<std::vector<Record>>(*bytes);
    }

    // Makes this the live configuration.
    void useMenus(std::map<std::string, MenuLayers<SliceConfig>> menus) {
        std::filesystem::create_directories(configDir());
        RadialConfig config = ConfigManager::shared().config();
        config.menus.clear();
        for (auto& [key, menu] : menus) config.menus[key] = std::move(menu);
        ConfigManager::shared().save(std::move(config));
    }

    PillLibrary& library() { return PillLibrary::shared(); }
};

}  // namespace kestramond::testing
