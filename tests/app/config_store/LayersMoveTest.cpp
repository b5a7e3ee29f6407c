/*
 * Runs ConfigManager's load on a config.json that has no `menus` and checks how its old layers are
 * moved into the new shape. Each test writes a config into the fixture's folder, calls
 * store().load(), then compares the file, the backup, the in-memory menus and the [LAYERS] log
 * lines. An agreed move leaves a backup, a rewritten file and no legacy layer name in
 * UserDefaults. A refused move leaves the file alone and latches saving off, while the converted
 * menus still run in memory. Backup names come from the fixture's clock, so the time at which a
 * name is computed matters.
 */
#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/UserDefaults.h"
#include "tests/app/config_store/StoreFixture.h"

namespace kestramond {
namespace {

using namespace kestramond::testing;

constexpr const char* kLayerNameKey = "activeUniversalLayerName";

class LayersMoveTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        legacy_ = fixture("config-legacy.json");
        // Planted so the tests can tell the outcomes apart: an agreed move removes this key, a
        // refused one leaves it in place.
        platform::UserDefaults::standard().set(kLayerNameKey, std::string("Play"));
    }

    // Recomputed from the clock on each call, so it names the backup of a load only while the
    // clock has not been advanced since that load.
    std::string layersBackup() {
        return "config.json.bak-layers-" + ConfigManager::backupStamp(clock().now());
    }
    // Pending work is drained first, so that the lines logged by the load are there to be read.
    std::vector<std::string> layerLines() {
        runUntilIdle();
        return log().startingWith("[LAYERS]");
    }
    // Matches at position 0 only, so a short prefix covers several lines: "[LAYERS]   backup"
    // finds both the "backup: " and the "backup FAILED: " line.
    static bool has(const std::vector<std::string>& lines, std::string_view prefix) {
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::string legacy_;
};

TEST_F(LayersMoveTest, AnAgreedMoveIsBackedUpAndSavedInTheNewShape) {
    writeConfig(legacy_);
    store().load();

    EXPECT_TRUE(store().hasLoadedConfig());
    EXPECT_FALSE(store().saveLatchedOff());
    EXPECT_EQ(read(configDir() / layersBackup()), legacy_) << "a byte-for-byte backup";
    const auto saved = platform::parseJson(configText());
    EXPECT_TRUE(saved.contains("menus")) << "config.json is in the new shape";
    EXPECT_EQ(labels(store().config().startSlices("universal")),
              (std::vector<std::string>{"Copy", "Folder"}));
    EXPECT_EQ(labels(store().config().startSlices("ctx:com.apple.Safari")),
              std::vector<std::string>{"Reload"});
    // The old layer name goes away only once the move has succeeded; the refusal test below
    // expects it to remain.
    EXPECT_FALSE(platform::UserDefaults::standard().contains(kLayerNameKey));

    const auto lines = layerLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "[LAYERS] config.json has no `menus` — moving every menu into layers");
    EXPECT_TRUE(has(lines, "[LAYERS]   universal: "));
    EXPECT_TRUE(has(lines, "[LAYERS]   ctx:com.apple.mail: "));
    EXPECT_TRUE(has(lines, "[LAYERS]   sites (read-only): github.com@site 1"));
    // The census compares pills and ids before and after the move at every depth. Here 10 pills
    // with 10 ids give 10 and 10, so nothing was lost or doubled.
    EXPECT_TRUE(has(lines,
                    "[LAYERS]   census RAW (JSON, every depth): pills 10 → 10, ids 10 → 10, "
                    "already duplicated in the file: 0 — EQUAL"));
    EXPECT_TRUE(has(lines, "[LAYERS]   census CORE (every depth): 10 → 10 — EQUAL"));
    EXPECT_TRUE(has(lines, "[LAYERS]   backup: " + layersBackup()));
    EXPECT_EQ(lines.back(),
              "[LAYERS] the menus are in layers now — config.json saved in the new shape");

    // The per-menu line: layer key (or "·"), name (or "—") and root pill count per layer.
    for (const auto& line : lines) {
        if (line.rfind("[LAYERS]   window: ", 0) == 0) {
            EXPECT_NE(line.find("'Window' 1"), std::string::npos) << line;
        }
    }
}

TEST_F(LayersMoveTest, TheSameFileTwiceInOneRunIsBackedUpOnce) {
    writeConfig(legacy_);
    store().load();
    writeConfig(legacy_);  // restored from somewhere, unchanged
    // Thirty seconds later a second backup would get a different stamp and therefore its own file,
    // so a count of one shows that none was written rather than that a name was reused.
    advance(30);
    // Drops the first load's lines, which do include a backup line, so the check below sees only
    // the second load.
    log().clear();
    store().load();

    EXPECT_FALSE(store().saveLatchedOff());
    EXPECT_EQ(filesStartingWith("config.json.bak-layers-").size(), 1u);
    EXPECT_FALSE(has(layerLines(), "[LAYERS]   backup"));
}

TEST_F(LayersMoveTest, ABackupThatCannotBeWrittenRefusesTheMoveAndLeavesTheFile) {
    writeConfig(legacy_);
    // Occupying the exact name the backup would take makes the backup fail, because an existing
    // backup is not overwritten. The clock must stand still between this line and the load.
    writeFile(configDir() / layersBackup(), "an earlier backup of this very second");
    store().load();

    EXPECT_EQ(configText(), legacy_) << "config.json is untouched";
    EXPECT_EQ(read(configDir() / layersBackup()), "an earlier backup of this very second");
    EXPECT_TRUE(store().saveLatchedOff());
    EXPECT_FALSE(store().hasLoadedConfig());
    EXPECT_EQ(store().latchReason(), ConfigManager::kLayersLatchReason);
    EXPECT_EQ(labels(store().config().startSlices("universal")),
              (std::vector<std::string>{"Copy", "Folder"}))
        << "the moved menus run in memory";
    EXPECT_TRUE(platform::UserDefaults::standard().contains(kLayerNameKey));

    const auto lines = layerLines();
    EXPECT_TRUE(has(lines, "[LAYERS]   backup FAILED: "));
    EXPECT_EQ(lines.back(),
              "[LAYERS] the move into layers is REFUSED — the backup could not be written — "
              "config.json is untouched; saves LATCHED OFF");
    EXPECT_EQ(consoleLines().back(),
              "Kestramond: the move into layers was refused — the backup could not be written. "
              "Saves latched off; config.json untouched.");
    EXPECT_EQ(FiredToast::shownInfos(),
              (std::vector<FiredToast::Info>{
                  {std::string(ConfigManager::kLayersLatchReason), 4, false}}));

    // An edit made in this state is not saved.
    RadialConfig edit = store().config();
    edit.trigger = "cmd+k";
    store().save(edit);
    EXPECT_EQ(configText(), legacy_);
    // The latched save drops the edit from memory too, so the running configuration and the file
    // do not drift apart through edits.
    EXPECT_NE(store().config().trigger, "cmd+k");
}

TEST_F(LayersMoveTest, PillsWithoutIdsAreJudgedByCount) {
    auto json = platform::parseJson(legacy_);
    // One pill loses its id, so the ids go from 9 to 10 as the move gives it one. Comparing ids
    // alone would look like a mismatch; the pill count, 10 on both sides, decides instead.
    json["layers"][1]["slices"][0].erase("id");
    writeConfig(platform::writeJsonPretty(json));
    store().load();

    EXPECT_FALSE(store().saveLatchedOff());
    EXPECT_TRUE(has(layerLines(),
                    "[LAYERS]   census RAW (JSON, every depth): pills 10 → 10, ids 9 → 10, already "
                    "duplicated in the file: 0, id-less pills 1 (judged by count) — EQUAL"));
}

TEST_F(LayersMoveTest, AFileThatHasMenusNeverMoves) {
    auto json = platform::parseJson(RadialConfig().encode());
    // Old `layers` are left beside `menus` on purpose: the presence of `menus` alone decides that
    // there is nothing to move.
    json["layers"] = platform::parseJson(legacy_)["layers"];
    json["launcherSeeded"] = true;
    writeConfig(platform::writeJsonPretty(json));
    store().load();
    EXPECT_FALSE(has(layerLines(), "[LAYERS] config.json has no `menus`"));
    // The shorter prefix covers backups of every kind, not just the "-layers-" ones.
    EXPECT_TRUE(filesStartingWith("config.json.bak-").empty());
}

}  // namespace
}  // namespace kestramond
