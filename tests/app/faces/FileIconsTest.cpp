/*
 * Exercises the file icons behind pills, from PillChip's lookup and its cache through prewarming
 * to the face that draws them. A lookup goes through the cache by path, and a miss for an existing
 * file reaches the simulated workspace, whose call counter shows whether the cache answered.
 * Prewarming takes a second route: its results wait on the main queue until runUntilIdle lets them
 * into the same cache. Larger faces add further sides to a cached icon, which the tests watch by
 * recording the sizes asked of the desktop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FacesFixture.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Platform/foundation/Paths.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

// The workspace's own call count is what separates a cached answer from a fresh one, since both
// return an equal-looking image.
class FileIconsTest : public testing::FacesFixture {
protected:
    int calls() { return appKit().iconForFileCalls(); }
};

TEST_F(FileIconsTest, AbsentOrEmptyPathsNeverAskTheWorkspace) {
    EXPECT_EQ(PillChip::fileIcon(std::nullopt), std::nullopt);
    // An empty path counts as no path at all, so neither call may leave a trace in the counter.
    EXPECT_EQ(PillChip::fileIcon(""), std::nullopt);
    EXPECT_EQ(calls(), 0);
}

TEST_F(FileIconsTest, ALookupRendersOnceAtTheFirstSide) {
    const auto path = touch("notes.txt");
    const auto icon = PillChip::fileIcon(path);
    ASSERT_TRUE(icon);
    // The size in points and the pixels held are independent: the icon claims 256 by 256 while its
    // one bitmap is 128 wide.
    EXPECT_EQ(icon->size, platform::Size(256, 256));
    ASSERT_EQ(icon->representations.size(), 1u);
    EXPECT_EQ(icon->representations[0].pixelsWide, 128);
    // An identity belongs to one image and its copies, so equal identities mean the second lookup
    // returned the stored icon and did not render again.
    EXPECT_EQ(PillChip::fileIcon(path)->identity.value, icon->identity.value);
    EXPECT_EQ(calls(), 1);
}

// The workspace keeps each file's icon at several sizes: the one asked is a flat colour that
// names its side, so a copy scaled from a smaller one shows.
TEST_F(FileIconsTest, AFaceOfMorePixelsHasALargerSideMadeFromTheIconOfThatSizeAndKept) {
    const auto colour = [](int side) -> std::uint32_t {
        return side == 128 ? 0xFF3D7BD9u : side == 256 ? 0xFF3DB96Bu : 0xFFD97B3Du;
    };
    std::vector<int> asked;
    // The hook records the side of every request and answers with a bitmap of exactly that side,
    // filled with the side's colour.
    desktop().iconsAtSize = [&](const std::string&, int pixels) {
        asked.push_back(pixels);
        platform::drawing::Bitmap bitmap(pixels, pixels);
        std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), colour(pixels));
        return Image::fromBitmap(std::move(bitmap), 1, "file");
    };
    struct Case {
        double points;  // the face's icon, at two pixels a point
        int side;       // the copy it is drawn from
    };
    // Points double into pixels and the side is the smallest of 128, 256 and 512 that covers them:
    // 64 points need 128 and fit the first side exactly, 100 need 200 and take 256. At 400 points
    // the 800 pixels exceed all three, so 512 serves.
    const Case cases[] = {{40, 128}, {64, 128}, {100, 256}, {128, 256}, {180, 512}, {400, 512}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        auto p = pill("Report", "", "file");
        // Every case gets a path of its own, because the cache is keyed by path and an earlier
        // case's sides would otherwise answer for this one.
        p.script = touch("case" + std::to_string(n++) + ".pdf");
        ASSERT_TRUE(PillChip::fileIcon(p.script));
        // A lookup without a size asks for 128 alone, whatever the face will need later.
        ASSERT_EQ(asked, std::vector<int>{128});
        // A new host is built on each call, so the glyph is evaluated afresh and a second drawing
        // really goes back to the cache.
        const auto drawnAt = [&] {
            platform::ui::HostingView host(
                platform::ui::View(PillGlyph{p, c.points, 56, false}).frame(c.points));
            platform::testing::Probe probe(host);
            const auto image = probe.find(platform::testing::Selector{
                [](const platform::ui::RNode& node) {
                    return node.kind == platform::ui::NodeKind::image;
                },
                "image"});
            return image.node().node->image();
        };
        const Image drawn = drawnAt();
        ASSERT_EQ(drawn.representations.size(), 1u);
        ASSERT_EQ(drawn.representations[0].pixelsWide, c.side);
        // The colour tells where the pixels came from: a 256 copy stretched from the 128 icon
        // would have the right width and the wrong colour.
        EXPECT_EQ(drawn.representations[0].bitmap->pixels.front(), colour(c.side));
        if (c.side == 512) {
            EXPECT_TRUE(
                drawn.writePng(platform::testing::snapshotPath("file-icon-sharp-512", "faces")));
        }
        // Kept: drawn again, nothing more is asked, and a small face keeps the small side.
        const std::vector<int> sides =
            c.side == 128 ? std::vector<int>{128} : std::vector<int>{128, c.side};
        EXPECT_EQ(asked, sides);
        // The bitmaps are compared as pointers, so this holds when the second drawing shares the
        // first one's pixels, not when it has made equal ones.
        EXPECT_EQ(drawnAt().representations[0].bitmap, drawn.representations[0].bitmap);
        EXPECT_EQ(PillChip::fileIcon(p.script, 80)->representations.front().pixelsWide, 128);
        std::vector<int> kept;
        const auto icon = PillChip::fileIcon(p.script);
        // The stored icon gathers its sides in the order they were asked, the small one in front.
        for (const auto& rep : icon->representations) kept.push_back(rep.pixelsWide);
        EXPECT_EQ(kept, sides);
        EXPECT_EQ(asked, sides);
        // The hook holds this vector by reference, and the next case expects to find its own first
        // request alone in it.
        asked.clear();
    }
}

TEST_F(FileIconsTest, AMissingFileIsTriedAgainUntilItExists) {
    const auto path = (platform::Paths::home() / "later.txt").string();
    EXPECT_EQ(PillChip::fileIcon(path), std::nullopt);
    EXPECT_EQ(PillChip::fileIcon(path), std::nullopt);
    // A miss leaves no entry behind. If it did, the file created below would stay without an icon.
    EXPECT_TRUE(PillChip::fileIconCache().empty());
    touch("later.txt");
    EXPECT_TRUE(PillChip::fileIcon(path));
    // One call for three lookups: the two misses were settled before the workspace was asked.
    EXPECT_EQ(calls(), 1);
}

TEST_F(FileIconsTest, TheKeyIsThePathAsStored) {
    touch("a.txt");
    EXPECT_TRUE(PillChip::fileIcon("~/a.txt"));
    EXPECT_TRUE(PillChip::fileIcon((platform::Paths::home() / "a.txt").string()));
    // The tilde path and its expanded form name one file yet fill two entries, as the key is the
    // text handed in.
    EXPECT_EQ(PillChip::fileIconCache().size(), 2u);
    EXPECT_TRUE(PillChip::fileIconCache().contains("~/a.txt"));
}

TEST_F(FileIconsTest, ALookupEmptiesAFullCache) {
    for (int i = 0; i < 600; ++i) {
        // The entries are put straight into the cache, so no file or workspace call is needed to
        // fill it.
        PillChip::fileIconCache().emplace("/cached/" + std::to_string(i), Image{});
    }
    const auto path = touch("new.txt");
    EXPECT_TRUE(PillChip::fileIcon(path));
    // The whole cache goes, not just its oldest entries, and the icon looked up is stored after
    // the emptying.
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

    // With both files cached and the third absent nothing is rendered, so the log keeps its single
    // line and the call count stays at 2.
    PillChip::prewarmFileIcons(paths);  // the missing one is tried again, and names nothing
    PillChip::prewarmFileIcons({paths[0], paths[2]});
    runUntilIdle();
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(calls(), 2);
}

TEST_F(FileIconsTest, PrewarmKeepsAnEntryALookupStoredMeanwhile) {
    const auto path = touch("race.txt");
    PillChip::prewarmFileIcons({path});
    // This lookup runs between the start of the prewarm and its merge. The merge must yield to the
    // entry found there, or the image already handed out and the cached one would differ in
    // identity.
    const auto looked = PillChip::fileIcon(path);
    runUntilIdle();
    EXPECT_EQ(PillChip::fileIconCache().at(path).identity.value, looked->identity.value);
}

TEST_F(FileIconsTest, AFilePillWithoutIconShowsItsFileIcon) {
    const auto path = touch("report.pdf");
    auto p = pill("Report", "", "file");
    p.script = path;
    EXPECT_EQ(PillGlyph::source(p, false).kind, PillGlyph::Source::Kind::fileIcon);
    // The file's icon is a fallback: a valid symbol on the pill wins over it.
    p.icon = "star";
    EXPECT_EQ(PillGlyph::source(p, false).kind, PillGlyph::Source::Kind::symbol);
}

}  // namespace
}  // namespace kestramond
