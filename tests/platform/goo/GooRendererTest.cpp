/*
 * Drives the goo renderer with small pictures and checks both its bookkeeping (equal, skipped and
 * hidden frames, timing, geometry writes) and the pixels of its composite. The fixture replaces
 * the renderer's static hooks with a clock that moves only when a test moves it and a queue that
 * holds main-thread blocks until flushPresented() runs them. Tests build a picture, wrap it with
 * frameWith(), render it, then read the counters, the recorded draws or the alpha. Hooks, wait
 * figures and device availability are shared by all renderers, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Platform/drawing/GooLayer.h"
#include "Platform/drawing/GooRenderer.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/testing/Probe.h"

namespace platform::drawing {
namespace {

// A 200 × 200 point field at scale 2 with one 40-point rounded body in the middle.
class GooRendererTest : public ::testing::Test {
protected:
    // The waits are cleared here because their counts are static and would otherwise carry over
    // from one renderer to the next.
    void SetUp() override {
        GooRenderer::hooks() = {};
        GooRenderer::hooks().now = [this] { return now; };
        GooRenderer::hooks().onMain = [this](std::function<void()> block) {
            pending.push_back(std::move(block));
        };
        GooRenderer::waits() = {};
    }
    // The hooks capture the fixture, and in some tests local variables, so they must go before a
    // later render could call them. Restoring the device undoes the test that switches it off.
    void TearDown() override {
        GooRenderer::hooks() = {};
        GooRenderer::waits() = {};
        GooRenderer::setDeviceAvailable(true);
    }

    // With the defaults the body covers 80 to 120 on both axes; the expected positions below rest
    // on those edges.
    static Path body(double cx = 100, double cy = 100, double side = 40) {
        return Path::roundedRect(Rect(cx - side / 2, cy - side / 2, side, side), 12);
    }
    static GooRenderer::Frame frameWith(GooFieldPicture picture) {
        GooRenderer::Frame f;
        f.picture = std::move(picture);
        f.extent = Rect(0, 0, 200, 200);
        f.scale = 2;
        f.ink = {0, 0, 0, 1};
        // Tests that need the skipping behaviour turn neverBlocks on themselves; elsewhere a queue
        // left unflushed must not cost a frame.
        f.neverBlocks = false;
        return f;
    }
    static GooRenderer::Frame plain(double blur = 7) {
        GooFieldPicture p;
        p.picture.shared.push_back(body());
        p.blur = blur;
        return frameWith(p);
    }
    // Alpha of the composite at a point of the field.
    static int alphaAt(const GooRenderer& r, double x, double y) {
        // The factor 2 below is the scale set by frameWith(), so this suits only frames at that
        // scale with their extent starting at the origin. The composite must exist, as it is
        // dereferenced unchecked.
        const auto& image = r.layer()->composite();
        const Bitmap& b = *image->bitmap;
        return static_cast<int>(b.at(static_cast<int>(x * 2), static_cast<int>(y * 2)) >> 24);
    }
    void flushPresented() {
        // The list is moved out first, so a block that queues another one adds to a fresh list
        // instead of the one being walked.
        auto blocks = std::move(pending);
        pending.clear();
        for (auto& b : blocks) b();
    }

    double now = 5000;
    std::vector<std::function<void()>> pending;
};

TEST_F(GooRendererTest, AnEqualFrameDrawsOnceUnlessTheLayerWasHidden) {
    GooRenderer r;
    r.render(plain());
    r.render(plain());
    EXPECT_EQ(r.drawnFrames(), 1);
    r.layer()->setHidden(true);
    r.render(plain());
    EXPECT_EQ(r.drawnFrames(), 2);
    EXPECT_FALSE(r.layer()->isHidden());
}

TEST_F(GooRendererTest, FramesDifferingOnlyInNeverBlocksAreEqual) {
    GooRenderer::Frame a = plain();
    GooRenderer::Frame b = plain();
    b.neverBlocks = !a.neverBlocks;
    EXPECT_EQ(a, b);
    // The cap colour counts in the comparison even though this picture has no cap.
    b.capColour = Rgba{1, 0, 0, 1};
    EXPECT_FALSE(a == b);
}

TEST_F(GooRendererTest, TwoPendingPresentationsSkipANeverBlockingFrame) {
    GooRenderer r;
    GooRenderer::Frame f = plain();
    f.neverBlocks = true;
    // The blur changes before each of the next renders, so no frame is dropped as equal and the
    // two pending blocks alone cause the skip.
    r.render(f);
    f.picture.blur = 6;
    r.render(f);
    EXPECT_EQ(r.queued(), 2);
    f.picture.blur = 5;
    r.render(f);
    EXPECT_EQ(r.drawnFrames(), 2);
    EXPECT_EQ(GooRenderer::waits().skipped, 1);
    // The skip leaves no last drawn frame behind. Otherwise the same frame, offered again after
    // the flush, could be taken for one already shown and never appear.
    EXPECT_FALSE(r.lastDrawn());
    flushPresented();
    EXPECT_EQ(r.queued(), 0);
    r.render(f);
    EXPECT_EQ(r.drawnFrames(), 3) << "the skipped frame is drawn even though it is unchanged";
}

TEST_F(GooRendererTest, TheBookkeepingOutlivesNoRenderer) {
    {
        // The inner scope destroys the renderer while its block may still wait in the queue. The
        // test passes if running that block afterwards does no harm.
        GooRenderer r;
        GooRenderer::Frame f = plain();
        f.neverBlocks = true;
        r.render(f);
    }
    flushPresented();  // the renderer is gone: nothing to decrement, nothing touched
    SUCCEED();
}

TEST_F(GooRendererTest, APictureWithoutADrawablePathHidesTheLayer) {
    const double inf = std::numeric_limits<double>::infinity();
    Path flat;
    flat.moveTo({10, 10});
    flat.lineTo({10, 50});
    Path endless;
    endless.moveTo({0, 0});
    endless.lineTo({inf, 10});
    endless.lineTo({0, 20});
    // The three paths have zero width, an infinite coordinate and no elements. The plain frame is
    // drawn first, so the hidden state comes from the picture without ink.
    for (const Path& only : {flat, endless, Path{}}) {
        GooRenderer r;
        r.render(plain());
        GooFieldPicture p;
        p.picture.shared.push_back(only);
        p.blur = 7;
        EXPECT_FALSE(GooRenderer::hasInk(p));
        r.render(frameWith(p));
        EXPECT_TRUE(r.layer()->isHidden());
    }
    GooFieldPicture capOnly;
    capOnly.cap = GooCap{body(), Color::red};
    // hasInk() sees only the picture, so a cap path counts as ink whatever colour the frame gives
    // it.
    EXPECT_TRUE(GooRenderer::hasInk(capOnly));
}

TEST_F(GooRendererTest, SmallBlursAreCoverageAndLargerOnesAreThresholded) {
    struct Case {
        double blur;
        float thresholded;
        float quadPerTexel;
    };
    // The pairs straddle two limits: thresholding starts just above a blur of 0.01, and from 3
    // upward the field has one texel per two pixels.
    for (const Case& c : {Case{0.01, 0, 1}, Case{0.011, 1, 1}, Case{2.99, 1, 1}, Case{3, 1, 2}}) {
        SCOPED_TRACE(c.blur);
        GooRenderer r;
        r.render(plain(c.blur));
        ASSERT_EQ(r.lastDraws().size(), 1u);
        const auto& u = r.lastDraws()[0];
        EXPECT_EQ(u.thresholded, c.thresholded);
        EXPECT_EQ(u.k, 30);
        // The quad spans W texels × the factor, W = ceil(K × (pad + maxX − x0)).
        const double K = 2 / c.quadPerTexel;
        const double pad = c.blur > 0.01 ? 3 * c.blur + 2 : 1;
        // The left edge snaps down to a whole texel. For blur 3, K = 1 and pad = 11, so x0 = 69,
        // the quad starts at pixel 138 and its width is ceil(11 + 120 − 69) × 2 = 124.
        const double x0 = std::floor((80 - pad) * K) / K;
        EXPECT_FLOAT_EQ(u.rect[0], static_cast<float>(x0 * 2));
        EXPECT_FLOAT_EQ(u.rect[2],
                        static_cast<float>(std::ceil(K * (pad + 120 - x0)) * c.quadPerTexel));
    }
}

TEST_F(GooRendererTest, TheThresholdMakesACrispRimFromABlurredBody) {
    GooRenderer r;
    r.render(plain(7));
    EXPECT_EQ(alphaAt(r, 100, 100), 255);
    EXPECT_EQ(alphaAt(r, 100, 60), 0) << "well outside the body";
    // Two bodies closer than the blur merge; far apart they do not.
    GooFieldPicture near;
    // The bodies span 58 to 98 and 102 to 142, so the sampled point lies in the gap, 2 points from
    // each. In the next picture the gap is 20 points.
    near.picture.shared = {body(78, 100), body(122, 100)};
    near.blur = 7;
    GooRenderer merged;
    merged.render(frameWith(near));
    EXPECT_GT(alphaAt(merged, 100, 100), 200) << "a gap of 4 points fills";
    GooFieldPicture apart = near;
    apart.picture.shared = {body(70, 100), body(130, 100)};
    GooRenderer separate;
    separate.render(frameWith(apart));
    EXPECT_EQ(alphaAt(separate, 100, 100), 0);
    // Solos never merge with each other.
    GooFieldPicture solos = near;
    solos.picture.shared.clear();
    // These are the positions that merged as shared bodies, so an empty gap shows that each solo
    // is thresholded apart from the other.
    solos.picture.solos = {body(78, 100), body(122, 100)};
    GooRenderer alone;
    alone.render(frameWith(solos));
    EXPECT_EQ(alphaAt(alone, 100, 100), 0);
}

TEST_F(GooRendererTest, ACutErasesADiscWithASoftRimButNeverTheCapOrHubAgain) {
    GooFieldPicture p;
    p.picture.shared.push_back(body(100, 100, 80));
    p.picture.cuts.push_back({{100, 100}, 10});
    p.blur = 0;
    GooRenderer r;
    r.render(frameWith(p));
    ASSERT_EQ(r.lastHoles().size(), 1u);
    // Holes are recorded in pixels: a radius of 10 points becomes 20, and the centre at 100
    // becomes 200.
    EXPECT_EQ(r.lastHoles()[0].r, 20);
    EXPECT_EQ(r.lastHoles()[0].c[0], 200);
    const Bitmap& b = *r.layer()->composite()->bitmap;
    auto alpha = [&](int px, int py) { return static_cast<int>(b.at(px, py) >> 24); };
    EXPECT_EQ(alpha(200, 200), 0);
    EXPECT_EQ(alpha(200 + 18, 200), 0) << "centre 18.5 px away, inside r − 0.5";
    EXPECT_EQ(alpha(200 + 21, 200), 255) << "centre 21.5 px away, past r + 0.5";
    // This pixel's centre is 19.5 px across and 0.5 px down from the disc's centre, about 19.506
    // px away. That is barely past r − 0.5, so very little ink survives and only a bound is
    // checked.
    EXPECT_GT(alpha(200 + 19, 200), 0) << "the one-pixel rim";
    EXPECT_LT(alpha(200 + 19, 200), 255);
    // The cap and the hub disc drawn again come after the holes.
    p.cap = GooCap{body(100, 100, 10), Color::red};
    p.hubAgain = Path::ellipse(Rect(80, 95, 10, 10));
    GooRenderer::Frame f = frameWith(p);
    f.capColour = Rgba{1, 0, 0, 1};
    GooRenderer capped;
    capped.render(f);
    EXPECT_EQ(alphaAt(capped, 100, 100), 255);
    EXPECT_EQ(alphaAt(capped, 85, 100), 255);
    // A cap colour without a cap path draws no cap; a cap path without a colour neither.
    GooFieldPicture noCap = p;
    noCap.cap.reset();
    GooRenderer::Frame g = frameWith(noCap);
    g.capColour = Rgba{1, 0, 0, 1};
    GooRenderer r2;
    r2.render(g);
    // The picture still has its cut, but holes are listed in lastHoles() and add nothing to this
    // count.
    EXPECT_EQ(r2.lastDraws().size(), 2u) << "the shared field and hub-again only";
    GooRenderer r3;
    r3.render(frameWith(p));
    EXPECT_EQ(r3.lastDraws().size(), 2u);
}

TEST_F(GooRendererTest, AFadeBelow0999DimsTheFieldButNotTheHubAgain) {
    GooFieldPicture p;
    p.picture.shared.push_back(body(100, 100, 80));
    p.hubAgain = Path::ellipse(Rect(60, 95, 10, 10));
    p.blur = 0;
    p.fade = 0.999;
    GooRenderer straight;
    straight.render(frameWith(p));
    EXPECT_EQ(alphaAt(straight, 100, 100), 255);
    p.fade = 0.5;
    GooRenderer grouped;
    grouped.render(frameWith(p));
    // Half of 255 is 127.5, which rounds to 128. The hub disc lies over the dimmed body and still
    // reads 255, so it is drawn after the fade is applied.
    EXPECT_EQ(alphaAt(grouped, 100, 100), 128);
    EXPECT_EQ(alphaAt(grouped, 65, 100), 255);
    // A defocus blurs the finished composite, hub included.
    p.fade = 1;
    p.defocus = 4;
    GooRenderer soft;
    soft.render(frameWith(p));
    EXPECT_EQ(alphaAt(soft, 100, 100), 255);
    // The body ends at x = 140, so this pixel sits right on the edge, where a blur leaves roughly
    // half the ink. The centre is 40 points from the nearest edge and stays opaque.
    const int edge = alphaAt(soft, 140, 100);
    EXPECT_GT(edge, 60);
    EXPECT_LT(edge, 200);
}

TEST_F(GooRendererTest, NearbySigmasShareAKernel) {
    EXPECT_EQ(GooRenderer::kernelKey(1.23), 25);
    EXPECT_EQ(GooRenderer::kernelKey(1.24), 25);
    GooRenderer r;
    GooFieldPicture p;
    p.picture.shared.push_back(body());
    // Both blurs are below 3, so K is 2 and the blur is halved to reach the wanted sigma. The
    // second render must reuse the kernel stored by the first.
    p.blur = 1.23 / 2;  // sigma = blur × K = 1.23
    r.render(frameWith(p));
    p.blur = 1.24 / 2;
    r.render(frameWith(p));
    EXPECT_EQ(r.kernelCount(), 1u);
    EXPECT_TRUE(r.hasKernel(25));
}

TEST_F(GooRendererTest, TheTimingReportIsWrittenAtOnceThenOncePerSecond) {
    std::vector<std::string> lines;
    GooRenderer::hooks().developer = [] { return true; };
    GooRenderer::hooks().log = [&](const std::string& line) { lines.push_back(line); };
    GooRenderer r;
    r.render(plain(7));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "[GOO-WAIT] 1 draws, 0 skipped: total 0.0ms (max 0.0) · inFlight 0.0 (max 0.0) · "
              "drawable 0.0 (max 0.0) · scheduled 0.0 (max 0.0) · fill 0.0 — ms per second, max "
              "per draw");
    // Each render uses a new blur, since an equal frame would not count as a draw. Half a second
    // after the first report nothing is written; at 1.1 seconds the second report covers the two
    // draws made since.
    now += 0.5;
    r.render(plain(6));
    EXPECT_EQ(lines.size(), 1u);
    now += 0.6;
    r.render(plain(5));
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[1].rfind("[GOO-WAIT] 2 draws", 0), 0u) << lines[1];
    GooRenderer::hooks().developer = [] { return false; };
    now += 5;
    r.render(plain(4));
    EXPECT_EQ(lines.size(), 2u) << "a normal build keeps no timing";
}

TEST_F(GooRendererTest, EveryCallButAnEqualFrameIsAccounted) {
    int calls = 0;
    GooRenderer::hooks().account = [&](double) { ++calls; };
    GooRenderer r;
    r.render(plain());
    r.render(plain());
    EXPECT_EQ(calls, 1);
    GooRenderer::setDeviceAvailable(false);
    // The new blur keeps this call from being dropped as equal, so it is accounted although it
    // draws nothing.
    r.render(plain(3));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(r.drawnFrames(), 1) << "without a device nothing is drawn";
}

TEST_F(GooRendererTest, GeometryIsWrittenOnlyWhenItChanges) {
    GooRenderer r;
    GooRenderer::Frame f = plain();
    f.offset = {10, 20};
    f.extent = Rect(5, 5, 100.3, 50);
    r.render(f);
    const int writes = r.layer()->geometryWrites();
    EXPECT_EQ(r.layer()->drawableSize(), (GooLayer::DrawableSize{201, 100}));
    // The origin is extent plus offset. The width follows the drawable: 100.3 × 2 = 200.6 becomes
    // 201 pixels, which is 100.5 points.
    EXPECT_EQ(r.layer()->frame(), Rect(15, 25, 100.5, 50));
    f.picture.blur = 5;
    r.render(f);
    EXPECT_EQ(r.layer()->geometryWrites(), writes);
}

TEST_F(GooRendererTest, TheGooLayerShowsTheCompositeInTheLayerTree) {
    GooRenderer r;
    GooRenderer::Frame f = plain(7);
    f.offset = {20, 0};
    r.render(f);
    auto root = Layer::make();
    Transaction::begin();
    // Without this, the property changes could start implicit animations and the tree might be
    // rendered before they settle.
    Transaction::setDisableActions(true);
    root->bounds = Rect(0, 0, 240, 200);
    root->anchorPoint = Point{0, 0};
    root->addSublayer(r.layer());
    Transaction::commit();
    EXPECT_EQ(r.layer()->frame(), Rect(20, 0, 200, 200));
    const Image image = renderLayer(*root, {240, 200}, 2);
    const Bitmap& b = *image.bitmap;
    // The offset moves the body to 100 to 140 points, so its centre falls on pixel 240. Pixel 140
    // is at 70 points, well to its left.
    EXPECT_EQ(b.at(240, 200) >> 24, 255u) << "the body, moved by the offset";
    EXPECT_EQ(b.at(140, 200) >> 24, 0u);
    // An unchanged frame writes nothing to the layer.
    const auto writes = Layer::writes();
    r.render(f);
    EXPECT_EQ(Layer::writes(), writes);
}

TEST_F(GooRendererTest, WritesAPictureOfAHubAStrandAndBodies) {
    GooFieldPicture p;
    p.picture.hubDisc = Path::ellipse(Rect(68, 68, 64, 64));
    p.picture.shared.push_back(*p.picture.hubDisc);
    Path strand;
    // The strand runs from the hub's centre to x = 160, 12 points into the body that starts at
    // 148, so the three overlap even before blurring.
    strand.moveTo({100, 88});
    strand.lineTo({160, 96});
    strand.lineTo({160, 104});
    strand.lineTo({100, 112});
    strand.close();
    p.picture.shared.push_back(strand);
    p.picture.shared.push_back(body(170, 100, 44));
    p.picture.solos.push_back(body(100, 170, 44));
    p.picture.cuts.push_back({{185, 85}, 6});
    p.blur = 7;
    GooRenderer r;
    r.render(frameWith(p));
    // The first parent_path() drops the file name and the second climbs one directory, which puts
    // the picture in a goo folder beside the snapshots.
    const auto path = testing::snapshotPath("x").parent_path().parent_path() / "goo" /
                      "field-hub-strand-bodies.png";
    EXPECT_TRUE(r.layer()->composite()->writePng(path));
    EXPECT_EQ(alphaAt(r, 130, 100), 255) << "the strand joins the hub and the body";
}

}  // namespace
}  // namespace platform::drawing
