#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/settings/ConfigBackup.h"
#include "Kestramond/windows/SystemDialog.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "tests/app/config_store/StoreFixture.h"

namespace kestramond {
namespace {

using namespace kestramond::testing;
using platform::FileFaults;
using platform::FileOperation;
using platform::Files;

constexpr const char* kUnreadable = "That file isn't a readable Kestramond config — nothing changed";
constexpr const char* kNotBackedUp = "Import stopped — the current settings could not be backed up";

class ConfigImportTest : public AnnouncementTest {
protected:
    // A current configuration with the given trigger, whose load writes nothing.
    static std::string configWith(const std::string& trigger) {
        RadialConfig config;
        config.launcherSeeded = true;
        config.trigger = trigger;
        return config.encode();
    }
    void loadCurrent(const std::string& trigger = "cmd+j") {
        writeConfig(configWith(trigger));
        store().load();
        ASSERT_TRUE(store().hasLoadedConfig());
        listen();
    }

    std::string importBackup() {
        return "config.json.bak-import-" + ConfigManager::backupStamp(clock().now());
    }
    std::vector<std::string> toastTexts() {
        std::vector<std::string> out;
        for (const auto& info : FiredToast::shownInfos()) out.push_back(info.text);
        return out;
    }
};

// This test verifies every refusal and failure of an import: what it returns, what the user and
// the log see, and that config.json stays as it was.
TEST_F(ConfigImportTest, RefusedImportsChangeNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void()> before;
        const char* logPrefix;
        const char* toast;  // none: no toast
        bool backupMade;
    };
    const std::vector<Case> cases = {
        {"not JSON", "Hello, this is not JSON", nullptr,
         "[CONFIG] import refused — the file does not decode: ", kUnreadable, false},
        {"JSON that is not a configuration", "{\"trigger\": 5}", nullptr,
         "[CONFIG] import refused — the file does not decode: ", kUnreadable, false},
        {"a backup already made this second", configWith("cmd+k"),
         [this] { writeFile(configDir() / importBackup(), "earlier"); },
         "[CONFIG] import refused — could not back up the current config: ", kNotBackedUp, false},
        {"config.json cannot be written", configWith("cmd+k"),
         [] { FileFaults::inject(FileOperation::rename); },
         "[CONFIG] import failed to write: ", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadCurrent();
        const std::string current = configText();
        if (c.before) c.before();
        const std::vector<std::string> backups = filesStartingWith("config.json.bak-import-");
        const std::size_t toasts = FiredToast::shownInfos().size();
        events_.clear();
        log().clear();

        EXPECT_FALSE(store().adoptImported(c.bytes));
        EXPECT_TRUE(FiredToast::shownInfos().size() == toasts) << "the toast waits for the queue";
        runUntilIdle();
        FileFaults::clear();

        EXPECT_EQ(configText(), current);
        EXPECT_EQ(store().config().trigger, "cmd+j");
        EXPECT_TRUE(events_.empty());
        const auto lines = configLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(c.logPrefix, 0), 0u) << lines[0];
        EXPECT_GT(lines[0].size(), std::string(c.logPrefix).size()) << "the error is named";
        if (c.toast) {
            ASSERT_EQ(FiredToast::shownInfos().size(), toasts + 1);
            EXPECT_EQ(FiredToast::shownInfos().back(), (FiredToast::Info{c.toast, 3, false}));
        } else {
            EXPECT_EQ(FiredToast::shownInfos().size(), toasts);
        }
        const std::size_t backupsNow = filesStartingWith("config.json.bak-import-").size();
        EXPECT_EQ(backupsNow, backups.size() + (c.backupMade ? 1 : 0));
        // The next case starts in a second of its own.
        advance(1);
    }
}

// This test verifies a valid import: the previous file is backed up, the imported bytes replace
// it, the reload announces the change, and the import's own write does not come back through the
// watcher.
TEST_F(ConfigImportTest, AValidImportBacksUpAndReloads) {
    loadCurrent();
    store().startWatching();
    const std::string previous = configText();
    const std::string imported = configWith("cmd+k");
    events_.clear();

    EXPECT_TRUE(store().adoptImported(imported));

    EXPECT_EQ(read(configDir() / importBackup()), previous);
    EXPECT_EQ(configText(), imported);
    EXPECT_EQ(store().config().trigger, "cmd+k");
    EXPECT_EQ(rebuildReasons(),
              std::vector<std::string>{"config.json changed on disk"});
    EXPECT_EQ(events_, (std::vector<std::string>{"callback", "notification"}));
    EXPECT_EQ(configLines().back(), "[CONFIG] imported " + std::to_string(imported.size()) +
                                        "B — reloading through load()");
    EXPECT_TRUE(FiredToast::shownInfos().empty());

    // A second import within the same second cannot back up under the same name.
    EXPECT_FALSE(store().adoptImported(configWith("cmd+m")));
    runUntilIdle();
    EXPECT_EQ(toastTexts(), std::vector<std::string>{kNotBackedUp});
    EXPECT_EQ(store().config().trigger, "cmd+k");
    EXPECT_EQ(configText(), imported);

    // The import's own write does not come back through the watcher (the kernel has queued any
    // event by now, so an idle turn would deliver it); an outside edit after it does.
    ASSERT_NE(store().fileWatcherSource(), nullptr);
    const auto changes = [&] {
        auto lines = consoleLines();
        return std::count(lines.begin(), lines.end(),
                          "Kestramond: Config file changed, reloading...");
    };
    runUntilIdle();
    EXPECT_EQ(changes(), 0);
    writeConfig(configWith("cmd+l"));
    ASSERT_TRUE(waitUntil([&] { return changes() > 0; }, 20));
    advance(0.3);
    EXPECT_EQ(changes(), 1);
    EXPECT_EQ(store().config().trigger, "cmd+l");

    advance(1);
    EXPECT_TRUE(store().adoptImported(configWith("cmd+m")));
    EXPECT_EQ(filesStartingWith("config.json.bak-import-").size(), 2u);
}

// This test verifies imports in other states of the store: with no config.json, while latched, and
// of a file from before layers.
TEST_F(ConfigImportTest, ImportsFromEveryState) {
    // No config.json (the folder is there, as after any launch): written without a backup.
    ASSERT_TRUE(Files::createDirectories(configDir()).ok());
    const std::string imported = configWith("cmd+k");
    EXPECT_TRUE(store().adoptImported(imported));
    EXPECT_EQ(configText(), imported);
    EXPECT_TRUE(filesStartingWith("config.json.bak-").empty());
    EXPECT_TRUE(store().hasLoadedConfig());

    // Latched by a broken file: the import ignores the latch, and its reload lifts it.
    advance(1);
    writeConfig("{ broken");
    store().load();
    ASSERT_TRUE(store().saveLatchedOff());
    advance(1);
    EXPECT_TRUE(store().adoptImported(imported));
    EXPECT_FALSE(store().saveLatchedOff());
    EXPECT_EQ(read(configDir() / importBackup()), "{ broken");
    EXPECT_EQ(rebuildReasons().back(), "the save latch was lifted");

    // A file from before layers is moved into layers and saved in the new shape.
    advance(1);
    const std::string legacy = fixture("config-legacy.json");
    EXPECT_TRUE(store().adoptImported(legacy));
    EXPECT_FALSE(store().saveLatchedOff());
    EXPECT_EQ(read(configDir() / importBackup()), imported);
    EXPECT_EQ(read(configDir() / ("config.json.bak-layers-" +
                                  ConfigManager::backupStamp(clock().now()))),
              legacy);
    EXPECT_TRUE(platform::parseJson(configText()).contains("menus"));
    EXPECT_EQ(labels(store().config().startSlices("universal")),
              (std::vector<std::string>{"Copy", "Folder"}));
}

class ConfigBackupTest : public ConfigImportTest {
protected:
    std::filesystem::path chosen(const std::string& name) { return home() / name; }
};

// This test verifies the export: its save panel, the configuration held in memory written even
// while saving is latched off, and a cancelled panel writing nothing.
TEST_F(ConfigBackupTest, ExportWritesTheConfigurationInMemory) {
    writeConfig("{ broken");
    store().load();
    ASSERT_TRUE(store().saveLatchedOff());
    std::vector<bool> gate;
    systemDialogTapGate = [&gate](bool paused) { gate.push_back(paused); };
    writeFile(chosen("out.json"), "an older export");

    desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{chosen("out.json")});
    ConfigBackup::exportConfig();

    EXPECT_EQ(read(chosen("out.json")), store().config().encode());
    EXPECT_EQ(read(chosen("out.json")), ConfigManager::builtInDefault().encode());
    EXPECT_EQ(configText(), "{ broken") << "the file on disk is not what is exported";
    EXPECT_EQ(journal().effects<platform::sim::FilePanelSetUp>(),
              (std::vector<platform::sim::FilePanelSetUp>{
                  {false, "Export Kestramond config", {"public.json"}, false, false, "", 106}}));
    EXPECT_EQ(gate, (std::vector<bool>{true, false})) << "the trigger engine paused meanwhile";
    EXPECT_EQ(journal().effects<platform::sim::FilePanelShown>(),
              (std::vector<platform::sim::FilePanelShown>{{false, "kestramond-config.json", true}}));

    // No answer: the panel is cancelled.
    const auto before = Files::list(home());
    const auto exported = read(chosen("out.json"));
    ConfigBackup::exportConfig();
    EXPECT_EQ(Files::list(home()), before);
    EXPECT_EQ(read(chosen("out.json")), exported);
}

// This test verifies the import through its open panel: a chosen file is adopted; a cancelled
// panel or an unreadable file changes nothing and shows nothing.
TEST_F(ConfigBackupTest, ImportFromFileAdoptsTheChosenFile) {
    loadCurrent();
    const std::string current = configText();

    ConfigBackup::importFromFile();  // cancelled
    desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{chosen("missing.json")});
    ConfigBackup::importFromFile();
    runUntilIdle();
    EXPECT_EQ(configText(), current);
    EXPECT_TRUE(FiredToast::shownInfos().empty());
    EXPECT_TRUE(filesStartingWith("config.json.bak-").empty());

    writeFile(chosen("in.json"), configWith("cmd+k"));
    desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{chosen("in.json")});
    ConfigBackup::importFromFile();
    EXPECT_EQ(store().config().trigger, "cmd+k");
    EXPECT_EQ(read(configDir() / importBackup()), current);

    const platform::sim::FilePanelSetUp open{true, "Import Kestramond config", {"public.json"}, false,
                                             false, "", 106};
    EXPECT_EQ(journal().effects<platform::sim::FilePanelSetUp>(),
              (std::vector<platform::sim::FilePanelSetUp>{open, open, open}));
}

}  // namespace
}  // namespace kestramond
