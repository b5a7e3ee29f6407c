#include "Kestramond/strips/DirectoryStrips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/strips/DirectoryReader.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/sim/SimFileFacts.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using platform::ui::DropItem;

class DirectoryStripsTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line.substr(15)); });
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        HotkeyManager::liveModifierRaws = 0;
        PlatformFixture::TearDown();
    }
    fs::path folder(const std::string& name) {
        const fs::path path = home() / name;
        fs::create_directories(path);
        return path;
    }
    static void touch(const fs::path& path, const std::string& text = "x") {
        std::ofstream(path) << text;
    }
    std::size_t loggedCount(const std::string& prefix) {
        runUntilIdle();
        return static_cast<std::size_t>(std::count_if(
            lines_.begin(), lines_.end(), [&](const auto& l) { return l.starts_with(prefix); }));
    }
    std::vector<std::string> lines_;
};

// This test verifies the listings of an open strip: while one runs, ten changes queue exactly
// one more, which lists again when it ends; a closed strip drops a late listing.
TEST_F(DirectoryStripsTest, ChangesDuringAListingCostOneMore) {
    const fs::path d = folder("Docs");
    touch(d / "a.txt");
    const std::string path = d.string();
    auto& reader = *platform::SerialQueue::named(DirectoryReader::kQueueLabel);
    DirectoryStrips::opened(path);
    EXPECT_TRUE(DirectoryStrips::state().reading.contains(path));
    for (int i = 0; i < 10; ++i) DirectoryStrips::refresh(path);
    EXPECT_TRUE(DirectoryStrips::state().again.contains(path));
    ASSERT_TRUE(reader.drain());
    platform::RunLoop::main().runOnce(0);
    EXPECT_TRUE(DirectoryStrips::state().reading.contains(path)) << "one more listing";
    EXPECT_FALSE(DirectoryStrips::state().again.contains(path));
    ASSERT_TRUE(reader.drain());
    platform::RunLoop::main().runOnce(0);
    EXPECT_FALSE(DirectoryStrips::state().reading.contains(path)) << "and no third";
    EXPECT_EQ(DirectoryStrips::state().raw.at(path).size(), 1u);

    DirectoryStrips::refresh(path);
    DirectoryStrips::closed(path);
    runUntilIdle();
    EXPECT_FALSE(DirectoryStrips::state().raw.contains(path)) << "the late listing is dropped";
}

// This test verifies a warm-up: two presses start one listing; a change noted meanwhile is not
// acted on when the warm-up ends.
TEST_F(DirectoryStripsTest, AWarmUpListsOnceAndIgnoresChanges) {
    const fs::path d = folder("Warm");
    touch(d / "a.txt");
    const std::string path = d.string();
    DirectoryStrips::prewarm(path);
    DirectoryStrips::prewarm(path);
    DirectoryStrips::refresh(path);
    EXPECT_TRUE(DirectoryStrips::state().again.contains(path));
    auto& reader = *platform::SerialQueue::named(DirectoryReader::kQueueLabel);
    ASSERT_TRUE(reader.drain());
    platform::RunLoop::main().runOnce(0);
    EXPECT_FALSE(DirectoryStrips::state().reading.contains(path));
    EXPECT_TRUE(DirectoryStrips::state().again.contains(path)) << "left for the next refresh";
    EXPECT_EQ(DirectoryStrips::state().raw.at(path).size(), 1u);
}

// This test verifies a cold tear: the folder is listed at once on the main thread; the face has
// the folder's own pill and the first 7 entries; an empty folder gives the own pill only.
TEST_F(DirectoryStripsTest, ATearBuildsTheFaceAtOnce) {
    const fs::path d = folder("Many");
    for (int i = 0; i < 30; ++i) touch(d / ("f" + std::to_string(i) + ".txt"));
    SliceConfig pill = SliceConfig::file(d.string(), "Many");
    const auto [face, entries] = DirectoryStrips::folder(pill, d.string());
    EXPECT_EQ(entries.size(), 30u);
    ASSERT_TRUE(face.children);
    EXPECT_EQ(face.children->size(), 8u);
    EXPECT_EQ(face.id, DirectoryStrip::stripID(d.string()));
    EXPECT_EQ(face.children->front().id, DirectoryStrip::itemID(d.string()));
    EXPECT_TRUE(face.children->front().hideLabel);
    EXPECT_EQ((*face.children)[1].id, DirectoryStrip::itemID(entries[0].path));
    const fs::path e = folder("Empty");
    EXPECT_EQ(DirectoryStrips::folder(pill, e.string()).first.children->size(), 1u);
}

// This test verifies the stored prefs: read whole or not at all (one bad member makes every
// folder read the defaults), and the next choice replaces the whole value; an open strip
// re-sorts at once from its cached listing.
TEST_F(DirectoryStripsTest, PrefsDecodeAllOrNothing) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.set(DirectoryStrips::kPrefsKey,
                 std::string(R"({"/a":{"sort":"name","filter":"all"},"/b":{"sort":"bogus","filter":"all"}})"));
    EXPECT_EQ(DirectoryStrips::prefs("/a"), DirectoryStrips::Prefs{});
    DirectoryStrips::setPrefs({DirectoryStrip::SortKey::size, DirectoryStrip::Filter::pdfs}, "/c");
    EXPECT_EQ(defaults.string(DirectoryStrips::kPrefsKey),
              std::string(R"({"/c":{"filter":"pdfs","sort":"size"}})"));
    EXPECT_EQ(loggedCount("[DIRSTRIP] c: sort size, show pdfs"), 1u);

    const fs::path d = folder("Sorted");
    touch(d / "b.txt");
    touch(d / "a.txt");
    const auto [face, entries] = DirectoryStrips::folder(SliceConfig::file(d.string(), "Sorted"),
                                                         d.string());
    FolderStripController::shared().show(face, {700, 500}, std::nullopt, "main", std::nullopt,
                                         false, false, std::nullopt, d.string(), entries);
    runUntilIdle();
    DirectoryStrips::setPrefs({DirectoryStrip::SortKey::name, DirectoryStrip::Filter::all},
                              d.string());
    const auto strip = FolderStripController::shared().strip(face.id);
    ASSERT_TRUE(strip);
    const auto& shown = strip->model->dirEntries.peek();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->size(), 2u);
    EXPECT_EQ((*shown)[0].name, "a.txt");
}

// This test verifies drops: a file of the same volume moves, with Option it is copied, a file of
// another volume is copied; a taken name gets the next free number ("photo 2.jpg", "photo
// 3.jpg", "README 2", "archive.tar 2.gz"); two files of one name in one drop land apart.
TEST_F(DirectoryStripsTest, DroppedFilesMoveOrCopyUnderFreeNames) {
    const fs::path into = folder("Into");
    const fs::path from = folder("From");
    const std::string target = into.string();
    touch(from / "a.txt", "a");
    EXPECT_TRUE(DirectoryStrips::drop({DropItem::file((from / "a.txt").string())}, target));
    runUntilIdle();
    EXPECT_FALSE(fs::exists(from / "a.txt")) << "moved";
    EXPECT_TRUE(fs::exists(into / "a.txt"));
    EXPECT_EQ(loggedCount("[DIRSTRIP] file dropped in (moved)"), 1u);

    touch(from / "b.txt", "b");
    HotkeyManager::liveModifierRaws = 0x80000;
    EXPECT_TRUE(DirectoryStrips::drop({DropItem::file((from / "b.txt").string())}, target));
    HotkeyManager::liveModifierRaws = 0;
    touch(from / "c.txt", "c");
    fileFacts().setVolume(from / "c.txt", 99);
    EXPECT_TRUE(DirectoryStrips::drop({DropItem::file((from / "c.txt").string())}, target));
    runUntilIdle();
    EXPECT_TRUE(fs::exists(from / "b.txt") && fs::exists(into / "b.txt")) << "Option copies";
    EXPECT_TRUE(fs::exists(from / "c.txt") && fs::exists(into / "c.txt")) << "another volume";
    EXPECT_EQ(loggedCount("[DIRSTRIP] file dropped in (copied)"), 2u);

    touch(into / "photo.jpg");
    touch(into / "README");
    touch(into / "archive.tar.gz");
    struct Case {
        const char* name;
        const char* lands;
    } cases[] = {{"photo.jpg", "photo 2.jpg"},
                 {"photo.jpg", "photo 3.jpg"},
                 {"README", "README 2"},
                 {"archive.tar.gz", "archive.tar 2.gz"},
                 {".hidden", ".hidden"}};
    for (const Case& c : cases) {
        EXPECT_EQ(DirectoryStrips::freeURL(c.name, into), into / c.lands) << c.name;
        touch(into / c.lands);
    }
    fs::create_directories(from / "x");
    fs::create_directories(from / "y");
    touch(from / "x" / "same.txt", "1");
    touch(from / "y" / "same.txt", "2");
    EXPECT_TRUE(DirectoryStrips::drop({DropItem::file((from / "x" / "same.txt").string()),
                                       DropItem::file((from / "y" / "same.txt").string())},
                                      target));
    runUntilIdle();
    EXPECT_TRUE(fs::exists(into / "same.txt"));
    EXPECT_TRUE(fs::exists(into / "same 2.txt"));
}

// This test verifies what a drop takes: its own file dragged back is refused with a line; a file
// already in the folder is left alone while the rest is placed; text alone is not taken;
// pictures are copied under their suggested names.
TEST_F(DirectoryStripsTest, DropsTakeFilesAndPicturesOnly) {
    const fs::path into = folder("Pics");
    const std::string target = into.string();
    touch(into / "mine.png");
    DirectoryStrips::outbound() = (into / "mine.png").string();
    EXPECT_FALSE(DirectoryStrips::drop({DropItem::file((into / "mine.png").string())}, target));
    EXPECT_EQ(loggedCount("[DIRSTRIP] its own file dropped back on its folder"), 1u);
    DirectoryStrips::outbound().reset();

    EXPECT_FALSE(DirectoryStrips::drop({DropItem::plainText("hello")}, target));
    EXPECT_FALSE(DirectoryStrips::drop({}, target));
    const fs::path from = folder("Elsewhere");
    touch(from / "n.txt");
    EXPECT_TRUE(DirectoryStrips::drop({DropItem::plainText("hello"),
                                       DropItem::file((into / "mine.png").string()),
                                       DropItem::file((from / "n.txt").string())},
                                      target));
    runUntilIdle();
    EXPECT_TRUE(fs::exists(into / "mine.png"));
    EXPECT_FALSE(fs::exists(into / "mine 2.png")) << "left where it lives";
    EXPECT_TRUE(fs::exists(into / "n.txt"));

    const fs::path drag = folder("tmp") / "drag 1.png";
    touch(drag, "png");
    struct Case {
        std::string suggested;
        const char* lands;
    } cases[] = {{"Sunset", "Sunset.png"}, {"Sunset.png", "Sunset 2.png"}, {"", "drag 1.png"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(DirectoryStrips::drop({DropItem::picture(drag.string(), c.suggested)}, target));
        runUntilIdle();
        EXPECT_TRUE(fs::exists(into / c.lands)) << c.lands;
    }
    EXPECT_TRUE(fs::exists(drag)) << "a picture is always copied";
    EXPECT_EQ(loggedCount("[DIRSTRIP] picture dropped in"), 3u);
}

// This test verifies which pills name a folder: a file pill of a directory (with "~" expanded),
// not one of a plain file, a package or nothing.
TEST_F(DirectoryStripsTest, OnlyFolderPillsNameAFolder) {
    folder("Docs");
    const fs::path app = folder("Tool.app");
    fileFacts().setPackage(app, true);
    touch(home() / "plain.txt");
    EXPECT_EQ(DirectoryStrips::folderPath(SliceConfig::file("~/Docs", "Docs")),
              (home() / "Docs").string());
    for (const std::string& path : {std::string("~/plain.txt"), app.string(), std::string("~/none"),
                                    std::string("")})
        EXPECT_EQ(DirectoryStrips::folderPath(SliceConfig::file(path, "x")), std::nullopt) << path;
    SliceConfig notFile;
    notFile.script = (home() / "Docs").string();
    EXPECT_EQ(DirectoryStrips::folderPath(notFile), std::nullopt);
}

}  // namespace
}  // namespace kestramond
