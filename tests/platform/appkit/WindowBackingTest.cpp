// A window's kept picture: each change draws again exactly the pixels it touched, before and
// after, and the picture stays the window drawn whole; no change draws nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/WindowBacking.h"
#include "Platform/drawing/BackdropLayer.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Font.h"
#include "Platform/drawing/Layer.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

using drawing::Color;
using drawing::PixelRect;

// A picture whose every pixel differs from its neighbours, translucent from `alpha` up.
drawing::Bitmap noiseBitmap(int width, int height, std::uint32_t seed, std::uint32_t alpha) {
    drawing::Bitmap noise(width, height);
    for (std::uint32_t& p : noise.pixels) {
        seed = seed * 1664525u + 1013904223u;
        const std::uint32_t a = alpha + (seed >> 25);
        const auto channel = [&](int shift) { return ((seed >> shift) & 0xFF) * a / 0xFF; };
        p = (a << 24) | (channel(1) << 16) | (channel(9) << 8) | channel(17);
    }
    return noise;
}

class WindowBackingTest : public testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        window = std::make_unique<Window>(Rect{0, 0, 200, 200}, StyleMask::borderless,
                                          BackingStore::buffered, false);
        content = std::make_shared<ui::NativeView>();
        content->setWantsLayer(true);
        window->setContentView(content);
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        pill = add({20, 20, 40, 40}, Color::rgb(1, 0, 0));
        pill->cornerRadius = 10;
        label = drawing::TextLayer::make();
        label->setFrame({100, 20, 80, 20});
        label->string = std::string("Hi");
        content->layer()->addSublayer(label);
        dot = add({20, 120, 10, 10}, Color::rgb(0, 0, 1));
        box = add({100, 100, 50, 50}, Color::rgb(0, 0.6, 0));
    }
    void TearDown() override {
        content.reset();
        window.reset();
        PlatformFixture::TearDown();
    }
    std::shared_ptr<drawing::Layer> add(Rect frame, Color color) {
        auto layer = drawing::Layer::make();
        layer->setFrame(frame);
        layer->backgroundColor = color;
        content->layer()->addSublayer(layer);
        return layer;
    }
    // The kept picture is the window drawn whole.
    void expectWhole(const std::string& name) {
        const drawing::Image whole = renderWindowContent(*window, 1);
        const drawing::RenderSurface& kept = *backing.surface();
        ASSERT_EQ(kept.pixelWidth(), whole.pixelWidth()) << name;
        ASSERT_EQ(kept.pixelHeight(), whole.pixelHeight()) << name;
        int wrong = 0;
        for (int y = 0; y < kept.pixelHeight(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                reinterpret_cast<const unsigned char*>(kept.pixels()) +
                static_cast<std::ptrdiff_t>(y) * kept.stride());
            for (int x = 0; x < kept.pixelWidth(); ++x) wrong += row[x] != whole.bitmap->at(x, y);
        }
        EXPECT_EQ(wrong, 0) << name;
    }

    WindowBacking backing;
    std::unique_ptr<Window> window;
    std::shared_ptr<ui::NativeView> content;
    std::shared_ptr<drawing::Layer> pill, dot, box;
    std::shared_ptr<drawing::TextLayer> label;
};

// This test verifies the damage of each kind of change: a pill's colour, a label's text, a moved
// layer (where it was and where it is), an opacity, a removed layer, a window resized (all of
// it), and none for no change; a frame with no change draws no pixel.
TEST_F(WindowBackingTest, EachChangeDrawsAgainWhatItTouched) {
    EXPECT_EQ(backing.update(*window, 1).rects(), (std::vector<PixelRect>{{0, 0, 200, 200}}))
        << "the first frame is drawn whole";
    expectWhole("first");
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<PixelRect> damage;
    };
    const Case cases[] = {
        {"nothing", [] {}, {}},
        {"a pill's colour",
         [&] { pill->backgroundColor = Color::rgb(1, 0.5, 0); },
         {{19, 19, 61, 61}}},
        {"a label", [&] { label->string = std::string("Hello"); }, {{99, 19, 181, 41}}},
        {"a moved layer",
         [&] {
             dot->position = Point{65, 125};
         },
         {{19, 119, 31, 131}, {59, 119, 71, 131}}},
        {"an opacity", [&] { box->opacity = 0.5f; }, {{99, 99, 151, 151}}},
        {"a removed layer", [&] { dot->removeFromSuperlayer(); }, {{59, 119, 71, 131}}},
        {"the window resized",
         [&] {
             window->setFrame({0, 0, 180, 220}, true);
         },
         {{0, 0, 180, 220}}},
        {"nothing again", [] {}, {}},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = backing.pixelsDrawn();
        {
            drawing::Transaction quiet;
            drawing::Transaction::setDisableActions(true);
            c.change();
        }
        const drawing::DamageRegion& damage = backing.update(*window, 1);
        EXPECT_EQ(damage.rects(), c.damage) << c.name;
        long area = 0;
        for (const PixelRect& r : c.damage) area += r.area();
        EXPECT_EQ(backing.pixelsDrawn() - before, static_cast<std::uint64_t>(area)) << c.name;
        expectWhole(c.name);
    }
}

// This test verifies the squares said to hold a drawn pixel as layers move into and out of
// them, the narrow squares at the window's right and bottom edges among them: every square
// with a pixel that is not clear is held, and one left blank is let go of.
TEST_F(WindowBackingTest, TheInkedSquaresHoldEveryDrawnPixel) {
    constexpr int kTile = WindowBacking::kInkTile;
    const auto drawnOutside = [&] {
        const drawing::RenderSurface& picture = *backing.surface();
        int missed = 0;
        for (int y = 0; y < picture.pixelHeight(); ++y)
            for (int x = 0; x < picture.pixelWidth(); ++x)
                missed += picture.pixels()[y * picture.stride() / 4 + x] != 0 &&
                          !backing.inked().holds(PixelRect{x, y, x + 1, y + 1});
        return missed;
    };
    backing.update(*window, 1);
    EXPECT_EQ(drawnOutside(), 0) << "first";
    const std::function<void()> moves[] = {
        // Into the narrow column at the right, then the corner square, narrow both ways.
        [&] {
            dot->position = Point{197, 125};
        },
        [&] {
            dot->position = Point{197, 197};
        },
        // Out of four squares, over the pill; then one pixel past a square's corner.
        [&] {
            box->position = Point{40, 40};
        },
        [&] {
            dot->position = Point{64, 64};
        },
        [&] {
            pill->hidden = true;
            label->hidden = true;
            box->hidden = true;
            dot->position = Point{197, 197};
        },
    };
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        {
            drawing::Transaction quiet;
            drawing::Transaction::setDisableActions(true);
            moves[i]();
        }
        backing.update(*window, 1);
        EXPECT_EQ(drawnOutside(), 0) << "move " << i;
    }
    EXPECT_TRUE(backing.inked().holds(PixelRect{192, 192, 200, 200}));
    EXPECT_EQ(backing.inked().area(), (200 - 6 * kTile) * (200 - 6 * kTile))
        << "only the corner square, the rest let go of";
}

// This test verifies that a picture let go of (a window parked between showings) comes back
// as the window drawn whole: its pixels are transparent meanwhile, and the next update draws
// again only where it had drawn and what changed since.
TEST_F(WindowBackingTest, APictureLetGoOfDrawsAgainOnlyWhereItHadDrawn) {
    backing.update(*window, 1);
    {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        pill->hidden = true;
        label->hidden = true;
        box->hidden = true;
    }
    backing.update(*window, 1);
    expectWhole("parked");
    backing.releasePixels();
    const drawing::RenderSurface& picture = *backing.surface();
    int drawn = 0;
    for (int y = 0; y < picture.pixelHeight(); ++y)
        for (int x = 0; x < picture.pixelWidth(); ++x)
            drawn += picture.pixels()[y * picture.stride() / 4 + x] != 0;
    EXPECT_EQ(drawn, 0) << "let go of, the picture is transparent";

    const std::uint64_t before = backing.pixelsDrawn();
    EXPECT_EQ(backing.update(*window, 1).rects(), (std::vector<PixelRect>{{20, 120, 30, 130}}))
        << "only where the dot was";
    EXPECT_LE(backing.pixelsDrawn() - before, 12u * 12u) << "the dot and a pixel around it";
    expectWhole("shown again");

    backing.releasePixels();
    {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        pill->hidden = false;
    }
    EXPECT_EQ(backing.update(*window, 1).rects(),
              (std::vector<PixelRect>{{19, 19, 61, 61}, {20, 120, 30, 130}}))
        << "what changed, and where it had drawn";
    expectWhole("shown again, changed");
    EXPECT_TRUE(backing.update(*window, 1).empty()) << "then nothing more";
}

// This test verifies that a picture let go of and made again (a parked window's views let go
// of theirs at the idle release) draws nothing new where its pixels are the same: only where the
// window's picture had pixels; made again with a pixel changed, the square around that pixel.
TEST_F(WindowBackingTest, APictureMadeAgainAlikeAfterTheReleaseDrawsNothingNew) {
    // Mostly transparent, as a face parked in a larger panel: a 10-pixel square in 40.
    const auto squareAt = [](int at) {
        drawing::Bitmap square(40, 40);
        for (int y = at; y < at + 10; ++y)
            for (int x = at; x < at + 10; ++x)
                square.pixels[static_cast<std::size_t>(y) * 40 + x] = 0xFF2040C0u;
        return square;
    };
    auto face = drawing::Layer::make();
    {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        pill->hidden = true;
        label->hidden = true;
        box->hidden = true;
        face->setFrame({150, 150, 40, 40});
        face->contents = drawing::Image::fromBitmap(squareAt(15), 1);
        content->layer()->addSublayer(face);
    }
    backing.update(*window, 1);
    expectWhole("parked");

    backing.releasePixels();
    {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        face->contents = drawing::Image::fromBitmap(squareAt(15), 1);
    }
    EXPECT_EQ(backing.update(*window, 1).rects(),
              (std::vector<PixelRect>{{20, 120, 30, 130}, {165, 165, 175, 175}}))
        << "where the dot and the square had drawn, not the face's whole place";
    expectWhole("made again alike");

    backing.releasePixels();
    {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        drawing::Bitmap marked = squareAt(15);
        marked.pixels[38 * 40 + 38] = 0xFFFFFFFFu;
        face->contents = drawing::Image::fromBitmap(std::move(marked), 1);
    }
    const drawing::DamageRegion& marked = backing.update(*window, 1);
    EXPECT_TRUE(marked.holds({179, 179, 190, 190})) << "around the changed pixel's square";
    EXPECT_FALSE(marked.contains(152, 152)) << "not the face's unchanged squares";
    expectWhole("made again with a pixel changed");
}

// This test verifies that damage follows the views too: a hidden view and a moved view draw
// again where they were and are, and a view's alpha where it is.
TEST_F(WindowBackingTest, ViewsHiddenMovedAndFadedDrawAgainWhereTheyAre) {
    auto card = std::make_shared<LayerView>(Rect{40, 60, 30, 20});
    card->layer().backgroundColor = Color::rgb(0.2, 0.2, 0.8);
    content->addSubview(card);
    backing.update(*window, 1);
    // The view's own frame is y up in its unflipped superview: top = 200 - 80 = 120.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<PixelRect> damage;
    };
    const Case cases[] = {
        {"hidden", [&] { card->setHidden(true); }, {{39, 119, 71, 141}}},
        {"shown again", [&] { card->setHidden(false); }, {{39, 119, 71, 141}}},
        {"moved",
         [&] {
             card->setFrameOrigin({140, 60});
         },
         {{39, 119, 71, 141}, {139, 119, 171, 141}}},
        {"faded", [&] { card->setAlphaValue(0.5); }, {{139, 119, 171, 141}}},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(backing.update(*window, 1).rects(), c.damage) << c.name;
        expectWhole(c.name);
    }
}

// This test verifies that a picture scaled by an awkward factor and placed between pixels is
// cut by a change over it without a mark: the change draws again only its own rectangle, and
// the kept picture is still the window drawn whole.
TEST_F(WindowBackingTest, AChangeOverAScaledPictureDrawsOnlyItself) {
    drawing::Bitmap noise = noiseBitmap(333, 317, 7, 0x80);
    auto picture = drawing::Layer::make();
    {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        picture->setFrame({3.3, 4.7, 190.1, 181.9});
        picture->contents = drawing::Image::fromBitmap(std::move(noise), 1.75);
        content->layer()->insertSublayer(picture, 0);
    }
    backing.update(*window, 1);
    expectWhole("the picture");
    const std::uint64_t before = backing.pixelsDrawn();
    {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        pill->backgroundColor = Color::rgb(0.1, 0.9, 0.4);
    }
    EXPECT_EQ(backing.update(*window, 1).rects(), (std::vector<PixelRect>{{19, 19, 61, 61}}));
    EXPECT_EQ(backing.pixelsDrawn() - before, 42u * 42u) << "the picture is not drawn whole";
    expectWhole("a pill over the picture");
}

// A view that draws what it is given over the whole window.
class DrawnView : public ui::NativeView {
public:
    std::function<void(drawing::GraphicsContext&)> draw;
    void drawContent(drawing::GraphicsContext& g) const override {
        if (draw) draw(g);
    }
};


// This test verifies that a faded group drawn again for a small change is made no larger than
// what is drawn again, wherever its whole drawing starts, and comes out as the window drawn
// whole: over a picture scaled between pixels, text and a gradient; and that a group holding a
// picture turned on the device still starts where it did (the window drawn whole again).
TEST_F(WindowBackingTest, AFadedGroupDrawnAgainInPartIsCutToItAndTheSame) {
    const drawing::Image picture = drawing::Image::fromBitmap(noiseBitmap(61, 47, 11, 0x60), 1);
    const drawing::Font font = drawing::Font::system(15);
    const drawing::Gradient gradient{{Color::rgb(0.9, 0.2, 0.1), Color::rgb(0.1, 0.3, 0.9, 0.5)},
                                     {}};
    struct Case {
        const char* name;
        std::function<void(drawing::GraphicsContext&)> under;
        bool cut;  // the group drawn again is no larger than what is drawn again
    };
    const Case cases[] = {
        {"a scaled picture",
         [&](drawing::GraphicsContext& g) { g.drawImage(picture, {61.3, 77.9, 97.7, 83.1}); },
         true},
        {"text and a gradient",
         [&](drawing::GraphicsContext& g) {
             g.save();
             g.clip(drawing::Path::rect({6, 140, 70, 50}));
             g.drawLinearGradient(gradient, {7.3, 139.1}, {71.7, 190.3});
             g.restore();
             g.drawText("Faded", font, Color::rgb(0.1, 0.1, 0.1), {97.4, 104.6});
         },
         true},
        {"a turned picture",
         [&](drawing::GraphicsContext& g) {
             g.save();
             g.translate(110.2, 60.7);
             g.rotate(0.37);
             g.drawImage(picture, {0, 0, 75.3, 66.1});
             g.restore();
         },
         false},
    };
    for (const Case& c : cases) {
        auto view = std::make_shared<DrawnView>();
        view->setFrame({0, 0, 200, 200});
        Color dot = Color::rgb(0, 0, 1);
        view->draw = [&](drawing::GraphicsContext& g) {
            g.beginTransparencyLayer(0.6);
            g.fill(drawing::Path::rect({4, 4, 30, 20}), Color::rgb(0.3, 0.7, 0.2));
            c.under(g);
            g.fill(drawing::Path::ellipse({112.5, 113.5, 9, 9}), dot);
            g.endTransparencyLayer();
        };
        window->setContentView(view);
        backing.update(*window, 1);
        expectWhole(std::string(c.name) + ", whole");
        dot = Color::rgb(1, 0.5, 0);
        const std::uint64_t drawnBefore = backing.pixelsDrawn();
        const std::uint64_t groupsBefore = drawing::groupPixelsMade();
        EXPECT_FALSE(backing.update(*window, 1).empty()) << c.name;
        const std::uint64_t drawn = backing.pixelsDrawn() - drawnBefore;
        EXPECT_LT(drawn, 100u * 100u) << c.name << ": only around the dot";
        if (c.cut) {
            EXPECT_LE(drawing::groupPixelsMade() - groupsBefore, drawn) << c.name;
        }
        expectWhole(std::string(c.name) + ", the dot changed");
    }
}

// This test verifies that a faded layer's group is made only where the layer draws (its
// picture, its sublayers past its bounds, its stroke, its shadow), not as large as the window,
// with the same pixels as a group as large as the window: each kind of layer faded alone.
TEST_F(WindowBackingTest, AFadedLayersGroupIsCutToWhereItDrawsAndTheSame) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<drawing::Layer>()> make;
    };
    const drawing::Image picture = drawing::Image::fromBitmap(noiseBitmap(31, 23, 7, 0xC0), 1);
    const Case cases[] = {
        {"a picture scaled between pixels",
         [&] {
             auto l = drawing::Layer::make();
             l->setFrame({30.3, 40.7, 47.9, 35.2});
             l->contents = picture;
             return l;
         }},
        {"a sublayer past its bounds",
         [] {
             auto l = drawing::Layer::make();
             l->setFrame({60.5, 70.25, 30, 30});
             l->backgroundColor = Color::rgb(0.2, 0.4, 0.9);
             auto past = drawing::Layer::make();
             past->setFrame({-12.5, 20.25, 50.3, 18.6});
             past->backgroundColor = Color::rgb(0.9, 0.6, 0.1, 0.8);
             past->cornerRadius = 6;
             l->addSublayer(past);
             return l;
         }},
        {"a stroked shape",
         [] {
             auto l = drawing::ShapeLayer::make();
             l->setFrame({110.2, 30.6, 40, 40});
             l->path = drawing::Path::ellipse({-3.3, 2.1, 46.2, 31.7});
             l->fillColor = Color::rgb(0.1, 0.7, 0.3);
             l->strokeColor = Color::rgb(0.8, 0.1, 0.4);
             l->lineWidth = 5;
             return std::shared_ptr<drawing::Layer>(l);
         }},
        {"a shadow",
         [] {
             auto l = drawing::Layer::make();
             l->setFrame({120.4, 120.8, 36, 28});
             l->backgroundColor = Color::rgb(0.95, 0.95, 0.9);
             l->cornerRadius = 9;
             l->shadowColor = Color::rgb(0, 0, 0);
             l->shadowOpacity = 0.6f;
             l->shadowRadius = 7;
             l->shadowOffset = Size{3, -5};
             return l;
         }},
    };
    for (const Case& c : cases) {
        std::shared_ptr<drawing::Layer> faded;
        {
            drawing::Transaction quiet;
            drawing::Transaction::setDisableActions(true);
            faded = c.make();
            faded->opacity = 0.45f;
            content->layer()->addSublayer(faded);
        }
        const std::uint64_t groupsBefore = drawing::groupPixelsMade();
        const drawing::Image cut = renderWindowContent(*window, 1);
        EXPECT_LT(drawing::groupPixelsMade() - groupsBefore, 200u * 200u / 4) << c.name;
        drawing::setLayerGroupCuts(false);
        const drawing::Image whole = renderWindowContent(*window, 1);
        drawing::setLayerGroupCuts(true);
        int wrong = 0;
        for (int y = 0; y < whole.pixelHeight(); ++y)
            for (int x = 0; x < whole.pixelWidth(); ++x)
                wrong += cut.bitmap->at(x, y) != whole.bitmap->at(x, y);
        EXPECT_EQ(wrong, 0) << c.name;
        {
            drawing::Transaction quiet;
            drawing::Transaction::setDisableActions(true);
            faded->removeFromSuperlayer();
        }
    }
}

// This test verifies that a blurred backdrop in a faded layer (what lies behind reduced, blurred
// and drawn back scaled up) is drawn again in part with the same pixels as the window drawn
// whole, and that the faded group it is drawn in is made no larger than what is drawn again:
// it starts at the part's corner, not at the window's.
TEST_F(WindowBackingTest, ABackdropInAFadedLayerDrawnAgainInPartIsCutToItAndTheSame) {
    auto behind = std::make_shared<drawing::Bitmap>(noiseBitmap(200, 200, 5, 0x80));
    drawing::BackdropScope scope({behind, 0, 0});
    const auto quietly = [](const std::function<void()>& change) {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        change();
    };
    auto faded = drawing::Layer::make();
    auto spot = drawing::Layer::make();
    quietly([&] {
        faded->setFrame({0, 0, 200, 200});
        faded->opacity = 0.7f;
        auto backdrop = drawing::BackdropLayer::make();
        backdrop->setFrame({60.3, 70.6, 90.2, 70.7});
        auto blur = drawing::makeFilter("gaussianBlur");
        blur->setInput("inputRadius", 6);
        backdrop->filters = std::vector<drawing::Filter>{*blur};
        backdrop->scale = 0.34;
        faded->addSublayer(backdrop);
        spot->setFrame({100.5, 100.5, 9, 9});
        spot->backgroundColor = Color::rgb(0, 0, 1);
        faded->addSublayer(spot);
        content->layer()->addSublayer(faded);
    });
    backing.update(*window, 1);
    expectWhole("whole");
    quietly([&] { spot->backgroundColor = Color::rgb(1, 0.5, 0); });
    const std::uint64_t drawnBefore = backing.pixelsDrawn();
    const std::uint64_t groupsBefore = drawing::groupPixelsMade();
    EXPECT_FALSE(backing.update(*window, 1).empty());
    const std::uint64_t drawn = backing.pixelsDrawn() - drawnBefore;
    EXPECT_LT(drawn, 100u * 100u) << "the backdrop and the spot";
    EXPECT_LE(drawing::groupPixelsMade() - groupsBefore, drawn);
    expectWhole("the spot changed");
}

}  // namespace
}  // namespace platform
