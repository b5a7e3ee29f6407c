/*
 * Checks how the store's load() turns files on disk into the live config: a shipped default is
 * copied into place, older files are carried up to version 14, and current ones are left alone.
 * The tests put their files in place first, then load, then compare the config in memory, the
 * contents of config.json or both. The upgrade cases share one parameterised test, which takes the
 * stored values and their check from a table. Where launcherSeeded is set beforehand, it keeps
 * launcher seeding from causing a write of its own.
 */
#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Platform/foundation/Bundle.h"
#include "tests/app/config_store/StoreFixture.h"

namespace kestramond {
namespace {

using namespace kestramond::testing;

class ShippedDefaultsTest : public StoreTest {
protected:
    // Ships `config` as the application's "default-config.json".
    std::string ship(const RadialConfig& config) {
        const std::filesystem::path resources = home() / "Resources";
        // The bytes are kept and returned so that a test can compare the user's file with exactly
        // what was shipped.
        std::string bytes = config.encode();
        writeFile(resources / "default-config.json", bytes);
        // The directory is set on the main bundle, which the whole process shares, so ship() has
        // to run before anything looks for the resource.
        platform::Bundle::main().setResourceDirectory(resources);
        return bytes;
    }
};

TEST_F(ShippedDefaultsTest, AShippedFileIsCopiedByteForByte) {
    RadialConfig shipped;
    // Differs from the built-in ctrl+alt+shift+cmd+tab, so finding it later proves that the value
    // came from the shipped file.
    shipped.trigger = "ctrl+alt+k";
    // Left unset, load() would mark the launcher seeded and write the file back, and the byte
    // comparison would fail.
    shipped.launcherSeeded = true;
    const std::string bytes = ship(shipped);

    store().load();

    EXPECT_EQ(configText(), bytes) << "a current shipped file is not rewritten";
    EXPECT_EQ(store().config().trigger, "ctrl+alt+k");
    EXPECT_EQ(ConfigManager::shippedDefaults().trigger, "ctrl+alt+k");
    EXPECT_TRUE(configLines().empty()) << "nothing was saved";
}

TEST_F(ShippedDefaultsTest, AnOlderShippedFileIsUpgradedOnTheSameLoad) {
    RadialConfig shipped;
    // One version behind and holding a size that the last step replaces: 1.0 must be 1.2 after a
    // single load().
    shipped.configVersion = 13;
    shipped.launcherSeeded = true;
    shipped.appearance.backdropSpotlightSize = 1.0;
    ship(shipped);

    store().load();

    // Decoding the file, rather than asking the store, shows that the upgraded config was saved
    // and not only held in memory.
    const RadialConfig onDisk = RadialConfig::decode(configText(), nullptr);
    EXPECT_EQ(onDisk.configVersion, 14);
    EXPECT_EQ(onDisk.appearance.backdropSpotlightSize, 1.2);
}

TEST_F(ShippedDefaultsTest, WithoutAUsableResourceTheBuiltInDefaultsApply) {
    // Written directly because ship() always encodes a real config. The file exists but does not
    // parse, so this covers a broken resource, not an absent one.
    writeFile(home() / "Resources" / "default-config.json", "not json");
    platform::Bundle::main().setResourceDirectory(home() / "Resources");
    EXPECT_TRUE(ConfigManager::shippedDefaults().startSlices("universal").empty());
    EXPECT_EQ(ConfigManager::shippedDefaults().trigger, "ctrl+alt+shift+cmd+tab");
}

// One upgrade: the version of the file, what it holds, and what it must hold after the load.
struct Upgrade {
    // Becomes the suffix of the test's name, so it must be unique in the table and should keep to
    // letters and digits.
    const char* name;
    std::int64_t version;
    // Fields it does not touch keep the defaults of a new RadialConfig, so a row lists just the
    // old values that matter to it.
    std::function<void(RadialConfig&)> stored;
    // Runs once on the store's config and once on the decoded file, so it must hold for both.
    std::function<void(const RadialConfig&)> check;
};

class UpgradeTest : public StoreTest, public ::testing::WithParamInterface<Upgrade> {};

TEST_P(UpgradeTest, FollowsTheTableInItsOrder) {
    const Upgrade& u = GetParam();
    RadialConfig config;
    config.launcherSeeded = true;
    config.configVersion = u.version;
    // Runs after the flag and the version are set, so a row could override either.
    u.stored(config);
    writeConfig(config);

    store().load();

    const RadialConfig onDisk = RadialConfig::decode(configText(), nullptr);
    EXPECT_EQ(onDisk.configVersion, 14);
    u.check(store().config());
    u.check(onDisk);
}

// Some rows sit on both sides of a step. "escape" stored at version 8 becomes "none", while at
// version 9 it stays, because the step that replaces it no longer applies.
INSTANTIATE_TEST_SUITE_P(
    Table, UpgradeTest,
    ::testing::Values(
        Upgrade{"version1Trail", 1,
                [](RadialConfig& c) {
                    // Each field set here holds a value that the upgrade replaces. The next row
                    // shows that a width of 10 instead of 12 is left as it is.
                    c.trailWidth = 12;
                    c.trailLifetime = 0.55;
                    c.trailOpacity = 0.82;
                    c.trailColor = "";
                    c.trailStreamline = 0.35;
                    c.appearance.backdropSpotlight = true;
                    // The size meets 1.0 twice on its way, going to 1.6 the first time and to 1.2
                    // the second, so the result depends on the steps running in version order.
                    c.appearance.backdropSpotlightSize = 0.72;
                },
                [](const RadialConfig& c) {
                    // The comparison is exact, and the check also runs on the file, so the number
                    // must survive encoding and decoding without losing a digit.
                    EXPECT_EQ(c.trailWidth, 8.322058823529412);
                    EXPECT_EQ(c.trailLifetime, 0.15);
                    EXPECT_EQ(c.trailOpacity, 1.0);
                    EXPECT_EQ(c.trailColor, "#EAEAEA");
                    EXPECT_EQ(c.trailStreamline, 0.046875);
                    EXPECT_FALSE(c.appearance.backdropSpotlight);
                    EXPECT_EQ(c.appearance.backdropSpotlightSize, 1.2)
                        << "0.72 → 1.0 → 1.6 → 1.0 → 1.2";
                }},
        Upgrade{"version1TunedValuesStay", 1,
                [](RadialConfig& c) {
                    // Values the user tuned must pass through all the steps: replacement depends
                    // on what is stored, not on the version alone.
                    c.trailWidth = 10;
                    c.trailColor = "#FF0000";
                },
                [](const RadialConfig& c) {
                    EXPECT_EQ(c.trailWidth, 10);
                    EXPECT_EQ(c.trailColor, "#FF0000");
                }},
        Upgrade{"version2PomodoroRounding", 2,
                [](RadialConfig& c) {
                    // 1530 is 25.5 times 60 and rounds up to 26 times 60, which is 1560. The 45.5
                    // below goes to the next whole number, 46, and not to 60.
                    c.pomodoroWork = 1530;
                    c.pomodoroRest = 45.5;
                },
                [](const RadialConfig& c) {
                    EXPECT_EQ(c.pomodoroWork, 1560);
                    EXPECT_EQ(c.pomodoroRest, 46);
                }},
        Upgrade{"version3CompassOrder", 3,
                [](RadialConfig& c) {
                    // The upgrade swaps the first and third entries and leaves "window" and
                    // "switcher" where they are.
                    c.compassOrder = {"main", "window", "context", "switcher"};
                },
                [](const RadialConfig& c) {
                    EXPECT_EQ(c.compassOrder,
                              (std::vector<std::string>{"context", "window", "main", "switcher"}));
                }},
        Upgrade{"version8QuickPress", 8, [](RadialConfig& c) { c.hyperQuickPress = "escape"; },
                [](const RadialConfig& c) { EXPECT_EQ(c.hyperQuickPress, "none"); }},
        Upgrade{"version9KeepsQuickPress", 9, [](RadialConfig& c) { c.hyperQuickPress = "escape"; },
                [](const RadialConfig& c) { EXPECT_EQ(c.hyperQuickPress, "escape"); }},
        Upgrade{
            "version11Softness", 11,
            [](RadialConfig& c) { c.appearance.backdropSpotlightSoftness = 0.5; },
            [](const RadialConfig& c) { EXPECT_EQ(c.appearance.backdropSpotlightSoftness, 0.62); }},
        Upgrade{"version13SpotlightSize", 13,
                [](RadialConfig& c) { c.appearance.backdropSpotlightSize = 1.0; },
                [](const RadialConfig& c) { EXPECT_EQ(c.appearance.backdropSpotlightSize, 1.2); }},
        Upgrade{"version13TunedSizeStays", 13,
                [](RadialConfig& c) { c.appearance.backdropSpotlightSize = 0.9; },
                [](const RadialConfig& c) { EXPECT_EQ(c.appearance.backdropSpotlightSize, 0.9); }},
        Upgrade{"version7CapsLockBecomesHyper", 7,
                [](RadialConfig& c) {
                    // The setting moves from one flag to the other: capsLockTrigger goes off and
                    // hyperKey comes on. The version 8 row that follows keeps capsLockTrigger,
                    // which fixes where this step ends.
                    c.capsLockTrigger = true;
                    c.hyperKey = false;
                },
                [](const RadialConfig& c) {
                    EXPECT_TRUE(c.hyperKey);
                    EXPECT_FALSE(c.capsLockTrigger);
                }},
        Upgrade{"version8KeepsCapsLock", 8, [](RadialConfig& c) { c.capsLockTrigger = true; },
                [](const RadialConfig& c) {
                    EXPECT_TRUE(c.capsLockTrigger);
                    EXPECT_FALSE(c.hyperKey);
                }},
        Upgrade{"version6CursorStyle", 6, [](RadialConfig& c) { c.cursorStyle = "crosshair"; },
                [](const RadialConfig& c) { EXPECT_EQ(c.cursorStyle, "dot"); }},
        Upgrade{"version4Backdrop", 4,
                [](RadialConfig& c) {
                    c.appearance.backdropStrength = 0.8;
                    // Grain and tint each go through two steps, and the second must recognise what
                    // the first one wrote. Otherwise grain would stop at 0.15 and tint at -0.2.
                    c.appearance.backdropGrain = 0.45;
                    c.appearance.backdropTint = -0.45;
                },
                [](const RadialConfig& c) {
                    EXPECT_EQ(c.appearance.backdropStrength, 1.0);
                    EXPECT_EQ(c.appearance.backdropGrain, 0.3) << "0.45 → 0.15 → 0.3";
                    EXPECT_EQ(c.appearance.backdropTint, 0) << "-0.45 → -0.2 → 0";
                }},
        Upgrade{"version5VeilInEveryLook", 5,
                [](RadialConfig& c) {
                    c.appearance.veilBlurRadius = 28;
                    // Looks are stored in the top-level appearance and in each design profile, and
                    // the upgrade has to reach both. Resizing makes index 1 exist before it is
                    // filled.
                    c.designProfiles.resize(2);
                    c.designProfiles[1].name = "Dim";
                    c.designProfiles[1].appearance.veilSaturation = 1.25;
                    // This is the middle value of the grain chain in the version 4 row, so the
                    // profile joins at the later step and also ends at 0.3.
                    c.designProfiles[1].appearance.backdropGrain = 0.15;
                },
                [](const RadialConfig& c) {
                    EXPECT_EQ(c.appearance.veilBlurRadius, 40);
                    // Leaves this lambda on a wrong size, before index 1 is read.
                    ASSERT_EQ(c.designProfiles.size(), 2u);
                    EXPECT_EQ(c.designProfiles[1].appearance.veilSaturation, 1.0);
                    EXPECT_EQ(c.designProfiles[1].appearance.backdropGrain, 0.3);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

class LauncherTest : public StoreTest {};

TEST_F(LauncherTest, ACurrentFileIsNeverRewritten) {
    RadialConfig config;
    config.launcherSeeded = true;
    config.appearance.backdropSpotlightSize = 1.0;  // an old value, but the version is current
    writeConfig(config);
    const std::string before = configText();
    store().load();
    EXPECT_EQ(configText(), before);
    EXPECT_EQ(store().config().appearance.backdropSpotlightSize, 1.0);
}

TEST_F(LauncherTest, ALauncherHoldingAPillIsOnlyMarkedSeeded) {
    RadialConfig config;
    // launcherSeeded keeps its default here, so load() still has seeding to settle. The pill
    // already present must keep it from adding others.
    config.setSlices({pill("Mine", "launch")}, *config.editableStartRef("apps"));
    writeConfig(config);
    store().load();
    EXPECT_EQ(labels(store().config().startSlices("apps")), std::vector<std::string>{"Mine"});
    EXPECT_TRUE(RadialConfig::decode(configText(), nullptr).launcherSeeded);
}

TEST_F(LauncherTest, ALauncherEmptiedAfterSeedingStaysEmpty) {
    RadialConfig config;
    // The flag tells a launcher the user emptied from one that was never filled. With it set, no
    // pills come back and nothing is saved.
    config.launcherSeeded = true;
    writeConfig(config);
    store().load();
    EXPECT_TRUE(store().config().startSlices("apps").empty());
    EXPECT_TRUE(configLines().empty());
}

}  // namespace
}  // namespace kestramond
