// Every kind of file the program writes, with the writing process stopped dead at each step:
// afterwards each file is absent, the old bytes or the new bytes, and the next launch starts
// without latching saves off and clears what the dead writer left.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <map>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/PillLayouts.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/SerialQueue.h"
#include "tests/app/config_store/StoreFixture.h"
#include "tests/platform/foundation/CrashChild.h"

namespace kestramond {
namespace {

using namespace kestramond::testing;
using platform::FileFaults;
using platform::FileOperation;
using platform::Files;
using platform::testing::crashDuring;
using platform::testing::runInChild;
namespace fs = std::filesystem;

constexpr const char* kDomain = "com.kestramond.crashtest";

// One kind of write: how the folder looks before, the write the child is stopped in, and which
// file it writes.
struct WriteKind {
    const char* name;
    std::function<void(class CrashDuringWritesTest&)> before;
    std::function<void(class CrashDuringWritesTest&)> write;
    std::function<fs::path(class CrashDuringWritesTest&)> target;
    std::vector<FileOperation> steps;
};

void PrintTo(const WriteKind& kind, std::ostream* os) { *os << kind.name; }

const std::vector<FileOperation> kAtomicSteps = {FileOperation::createTemporary,
                                                 FileOperation::write, FileOperation::sync,
                                                 FileOperation::rename};
const std::vector<FileOperation> kExclusiveSteps = {
    FileOperation::createExclusive, FileOperation::createTemporary, FileOperation::write,
    FileOperation::sync, FileOperation::rename};
const std::vector<FileOperation> kCopySteps = {FileOperation::copy, FileOperation::createTemporary,
                                               FileOperation::write, FileOperation::sync,
                                               FileOperation::rename};

class CrashDuringWritesTest : public StoreTest, public ::testing::WithParamInterface<WriteKind> {
public:
    using StoreTest::configDir;
    using StoreTest::configFile;
    using StoreTest::consoleLines;
    using StoreTest::fixture;
    using StoreTest::store;
    using StoreTest::writeConfig;
    using StoreTest::writeFile;

    fs::path defaultsFile() const {
        return platform::UserDefaults::folder() / (std::string(kDomain) + ".json");
    }
    fs::path layoutsFile() const { return configDir() / PillLayouts::kFileName; }
    std::string stamp() { return ConfigManager::backupStamp(clock().now()); }

    // A current configuration whose load writes nothing.
    void writeCurrentConfig(double trailWidth) {
        RadialConfig config;
        config.launcherSeeded = true;
        config.trailWidth = trailWidth;
        writeConfig(config);
    }
    // Runs `body` in a child that finishes normally, as an earlier launch would.
    void inEarlierProcess(const std::function<void()>& body) { ASSERT_EQ(runInChild(body), 0); }

    // The bytes of every file in the folders the program writes, by path; temporary files apart.
    std::map<fs::path, std::string> snapshot() {
        std::map<fs::path, std::string> files;
        for (const fs::path& folder : {configDir(), platform::UserDefaults::folder()})
            for (const auto& name : Files::list(folder).value_or(std::vector<std::string>{}))
                if (!Files::isTemporaryName(name))
                    files[folder / name] = Files::read(folder / name).bytes;
        return files;
    }
    std::vector<fs::path> temporaries() {
        std::vector<fs::path> out;
        for (const fs::path& folder : {configDir(), platform::UserDefaults::folder()})
            for (const auto& name : Files::list(folder).value_or(std::vector<std::string>{}))
                if (Files::isTemporaryName(name)) out.push_back(folder / name);
        return out;
    }
};

// The next launch, in a process of its own: what the dead writer left is older than it. Its exit
// code has a bit for each thing that went wrong.
int nextLaunch(CrashDuringWritesTest& t, const std::vector<fs::path>& leftovers) {
    const timespec past[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
    for (const fs::path& path : leftovers) ::utimensat(AT_FDCWD, path.c_str(), past, 0);
    return runInChild([&] {
        int code = 0;
        t.store().load();
        if (!t.store().hasLoadedConfig() || t.store().saveLatchedOff()) code |= 1;
        if (!t.temporaries().empty()) code |= 2;
        auto defaults = platform::UserDefaults::persistent(kDomain, t.defaultsFile());
        (void)PillLayouts::shared().all();
        const auto lines = t.consoleLines();
        for (const fs::path& path : leftovers)
            if (std::find(lines.begin(), lines.end(),
                          "Kestramond: Removed leftover temporary file " + path.string()) ==
                lines.end())
                code |= 4;
        for (const auto& line : lines)
            if (line.find("could not be read") != std::string::npos) code |= 8;
        ::_exit(code);
    });
}

TEST_P(CrashDuringWritesTest, EveryFileIsAbsentOldOrNewAndTheNextLaunchStartsCleanly) {
    const WriteKind& kind = GetParam();
    const auto clean = [&] {
        for (const fs::path& folder : {configDir(), platform::UserDefaults::folder()})
            if (Files::exists(folder)) {
                ASSERT_TRUE(Files::remove(folder));
            }
    };
    kind.before(*this);
    const auto before = snapshot();
    // What the write leaves when nothing stops it: the new bytes.
    ASSERT_EQ(runInChild([&] { kind.write(*this); }), 0);
    const auto fresh = snapshot();
    ASSERT_NE(before, fresh) << "the write changes something";
    ASSERT_TRUE(fresh.count(kind.target(*this))) << "the write makes its target";

    for (FileOperation step : kind.steps) {
        SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)));
        clean();
        kind.before(*this);
        const auto old = snapshot();  // an earlier process's bytes may hold fresh ids
        EXPECT_EQ(crashDuring(step, kind.target(*this), [&] { kind.write(*this); }),
                  FileFaults::kCrashExitCode);

        for (const auto& [path, bytes] : snapshot()) {
            const bool isOld = old.count(path) && old.at(path) == bytes;
            const bool isNew = fresh.count(path) && fresh.at(path) == bytes;
            EXPECT_TRUE(isOld || isNew) << path << " is torn: " << bytes.size() << " bytes";
        }
        EXPECT_EQ(nextLaunch(*this, temporaries()), 0)
            << "1: latched, 2: temporary files stay, 4: a removal line is missing, 8: a file "
               "could not be read";
        EXPECT_TRUE(temporaries().empty());
    }
}

const WriteKind kKinds[] = {
    {"FirstFile", [](CrashDuringWritesTest&) {}, [](CrashDuringWritesTest& t) { t.store().load(); },
     [](CrashDuringWritesTest& t) { return t.configFile(); }, kExclusiveSteps},
    {"Save", [](CrashDuringWritesTest& t) { t.writeCurrentConfig(8); },
     [](CrashDuringWritesTest& t) {
         t.store().load();
         RadialConfig changed = t.store().config();
         changed.trailWidth = 11;
         t.store().save(changed);
     },
     [](CrashDuringWritesTest& t) { return t.configFile(); }, kAtomicSteps},
    {"UserDefaults",
     [](CrashDuringWritesTest& t) {
         t.writeCurrentConfig(8);
         t.inEarlierProcess([&] {
             platform::UserDefaults::persistent(kDomain, t.defaultsFile())->set("first", true);
         });
     },
     [](CrashDuringWritesTest& t) {
         platform::UserDefaults::persistent(kDomain, t.defaultsFile())
             ->set("second", std::string(3000, 'x'));
     },
     [](CrashDuringWritesTest& t) { return t.defaultsFile(); }, kAtomicSteps},
    {"MenuLayouts",
     [](CrashDuringWritesTest& t) {
         t.writeCurrentConfig(8);
         t.inEarlierProcess([] { PillLayouts::shared().save("First", "window", {pill("A")}); });
     },
     [](CrashDuringWritesTest&) { PillLayouts::shared().save("Second", "window", {pill("B")}); },
     [](CrashDuringWritesTest& t) { return t.layoutsFile(); }, kAtomicSteps},
    {"LayersBackup",
     [](CrashDuringWritesTest& t) { t.writeConfig(t.fixture("config-legacy.json")); },
     [](CrashDuringWritesTest& t) { t.store().load(); },
     [](CrashDuringWritesTest& t) {
         return t.configDir() / ("config.json.bak-layers-" + t.stamp());
     },
     kExclusiveSteps},
    {"ImportBackup", [](CrashDuringWritesTest& t) { t.writeCurrentConfig(8); },
     [](CrashDuringWritesTest& t) {
         RadialConfig imported;
         imported.trailWidth = 13;
         t.store().load();
         t.store().adoptImported(imported.encode());
     },
     [](CrashDuringWritesTest& t) {
         return t.configDir() / ("config.json.bak-import-" + t.stamp());
     },
     kCopySteps},
    {"MenuLayoutsUnreadableBackup",
     [](CrashDuringWritesTest& t) {
         t.writeCurrentConfig(8);
         t.writeFile(t.layoutsFile(), t.fixture("menu-layouts-one-bad-card.json"));
     },
     [](CrashDuringWritesTest&) { PillLayouts::shared().save("New", "window", {pill("A")}); },
     [](CrashDuringWritesTest& t) {
         return t.configDir() / ("menu-layouts.json.bak-decodefail-" + t.stamp());
     },
     kCopySteps},
    {"PillTray",
     [](CrashDuringWritesTest& t) {
         t.writeCurrentConfig(8);
         t.inEarlierProcess([] {
             PillLibrary::shared().addToTray(pill("First"));
             platform::SerialQueue::drainAll();
         });
     },
     [](CrashDuringWritesTest&) {
         // Written on the library's files queue, which the test drains here.
         PillLibrary::shared().addToTray(pill("Second"));
         platform::SerialQueue::drainAll();
     },
     [](CrashDuringWritesTest& t) { return t.configDir() / PillLibrary::kTrayFile; },
     kAtomicSteps},
    {"PillUsage",
     [](CrashDuringWritesTest& t) {
         t.writeCurrentConfig(8);
         t.inEarlierProcess([] {
             PillLibrary::shared().noteFired(pill("First"));
             platform::SerialQueue::drainAll();
         });
     },
     [](CrashDuringWritesTest&) {
         PillLibrary::shared().noteFired(pill("Second"));
         platform::SerialQueue::drainAll();
     },
     [](CrashDuringWritesTest& t) { return t.configDir() / PillLibrary::kUsageFile; },
     kAtomicSteps},
};

INSTANTIATE_TEST_SUITE_P(Writes, CrashDuringWritesTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestramond
