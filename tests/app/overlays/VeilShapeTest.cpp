// The veil's shape (spotlight, side columns, top fade), its tuned blur and its pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/drawing/GradientLayer.h"
#include "Platform/sim/Desktop.h"
#include "tests/app/overlays/VeilFixture.h"

namespace kestramond::testing {
namespace {

namespace drawing = platform::drawing;

class VeilShape : public VeilFixture {
protected:
    static std::vector<std::string> chain(const TunedBackdropView& view) {
        std::vector<std::string> names;
        if (auto bd = view.backdropLayer())
            for (const auto& f : bd->filters()) names.push_back(f.name);
        return names;
    }
    static std::shared_ptr<drawing::Layer> maskOf(platform::ui::NativeView& view) {
        return view.layer() ? view.layer()->mask() : nullptr;
    }
    static void around(AppearanceConfig& a) {
        a.backdropEnabled = true;
        a.backdropSpotlight = true;
        a.glassPad = false;
        a.glassFull = false;
        a.veilTopFade = 0;
    }
};

// This test verifies the ring's spot: `clear` = r + 10, with r the ring radius or 0.46 x the
// owner's larger side; `fade` = (ring radius or 200) x max(size, 0.3).
TEST_F(VeilShape, TheRingsSpot) {
    platform::Panel owner400x300({500, 300, 400, 300}, platform::StyleMask::nonactivatingPanel,
                                 platform::BackingStore::buffered, false);
    struct Case {
        std::optional<double> ringRadius;
        double size, clear, fade;
    };
    const Case cases[] = {
        {std::nullopt, 1.2, 194, 240},
        {std::nullopt, 0.1, 194, 60},
        {120, 1.5, 130, 180},
        {120, -2, 130, 36},
    };
    for (const Case& c : cases) {
        veil->ringRadius = c.ringRadius;
        AppearanceConfig look;
        look.backdropSpotlightSize = c.size;
        const BackdropWindow::Spot spot = veil->ringSpot(owner400x300, look);
        EXPECT_EQ(spot.centerScreen, (platform::Point{700, 450}));
        EXPECT_NEAR(spot.clear, c.clear, 1e-9) << c.size;
        EXPECT_NEAR(spot.fade, c.fade, 1e-9) << c.size;
    }
}

// This test verifies a side column's geometry: 130-point feathers on both sides of a solid
// middle, none left for a column narrower than 260 points.
TEST_F(VeilShape, ColumnsHaveFeatheredSides) {
    const auto wide = BackdropWindow::columnGeometry({20, 0, 400, 900}, screen(), {});
    EXPECT_EQ(wide.solid, (platform::Rect{150, 0, 140, 900}));
    ASSERT_EQ(wide.feathers.size(), 2u);
    EXPECT_EQ(wide.feathers[0].rect, (platform::Rect{20, 0, 130, 900}));
    EXPECT_TRUE(wide.feathers[0].risesToTheRight);
    EXPECT_EQ(wide.feathers[1].rect, (platform::Rect{290, 0, 130, 900}));
    EXPECT_FALSE(wide.feathers[1].risesToTheRight);
    const auto narrow = BackdropWindow::columnGeometry({1000, 0, 200, 900}, screen(), {});
    EXPECT_EQ(narrow.solid.width(), 0);
    EXPECT_EQ(narrow.feathers[0].rect, (platform::Rect{1000, 0, 130, 900}));
    EXPECT_EQ(narrow.feathers[1].rect, (platform::Rect{1070, 0, 130, 900}));

    // The column image: full in the middle half of the height, faded at top and bottom, and
    // rising across the left feather.
    const auto image = BackdropWindow::columnMaskImage({wide}, {0, 0, 1512, 982});
    ASSERT_TRUE(image);
    const drawing::Bitmap& px = *image->bitmap;
    EXPECT_NEAR(px.color(220, 491).a, 1, 0.01);
    EXPECT_NEAR(px.color(220, 5).a, 0, 0.02) << "the top";
    EXPECT_NEAR(px.color(220, 976).a, 0, 0.02) << "the bottom";
    EXPECT_LT(px.color(40, 491).a, px.color(120, 491).a);
    EXPECT_EQ(px.color(700, 491).a, 0) << "outside the column";
}

// This test verifies the two techniques: with the variable blur the blur carries the spot mask
// and the tint and grain get layer masks; without it one root mask cuts all three.
TEST_F(VeilShape, VariableAndAlphaPaths) {
    for (bool variable : {true, false}) {
        desktop().setVariableBlurAvailable(variable);
        veil = std::make_unique<BackdropWindow>();
        setLook([](AppearanceConfig& a) {
            around(a);
            a.backdropSpotlightFloor = 0.2;
        });
        veil->sideColumns = {{40, 0, 300, 982}};
        showAndSettle();
        TunedBackdropView& blur = *veil->blurView;
        if (variable) {
            EXPECT_EQ(chain(blur), (std::vector<std::string>{"variableBlur"}));
            EXPECT_TRUE(blur.variableMask());
            EXPECT_TRUE(veil->lastMaskForSnapshot);
            EXPECT_EQ(rootLayer().mask(), nullptr);
            EXPECT_NE(veil->grainView->layer()->mask(), nullptr);
            EXPECT_NE(veil->tintView->layer()->mask(), nullptr);
            EXPECT_TRUE(veil->spotOwnsLayerMasks);
            // The mask: full at the ring, the floor far away, full in the column's middle.
            const drawing::Bitmap& px = *blur.variableMask()->bitmap;
            EXPECT_NEAR(px.color(756, 491).a, 1, 0.01);
            EXPECT_NEAR(px.color(1500, 20).a, 0.2, 0.01);
            EXPECT_NEAR(px.color(190, 491).a, 1, 0.01);
        } else {
            EXPECT_EQ(chain(blur), (std::vector<std::string>{"gaussianBlur"}));
            ASSERT_NE(rootLayer().mask(), nullptr);
            // The ring's spot and the column.
            EXPECT_EQ(rootLayer().mask()->sublayers().size(), 2u);
            EXPECT_EQ(rootLayer().mask()->sublayers()[1]->compositingFilter(), "lightenBlendMode");
            EXPECT_FALSE(veil->spotOwnsLayerMasks);
        }
        // Ending the spotlight gives the even veil back.
        setLook([](AppearanceConfig& a) { a.backdropSpotlight = false; });
        veil->confine(std::nullopt, std::nullopt);
        EXPECT_EQ(rootLayer().mask(), nullptr);
        EXPECT_EQ(maskOf(*veil->grainView), nullptr);
        EXPECT_EQ(maskOf(*veil->tintView), nullptr);
        EXPECT_EQ(chain(blur), (std::vector<std::string>{"gaussianBlur"}));
        EXPECT_FALSE(blur.variableMask());
    }
}

// This test verifies satellite spots and side columns: a second spot lightens over the first,
// equal columns do no mask work, and a hidden veil only stores the columns.
TEST_F(VeilShape, SpotsAndColumnsReshapeOnlyWhenChanged) {
    desktop().setVariableBlurAvailable(false);
    setLook(around);
    showAndSettle();
    veil->setExtraSpots({{{300, 300}, 60, 90}});
    ASSERT_NE(rootLayer().mask(), nullptr);
    const auto& spots = rootLayer().mask()->sublayers();
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_EQ(spots[0]->compositingFilter(), "");
    EXPECT_EQ(spots[1]->compositingFilter(), "lightenBlendMode");
    auto second = std::dynamic_pointer_cast<drawing::GradientLayer>(spots[1]);
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->startPoint().x, 300.0 / 1512, 1e-12);
    EXPECT_NEAR(second->endPoint().x - second->startPoint().x, 150.0 / 1512, 1e-12);
    EXPECT_NEAR(second->endPoint().y - second->startPoint().y, 150.0 / 982, 1e-12);
    EXPECT_EQ(second->colors().size(), 34u);

    veil->setSideColumns({{40, 0, 300, 982}});
    const auto masked = rootLayer().mask();
    const auto before = drawing::Layer::writes();
    veil->setSideColumns({{40, 0, 300, 982}});
    EXPECT_EQ(drawing::Layer::writes(), before) << "equal columns do no mask work";
    EXPECT_EQ(rootLayer().mask(), masked);

    veil->hide(false);
    const auto hidden = drawing::Layer::writes();
    veil->setSideColumns({});
    EXPECT_EQ(drawing::Layer::writes(), hidden);
    EXPECT_TRUE(veil->sideColumns.empty());
}

// This test verifies the top fade: on the blur and the grain only, 35 % at the top rising to
// full at the fraction; a 0 fade removes it unless the spotlight owns the masks.
TEST_F(VeilShape, TheTopFade) {
    setLook([](AppearanceConfig& a) {
        a.backdropEnabled = true;
        a.backdropSpotlight = false;
        a.veilTopFade = 0.4;
    });
    showAndSettle();
    for (platform::ui::NativeView* view : {static_cast<platform::ui::NativeView*>(veil->blurView.get()),
                                           static_cast<platform::ui::NativeView*>(veil->grainView.get())}) {
        auto fade = std::dynamic_pointer_cast<drawing::GradientLayer>(view->layer()->mask());
        ASSERT_TRUE(fade);
        EXPECT_EQ(fade->locations(), (std::vector<double>{0, 0.4, 1}));
        EXPECT_NEAR(fade->colors()[0].resolved(drawing::ColorScheme::light).a, 0.35, 1e-12);
        EXPECT_EQ(fade->startPoint(), (platform::Point{0.5, 1}));
    }
    EXPECT_EQ(maskOf(*veil->tintView), nullptr);
    setLook([](AppearanceConfig& a) { a.veilTopFade = 0; });
    veil->confine(std::nullopt, std::nullopt);
    EXPECT_EQ(maskOf(*veil->blurView), nullptr);
    EXPECT_EQ(maskOf(*veil->grainView), nullptr);

    // The spotlight's layer masks stay when the fade is 0.
    setLook(around);
    veil->confine(std::nullopt, std::nullopt);
    ASSERT_TRUE(veil->spotOwnsLayerMasks);
    EXPECT_NE(veil->grainView->layer()->mask(), nullptr);
}

// This test verifies the tuned blur's chain: radius and saturation written, the saturation filter
// removed (never added back), the gaussian dropped below half a point and returned at index 1,
// the scale clamped, the tint layers hidden, and an unchanged pass writing nothing.
TEST_F(VeilShape, TuningTheBackdropChain) {
    setLook([](AppearanceConfig& a) {
        a.backdropEnabled = true;
        a.backdropSpotlight = false;
        a.veilBlurRadius = 28;
        a.veilSaturation = 1.4;
        a.veilScale = 0.05;
    });
    clearMessages();
    showAndSettle();
    TunedBackdropView& blur = *veil->blurView;
    auto bd = blur.backdropLayer();
    ASSERT_TRUE(bd);
    EXPECT_EQ(chain(blur), (std::vector<std::string>{"gaussianBlur", "colorSaturate"}));
    EXPECT_EQ(bd->value("filters.gaussianBlur.inputRadius"), 28);
    EXPECT_EQ(bd->value("filters.colorSaturate.inputAmount"), 1.4);
    EXPECT_EQ(bd->value("scale"), 0.125);
    const auto lines = messages();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[VEIL] tune: radius=28.0 saturation=1.4 scale=0.05 "
                        "filters=[\"gaussianBlur\", \"colorSaturate\"]"),
              lines.end());
    int tints = 0;
    for (const auto& sub : blur.layer()->sublayers())
        if (sub != bd && !TunedBackdropView::containsLayer(*sub, *bd)) {
            EXPECT_EQ(sub->opacity(), 0) << sub->className();
            ++tints;
        }
    EXPECT_GT(tints, 0) << "the material's tint layers are hidden";

    // Unchanged: nothing is written.
    const auto before = drawing::Layer::writes();
    blur.tune(28, 1.4, 0.05);
    blur.applyTuning();
    EXPECT_EQ(drawing::Layer::writes(), before);

    struct Step {
        double radius, saturation;
        std::vector<std::string> names;
    };
    const Step steps[] = {
        {28, 1, {"gaussianBlur"}},
        {28, 1.4, {"gaussianBlur"}},
        {0.3, 1.4, {}},
        {12, 1, {"gaussianBlur"}},
    };
    for (const Step& s : steps) {
        blur.tune(s.radius, s.saturation, 0.5);
        EXPECT_EQ(chain(blur), s.names) << s.radius << " " << s.saturation;
    }
    EXPECT_EQ(bd->value("filters.gaussianBlur.inputRadius"), 12);
    EXPECT_EQ(bd->value("scale"), 0.5);
}

// This test verifies a backdrop layer built late: the view polls on the next turn and every
// 80 ms until it appears, then tunes it.
TEST_F(VeilShape, ALateBackdropIsTunedWhenItAppears) {
    desktop().setEffectLayersBuiltLate(true);
    setLook([](AppearanceConfig& a) {
        a.backdropEnabled = true;
        a.veilBlurRadius = 33;
    });
    veil->prewarm();
    TunedBackdropView& blur = *veil->blurView;
    blur.tune(33, 1, 0.5);
    EXPECT_TRUE(blur.lateRetuneBooked() || blur.backdropLayer());
    advance(0.08);
    auto bd = blur.backdropLayer();
    ASSERT_TRUE(bd);
    EXPECT_EQ(bd->value("filters.gaussianBlur.inputRadius"), 33);
    // The system builds the layers again: the next poll or update tunes the new one.
    blur.rebuildEffectLayers();
    blur.tune(33, 1, 0.5);
    EXPECT_EQ(blur.backdropLayer()->value("filters.gaussianBlur.inputRadius"), 33);
}

// Pictures of the veil over the desktop, below the ring's stand-in. Look at them:
// build/snapshots/veil/{whole,around,faded,glassFull,reduce}.png.
TEST_F(VeilShape, Pictures) {
    desktop().foreignWindows.push_back({4242, 501, "Notes", 0, {120, 140, 560, 420}, 1});
    desktop().foreignWindows.push_back({4243, 502, "Safari", 0, {820, 260, 560, 460}, 1});
    struct Case {
        std::string name;
        std::function<void(AppearanceConfig&)> look;
        bool satelliteAndColumn;
    };
    const Case cases[] = {
        {"whole",
         [](AppearanceConfig& a) {
             a.backdropEnabled = true;
             a.backdropSpotlight = false;
             a.veilTopFade = 0;
             a.backdropTint = -0.4;
             a.backdropGrain = 0.3;
         },
         false},
        {"around", around, true},
        {"faded",
         [](AppearanceConfig& a) {
             a.backdropEnabled = true;
             a.backdropSpotlight = false;
             a.veilTopFade = 0.45;
             a.backdropTint = -0.3;
         },
         false},
        {"glassFull",
         [](AppearanceConfig& a) {
             a.backdropSpotlight = false;
             a.glassFull = true;
             a.cardGlass = "frost";
         },
         false},
        {"reduce",
         [](AppearanceConfig& a) {
             a.glassFull = false;
             a.backdropEnabled = true;
             a.reduceTransparency = true;
         },
         false},
    };
    for (const Case& c : cases) {
        veil = std::make_unique<BackdropWindow>();
        setLook(c.look);
        if (c.satelliteAndColumn) veil->sideColumns = {{1180, 0, 300, 982}};
        showAndSettle();
        if (c.satelliteAndColumn) veil->setExtraSpots({{{420, 720}, 70, 110}});
        const drawing::Image image = picture(c.name);
        if (veil->blurView->variableMask()) {
            const drawing::Image& mask = *veil->blurView->variableMask();
            EXPECT_TRUE(mask.writePng(platform::testing::snapshotPath(c.name + "-mask", "veil")));
            // Full at the ring and at the satellite (y down here), the floor far from both.
            EXPECT_NEAR(mask.bitmap->color(756, 491).a, 1, 0.01);
            EXPECT_NEAR(mask.bitmap->color(420, 262).a, 1, 0.01);
            EXPECT_NEAR(mask.bitmap->color(100, 900).a, 0.2, 0.01);
        }
        ASSERT_TRUE(image.bitmap) << c.name;
        // The ring's disc is drawn over the veil.
        const auto centre = image.bitmap->color(756, 491);
        EXPECT_GT(centre.r, 0.7) << c.name << ": the hub";
    }
}

}  // namespace
}  // namespace kestramond::testing
