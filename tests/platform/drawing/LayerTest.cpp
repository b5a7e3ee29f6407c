#include <gtest/gtest.h>

#include <memory>

#include "Platform/drawing/Layer.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform::drawing {
namespace {

class LayerTest : public testing::PlatformFixture {};

// This test verifies every setter call counts as a write, also one that stores an equal value.
TEST_F(LayerTest, EveryWriteCountsEqualOrNot) {
    auto layer = Layer::make();
    Transaction t;
    Transaction::setDisableActions(true);
    const auto before = Layer::writes();
    layer->opacity = 0.5f;
    layer->opacity = 0.5f;
    layer->position = Point{3, 4};
    layer->setValue(2, "zPosition");
    EXPECT_EQ(Layer::writes() - before, 4u);
    // Reads count nothing.
    float o = layer->opacity;
    EXPECT_EQ(o, 0.5f);
    EXPECT_EQ(layer->position().x, 3);
    EXPECT_EQ(Layer::writes() - before, 4u);
}

// This test verifies a write outside a transaction that disables actions animates 0.25 s from the
// old value, while disabled actions and a null action set the value at once.
TEST_F(LayerTest, ImplicitAnimationUnlessDisabledOrNull) {
    auto animated = Layer::make();
    animated->opacity = 0.0f;
    EXPECT_NE(animated->animation("opacity"), nullptr);
    EXPECT_EQ(animated->opacity(), 0.0f);
    EXPECT_NEAR(animated->presentation()->opacity(), 1.0, 1e-9);
    advance(0.25);
    EXPECT_EQ(animated->animation("opacity"), nullptr);
    EXPECT_EQ(animated->presentation()->opacity(), 0.0f);

    auto disabled = Layer::make();
    {
        Transaction t;
        Transaction::setDisableActions(true);
        disabled->opacity = 0.0f;
    }
    EXPECT_EQ(disabled->animation("opacity"), nullptr);

    auto still = Layer::make();
    LayerActions table;
    table["opacity"] = LayerAction::null();
    still->actions = table;
    still->opacity = 0.0f;
    EXPECT_EQ(still->animation("opacity"), nullptr);
    EXPECT_EQ(still->presentation()->opacity(), 0.0f);
}

// This test verifies an explicit ease-out runs on the manual clock and is removed when it ends.
TEST_F(LayerTest, ExplicitEaseOutEndsByTheClock) {
    auto layer = Layer::make();
    Transaction t;
    Transaction::setDisableActions(true);
    layer->opacity = 1.0f;
    layer->add(BasicAnimation::make("opacity", 0.0, 1.0, 0.22, TimingFunction::easeOut()),
               "opacity");
    EXPECT_NEAR(layer->presentation()->opacity(), 0.0, 1e-6);
    advance(0.11);
    // Half the time: the ease-out curve (0, 0, 0.58, 1) is past half way.
    const double half = layer->presentation()->opacity();
    EXPECT_GT(half, 0.6);
    EXPECT_LT(half, 0.8);
    ASSERT_NE(layer->animation("opacity"), nullptr);
    advance(0.11);
    EXPECT_EQ(layer->animation("opacity"), nullptr);
}

// This test verifies the blur radius is reached by its key path and reads as none without a filter.
TEST_F(LayerTest, FilterInputByKeyPath) {
    auto layer = Layer::make();
    EXPECT_EQ(layer->value("filters.blur.inputRadius"), std::nullopt);
    Transaction t;
    Transaction::setDisableActions(true);
    layer->filters = {Filter::named("CILinearToSRGBToneCurve", "enc"),
                      Filter::named("CIGaussianBlur", "blur"),
                      Filter::named("CISRGBToneCurveToLinear", "dec")};
    EXPECT_EQ(layer->value("filters.blur.inputRadius"), std::nullopt);
    layer->setValue(4, "filters.blur.inputRadius");
    EXPECT_EQ(layer->value("filters.blur.inputRadius"), 4.0);
    EXPECT_EQ(layer->value("filters.nothing.inputRadius"), std::nullopt);
}

// This test verifies a plain layer tree renders its background where its frame lies.
TEST_F(LayerTest, RendersAPlainTree) {
    auto root = Layer::make();
    Transaction t;
    Transaction::setDisableActions(true);
    root->setFrame({0, 0, 40, 40});
    auto child = Layer::make();
    child->setFrame({10, 10, 20, 20});
    child->backgroundColor = Color::rgb(1, 0, 0);
    root->addSublayer(child);
    Image image = renderLayer(*root, {40, 40}, 1);
    ASSERT_TRUE(image.hasPixels());
    EXPECT_EQ(image.bitmap->color(20, 20), (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(image.bitmap->color(5, 5).a, 0);
}

}  // namespace
}  // namespace platform::drawing
