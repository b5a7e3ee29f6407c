// The two command-line renderers: the schematic cards and the flip probe's table and strips.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Kestramond/diagnostics/FlipProbe.h"
#include "Kestramond/diagnostics/SnapCards.h"
#include "Platform/drawing/Image.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Files.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using platform::drawing::Image;

// Runs the two command-line renderers into folders under the fixture's home and checks what they
// leave behind: pictures, a text table, console lines and standard output. SnapCards writes a
// picture for each variant and phase, while FlipProbe writes a table and two strips. The flip's
// simulate, sample and table are also called on their own, each taking the result of the one
// before, so the numbers can be checked apart from the pixels. Pictures are then loaded from disk
// and probed at single points.
class CommandLineProbesTest : public platform::testing::PlatformFixture {
protected:
    // The failing switch is static and outlives the fixture object. Left on, it would make renders
    // fail in whichever test runs next in the same process.
    void TearDown() override {
        platform::ui::ImageRenderer::setFailing(false);
        PlatformFixture::TearDown();
    }
    // The folder has to exist, since this iterator throws when it cannot open it. Directory order
    // is unspecified, so the names are sorted before they are compared.
    static std::vector<std::string> pngNames(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".png") names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Collects only text closed by a line break; an unfinished last line is dropped. Empty lines
    // are kept, so "a\n\nb" gives "a" and "".
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        return out;
    }
    // Adding 0.5 before the cast rounds to the nearest byte for components from 0 up: 0.12 * 255 +
    // 0.5 = 31.1 gives 31.
    static int byte(double component) { return static_cast<int>(component * 255 + 0.5); }
    // Whether a drawn component is the colour's, give or take the renderer's rounding.
    static bool near(double drawn, double component) {
        // Both sides become bytes first, so 0.16, which is 41, accepts 40 to 42.
        return std::abs(byte(drawn) - byte(component)) <= 1;
    }
    static void keepSnapshot(const fs::path& png, const std::string& name) {
        auto image = Image::load(png);
        // A fatal assertion leaves only this helper: the calling test is marked failed but runs
        // on.
        ASSERT_TRUE(image) << png;
        EXPECT_TRUE(image->writePng(platform::testing::snapshotPath(name, "diagnostics")));
    }
};

TEST_F(CommandLineProbesTest, CardNamesTruncateThePhaseTimesAHundred) {
    std::vector<std::string> names;
    // These two digits alone tell one variant's cards apart, so phases that truncate to the same
    // number would overwrite each other's file.
    for (double phase : SnapCards::kPhases) names.push_back(SnapCards::fileName("pad_", "tap", phase));
    EXPECT_EQ(names, (std::vector<std::string>{"pad_tap_12", "pad_tap_25", "pad_tap_40",
                                               "pad_tap_55", "pad_tap_70", "pad_tap_88"}));
}

TEST_F(CommandLineProbesTest, CardsMakeTheFolderAndWriteEightyFourDarkPictures) {
    const fs::path folder = home() / "missing" / "parents" / "cards";
    // A card of the same name is replaced, any other file stays.
    fs::create_directories(folder);
    // This text is not a picture, so loading the same name as an image further down proves that
    // the card replaced it.
    platform::Files::write(folder / "commit_release_40.png", "old");
    platform::Files::write(folder / "notes.txt", "keep");

    SnapCards::run(folder);

    const auto names = pngNames(folder);
    // Fourteen variants (3 + 2 + 3 + 3 + 3) at six phases each make 84.
    ASSERT_EQ(names.size(), 84u);
    std::vector<std::string> expected;
    const std::vector<std::pair<std::string, std::vector<std::string>>> families{
        {"commit_", {"crossing", "release", "velocity"}},
        {"gesture_", {"charge", "armfill"}},
        {"compass_", {"switch", "nudge", "drill"}},
        {"pad_", {"press", "tap", "both"}},
        {"trigger_", {"toggle", "hold", "smart"}}};
    for (const auto& family : families)
        for (const auto& variant : family.second)
            for (double phase : SnapCards::kPhases)
                expected.push_back(SnapCards::fileName(family.first, variant, phase) + ".png");
    // The list is built family by family, so it needs the same sort as pngNames before the two can
    // match.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(platform::Files::read(folder / "notes.txt").bytes, "keep");

    // The first and the last card in writing order, and the one that had to replace an existing
    // file.
    for (const auto& name : {"commit_crossing_12.png", "commit_release_40.png",
                             "trigger_smart_88.png"}) {
        auto image = Image::load(folder / name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->pixelWidth(), 416) << name;
        EXPECT_EQ(image->pixelHeight(), 236) << name;
        // The dark card colour fills the corners.
        const auto corner = image->bitmap->color(1, 1);
        EXPECT_TRUE(near(corner.r, 0.12)) << name << " " << corner.r;
        EXPECT_TRUE(near(corner.b, 0.13)) << name << " " << corner.b;
        EXPECT_EQ(byte(corner.a), 255) << name;
    }
    keepSnapshot(folder / "compass_drill_55.png", "snap-card");
    EXPECT_TRUE(consoleLines().empty());
}

// This test verifies that the probes never fail outwards: an unusable folder writes nothing and
// says nothing; a renderer that fails names each picture it could not make.
TEST_F(CommandLineProbesTest, FailuresAreSilentExceptAFailedRender) {
    const fs::path file = home() / "occupied";
    platform::Files::write(file, "a file");
    // The parent here is a regular file, so no folder can be made beneath it.
    SnapCards::run(file / "cards");
    FlipProbe::run(file / "flip");
    EXPECT_TRUE(consoleLines().empty());
    // The flip probe prints its closing line even though nothing was written; the cards print
    // nothing.
    EXPECT_EQ(platform::Console::capturedStandardOutput(),
              std::vector<std::string>{"flip probe → " + (file / "flip").string()});
    EXPECT_EQ(platform::Files::read(file).bytes, "a file");

    platform::ui::ImageRenderer::setFailing(true);
    const fs::path folder = home() / "failing";
    SnapCards::run(folder);
    FlipProbe::run(folder);
    const auto console = consoleLines();
    // 84 cards and two strips: entries 0 to 83 come from the cards, 84 and 85 from the flip probe.
    ASSERT_EQ(console.size(), 86u);
    EXPECT_EQ(console.front(), "snap FAIL commit_crossing_12");
    EXPECT_EQ(console[83], "snap FAIL trigger_smart_88");
    EXPECT_EQ(console[84], "flip probe FAILED strip-plain");
    EXPECT_EQ(console[85], "flip probe FAILED strip-folder");
    EXPECT_TRUE(pngNames(folder).empty());
    // The table does not need the renderer; the closing line follows whatever failed.
    EXPECT_TRUE(fs::exists(folder / "frames.txt"));
    EXPECT_EQ(platform::Console::capturedStandardOutput().back(),
              "flip probe → " + folder.string());
}

TEST_F(CommandLineProbesTest, TheFlipSettlesInFortyFourFramesAndSamplesTwentyFour) {
    const auto frames = FlipProbe::simulate();
    ASSERT_EQ(frames.size(), 44u);
    const auto samples = FlipProbe::sample(frames);
    // The picks follow i * 43 / 23 in whole numbers: 1 gives 1, 8 gives 344 / 23 = 14, and 23
    // gives 43, so the first and last frames are both included.
    const std::vector<int> picked{0,  1,  3,  5,  7,  9,  11, 13, 14, 16, 18, 20,
                                  22, 24, 26, 28, 29, 31, 33, 35, 37, 39, 41, 43};
    ASSERT_EQ(samples.size(), 24u);
    for (std::size_t i = 0; i < picked.size(); ++i)
        EXPECT_EQ(samples[i], frames[picked[i]]) << "sample " << i;
    EXPECT_FALSE(samples.front().isTurning);
    EXPECT_FALSE(samples.back().isTurning);
    EXPECT_TRUE(samples[1].isTurning);

    const auto text = lines(FlipProbe::table(frames, samples));
    // Four heading lines come before the 24 samples, so sample i stands at index 4 + i.
    ASSERT_EQ(text.size(), 28u);
    EXPECT_EQ(text[0], "flip probe — 44 frames simulated, 24 sampled");
    EXPECT_EQ(text[1], "peak t seen: 1.0  max degrees: 179.9");
    EXPECT_EQ(text[2], "");
    EXPECT_EQ(text[3], "  #   degrees  width  radiusF  face");
    EXPECT_EQ(text[4 + 0], "  0      0.0   1.00    0.00   main");
    // The rows fit width = |cos(degrees)| and radiusF = degrees / 180: 82.5 gives 0.13 and 0.46,
    // 109.5 gives 0.33 and 0.61. The face changes between these two samples, on either side of 90
    // degrees.
    EXPECT_EQ(text[4 + 3], "  3     82.5   0.13    0.46   main");
    EXPECT_EQ(text[4 + 4], "  4    109.5   0.33    0.61   alt");
    EXPECT_EQ(text[4 + 23], " 23    179.9   1.00    1.00   alt");
}

TEST_F(CommandLineProbesTest, SamplesOfAnUnsettledRunSpreadByIntegerDivision) {
    std::vector<FlipFrame> frames(601);
    // Each frame carries its own index as its degrees, so a sample shows which frame was picked: 1
    // * 600 / 23 = 26 and 12 * 600 / 23 = 313.
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i].degrees = static_cast<double>(i);
    const auto samples = FlipProbe::sample(frames);
    ASSERT_EQ(samples.size(), 24u);
    EXPECT_EQ(samples[1].degrees, 26);
    EXPECT_EQ(samples[12].degrees, 313);
    EXPECT_EQ(samples[23].degrees, 600);
    // Two frames (one step and the end) still give 24 samples.
    EXPECT_EQ(FlipProbe::sample(std::vector<FlipFrame>(2)).size(), 24u);
}

// This test verifies the strips: a plain pill keeps its corner, the folder pill ends a circle in
// the blue tint, a turning body is squeezed about its centre.
TEST_F(CommandLineProbesTest, StripsShowThePlainAndTheFolderBodyTurning) {
    const fs::path folder = home() / "flip";
    FlipProbe::run(folder);
    EXPECT_EQ(platform::Console::capturedStandardOutput(),
              std::vector<std::string>{"flip probe → " + folder.string()});
    EXPECT_EQ(lines(platform::Files::read(folder / "frames.txt").bytes).size(), 28u);
    auto plain = Image::load(folder / "strip-plain.png");
    auto round = Image::load(folder / "strip-folder.png");
    ASSERT_TRUE(plain && round);
    for (const Image* strip : {&*plain, &*round}) {
        // 24 cells of 96 points at two pixels a point make 4608 by 192.
        EXPECT_EQ(strip->pixelWidth(), 4608);
        EXPECT_EQ(strip->pixelHeight(), 192);
    }
    // Takes a cell number and a position in points inside that cell, and doubles the sum to reach
    // the pixel.
    auto at = [](const Image& image, int cell, double x, double y) {
        return image.bitmap->color(static_cast<int>((cell * FlipProbe::kCell + x) * 2),
                                   static_cast<int>(y * 2));
    };
    // Near the last body's corner: inside a 16 pt corner, outside the circle.
    EXPECT_EQ(byte(at(*plain, 23, 20, 20).r), 0);
    // 0.16 is the background, as the plain strip shows outside its body at 5, 5. This point lies
    // about 39.6 points from the cell's centre, beyond the circle's edge.
    EXPECT_TRUE(near(at(*round, 23, 20, 20).r, 0.16));
    EXPECT_EQ(byte(at(*round, 23, 48, 48).b), 255);
    EXPECT_TRUE(near(at(*round, 23, 48, 48).g, 0.52));
    // The first body is whole; the fourth is about 0.13 of its width.
    EXPECT_EQ(byte(at(*plain, 0, 14, 48).r), 0);
    // The whole body reaches at least 34 points from the centre, as the point at 14 shows. At 0.13
    // of the width those 34 become about 4.4, so 40, which is 8 points off centre, is background
    // while 48 is still body.
    EXPECT_TRUE(near(at(*plain, 3, 40, 48).r, 0.16));
    EXPECT_EQ(byte(at(*plain, 3, 48, 48).r), 0);
    EXPECT_TRUE(near(at(*plain, 0, 5, 5).r, 0.16));
    for (const char* name : {"strip-plain", "strip-folder"})
        keepSnapshot(folder / (std::string(name) + ".png"), name);
}

}  // namespace
}  // namespace kestramond
