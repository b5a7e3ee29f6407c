#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Kestramond/config/ConfigManager.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/UserDefaults.h"
#include "tests/app/config_store/StoreFixture.h"

namespace kestramond {
namespace {

using namespace kestramond::testing;
using platform::Files;
namespace fs = std::filesystem;

class LeftoverTemporariesTest : public StoreTest {
protected:
    void put(const fs::path& path, std::string_view bytes, bool earlier) {
        writeFile(path, bytes);
        if (earlier) age(path);
    }
    // As if an earlier process wrote it: long before this one started.
    static void age(const fs::path& path) {
        const timespec past[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, AT_SYMLINK_NOFOLLOW), 0) << path;
    }
    std::vector<std::string> names(const fs::path& folder) {
        return Files::list(folder).value_or(std::vector<std::string>{});
    }
    std::vector<std::string> removalLines() {
        std::vector<std::string> out;
        for (const auto& line : consoleLines())
            if (line.rfind("Kestramond: Removed leftover temporary file ", 0) == 0)
                out.push_back(line);
        return out;
    }
};

TEST_F(LeftoverTemporariesTest, StartUpRemovesOnlyTheStoresOwnLeftoversOfEarlierProcesses) {
    const fs::path defaults = platform::UserDefaults::folder();
    const fs::path outside = home() / "outside.json";
    put(outside, "someone else's", true);

    put(configDir() / ".config.json.tmp-a1B2c3", "{\"trig", true);
    put(configDir() / ".binary-stamp.txt.tmp-Zz09Yy", "1.0", true);
    put(defaults / ".com.kestramond.app.json.tmp-Q1w2E3", "{", true);
    // Being written by a live writer of this process, not ours, or not a file: all stay.
    put(configDir() / ".menu-layouts.json.tmp-n0w000", "[", false);
    put(configDir() / "notes.tmp-abcdef", "mine", true);
    put(configDir() / ".notes.tmp-abc", "mine", true);
    ASSERT_EQ(::symlink(outside.c_str(), (configDir() / ".outside.json.tmp-abcdef").c_str()), 0);
    age(configDir() / ".outside.json.tmp-abcdef");
    ASSERT_TRUE(Files::createDirectories(configDir() / ".folder.tmp-abcdef"));

    store().load();

    EXPECT_EQ(removalLines(),
              (std::vector<std::string>{
                  "Kestramond: Removed leftover temporary file " +
                      (configDir() / ".binary-stamp.txt.tmp-Zz09Yy").string(),
                  "Kestramond: Removed leftover temporary file " +
                      (configDir() / ".config.json.tmp-a1B2c3").string(),
                  "Kestramond: Removed leftover temporary file " +
                      (defaults / ".com.kestramond.app.json.tmp-Q1w2E3").string()}));
    EXPECT_EQ(names(configDir()),
              (std::vector<std::string>{".folder.tmp-abcdef", ".menu-layouts.json.tmp-n0w000",
                                        ".notes.tmp-abc", ".outside.json.tmp-abcdef", "config.json",
                                        "notes.tmp-abcdef"}));
    EXPECT_TRUE(names(defaults).empty());
    EXPECT_EQ(*read(outside), "someone else's");
    EXPECT_FALSE(store().saveLatchedOff());

    // Once per process: a reload finds the live writer's file and leaves it.
    age(configDir() / ".menu-layouts.json.tmp-n0w000");
    store().reload();
    EXPECT_EQ(removalLines().size(), 3u);
    EXPECT_TRUE(Files::exists(configDir() / ".menu-layouts.json.tmp-n0w000"));
}

}  // namespace
}  // namespace kestramond
