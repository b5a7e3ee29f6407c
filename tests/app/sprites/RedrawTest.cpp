// Redraw counts of real band views fed by the real builders, on the benchmark's ring, and the
// pictures of that ring's bands for people to look at.

#include <filesystem>

#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/layers/SpriteCache.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/testing/Probe.h"
#include "bench/SpriteBenchRing.h"
#include "tests/app/bands/BandFixture.h"
#include "tests/app/sprites/SpriteFixture.h"

namespace kestramond::testing {
namespace {

using platform::drawing::Layer;
using platform::ui::ImageRenderer;

// Feeds real band views with the benchmark's ring and measures what a change costs, in images
// rendered and layer properties written. Both numbers are differences of running totals taken
// before and after a step. pass() marks and applies every band, while settle() applies only what
// the change itself marked. The snapshot tests use the same bands, widen them with roomy() and
// draw their layers into one picture on disk.
class RedrawTest : public BandFixture {
protected:
    void SetUp() override {
        BandFixture::SetUp();
        // Cached pictures from an earlier test would hide renders and make the counts depend on
        // the order of tests.
        SpritePass::clear();
        bench::loadSpriteBenchRing(model);
        model.emergeKind = KestramondModel::EmergeKind::drill;
        model.isPresented = true;
        for (double z : {-2.0, 0.0, 2.0, 50.0, 60.0}) band(RingBandSlot::rootRows(z));
        for (double z : {-3.0, 0.0}) band(RingBandSlot::bodyRows(z));
        band(RingBandSlot::coverRows());
        band(RingBandSlot::inkBodies());
        band(RingBandSlot::petals());
        band(RingBandSlot::gooField());
        // The first pictures are made here, before any test starts to count.
        RingLayerView::applyDirty();
    }
    void TearDown() override { BandFixture::TearDown(); }
    struct Counts {
        std::uint64_t renders;
        std::uint64_t writes;
    };
    // Both totals only make sense as differences, since they run on across tests.
    static Counts now() { return {ImageRenderer::renders(), Layer::writes()}; }
    // Every band marked and applied, as a moving frame does.
    Counts pass() {
        const Counts before = now();
        RingLayerView::frameTick(true, &model);
        const Counts after = now();
        return {after.renders - before.renders, after.writes - before.writes};
    }
    // Only what the change marked.
    Counts settle() {
        const Counts before = now();
        // The turn lies inside the counted span and ahead of the apply, so what it marks is
        // applied and counted too.
        turn();
        RingLayerView::applyDirty();
        const Counts after = now();
        return {after.renders - before.renders, after.writes - before.writes};
    }
    // Moves the hover in both places that hold it, so that they agree; from has to be the row
    // hovered until now.
    void hover(std::optional<int> from, std::optional<int> to) {
        model.rowHover.move(from, to);
        model.hoveredSlice = to;
    }

    // Room around the ring for the petals that fan out past its frame.
    void roomy() {
        // The same 640 square that snapshot() draws. Only bands that exist already are resized, so
        // call this after the last band() call.
        host->setFrame({0, 0, 640, 640});
        for (const auto& view : bands) view->setFrame({0, 0, 640, 640});
    }
    void snapshot(const std::string& name) {
        const double side = 640;
        auto canvas = Layer::make();
        canvas->bounds = platform::Rect(0, 0, side, side);
        canvas->position = platform::Point(side / 2, side / 2);
        auto backdrop = platform::drawing::ShapeLayer::make();
        backdrop->path = platform::drawing::Path::rect({0, 0, side, side});
        backdrop->fillColor = platform::drawing::Color::rgb(0.16, 0.17, 0.21);
        backdrop->bounds = platform::Rect(0, 0, side, side);
        backdrop->position = platform::Point(side / 2, side / 2);
        // Added first, so it lies behind every band.
        canvas->addSublayer(backdrop);
        // Back to front as the ring stacks its bands.
        const auto rank = [](const RingBandSlot& slot) {
            using K = RingBandSlot::Kind;
            // The bases leave room for z: body rows at -3 to 0 get 7 to 10, below the covers at
            // 20, and root rows at -2 to 60 get 98 to 160, below the petals at 200. A root row at
            // z 100 would tie with the petals.
            switch (slot.kind) {
                case K::gooField:
                    return 0.0;
                case K::emptyBoxes:
                    return 1.0;
                case K::bodyRows:
                    return 10 + slot.z;
                case K::coverRows:
                    return 20.0;
                case K::inkBodies:
                    return 21.0;
                case K::parkedAlts:
                    return 25.0;
                case K::rootRows:
                    return 100 + slot.z;
                case K::petals:
                    return 200.0;
                case K::altRows:
                    return 300 + slot.z;
                case K::greyMarks:
                    return 400.0;
            }
            return 0.0;
        };
        // A copy, so the bands keep the order they were made in, which the arrange test relies on
        // when it reads the last one.
        std::vector<std::shared_ptr<RingLayerView>> ordered = bands;
        // Stable, so bands of equal rank stay in the order they were made.
        std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
            return rank(a->slot) < rank(b->slot);
        });
        for (const auto& view : ordered) canvas->addSublayer(view->root);
        // Two pixels per point, which gives an image of 1280 by 1280.
        const platform::drawing::Image image =
            platform::drawing::renderLayer(*canvas, {side, side}, 2);
        // The name "x" is a dummy: only its folder is used, to reach the "sprites" folder one
        // level up.
        const std::filesystem::path path =
            platform::testing::snapshotPath("x").parent_path().parent_path() / "sprites" /
            (name + ".png");
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(image.writePng(path)) << path;
    }
};

TEST_F(RedrawTest, AnUnchangedPassRendersAndWritesNothing) {
    // Takes up whatever the setup left over; only the second pass is measured.
    pass();
    const Counts closed = pass();
    EXPECT_EQ(closed.renders, 0u);
    EXPECT_EQ(closed.writes, 0u);
    bench::openSpriteBenchFolder(model);
    // Opening the folder brings new sprites, so two passes go by before the one that must cost
    // nothing.
    pass();
    pass();
    const Counts open = pass();
    EXPECT_EQ(open.renders, 0u);
    EXPECT_EQ(open.writes, 0u);
}

TEST_F(RedrawTest, HoverRendersOnlyDialFacesAndThoseOnce) {
    hover(std::nullopt, 1);
    // Pill 1 looks the same with and without hover, so no image is needed.
    EXPECT_EQ(settle().renders, 0u);
    hover(1, 2);
    // At most two: one face losing the hover and one gaining it.
    EXPECT_LE(settle().renders, 2u);
    hover(2, 5);
    EXPECT_LE(settle().renders, 2u);
    hover(5, 2);
    settle();
    hover(2, 5);
    settle();
    hover(5, 2);
    // The moves before this one have shown both pills in both states, so every picture is found
    // ready.
    EXPECT_EQ(settle().renders, 0u);
    hover(2, 3);
    EXPECT_EQ(settle().renders, 0u);
}

TEST_F(RedrawTest, ALabelEditRendersOneFace) {
    for (int seat : {1, 4}) {
        std::vector<SliceConfig> list = model.slices();
        list[static_cast<std::size_t>(seat)].label = "Edited " + std::to_string(seat);
        model.slices = list;
        // The face is always redrawn. When the band owns the body, that is a second image, so the
        // count is 2 there and 1 otherwise.
        const std::uint64_t expected =
            1 + (content.rootBodyOwner(seat) == RootBodyOwner::band ? 1 : 0);
        EXPECT_EQ(settle().renders, expected) << seat;
    }
}

TEST_F(RedrawTest, SnapshotOfTheRingWithItsFolderOpen) {
    roomy();
    bench::openSpriteBenchFolder(model);
    model.hoveredSlice = 2;
    model.rowHover.move(std::nullopt, 2);
    RingLayerView::frameTick(true, &model);
    // The moving frame is followed by one with the flag off, so the picture is taken after the
    // motion has ended.
    RingLayerView::frameTick(false, &model);
    // An ASSERT, so that no picture is written of a ring whose folder didn't open.
    ASSERT_EQ(content.petalSprites().size(), 7u);
    snapshot("ring-folder-open");
}

TEST_F(RedrawTest, SnapshotOfTheArrangeBands) {
    model.editArrangeMode = true;
    // Static, so it is reset at the end of the test; each row sits on the seat of its own number.
    RingMetrics::fixedSlotTable = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<SliceConfig> rows = model.slices();
    // Leaves seat 7 empty, which is the seat pressed further down.
    rows[7] = SliceConfig{};
    rows[3].altActionBox = std::vector<SliceConfig>{bench::spriteBenchPill("Second", "bolt")};
    // Two alternates parked on other seats' shelves: grey marks pair them with those mains.
    for (const auto& [row, seat] : {std::pair{5, 1}, std::pair{6, 4}}) {
        SliceConfig parked = bench::spriteBenchPill("Parked", "star");
        parked.slot = seat;
        // Row 5 holds an alternate whose slot is seat 1, and row 6 one whose slot is seat 4.
        rows[static_cast<std::size_t>(row)].altActionBox = std::vector<SliceConfig>{parked};
    }
    model.slices = rows;
    for (double z : {0.0, 60.0, 70.0}) band(RingBandSlot::altRows(ArrangeSurface::root, z));
    band(RingBandSlot::parkedAlts(true));
    band(RingBandSlot::greyMarks(ArrangeSurface::root));
    band(RingBandSlot::emptyBoxes(ArrangeSurface::root));
    // Comes after the four kinds of band added above, so they are widened too.
    roomy();
    model.pressedEmptySeat = KestramondModel::EmptySeatKey{ArrangeSurface::root, 7, false};
    // Thirty steps of 1/60 s run the animations for half a second on the test clock, which is
    // moved before each tick.
    for (int i = 0; i < 30; ++i) {
        clock().advance(1.0 / 60);
        RingLayerView::frameTick(true, &model);
    }
    RingLayerView::frameTick(false, &model);
    snapshot("arrange-bands");
    // The last band made is the one for empty boxes; it must have drawn something for the empty
    // seat.
    EXPECT_FALSE(bands.back()->layers.empty());
    RingMetrics::fixedSlotTable.reset();
}

}  // namespace
}  // namespace kestramond::testing
