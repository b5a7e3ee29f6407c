#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FacesFixture.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Platform/foundation/Paths.h"
#include "Platform/sim/SimAppKit.h"

namespace kestramond {
namespace {

class FileIconsTest : public testing::FacesFixture {
protected:
    int calls() { return appKit().iconForFileCalls(); }
};

TEST_F(FileIconsTest, AbsentOrEmptyPathsNeverAskTheWorkspace) {
    EXPECT_EQ(PillChip::fileIcon(std::nullopt), std::nullopt);
    EXPECT_EQ(PillChip::fileIcon(""), std::nullopt);
    EXPECT_EQ(calls(), 0);
}

TEST_F(FileIconsTest, ALookupRendersOnceWithThreeSizes) {
    const auto path = touch("notes.txt");
    const auto icon = PillChip::fileIcon(path);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size, platform::Size(256, 256));
    ASSERT_EQ(icon->representations.size(), 3u);
    EXPECT_EQ(icon->representations[0].pixelsWide, 128);
    EXPECT_EQ(icon->representations[2].pixelsWide, 512);
    EXPECT_EQ(PillChip::fileIcon(path)->identity.value, icon->identity.value);
    EXPECT_EQ(calls(), 1);
}

TEST_F(FileIconsTest, AMissingFileIsTriedAgainUntilItExists) {
    const auto path = (platform::Paths::home() / "later.txt").string();
    EXPECT_EQ(PillChip::fileIcon(path), std::nullopt);
    EXPECT_EQ(PillChip::fileIcon(path), std::nullopt);
    EXPECT_TRUE(PillChip::fileIconCache().empty());
    touch("later.txt");
    EXPECT_TRUE(PillChip::fileIcon(path));
    EXPECT_EQ(calls(), 1);
}

TEST_F(FileIconsTest, TheKeyIsThePathAsStored) {
    touch("a.txt");
    EXPECT_TRUE(PillChip::fileIcon("~/a.txt"));
    EXPECT_TRUE(PillChip::fileIcon((platform::Paths::home() / "a.txt").string()));
    EXPECT_EQ(PillChip::fileIconCache().size(), 2u);
    EXPECT_TRUE(PillChip::fileIconCache().contains("~/a.txt"));
}

TEST_F(FileIconsTest, ALookupEmptiesAFullCache) {
    for (int i = 0; i < 600; ++i) {
        PillChip::fileIconCache().emplace("/cached/" + std::to_string(i), Image{});
    }
    const auto path = touch("new.txt");
    EXPECT_TRUE(PillChip::fileIcon(path));
    ASSERT_EQ(PillChip::fileIconCache().size(), 1u);
    EXPECT_TRUE(PillChip::fileIconCache().contains(path));
}

TEST_F(FileIconsTest, PrewarmMergesOnMainAndLogsWhatItRendered) {
    const std::vector<std::string> paths = {touch("one.txt"), "/no/such/file", touch("two.txt")};
    PillChip::prewarmFileIcons(paths);
    EXPECT_TRUE(PillChip::fileIconCache().empty()) << "results arrive through the main queue";
    runUntilIdle();
    EXPECT_EQ(PillChip::fileIconCache().size(), 2u);
    EXPECT_EQ(lines, std::vector<std::string>{"[PREWARM] 2 file icons cached"});
    EXPECT_EQ(calls(), 2);

    PillChip::prewarmFileIcons(paths);  // the missing one is tried again, and names nothing
    PillChip::prewarmFileIcons({paths[0], paths[2]});
    runUntilIdle();
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(calls(), 2);
}

TEST_F(FileIconsTest, PrewarmKeepsAnEntryALookupStoredMeanwhile) {
    const auto path = touch("race.txt");
    PillChip::prewarmFileIcons({path});
    const auto looked = PillChip::fileIcon(path);
    runUntilIdle();
    EXPECT_EQ(PillChip::fileIconCache().at(path).identity.value, looked->identity.value);
}

TEST_F(FileIconsTest, AFilePillWithoutIconShowsItsFileIcon) {
    const auto path = touch("report.pdf");
    auto p = pill("Report", "", "file");
    p.script = path;
    EXPECT_EQ(PillGlyph::source(p, false).kind, PillGlyph::Source::Kind::fileIcon);
    p.icon = "star";
    EXPECT_EQ(PillGlyph::source(p, false).kind, PillGlyph::Source::Kind::symbol);
}

}  // namespace
}  // namespace kestramond
