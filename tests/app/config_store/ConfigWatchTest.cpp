#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/ResetHooks.h"
#include "tests/app/config_store/StoreFixture.h"

namespace kestramond {
namespace {

using namespace kestramond::testing;
using platform::Files;

constexpr const char* kChangedLine = "Kestramond: Config file changed, reloading...";
// Real inotify deliveries under sanitizers on a busy machine: generous.
constexpr double kDeliveryDeadline = 20;

class ConfigWatchTest : public AnnouncementTest {
protected:
    // A current configuration that loads without being written, with a macro whose steps get
    // fresh ids at every decoding; the store watches it, as after launch.
    void launchWatching() {
        RadialConfig config;
        config.launcherSeeded = true;
        auto ref = config.startRef("universal");
        ASSERT_TRUE(ref);
        config.setSlices({pill("Copy"), macro("Both", {"keys", "text"})}, *ref);
        writeConfig(config);
        store().load();
        ASSERT_TRUE(store().hasLoadedConfig());
        listen();
        store().startWatching();
        ASSERT_NE(store().fileWatcherSource(), nullptr);
    }

    RadialConfig withTrailWidth(double width) {
        RadialConfig copy = store().config();
        copy.trailWidth = width;
        return copy;
    }

    std::size_t deliveries() {
        auto lines = consoleLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), kChangedLine));
    }
    // Waits for the watcher to report the file event(s) caused so far: `count` deliveries.
    void waitForDeliveries(std::size_t count) {
        ASSERT_TRUE(waitUntil([&] { return deliveries() >= count; }, kDeliveryDeadline))
            << "no file event delivered";
    }

    // Writes the bytes over config.json in place (same file).
    void editInPlace(std::string_view bytes) { writeConfig(bytes); }
    // Writes the bytes beside it and renames them over config.json, as editors and this store do.
    void replaceByRename(std::string_view bytes) {
        const auto temporary = configDir() / "config.json.tmp-editor";
        writeFile(temporary, bytes);
        ASSERT_TRUE(Files::rename(temporary, configFile()).ok());
    }

    std::vector<std::string> reasons() { return rebuildReasons(); }
};

// This test verifies an outside edit that keeps the file valid, written in place or renamed over
// it: the reload comes 0.3 s after the event, rebuilds the settings, runs the callback and posts
// the notification; and the restarted watcher follows the file that is there now.
TEST_F(ConfigWatchTest, AValidOutsideEditIsReloadedAfterTheDelay) {
    struct Case {
        const char* name;
        std::function<void(std::string_view)> replace;
    };
    const Case cases[] = {
        {"written in place", [this](std::string_view bytes) { editInPlace(bytes); }},
        {"renamed over it", [this](std::string_view bytes) { replaceByRename(bytes); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchWatching();
        events_.clear();
        const std::size_t before = deliveries();
        const std::size_t rebuilds = reasons().size();

        c.replace(withTrailWidth(7).encode());
        waitForDeliveries(before + 1);
        EXPECT_EQ(consoleLines().back(), kChangedLine);
        advance(0.25);
        EXPECT_NE(store().config().trailWidth, 7) << "not before the delay";
        EXPECT_TRUE(events_.empty());

        advance(0.1);
        EXPECT_EQ(store().config().trailWidth, 7);
        EXPECT_EQ(events_, (std::vector<std::string>{"callback", "notification"}));
        ASSERT_EQ(reasons().size(), rebuilds + 1);
        EXPECT_EQ(reasons().back(), "config.json changed on disk");
        EXPECT_FALSE(log().startingWith("[SETTINGS] rebuilt from the live config — config.json "
                                        "changed on disk (generation ")
                         .empty());

        // The next edit reaches the file the watcher opened after the reload.
        editInPlace(withTrailWidth(8).encode());
        waitForDeliveries(before + 2);
        advance(0.3);
        EXPECT_EQ(store().config().trailWidth, 8);
        store().stopWatching();
        runUntilIdle();
    }
}

// This test verifies the latch through the watcher: a broken edit is backed up and latches with
// its toast; fixing the file lifts the latch again.
TEST_F(ConfigWatchTest, ABrokenEditLatchesAndTheFixLiftsIt) {
    launchWatching();
    const std::string broken = "{ \"trigger\": \"cmd+k\", ";
    editInPlace(broken);
    waitForDeliveries(1);
    advance(0.3);

    EXPECT_TRUE(store().saveLatchedOff());
    const std::string backup =
        "config.json.bak-decodefail-" + ConfigManager::backupStamp(clock().now());
    EXPECT_EQ(read(configDir() / backup), broken);
    EXPECT_EQ(FiredToast::shownInfos(),
              (std::vector<FiredToast::Info>{
                  {std::string(ConfigManager::kDecodeLatchReason), 4, false}}));
    EXPECT_EQ(reasons(), std::vector<std::string>{"the save latch was set"});
    EXPECT_EQ(events_, (std::vector<std::string>{"callback", "notification"}));

    RadialConfig fixed;
    fixed.launcherSeeded = true;
    fixed.trigger = "cmd+k";
    editInPlace(fixed.encode());
    waitForDeliveries(2);
    advance(0.3);

    EXPECT_FALSE(store().saveLatchedOff());
    EXPECT_EQ(store().config().trigger, "cmd+k");
    EXPECT_EQ(reasons(),
              (std::vector<std::string>{"the save latch was set", "the save latch was lifted"}));
    EXPECT_TRUE(log().contains("[CONFIG] config.json decodes again — the save latch is lifted"));
}

// This test verifies that a file touched without change rebuilds nothing (although decoding drew
// new ids) but still runs the callback and posts the notification.
TEST_F(ConfigWatchTest, ATouchWithoutChangeAnnouncesButRebuildsNothing) {
    launchWatching();
    const RadialConfig before = store().config();
    editInPlace(configText());
    waitForDeliveries(1);
    advance(0.3);

    ASSERT_NE(store().config(), before) << "the file must carry ids drawn at decoding";
    EXPECT_EQ(store().config().encode(), before.encode());
    EXPECT_TRUE(reasons().empty());
    EXPECT_EQ(events_, (std::vector<std::string>{"callback", "notification"}));
}

// This test verifies that a file deleted while the program runs is written back with the
// configuration in memory (the user's, not the shipped defaults), with no default file created,
// and that the file written back is watched.
TEST_F(ConfigWatchTest, ADeletedFileIsWrittenBackFromMemoryAndWatched) {
    launchWatching();
    const std::string before = store().config().encode();
    events_.clear();
    ASSERT_TRUE(Files::remove(configFile()).ok());
    waitForDeliveries(1);
    advance(0.3);

    ASSERT_TRUE(Files::exists(configFile()));
    EXPECT_EQ(configText(), before);
    for (const auto& line : consoleLines())
        EXPECT_EQ(line.find("Kestramond: Created default config"), std::string::npos) << line;
    EXPECT_EQ(labels(store().config().startSlices("universal")),
              (std::vector<std::string>{"Copy", "Both"}));
    EXPECT_FALSE(store().saveLatchedOff());
    EXPECT_TRUE(log().contains(
        "[CONFIG] config.json went missing — writing the configuration in memory back"));
    EXPECT_EQ(events_, (std::vector<std::string>{"callback", "notification"}));
    ASSERT_NE(store().fileWatcherSource(), nullptr);

    editInPlace(withTrailWidth(5).encode());
    waitForDeliveries(2);
    advance(0.3);
    EXPECT_EQ(store().config().trailWidth, 5);
}

// A config.json that could not be read at launch (a folder, a FIFO, a file the user may not
// read) is reloaded once a readable file takes its place, as the latch's message promises.
enum class AtLaunch { folder, fifo, unreadable };
struct AtLaunchCase {
    const char* name;
    AtLaunch what;
};
class ConfigWatchFixTest : public ConfigWatchTest,
                           public ::testing::WithParamInterface<AtLaunchCase> {};

TEST_P(ConfigWatchFixTest, AFileUnreadableAtLaunchIsReloadedOnceFixed) {
    RadialConfig good;
    good.launcherSeeded = true;
    good.trigger = "cmd+k";
    std::filesystem::create_directories(configDir());
    switch (GetParam().what) {
        case AtLaunch::folder:
            std::filesystem::create_directories(configFile() / "inside");
            break;
        case AtLaunch::fifo:
            ASSERT_EQ(::mkfifo(configFile().c_str(), 0600), 0);
            break;
        case AtLaunch::unreadable:
            editInPlace(good.encode());
            ASSERT_EQ(::chmod(configFile().c_str(), 0), 0);
            // The tests run as root, whom permissions do not stop: the seam refuses instead.
            platform::FileFaults::inject(platform::FileOperation::read, configFile(), EACCES);
            break;
    }
    store().load();
    ASSERT_TRUE(store().saveLatchedOff());
    listen();
    store().startWatching();
    runUntilIdle();
    ASSERT_EQ(deliveries(), 0u);

    switch (GetParam().what) {
        case AtLaunch::folder:
            ASSERT_TRUE(Files::remove(configFile()).ok());
            replaceByRename(good.encode());
            break;
        case AtLaunch::fifo:
            ASSERT_TRUE(Files::remove(configFile()).ok());
            editInPlace(good.encode());
            break;
        case AtLaunch::unreadable:
            platform::FileFaults::clear();
            ASSERT_EQ(::chmod(configFile().c_str(), 0644), 0);
            break;
    }
    waitForDeliveries(1);
    advance(0.3);
    EXPECT_FALSE(store().saveLatchedOff());
    EXPECT_EQ(store().config().trigger, "cmd+k");
    EXPECT_TRUE(log().contains("[CONFIG] config.json decodes again — the save latch is lifted"));
    store().stopWatching();
}

INSTANTIATE_TEST_SUITE_P(Fixes, ConfigWatchFixTest,
                         ::testing::Values(AtLaunchCase{"folder", AtLaunch::folder},
                                           AtLaunchCase{"fifo", AtLaunch::fifo},
                                           AtLaunchCase{"unreadable", AtLaunch::unreadable}),
                         [](const auto& info) { return std::string(info.param.name); });

// This test verifies that the program's own writes (a save, and the saves a reload makes when it
// upgrades an older file) never come back as outside changes, while outside edits still do. The
// kernel queues a file event within the write itself, so one idle turn of the loop would deliver
// it.
TEST_F(ConfigWatchTest, OwnWritesDoNotComeBack) {
    launchWatching();
    store().save(withTrailWidth(3));
    ASSERT_EQ(events_, (std::vector<std::string>{"callback", "notification"}));
    runUntilIdle();
    EXPECT_EQ(deliveries(), 0u);

    // An older version: its reload saves the upgrade, announcing twice.
    RadialConfig older = withTrailWidth(4);
    older.configVersion = 13;
    editInPlace(older.encode());
    waitForDeliveries(1);
    events_.clear();
    advance(0.3);
    EXPECT_EQ(events_, (std::vector<std::string>{"callback", "notification", "callback",
                                                 "notification"}));
    EXPECT_EQ(RadialConfig::decode(configText(), nullptr).configVersion, 14);
    runUntilIdle();
    EXPECT_EQ(deliveries(), 1u);

    editInPlace(withTrailWidth(6).encode());
    waitForDeliveries(2);
    advance(0.3);
    EXPECT_EQ(deliveries(), 2u) << "only the two outside edits";
    EXPECT_EQ(store().config().trailWidth, 6);
}

// This test verifies that a burst of outside edits, each delivered on its own turn of the loop
// (a program appending to the file), is reloaded once, 0.3 s after its last event; and that a
// file that never stops changing is still reloaded 2 s after the first event.
TEST_F(ConfigWatchTest, ABurstOfOutsideEditsReloadsOnce) {
    launchWatching();
    editInPlace(withTrailWidth(3).encode());
    waitForDeliveries(1);
    for (int append = 0; append < 300; ++append) {
        ASSERT_TRUE(Files::append(configFile(), "\n"));
        runUntilIdle();
    }
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(deliveries(), 1u) << "one line for the burst";

    advance(0.3);
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "callback"), 1);
    EXPECT_EQ(store().config().trailWidth, 3);
    EXPECT_EQ(reasons(), std::vector<std::string>{"config.json changed on disk"});
    EXPECT_NE(store().fileWatcherSource(), nullptr);

    // An append every 0.25 s: no pause of 0.3 s ever comes.
    events_.clear();
    const std::size_t before = deliveries();
    ASSERT_TRUE(Files::append(configFile(), "\n"));
    waitForDeliveries(before + 1);
    for (int step = 1; step <= 12; ++step) {
        advance(0.25);
        const auto reloads = std::count(events_.begin(), events_.end(), "callback");
        EXPECT_EQ(reloads, step < 8 ? 0 : 1) << "at " << step * 0.25 << " s";
        ASSERT_TRUE(Files::append(configFile(), "\n"));
        runUntilIdle();
    }
    store().stopWatching();
}

// This test verifies that a deferred reload whose store is gone does nothing.
TEST_F(ConfigWatchTest, AReloadDueAfterTheStoreIsGoneDoesNothing) {
    launchWatching();
    editInPlace(withTrailWidth(2).encode());
    waitForDeliveries(1);
    events_.clear();

    platform::ResetHooks::runAll();  // the store goes, as at the end of a process
    advance(0.3);
    EXPECT_TRUE(events_.empty());
}

TEST_F(ConfigWatchTest, StopWatchingEndsTheWatch) {
    launchWatching();
    store().stopWatching();
    EXPECT_EQ(store().fileWatcherSource(), nullptr);

    // Without a file there is nothing to watch until one is written.
    ASSERT_TRUE(Files::remove(configFile()).ok());
    store().startWatching();
    EXPECT_EQ(store().fileWatcherSource(), nullptr);
    store().save(withTrailWidth(9));
    EXPECT_NE(store().fileWatcherSource(), nullptr);
}

}  // namespace
}  // namespace kestramond
