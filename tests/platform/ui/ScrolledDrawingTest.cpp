#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HiddenParts.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {
namespace {

class ScrolledDrawingTest : public testing::PlatformFixture {
protected:
    void TearDown() override {
        detail::setSkipsHiddenParts(true);
        PlatformFixture::TearDown();
    }
};

// Rows whose drawing reaches past their frames: a card's shadow thrown downward, a line moved
// by an offset from where it is laid out, three lines of text in a frame one line tall, a canvas
// that draws a bar below its frame, a symbol, a rounded card of text clipped to its shape.
std::vector<View> reachingRowsOf(int i) {
    const std::string n = std::to_string(i);
    return {fill(RoundedRectangle{10}, Color::white(0.95))
                .frame(std::nullopt, 40)
                .shadow(Color::black.opacity(0.5), 6, 0, 14),
            Text("Moved " + n).offset(30, -22).frame(std::nullopt, 20),
            Text("One\nTwo\nThree " + n).frame(std::nullopt, 16, Alignment::top()),
            Canvas([](drawing::GraphicsContext& g, Size s) {
                g.fill(drawing::Path::rect({0, s.height, s.width / 2, 9}),
                       Color::rgb(0.9, 0.3, 0.2));
            }).frame(std::nullopt, 12),
            HStack({Symbol("gear"), Text("Row " + n)}, 6)
                .padding(8)
                .background(fill(RoundedRectangle{12, Corners::continuous},
                                 Color::rgb(0.2, 0.5, 0.9, 0.3)))
                .clipShape(RoundedRectangle{12, Corners::continuous})};
}

View reachingRows() {
    std::vector<View> rows;
    for (int i = 0; i < 8; ++i)
        for (View& row : reachingRowsOf(i)) rows.push_back(std::move(row));
    return ScrollView(VStack(rows, 7).padding(10));
}

long differing(const drawing::Image& a, const drawing::Image& b) {
    if (!a.bitmap || !b.bitmap) return -1;
    const drawing::Bitmap& x = *a.bitmap;
    const drawing::Bitmap& y = *b.bitmap;
    if (x.width != y.width || x.height != y.height) return static_cast<long>(x.width) * x.height;
    long count = 0;
    for (std::size_t k = 0; k < x.pixels.size(); ++k)
        if (x.pixels[k] != y.pixels[k]) ++count;
    return count;
}

// This test verifies that a scroll view leaves undrawn the rows wholly outside what it shows and
// that what it shows comes out as a draw of every row does, with the rows' shadows, moves,
// overflowing lines and canvases reaching in across both edges at offsets of fractions of a
// point, at scales 1 and 2.
TEST_F(ScrolledDrawingTest, WhatShowsComesOutAsAWholeDraw) {
    drawing::ShaperScope pango(drawing::TextShaper::pango());
    HostingView host(reachingRows());
    host.setFrame({0, 0, 240, 150});
    host.updateNow();
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(host.scrollFirstToOrigin());
        host.updateNow();
        int checked = 0;
        for (double dy : {0.0, 13.25, 32.75, 8.75, 40.0, 28.75, 37.75, 57.0, 80.5, 120.25, 300.0,
                          -97.5}) {
            host.scrollWheel({120, 75}, 0, dy);
            host.updateNow();
            const std::uint64_t before = detail::hiddenPartsSkipped();
            const drawing::Image shown = host.render(scale);
            EXPECT_GT(detail::hiddenPartsSkipped(), before) << "at " << host.firstScrollOffset()->y;
            detail::setSkipsHiddenParts(false);
            const drawing::Image whole = host.render(scale);
            detail::setSkipsHiddenParts(true);
            EXPECT_EQ(differing(shown, whole), 0) << "at " << host.firstScrollOffset()->y;
            ++checked;
        }
        EXPECT_EQ(checked, 12);
    }
    EXPECT_TRUE(host.render(2).writePng(testing::snapshotPath("scrolled-reaching-rows", "kit")));
}

// A card whose shadow falls downward, far from the next row: scrolled until the card lies above
// the viewport, only its shadow reaches in.
View shadowedCard() {
    return VStack({fill(RoundedRectangle{10}, Color::white(0.95))
                       .frame(std::nullopt, 40)
                       .shadow(Color::black.opacity(0.6), 6, 0, 14),
                   Text("Below").frame(std::nullopt, 20), ColorView(Color::clear).frame(std::nullopt, 400)},
                  40)
        .padding(10);
}

// The rows `top`… of `whole`, as many as `part` has.
long differingFrom(const drawing::Bitmap& part, const drawing::Bitmap& whole, int top) {
    if (part.width != whole.width || top + part.height > whole.height)
        return static_cast<long>(part.width) * part.height;
    long count = 0;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            if (part.at(x, y) != whole.at(x, y + top)) ++count;
    return count;
}

// This test verifies that a view above what a scroll view shows casts its shadow into it: at
// the offset where only the shadow reaches in, what shows is the part of the content drawn whole
// at that place, with the skipping of hidden parts on and off, at scales 1 and 2.
TEST_F(ScrolledDrawingTest, AShadowCastFromAboveTheViewportIsDrawn) {
    // The card ends at 50; its shadow, 14 lower and blurred by 6, reaches past 64.
    constexpr double kOffset = 52;
    HostingView scrolled(ScrollView(shadowedCard(), Axis::vertical, false));
    scrolled.setFrame({0, 0, 200, 120});
    scrolled.updateNow();
    scrolled.scrollWheel({100, 60}, 0, kOffset);
    scrolled.updateNow();
    ASSERT_EQ(scrolled.firstScrollOffset()->y, kOffset);
    HostingView whole(shadowedCard());
    whole.setFrame({0, 0, 200, 560});
    whole.updateNow();
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const drawing::Image all = whole.render(scale);
        ASSERT_TRUE(all.bitmap);
        if (scale == 2) {
            EXPECT_TRUE(all.writePng(testing::snapshotPath("shadow-card-whole", "kit")));
        }
        // Below the card, above the text, the shadow's band is unlike the empty space further
        // down.
        const int band = static_cast<int>(58 * scale), empty = static_cast<int>(300 * scale);
        bool shaded = false;
        for (int x = 0; x < all.bitmap->width; ++x)
            shaded = shaded || all.bitmap->at(x, band) != all.bitmap->at(x, empty);
        ASSERT_TRUE(shaded) << "the whole draw shows no shadow below the card";
        for (bool skips : {true, false}) {
            SCOPED_TRACE(skips ? "skipping hidden parts" : "drawing every part");
            detail::setSkipsHiddenParts(skips);
            const drawing::Image shown = scrolled.render(scale);
            detail::setSkipsHiddenParts(true);
            ASSERT_TRUE(shown.bitmap);
            EXPECT_EQ(differingFrom(*shown.bitmap, *all.bitmap, static_cast<int>(kOffset * scale)),
                      0);
            if (scale == 2 && skips) {
                EXPECT_TRUE(
                    shown.writePng(testing::snapshotPath("scrolled-shadow-from-above", "kit")));
            }
        }
    }
}

// This test verifies that a tall shadowed card across the top edge of a large viewport, its
// bottom inside it or below it, comes out as the part of the content drawn whole there, at
// scales 1 and 2: the card's group drawn apart from the clip is larger than a kept picture, and
// its shadow by the sides still darkens the top rows as the card above the edge casts it.
TEST_F(ScrolledDrawingTest, ALargeShadowedCardAcrossTheViewportsEdgeKeepsItsShadow) {
    struct Case {
        double card, offset;
    };
    constexpr double kWidth = 640, kHeight = 420;
    for (const Case c : {Case{900, 700}, Case{900, 300}}) {
        SCOPED_TRACE(::testing::Message() << c.card << " at " << c.offset);
        const auto content = [&] {
            return VStack({fill(RoundedRectangle{10}, Color::white(0.95))
                               .frame(std::nullopt, c.card)
                               .shadow(Color::black.opacity(0.6), 6, 0, 14),
                           ColorView(Color::clear).frame(std::nullopt, 900)},
                          40)
                .padding(10);
        };
        HostingView scrolled(ScrollView(content(), Axis::vertical, false));
        scrolled.setFrame({0, 0, kWidth, kHeight});
        scrolled.updateNow();
        scrolled.scrollWheel({100, 60}, 0, c.offset);
        scrolled.updateNow();
        ASSERT_EQ(scrolled.firstScrollOffset()->y, c.offset);
        HostingView whole(content());
        whole.setFrame({0, 0, kWidth, c.card + 960});
        whole.updateNow();
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(scale);
            const drawing::Image all = whole.render(scale);
            const drawing::Image shown = scrolled.render(scale);
            ASSERT_TRUE(all.bitmap && shown.bitmap);
            EXPECT_EQ(differingFrom(*shown.bitmap, *all.bitmap, static_cast<int>(c.offset * scale)),
                      0);
            if (scale == 2) {
                EXPECT_TRUE(shown.writePng(testing::snapshotPath(
                    "scrolled-large-shadowed-card-at-" + std::to_string(static_cast<int>(c.offset)),
                    "kit")));
            }
        }
    }
}

// This test verifies that each of the same rows faded to half comes out as it does unfaded at half
// its alpha, all that it reaches past its frame drawn, in a group made about as large as where
// the row may draw rather than as the whole view.
TEST_F(ScrolledDrawingTest, AFadedRowIsGroupedWhereItDrawsAndDrawsAllItReaches) {
    drawing::ShaperScope pango(drawing::TextShaper::pango());
    constexpr double kWidth = 240, kHeight = 120;
    std::uint64_t grouped = 0;
    int row = 0;
    for (const View& each : reachingRowsOf(0)) {
        SCOPED_TRACE(row++);
        HostingView full(each.padding(34)), half(each.opacity(0.5).padding(34));
        for (HostingView* host : {&full, &half}) {
            host->setFrame({0, 0, kWidth, kHeight});
            host->updateNow();
        }
        const drawing::Image whole = full.render(1);
        const std::uint64_t before = drawing::groupPixelsMade();
        const drawing::Image faded = half.render(1);
        grouped += drawing::groupPixelsMade() - before;
        ASSERT_TRUE(whole.bitmap && faded.bitmap);
        int worst = 0;
        for (std::size_t k = 0; k < whole.bitmap->pixels.size(); ++k)
            for (int shift : {0, 8, 16, 24}) {
                const int full = static_cast<int>((whole.bitmap->pixels[k] >> shift) & 0xFF);
                const int got = static_cast<int>((faded.bitmap->pixels[k] >> shift) & 0xFF);
                worst = std::max(worst, std::abs(got - full / 2));
            }
        EXPECT_LE(worst, 1) << "at half its alpha, none of it cut";
    }
    // Cut to the view only, four of the five groups would each be the whole view (the canvas,
    // taken to reach as far again as its own size, may still be).
    EXPECT_LT(static_cast<double>(grouped), 3.5 * kWidth * kHeight);
}

// This test verifies that each of the same rows faded out wholly, over a picture of stripes,
// leaves the view as it is without the row and makes no group: nothing of it is drawn.
TEST_F(ScrolledDrawingTest, ARowFadedOutWhollyDrawsNothingAndMakesNoGroup) {
    drawing::ShaperScope pango(drawing::TextShaper::pango());
    constexpr double kWidth = 240, kHeight = 120;
    const View under = Canvas([](drawing::GraphicsContext& g, Size s) {
        for (double x = 0; x < s.width; x += 8)
            g.fill(drawing::Path::rect({x, 0, 4, s.height}), Color::rgb(0.2, 0.6, 0.4, 0.7));
    });
    HostingView bare(under);
    bare.setFrame({0, 0, kWidth, kHeight});
    bare.updateNow();
    const drawing::Image alone = bare.render(1);
    int row = 0;
    for (const View& each : reachingRowsOf(0)) {
        SCOPED_TRACE(row++);
        HostingView gone(ZStack({under, each.opacity(0).padding(34)}));
        gone.setFrame({0, 0, kWidth, kHeight});
        gone.updateNow();
        const std::uint64_t before = drawing::groupPixelsMade();
        const drawing::Image shown = gone.render(1);
        EXPECT_EQ(drawing::groupPixelsMade() - before, 0u);
        EXPECT_EQ(differing(shown, alone), 0);
    }
}

}  // namespace
}  // namespace platform::ui
