// The goo clip parity probe: the margin rule, the pixel diff's edges, a run's lines (and its
// lines when the renders fail), and a picture of the field.

#include "Kestramond/diagnostics/GooClipParity.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/diagnostics/ProbeFixture.h"

namespace kestramond::testing {
namespace {

using platform::drawing::Bitmap;
using platform::drawing::Image;

// Compares renders of the goo field made with and without the clip, and checks the rules that this
// comparison rests on. Some tests call the margin, the pixel diff and the render directly; others
// start a whole run and read back what it logged under [GOOCLIP]. A run joins the pieces: each
// blur radius gets a line, and the worst difference goes into the closing one. The renderer's
// failing switch is static and shared by the tests, so the teardown turns it off again.
class GooClipParityTest : public ProbeFixture {
protected:
    void TearDown() override {
        // Runs even when a fatal assertion ended the test early, so a failing renderer can't spill
        // into the next test.
        platform::ui::ImageRenderer::setFailing(false);
        ProbeFixture::TearDown();
    }
    // With one value in every pixel, a diff of two such images of equal size is either 0 or the
    // full pixel count.
    static Image solid(int w, int h, std::uint32_t pixel) {
        Bitmap b(w, h);
        std::fill(b.pixels.begin(), b.pixels.end(), pixel);
        return Image::fromBitmap(std::move(b), 1);
    }
};

TEST_F(GooClipParityTest, TheMarginIsThreeBlurRadiiAndTwoPoints) {
    // Three times the radius plus 2: a blur of 3.5 gives 10.5 + 2 = 12.5. The loop indexes this
    // list by kBlurs, so a new radius needs an entry here too.
    const std::vector<double> margins{2, 12.5, 23, 32, 44};
    for (std::size_t i = 0; i < GooClipParity::kBlurs.size(); ++i)
        EXPECT_DOUBLE_EQ(GooClipParity::margin(GooClipParity::kBlurs[i]), margins[i]);
    // A negative radius counts as zero: the plain formula would give -9 + 2 = -7.
    EXPECT_DOUBLE_EQ(GooClipParity::margin(-3), 2);
}

TEST_F(GooClipParityTest, APixelDiffersWhenAChannelMovesBySevenOrMore) {
    const Image base = solid(4, 3, 0xFF102030u);
    EXPECT_EQ(GooClipParity::diff(base, base), 0);
    // Blue moves from 0x30 to 0x36, a step of 6, and no pixel counts. The next line moves it by 7,
    // and all 4 × 3 = 12 pixels do.
    EXPECT_EQ(GooClipParity::diff(base, solid(4, 3, 0xFF102036u)), 0);
    EXPECT_EQ(GooClipParity::diff(base, solid(4, 3, 0xFF102037u)), 12);
    // Both images hold 12 pixels, so it is the sides that must match, not the count. -1 marks a
    // pair that can't be compared, apart from 0 for an equal one.
    EXPECT_EQ(GooClipParity::diff(base, solid(3, 4, 0xFF102030u)), -1);
    EXPECT_EQ(GooClipParity::diff(base, Image::blank({4, 3})), -1);
}

TEST_F(GooClipParityTest, ARunComparesEveryRadiusAndClosesWithTheWorst) {
    GooClipParity::run();
    const std::vector<std::string> all = lines("[GOOCLIP]");
    // Five radii and the closing line; fatal, because the code below indexes up to all[5].
    ASSERT_EQ(all.size(), 6u);
    // The heading shows a whole margin, so 12.5 for the second radius appears as 12.
    const char* const heads[] = {"[GOOCLIP] blur=0.0 margin=2 \u2014 ",
                                 "[GOOCLIP] blur=3.5 margin=12 \u2014 ",
                                 "[GOOCLIP] blur=7.0 margin=23 \u2014 ",
                                 "[GOOCLIP] blur=10.0 margin=32 \u2014 ",
                                 "[GOOCLIP] blur=14.0 margin=44 \u2014 "};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(all[i].starts_with(heads[i])) << all[i];
        EXPECT_TRUE(all[i].ends_with(" px differ")) << all[i];
    }
    // The renderer's margin is wide enough: the clipped field draws the same pixels.
    EXPECT_EQ(all[5], "[GOOCLIP] done \u2014 worst 0 px (0 = the clip draws the same pixels)");
}

TEST_F(GooClipParityTest, FailedRendersAreNamedAndLeaveTheWorstAlone) {
    platform::ui::ImageRenderer::setFailing(true);
    GooClipParity::run();
    // A failure does not stop the run: each later radius still gets its line. The closing 0 then
    // rests on no comparison, so read it together with the lines above it.
    EXPECT_EQ(lines("[GOOCLIP]"),
              (std::vector<std::string>{
                  "[GOOCLIP] blur=0.0: render failed", "[GOOCLIP] blur=3.5: render failed",
                  "[GOOCLIP] blur=7.0: render failed", "[GOOCLIP] blur=10.0: render failed",
                  "[GOOCLIP] blur=14.0: render failed",
                  "[GOOCLIP] done \u2014 worst 0 px (0 = the clip draws the same pixels)"}));
}

TEST_F(GooClipParityTest, TheFieldIsFourThresholdedBodies) {
    const std::optional<Image> whole = GooClipParity::render({10, false});
    const std::optional<Image> clipped = GooClipParity::render({10, true});
    ASSERT_TRUE(whole && clipped);
    // The field is 400 points wide at two pixels a point, hence the factor 2 in the sample
    // positions below.
    EXPECT_EQ(whole->pixelWidth(), 800);
    EXPECT_EQ(whole->pixelHeight(), 800);
    // Inside a body is black and opaque, far from every body is clear.
    EXPECT_EQ(whole->bitmap->at(2 * 96, 2 * 106) >> 24, 0xFFu);
    EXPECT_EQ(whole->bitmap->at(2 * 20, 2 * 380) >> 24, 0u);
    EXPECT_TRUE(whole->writePng(platform::testing::snapshotPath("goo-clip-field", "diagnostics")));
    EXPECT_TRUE(
        clipped->writePng(platform::testing::snapshotPath("goo-clip-field-clipped", "diagnostics")));
}

}  // namespace
}  // namespace kestramond::testing
