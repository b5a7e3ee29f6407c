#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Kestramond/actions/DirectoryThumbs.h"
#include "Kestramond/strips/DirectoryReader.h"
#include "Kestramond/strips/DirectoryWatcher.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/sim/SimFileFacts.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using Kind = DirectoryStrip::Kind;

class DirectoryReaderTest : public platform::testing::PlatformFixture {
protected:
    fs::path folder(const std::string& name) {
        const fs::path path = home() / name;
        fs::create_directories(path);
        return path;
    }
    static void touch(const fs::path& path, const std::string& text = "x") {
        std::ofstream(path) << text;
    }
};

const DirectoryStrip::Entry* directoryReaderFind(const std::vector<DirectoryStrip::Entry>& list,
                                                 const std::string& name) {
    for (const auto& e : list)
        if (e.name == name) return &e;
    return nullptr;
}

// This test verifies a listing: a missing folder gives none and an empty one an empty list;
// hidden items never show; a package is a file of its type; kinds follow the content type (a
// sound is a movie, no type is other); a missing modification date is the distant past.
TEST_F(DirectoryReaderTest, ListsAFolder) {
    EXPECT_EQ(DirectoryReader::readNow((home() / "nowhere").string()), std::nullopt);
    folder("Empty");
    EXPECT_EQ(DirectoryReader::readNow("~/Empty"), DirectoryReader::Entries{});

    const fs::path d = folder("Stuff");
    touch(d / "photo.PNG", "12345");
    touch(d / "song.mp3");
    touch(d / "paper.pdf");
    touch(d / ".secret");
    touch(d / "blob");
    fs::create_directories(d / "Sub");
    fs::create_directories(d / "Tool.app");
    fileFacts().setType(d / "blob", std::nullopt, "");
    fileFacts().setAdded(d / "paper.pdf", platform::Date{1000});
    fileFacts().setModified(d / "song.mp3", std::nullopt);

    const auto listed = DirectoryReader::readNow(d.string());
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->size(), 6u);
    EXPECT_EQ(directoryReaderFind(*listed, ".secret"), nullptr);
    struct Case {
        const char* name;
        Kind kind;
    } cases[] = {{"photo.PNG", Kind::image}, {"song.mp3", Kind::movie}, {"paper.pdf", Kind::pdf},
                 {"blob", Kind::other},      {"Sub", Kind::folder},     {"Tool.app", Kind::other}};
    for (const Case& c : cases) {
        const DirectoryStrip::Entry* e = directoryReaderFind(*listed, c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->kind, c.kind) << c.name;
        EXPECT_EQ(e->path, (d / c.name).string());
    }
    const DirectoryStrip::Entry& photo = *directoryReaderFind(*listed, "photo.PNG");
    EXPECT_EQ(photo.size, 5);
    EXPECT_EQ(photo.kindName, "PNG image");
    EXPECT_EQ(photo.added, std::nullopt);
    EXPECT_GT(photo.modified.secondsSince1970, 1.6e9);
    EXPECT_EQ(directoryReaderFind(*listed, "paper.pdf")->added, platform::Date{1000});
    const DirectoryStrip::Entry& song = *directoryReaderFind(*listed, "song.mp3");
    EXPECT_EQ(song.modified, platform::Date::distantPast());
    EXPECT_EQ(DirectoryThumbs::key(song), song.path + "|-62135769600.0");

    fileFacts().setUnreadable(d / "blob");
    EXPECT_EQ(DirectoryReader::readNow(d.string())->size(), 5u);
    fileFacts().setUnreadable(d);
    EXPECT_EQ(DirectoryReader::readNow(d.string()), std::nullopt);
}

// This test verifies the listing off the main thread: the answer comes on the main queue.
TEST_F(DirectoryReaderTest, ReadAnswersOnTheMainThread) {
    const fs::path d = folder("Later");
    touch(d / "a.txt");
    std::optional<std::optional<DirectoryReader::Entries>> answer;
    DirectoryReader::read("~/Later", [&](std::optional<DirectoryReader::Entries> entries) {
        EXPECT_TRUE(platform::MainQueue::isCurrent());
        answer = std::move(entries);
    });
    EXPECT_FALSE(answer);
    runUntilIdle();
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->size(), 1u);
    DirectoryReader::read("~/Gone", [&](std::optional<DirectoryReader::Entries> entries) {
        answer = std::move(entries);
    });
    runUntilIdle();
    EXPECT_EQ(*answer, std::nullopt);
}

// This test verifies the watch: ten changes 0.05 s apart give one call 0.15 s after the last;
// renames and removals inside count; a stopped watcher calls nothing; a missing folder none.
TEST_F(DirectoryReaderTest, WatcherSettlesBursts) {
    EXPECT_EQ(DirectoryWatcher::make((home() / "nowhere").string(), [] {}), nullptr);
    const fs::path d = folder("Watched");
    int calls = 0;
    auto watcher = DirectoryWatcher::make("~/Watched", [&] { ++calls; });
    ASSERT_NE(watcher, nullptr);
    for (int i = 0; i < 10; ++i) {
        touch(d / ("f" + std::to_string(i)));
        runUntilIdle();
        advance(0.05);
    }
    EXPECT_EQ(calls, 0);
    advance(0.09);  // 0.14 s after the last
    EXPECT_EQ(calls, 0);
    advance(0.01);
    EXPECT_EQ(calls, 1);

    fs::rename(d / "f1", d / "g1");
    runUntilIdle();
    advance(0.15);
    EXPECT_EQ(calls, 2);
    fs::remove(d / "g1");
    runUntilIdle();
    advance(0.15);
    EXPECT_EQ(calls, 3);

    touch(d / "late");
    runUntilIdle();
    watcher->stop();
    advance(1);
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace kestramond
