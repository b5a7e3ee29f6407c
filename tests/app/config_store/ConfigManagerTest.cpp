/*
 * Drives the configuration store through loads and saves against real files in a test directory,
 * and checks what ends up on disk, in memory, in the log, on the console and in the toasts. A test
 * prepares config.json or injects a file fault, calls store().load(), then saves and compares. The
 * store carries state from one step to the next: the live value, the generation count and the save
 * latch, which a failed load sets and a good load lifts. Expectations therefore depend on the
 * order of calls within a test. Parameterized suites run one body over a table of troubles, each
 * with the text it must produce.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigNotifications.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "tests/app/config_store/StoreFixture.h"

namespace kestramond {
namespace {

using namespace kestramond::testing;
using platform::FileFaults;
using platform::FileOperation;
using platform::Files;

// The fixture loads nothing by itself, so a test can put the file, the fault or the desktop's
// answers in place first. Both helpers need a store that is ready: changed() starts from the live
// value, so it belongs after a load.
class ConfigManagerTest : public AnnouncementTest {
protected:
    // Loads a current configuration whose launcher is already seeded, so the load writes nothing.
    void loadCurrent() {
        RadialConfig config;
        config.launcherSeeded = true;
        writeConfig(config);
        store().load();
        ASSERT_TRUE(store().hasLoadedConfig());
        // Listening starts after the load, so events_ holds what later saves announce and nothing
        // from the load itself. Tests that compare events_ with an exact list depend on this
        // order.
        listen();
    }

    // Starts from the live value and alters one field. Once changed(9) has been saved, calling
    // changed(9) again gives a value equal to the live one, which is how the tests reach the path
    // that skips a save.
    RadialConfig changed(double trailWidth) {
        RadialConfig copy = store().config();
        copy.trailWidth = trailWidth;
        return copy;
    }
};

// The object is cut off after a comma, so it is not valid JSON, although its first pair is well
// formed. Tests append spaces to it to get other bytes that are just as broken.
constexpr const char* kBroken = "{ \"trigger\": \"cmd+k\", ";

TEST_F(ConfigManagerTest, FirstLoadWritesTheStockDefaultsAndFillsTheLauncher) {
    // No config.json exists yet, which is what makes this a first load: the store creates the
    // file, fills the launcher and then holds the result as loaded, without setting the latch.
    store().load();

    EXPECT_EQ(consoleLines().front(),
              "Kestramond: Created default config at " + configFile().string());
    ASSERT_TRUE(Files::exists(configFile()));
    EXPECT_TRUE(store().hasLoadedConfig());
    EXPECT_FALSE(store().saveLatchedOff());

    // The expectations read the decoded file and not the live value, so they prove what was
    // written. The comparison of encoded bytes at the end ties the live value to it.
    const RadialConfig onDisk = RadialConfig::decode(configText(), nullptr);
    std::vector<std::string> hotkeys;
    for (const SliceConfig& p : onDisk.startSlices("universal")) hotkeys.push_back(p.hotkey);
    EXPECT_EQ(labels(onDisk.startSlices("universal")),
              (std::vector<std::string>{"Copy", "Paste", "Cut", "Undo", "Redo", "Select All"}));
    EXPECT_EQ(hotkeys, (std::vector<std::string>{"cmd+c", "cmd+v", "cmd+x", "cmd+z", "cmd+shift+z",
                                                 "cmd+a"}));

    const auto launcher = onDisk.startSlices("apps");
    ASSERT_EQ(launcher.size(), 8u);
    // A pill's slot must equal its position, 0 to 7, and its app must be the stock app at that
    // same index, so both the order and the seating are checked.
    for (std::size_t seat = 0; seat < launcher.size(); ++seat) {
        EXPECT_EQ(launcher[seat].slot, std::optional<int>(static_cast<int>(seat)));
        EXPECT_EQ(launcher[seat].actionType, std::optional<std::string>("launch"));
        EXPECT_EQ(launcher[seat].bundleId, ConfigManager::stockLauncherApps()[seat]);
        EXPECT_TRUE(launcher[seat].hideLabel);
    }
    EXPECT_TRUE(onDisk.launcherSeeded);
    EXPECT_EQ(store().config().encode(), configText()) << "what is in memory is what was written";
}

// This test verifies the first filling on a desktop that names a default app per role: the
// launcher holds those apps in the roles' order (browser, mail, files, terminal, editor,
// calendar, music, settings), an app that two roles name once, a role without one left out, none
// of the stock apps; a desktop that names none leaves the launcher empty, seeded all the same.
TEST_F(ConfigManagerTest, ADesktopsDefaultAppsFillTheLauncherInTheRolesOrder) {
    using platform::ApplicationRole;
    // The order of the entries here has no effect, since a std::map sorts by key. Traced by role:
    // browser takes slot 0, mail and files are unset, terminal takes 1, editor 2, calendar repeats
    // the editor's app and is dropped, music takes 3. Left-out roles leave no gap in the slots.
    desktop().defaultApplications = std::map<ApplicationRole, std::string>{
        {ApplicationRole::musicPlayer, "org.example.Music"},
        {ApplicationRole::webBrowser, "org.example.Browser"},
        {ApplicationRole::textEditor, "org.example.Editor"},
        {ApplicationRole::calendar, "org.example.Editor"},
        {ApplicationRole::terminal, "org.example.Terminal"},
    };
    store().load();
    RadialConfig onDisk = RadialConfig::decode(configText(), nullptr);
    std::vector<std::string> ids;
    std::vector<std::optional<int>> slots;
    for (const SliceConfig& pill : onDisk.startSlices("apps")) {
        ids.push_back(pill.bundleId.value_or(""));
        slots.push_back(pill.slot);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"org.example.Browser", "org.example.Terminal",
                                             "org.example.Editor", "org.example.Music"}));
    EXPECT_EQ(slots, (std::vector<std::optional<int>>{0, 1, 2, 3}));
    EXPECT_TRUE(onDisk.launcherSeeded);
    EXPECT_EQ(consoleLines().back(), "Kestramond: App Launcher backfilled with 4 stock apps");

    // Removing the file makes the next load a first load again on the same store. The empty map
    // differs from leaving the desktop's answers alone: the test above does that and gets the
    // stock apps, while an empty map gives an empty launcher.
    Files::remove(configFile());
    desktop().defaultApplications = std::map<ApplicationRole, std::string>{};
    store().load();
    onDisk = RadialConfig::decode(configText(), nullptr);
    EXPECT_TRUE(onDisk.startSlices("apps").empty());
    EXPECT_TRUE(onDisk.launcherSeeded);
}

TEST_F(ConfigManagerTest, SavingWritesOnlyOnChangeAndAnnouncesCallbackFirst) {
    loadCurrent();
    // The baseline for counting writes: the first save adds one, changed(9) adds another, and the
    // repeated changed(9) adds none, hence generation + 2 both before and after the last save.
    const std::int64_t generation = store().generation();

    store().save(store().config());
    EXPECT_EQ(events_, (std::vector<std::string>{"callback", "notification"}))
        << "the first save after a load always writes";
    // The size has to be taken now, because the next save replaces the file and the first log line
    // is later compared with this number.
    const std::size_t firstSize = configText().size();

    store().save(changed(9));
    EXPECT_EQ(store().config().trailWidth, 9);
    EXPECT_EQ(RadialConfig::decode(configText(), nullptr).trailWidth, 9);
    EXPECT_EQ(store().generation(), generation + 2);

    events_.clear();
    const std::string before = configText();
    store().save(changed(9));
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(store().generation(), generation + 2);
    EXPECT_EQ(configText(), before);

    const auto lines = configLines();
    // Three saves must give exactly three lines, one for each, including the one that was skipped.
    // The skipped save says "no encode": an equal value is recognised before any bytes are
    // produced.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[CONFIG] save " + std::to_string(firstSize) + "B (encode 0ms)");
    EXPECT_EQ(lines[1], "[CONFIG] save " + std::to_string(before.size()) + "B (encode 0ms)");
    EXPECT_EQ(lines[2], "[CONFIG] save skipped — unchanged (no encode)");
    EXPECT_EQ(consoleLines().back(), "Kestramond: Config saved to " + configFile().string());
}

TEST_F(ConfigManagerTest, AValueThatEncodesToTheSameBytesIsNotWritten) {
    loadCurrent();
    // The first save after a load writes even an unchanged value. Using it up here lets the later
    // save of an equivalent value reach the comparison of bytes.
    store().save(store().config());
    events_.clear();
    const std::int64_t generation = store().generation();

    RadialConfig copy = store().config();
    SliceConfig marker = pill("only in memory");
    marker.isFabricated = true;  // never reaches the file
    auto ref = copy.startRef("universal");
    ASSERT_TRUE(ref);
    copy.setSlices({marker}, *ref);
    // Copied from marker, so the two pills differ in nothing but the flag. That makes the two
    // configurations unequal as values yet equal once encoded, since the flag is not written.
    SliceConfig unmarked = marker;
    unmarked.isFabricated = false;
    RadialConfig same = store().config();
    same.setSlices({unmarked}, *ref);
    store().save(same);
    events_.clear();

    // The value differs from the live one, so the quick check for equality does not stop it; it is
    // encoded, and the bytes match those on disk. The log therefore says "identical" with a size,
    // where an equal value gets "unchanged (no encode)". The one generation step counted below
    // comes from saving `same`.
    store().save(copy);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(store().config(), same) << "the live value keeps the old value";
    EXPECT_EQ(configLines().back(), "[CONFIG] save skipped — identical (" +
                                        std::to_string(configText().size()) + "B, encode 0ms)");
    EXPECT_EQ(store().generation(), generation + 1);
}

TEST_F(ConfigManagerTest, AFailedWriteChangesNothing) {
    loadCurrent();
    const std::string before = configText();
    const std::int64_t generation = store().generation();
    // A save puts its bytes in a file beside config.json and renames that over it. Failing at the
    // rename tests the last step: the new content exists by then, but the old file must still be
    // whole and in place.
    FileFaults::inject(FileOperation::rename, configFile(), ENOSPC);

    store().save(changed(3));

    EXPECT_EQ(configText(), before);
    EXPECT_EQ(store().generation(), generation);
    EXPECT_NE(store().config().trailWidth, 3);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(consoleLines().back().rfind("Kestramond: Failed to save config: ", 0), 0u);

    FileFaults::clear();
    // The same value as in the failed save. Had that attempt been recorded as the live or the
    // written value, this one would be skipped as unchanged and the width would stay as it was.
    store().save(changed(3));
    EXPECT_EQ(store().config().trailWidth, 3) << "nothing was remembered as written";
}

TEST_F(ConfigManagerTest, ABrokenFileIsBackedUpOnceLatchesAndIsNeverWritten) {
    writeConfig(kBroken);
    store().load();

    // The expected name is computed from the test's clock after the load. It matches because the
    // clock has not been advanced since then, so keep any advance() out from between the two.
    const std::string backup =
        "config.json.bak-decodefail-" + ConfigManager::backupStamp(clock().now());
    EXPECT_EQ(filesStartingWith("config.json.bak-"), std::vector<std::string>{backup});
    EXPECT_EQ(read(configDir() / backup), std::string(kBroken));
    EXPECT_EQ(configText(), kBroken);
    EXPECT_TRUE(store().saveLatchedOff());
    EXPECT_FALSE(store().hasLoadedConfig());
    EXPECT_EQ(store().latchReason(), ConfigManager::kDecodeLatchReason);
    EXPECT_TRUE(store().config().startSlices("universal").empty()) << "built-in defaults";
    // This check has to stay ahead of the configLines() and consoleLines() calls below. The toast
    // is present at the later check with nothing but those calls in between, so moving this one
    // down would make it fail.
    EXPECT_TRUE(FiredToast::shownInfos().empty()) << "never inside the load itself";

    auto lines = configLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("[CONFIG] config.json did NOT decode — ", 0), 0u);
    EXPECT_NE(
        lines.back().find(" — defaults held in memory only; saves LATCHED OFF; backup: " + backup),
        std::string::npos)
        << lines.back();
    const auto console = consoleLines().back();
    EXPECT_EQ(console.rfind("Kestramond: config.json did not decode: ", 0), 0u);
    EXPECT_NE(console.find(". Saves latched off; backup: " + backup), std::string::npos);
    EXPECT_EQ(FiredToast::shownInfos(),
              (std::vector<FiredToast::Info>{
                  {std::string(ConfigManager::kDecodeLatchReason), 4, false}}));

    // Nothing the program does while latched writes the file.
    listen();
    store().save(changed(5));
    // Migration is another route to a write, so it is tried under the latch as well. The two
    // toasts counted below are the load's and the refused save's; migration adds none.
    store().migrateDefaultsIfNeeded();
    EXPECT_EQ(configText(), kBroken);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(configLines().back(), "[CONFIG] save REFUSED — the save latch is on (" +
                                        std::string(ConfigManager::kDecodeLatchReason) +
                                        "); fix or restore config.json and the watcher reloads it");
    EXPECT_EQ(FiredToast::shownInfos().size(), 2u) << "every refused save shows the notice";

    // The same bytes again: no second copy.
    advance(5);
    // The clock was moved on just before, so a second copy would get a name of its own and be
    // counted. With the old stamp it could land on the first copy's name and go unnoticed.
    store().load();
    EXPECT_EQ(filesStartingWith("config.json.bak-").size(), 1u);
    EXPECT_NE(configLines().back().find("backup: already backed up (same bytes)"),
              std::string::npos);

    // Other broken bytes: a copy of their own.
    writeConfig(std::string(kBroken) + " ");
    // One trailing space is enough to make the content new. Its copy carries the present stamp, 5
    // s after the first one's, so both backups exist side by side.
    store().load();
    EXPECT_EQ(filesStartingWith("config.json.bak-decodefail-").size(), 2u);
}

TEST_F(ConfigManagerTest, AFixedFileLiftsTheLatch) {
    writeConfig(kBroken);
    store().load();
    ASSERT_TRUE(store().saveLatchedOff());

    RadialConfig fixed;
    // A seeded launcher leaves the load nothing to write. Otherwise the backfill's save could add
    // log lines, and the message about the lifted latch would not be the last one.
    fixed.launcherSeeded = true;
    fixed.trigger = "cmd+k";
    writeConfig(fixed);
    store().load();

    EXPECT_FALSE(store().saveLatchedOff());
    EXPECT_TRUE(store().hasLoadedConfig());
    EXPECT_EQ(store().config().trigger, "cmd+k");
    EXPECT_EQ(configLines().back(),
              "[CONFIG] config.json decodes again — the save latch is lifted");

    store().save(changed(4));
    EXPECT_EQ(RadialConfig::decode(configText(), nullptr).trailWidth, 4);
}

// What the console and the log say after a load: a default file only "Created" when it was, a
// file that could not be read not called undecodable, a file that did not decode said so.
enum class LoadTrouble { cannotCreate, unreadable, broken, none };
// One row of the load table. A "%s" in a console prefix stands for the path of config.json, which
// is filled in while the test runs, because the rows are built before a fixture exists. An empty
// `logged` means the log is not checked for that row.
struct LoadLinesCase {
    const char* name;
    LoadTrouble trouble;
    std::vector<std::string> said;  // console lines that must be there, each a prefix
    std::vector<std::string> notSaid;
    std::string logged;
};
class ConfigManagerLoadLinesTest : public ConfigManagerTest,
                                   public ::testing::WithParamInterface<LoadLinesCase> {};

TEST_P(ConfigManagerLoadLinesTest, TheLinesSayWhetherTheFileWasCreatedReadOrDecoded) {
    const LoadLinesCase& c = GetParam();
    switch (c.trouble) {
        case LoadTrouble::cannotCreate:
            // No file is written for this case, so the load tries to create one and is refused. It
            // then finds nothing to read, which is why the row expects two console lines with
            // different reasons: first the read-only file system, then the missing file.
            FileFaults::inject(FileOperation::createExclusive, configFile(), EROFS);
            break;
        case LoadTrouble::unreadable:
            writeConfig(RadialConfig());
            FileFaults::inject(FileOperation::read, configFile(), EACCES);
            break;
        case LoadTrouble::broken:
            writeConfig(kBroken);
            break;
        case LoadTrouble::none:
            break;
    }
    store().load();
    FileFaults::clear();
    const auto console = consoleLines();
    // Takes the prefix by value because it edits it: the two characters of "%s" are replaced by
    // the real path. Calling rfind with position 0 can match nowhere but at the start of the line,
    // so it serves as a test for a prefix.
    const auto has = [&](std::string prefix) {
        if (prefix.find("%s") != std::string::npos)
            prefix.replace(prefix.find("%s"), 2, configFile().string());
        return std::any_of(console.begin(), console.end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    for (const auto& line : c.said) EXPECT_TRUE(has(line)) << line;
    for (const auto& line : c.notSaid) EXPECT_FALSE(has(line)) << line;
    if (!c.logged.empty()) {
        ASSERT_FALSE(configLines().empty());
        EXPECT_EQ(configLines().back().rfind(c.logged, 0), 0u) << configLines().back();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loads, ConfigManagerLoadLinesTest,
    ::testing::Values(
        LoadLinesCase{"nothingCouldBeCreated",
                      LoadTrouble::cannotCreate,
                      {"Kestramond: Could not create a default config at %s: Read-only file "
                       "system",
                       "Kestramond: config.json could not be read: No such file or directory. "
                       "Saves latched off; backup: no file to copy"},
                      {"Kestramond: Created default config",
                       "Kestramond: config.json did not decode"},
                      "[CONFIG] config.json could NOT be read — No such file or directory — "},
        LoadLinesCase{"unreadable",
                      LoadTrouble::unreadable,
                      {"Kestramond: config.json could not be read: Permission denied. Saves "
                       "latched off"},
                      {"Kestramond: config.json did not decode",
                       "Kestramond: Created default config"},
                      "[CONFIG] config.json could NOT be read — Permission denied — "},
        LoadLinesCase{"broken",
                      LoadTrouble::broken,
                      {"Kestramond: config.json did not decode: "},
                      {"Kestramond: config.json could not be read",
                       "Kestramond: Created default config"},
                      "[CONFIG] config.json did NOT decode — "},
        LoadLinesCase{"created", LoadTrouble::none, {"Kestramond: Created default config at %s"},
                      {"Kestramond: Could not"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A config.json that is no regular file, or is too large, is refused at once with its reason (a
// FIFO would hang the launch, a link to /dev/zero grow it without end), latches as an unreadable
// file does, and is left where it is.
enum class Unfit { fifo, endlessDevice, tooLarge };
struct UnfitCase {
    const char* name;
    Unfit unfit;
    const char* reason;
};
class ConfigManagerUnfitTest : public ConfigManagerTest,
                               public ::testing::WithParamInterface<UnfitCase> {};

TEST_P(ConfigManagerUnfitTest, WhatIsNoRegularFileOrTooLargeIsRefusedAtOnceWithItsReason) {
    const UnfitCase& c = GetParam();
    // Neither mkfifo nor create_symlink makes parent folders, so the configuration folder has to
    // exist first.
    std::filesystem::create_directories(configDir());
    switch (c.unfit) {
        case Unfit::fifo:
            ASSERT_EQ(::mkfifo(configFile().c_str(), 0600), 0);
            break;
        case Unfit::endlessDevice:
            std::filesystem::create_symlink("/dev/zero", configFile());
            break;
        case Unfit::tooLarge:
            writeConfig("{");
            // One byte above the limit is the smallest size that must be refused. Extending the
            // file this way sets its length without writing 64 MB of data.
            std::filesystem::resize_file(configFile(), Files::kReadLimit + 1);  // sparse
            break;
    }
    // symlink_status looks at the entry itself and does not follow a link, so for the /dev/zero
    // case it records "symlink" and not "character device". The same call after the save shows
    // whether the entry was replaced.
    const auto kind = std::filesystem::symlink_status(configFile()).type();
    store().load();
    EXPECT_TRUE(store().saveLatchedOff());
    const std::string reason = c.reason;
    // The reason appears twice because the read and the backup copy are each refused for it. An
    // ordinary file whose read fails is different: ConfigManagerLatchNoteTest expects that one to
    // be copied.
    EXPECT_EQ(consoleLines().back(), "Kestramond: config.json could not be read: " + reason +
                                         ". Saves latched off; backup: COPY FAILED (" + reason +
                                         ")");
    EXPECT_TRUE(filesStartingWith("config.json.bak-").empty());
    // The latch must refuse this save. A write that renamed a new file into place would turn the
    // FIFO or the link into a regular file, and the check of the type would show it.
    store().save(changed(2));
    EXPECT_EQ(std::filesystem::symlink_status(configFile()).type(), kind);
}

INSTANTIATE_TEST_SUITE_P(
    Unfit, ConfigManagerUnfitTest,
    ::testing::Values(UnfitCase{"fifo", Unfit::fifo, "not a regular file (a FIFO)"},
                      UnfitCase{"linkToDevZero", Unfit::endlessDevice,
                                "not a regular file (a character device)"},
                      UnfitCase{"tooLarge", Unfit::tooLarge, "larger than 64 MB"}),
    [](const auto& info) { return std::string(info.param.name); });

// This test verifies that a huge undecodable file is quoted in part (the parser quotes the whole
// token it stopped at) and that a file broken again and again keeps a bounded number of backups,
// within a bounded size, the newest always kept.
TEST_F(ConfigManagerTest, AHugeBrokenFileIsQuotedInPartAndItsBackupsStayBounded) {
    // The string is never closed, so the token the parser stops at is the whole run of 1,048,576
    // letters. Quoted in full it would fill the console line; the limit of 600 below leaves room
    // for an excerpt and the note giving the total size.
    writeConfig("{\"trigger\": \"" + std::string(1 << 20, 'x'));
    store().load();
    ASSERT_TRUE(store().saveLatchedOff());
    const std::string console = consoleLines().back();
    EXPECT_EQ(console.rfind("Kestramond: config.json did not decode: ", 0), 0u);
    EXPECT_LT(console.size(), 600u);
    EXPECT_NE(console.find(" bytes in all)"), std::string::npos) << console.substr(0, 600);
    EXPECT_LT(configLines().back().size(), 600u);

    std::string newest;
    // Each round adds a different number of spaces, so the bytes are never those of an earlier
    // backup, and a second passes, so the name is new too. With the huge file before them that
    // makes 15 broken contents, of which 10 copies may remain.
    for (int edit = 1; edit <= 14; ++edit) {
        advance(1);  // a stamp of its own
        writeConfig(std::string(kBroken) + std::string(static_cast<std::size_t>(edit), ' '));
        store().load();
        newest = "config.json.bak-decodefail-" + ConfigManager::backupStamp(clock().now());
    }
    auto backups = filesStartingWith("config.json.bak-decodefail-");
    EXPECT_EQ(backups.size(), 10u);
    EXPECT_EQ(backups.back(), newest);

    // Two large broken files: together beyond the bound, so only the newer stays.
    for (std::uintmax_t size : {std::uintmax_t{36} << 20, (std::uintmax_t{36} << 20) + 1}) {
        advance(1);
        // Emptying the file first means that the resize fills it with NUL bytes from the start,
        // with nothing left of the previous content.
        writeConfig("");
        std::filesystem::resize_file(configFile(), size);  // NUL bytes: no JSON
        store().load();
    }
    backups = filesStartingWith("config.json.bak-decodefail-");
    std::uintmax_t total = 0;
    for (const auto& name : backups) total += std::filesystem::file_size(configDir() / name);
    EXPECT_LE(total, std::uintmax_t{Files::kReadLimit});
    ASSERT_FALSE(backups.empty());
    EXPECT_EQ(std::filesystem::file_size(configDir() / backups.back()),
              (std::uintmax_t{36} << 20) + 1);
}

// This test verifies that keys this version does not know (a newer version's, hand-added ones)
// are written back at every save, as they were, beside the newer version number.
TEST_F(ConfigManagerTest, KeysThisVersionDoesNotKnowAreKeptAtEverySave) {
    RadialConfig config;
    config.launcherSeeded = true;
    // A version above the current one must still load, and must be written back unchanged: a save
    // by this program does not lower the number.
    config.configVersion = RadialConfig::currentVersion + 1;
    platform::Json json = config.toJSON();
    // A nested value, an object holding a number and a list, shows that an unknown key is kept
    // with its whole structure. The plain string beside it covers the simple case.
    json["futureSetting"] = platform::Json::object({{"level", 3}, {"names", {"a", "b"}}});
    json["myNote"] = "kept by hand";
    writeConfig(platform::writeJsonPretty(json));
    store().load();
    ASSERT_TRUE(store().hasLoadedConfig());

    store().save(changed(3));
    const platform::Json saved = platform::parseJson(configText());
    EXPECT_EQ(saved.at("futureSetting"), json.at("futureSetting"));
    EXPECT_EQ(saved.at("myNote"), "kept by hand");
    EXPECT_EQ(saved.at("configVersion"), RadialConfig::currentVersion + 1);
    EXPECT_EQ(RadialConfig::decode(configText(), nullptr).trailWidth, 3);
    // Keys sorted as ever: the file is one the writer could have written.
    EXPECT_EQ(configText(), platform::writeJsonPretty(saved));
}

// This test verifies that unknown keys inside the configuration's objects (a menu, a layer, a
// pill, a folder's pill, a pill's alternative and following step) are kept as they were through
// a load and a save that edits those very pills.
TEST_F(ConfigManagerTest, KeysThisVersionDoesNotKnowInsideMenusLayersAndPillsAreKept) {
    RadialConfig config;
    config.launcherSeeded = true;
    SliceConfig inner = SliceConfig::blank(platform::Uuid::random());
    inner.label = "Inner";
    SliceConfig folder = SliceConfig::blank(platform::Uuid::random());
    folder.label = "Folder";
    folder.actionType = "submenu";
    folder.children = std::vector<SliceConfig>{inner};
    SliceConfig alt = SliceConfig::blank(platform::Uuid::random());
    alt.label = "Alt";
    folder.setAltAction(alt);
    folder.thenSteps = std::vector<SliceConfig>{SliceConfig::step({ActionType::wait, "5", {}})};
    MenuLayer<SliceConfig> layer;
    layer.id = platform::Uuid::random();
    layer.key = "1";
    layer.slices = {folder};
    // Replaces the menu's layers with the one built here, so that index 0 in the JSON paths below
    // is sure to be this layer and its one slice is the folder.
    config.menus["universal"].layers = {layer};
    config.menus["universal"].startLayerID = layer.id;

    platform::Json json = config.toJSON();
    const platform::Json future = platform::Json::object({{"level", 3}, {"names", {"a", "b"}}});
    platform::Json& menu = json["menus"]["universal"];
    platform::Json& pill = menu["layers"][0]["slices"][0];
    // One object of each kind that can carry unknown keys, at different depths. The alternative is
    // reached through index 0 because it is written as a list, although setAltAction() takes a
    // single pill.
    const std::vector<platform::Json*> holders = {
        &menu,           &menu["layers"][0], &pill, &pill["children"][0], &pill["altAction"][0],
        &pill["then"][0]};
    for (platform::Json* holder : holders) (*holder)["futureKey"] = future;
    pill["myNote"] = "kept by hand";
    writeConfig(platform::writeJsonPretty(json));
    store().load();
    ASSERT_TRUE(store().hasLoadedConfig());

    RadialConfig edited = store().config();
    SliceConfig& first = edited.menus["universal"].layers.front().slices.front();
    // The edit touches the folder and its child, the very objects that carry unknown keys. A store
    // that rebuilt edited pills from the known fields alone would lose the keys here.
    first.label = "Renamed";
    (*first.children)[0].label = "Inner renamed";
    store().save(edited);

    platform::Json saved = platform::parseJson(configText());
    const platform::Json& savedMenu = saved["menus"]["universal"];
    const platform::Json& savedPill = savedMenu["layers"][0]["slices"][0];
    EXPECT_EQ(savedPill.at("label"), "Renamed");
    EXPECT_EQ(savedPill.at("children")[0].at("label"), "Inner renamed");
    EXPECT_EQ(savedPill.value("myNote", ""), "kept by hand");
    // A missing key yields the default Json value, which differs from `future`, so a lost key
    // fails the comparison and the message prints the object it was lost from.
    for (const platform::Json* holder :
         {&savedMenu, &savedMenu["layers"][0], &savedPill, &savedPill["children"][0],
          &savedPill["altAction"][0], &savedPill["then"][0]})
        EXPECT_EQ(holder->value("futureKey", platform::Json()), future) << holder->dump();
    // Known keys are written as ever: the file is one the writer could have written.
    EXPECT_EQ(configText(), platform::writeJsonPretty(saved));
    // Goes one round further: decoding the saved text and encoding it again must reproduce it, so
    // unknown keys do not drift or vanish over repeated loads and saves.
    EXPECT_EQ(platform::writeJsonPretty(RadialConfig::decode(configText(), nullptr).toJSON()),
              configText());
}

// This test verifies a config.json kept with the user's dotfiles (a link): saves go to the file
// it names and the link stays; the backup of a broken one is a copy of the file, not a link.
TEST_F(ConfigManagerTest, ALinkedConfigIsWrittenThroughAndBackedUpAsACopy) {
    // The real file lies outside the configuration folder and has another name, so a write to the
    // wrong place cannot pass for a write through the link.
    const std::filesystem::path real = home() / "dotfiles" / "kestramond.json";
    writeFile(real, RadialConfig().encode());
    std::filesystem::create_directories(configDir());
    std::filesystem::create_symlink(real, configFile());
    store().load();
    ASSERT_TRUE(store().hasLoadedConfig());
    store().save(changed(6));
    // Saves end in a rename, and renaming onto the link's own path would replace the link with a
    // regular file. The link must survive while the new width shows up in the file it names.
    EXPECT_TRUE(std::filesystem::is_symlink(configFile()));
    EXPECT_EQ(RadialConfig::decode(read(real).value_or(""), nullptr).trailWidth, 6);

    writeFile(real, kBroken);
    store().load();
    ASSERT_TRUE(store().saveLatchedOff());
    const auto backups = filesStartingWith("config.json.bak-decodefail-");
    ASSERT_EQ(backups.size(), 1u);
    // A backup that was itself a link would show whatever the real file holds later, so the broken
    // bytes would be lost as soon as the user repaired it.
    EXPECT_FALSE(std::filesystem::is_symlink(configDir() / backups[0]));
    EXPECT_EQ(read(configDir() / backups[0]), std::string(kBroken));
}

enum class Trouble { unreadable, copyFails, nothingWritten };

// One row of the backup table: `note` is looked for anywhere in the last log line, and backupMade
// says whether a copy must exist on disk, so the message is checked against what really happened.
struct LatchNoteCase {
    const char* name;
    Trouble trouble;
    const char* note;  // what the log line says about the backup
    bool backupMade;
};

class ConfigManagerLatchNoteTest : public ConfigManagerTest,
                                   public ::testing::WithParamInterface<LatchNoteCase> {};

TEST_P(ConfigManagerLatchNoteTest, TheLineSaysWhatHappenedToTheBackup) {
    const LatchNoteCase& c = GetParam();
    switch (c.trouble) {
        case Trouble::unreadable:
            writeConfig(RadialConfig());
            // The fault covers reading but not copying, so the two steps part ways: the load fails
            // and latches, yet the backup succeeds. The next case is the reverse, a file that
            // reads well but does not decode and cannot be copied.
            FileFaults::inject(FileOperation::read, configFile(), EACCES);
            break;
        case Trouble::copyFails:
            writeConfig(kBroken);
            FileFaults::inject(FileOperation::copy, configFile(), EIO);
            break;
        case Trouble::nothingWritten:
            FileFaults::inject(FileOperation::createExclusive, configFile(), EROFS);
            break;
    }
    store().load();
    // Faults are cleared once the load is over, so the checks that follow look at the files
    // without interference and none is left behind for a later test.
    FileFaults::clear();

    EXPECT_TRUE(store().saveLatchedOff());
    const auto line = configLines().back();
    EXPECT_NE(line.find(c.note), std::string::npos) << line;
    EXPECT_EQ(filesStartingWith("config.json.bak-decodefail-").size(), c.backupMade ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Troubles, ConfigManagerLatchNoteTest,
    ::testing::Values(
        LatchNoteCase{"unreadableFileIsStillCopied", Trouble::unreadable,
                      "backup: config.json.bak-decodefail-", true},
        LatchNoteCase{"copyFails", Trouble::copyFails, "backup: COPY FAILED (", false},
        LatchNoteCase{"noFileAtAll", Trouble::nothingWritten, "backup: no file to copy", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestramond
