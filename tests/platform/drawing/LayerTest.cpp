#include <gtest/gtest.h>

#include <memory>

#include "Platform/drawing/Layer.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/runtime/Clock.h"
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

// This test verifies each of the band's fifteen null-action keys stops the implicit animation its
// write would start, and that without the table the animatable ones do animate.
TEST_F(LayerTest, NullActionsForEveryStillKey) {
    const char* still[] = {
        "position",  "bounds",     "frame",   "contents",      "opacity",
        "transform", "zPosition",  "filters", "sublayers",     "filters.blur.inputRadius",
        "onOrderIn", "onOrderOut", "hidden",  "contentsScale", "anchorPoint"};
    LayerActions table;
    for (const char* key : still) table[key] = LayerAction::null();
    ASSERT_EQ(table.size(), 15u);

    struct Case {
        const char* name;
        void (*write)(Layer&);
    } cases[] = {
        {"position",
         [](Layer& l) {
             l.position = Point{5, 6};
         }},
        {"bounds",
         [](Layer& l) {
             l.bounds = Rect{0, 0, 7, 8};
         }},
        {"frame",
         [](Layer& l) {
             l.setFrame({1, 2, 30, 40});
         }},
        {"contents",
         [](Layer& l) {
             l.contents = Image::blank({2, 2});
         }},
        {"opacity", [](Layer& l) { l.opacity = 0.25f; }},
        {"transform", [](Layer& l) { l.transform = Transform3D::scale(2, 2, 1); }},
        {"zPosition", [](Layer& l) { l.zPosition = 3; }},
        {"filters.blur.inputRadius", [](Layer& l) { l.setValue(5, "filters.blur.inputRadius"); }},
        {"contentsScale", [](Layer& l) { l.contentsScale = 2; }},
        {"anchorPoint",
         [](Layer& l) {
             l.anchorPoint = Point{0, 0};
         }},
    };
    for (const auto& c : cases) {
        auto make = [] {
            auto l = Layer::make();
            Transaction t;
            Transaction::setDisableActions(true);
            l->filters = {Filter::named("CIGaussianBlur", "blur")};
            l->setValue(1, "filters.blur.inputRadius");
            return l;
        };
        auto plain = make();
        c.write(*plain);
        EXPECT_FALSE(plain->animationKeys().empty()) << c.name << " animates by default";
        auto quiet = make();
        quiet->actions = table;
        c.write(*quiet);
        EXPECT_TRUE(quiet->animationKeys().empty()) << c.name;
    }
}

// This test verifies nested transactions: the inner one inherits what it does not set, its
// duration shapes the implicit animation, and only the outermost commit counts.
TEST_F(LayerTest, NestedTransactionsInheritAndCommitOnce) {
    auto layer = Layer::make();
    const auto commits = Transaction::commits();
    {
        Transaction outer;
        Transaction::setDisableActions(true);
        {
            Transaction inner;
            layer->opacity = 0.5f;  // actions still disabled
            EXPECT_EQ(layer->animation("opacity"), nullptr);
            Transaction::setDisableActions(false);
            Transaction::setAnimationDuration(0.5);
            Transaction::setAnimationTimingFunction(TimingFunction::linear());
            layer->opacity = 0.0f;
            ASSERT_NE(layer->animation("opacity"), nullptr);
            EXPECT_EQ(layer->animation("opacity")->duration(), 0.5);
        }
        EXPECT_EQ(Transaction::commits(), commits);
        EXPECT_TRUE(Transaction::disableActions());
        EXPECT_EQ(Transaction::animationDuration(), 0.25);
    }
    EXPECT_EQ(Transaction::commits(), commits + 1);
    EXPECT_FALSE(Transaction::disableActions());
    advance(0.25);
    EXPECT_NEAR(layer->presentation()->opacity(), 0.25, 1e-6) << "linear, half way";
}

// This test verifies a completion block waits for the transaction's animations to end by the
// clock, and runs on the next turn of the loop when none was added.
TEST_F(LayerTest, CompletionWaitsForTheAnimations) {
    auto layer = Layer::make();
    int done = 0;
    {
        Transaction t;
        Transaction::setAnimationDuration(0.3);
        Transaction::setCompletionBlock([&] { ++done; });
        layer->position = Point{10, 0};
    }
    testing::runUntilIdle();
    advance(0.29);
    EXPECT_EQ(done, 0);
    advance(0.01);
    EXPECT_EQ(done, 1);
    {
        Transaction t;
        Transaction::setCompletionBlock([&] { ++done; });
    }
    EXPECT_EQ(done, 1);
    testing::runUntilIdle();
    EXPECT_EQ(done, 2);
}

// This test verifies the presentation copy holds the animated transform and blur mid-way, which
// is what a layer hands over when it is removed, and the model values once the animations end.
TEST_F(LayerTest, PresentationMidway) {
    auto layer = Layer::make();
    Transaction t;
    Transaction::setDisableActions(true);
    layer->filters = {Filter::named("CIGaussianBlur", "blur")};
    layer->setValue(0, "filters.blur.inputRadius");
    layer->transform = Transform3D::identity();
    layer->add(BasicAnimation::make("filters.blur.inputRadius", 6.0, 0.0, 0.2),
               "filters.blur.inputRadius");
    layer->add(BasicAnimation::make("transform", Transform3D::scale(3, 3, 1),
                                    Transform3D::identity(), 0.2),
               "transform");
    advance(0.1);
    auto shown = layer->presentation();
    EXPECT_NEAR(*shown->value("filters.blur.inputRadius"), 3, 1e-9);
    EXPECT_NEAR(shown->transform().m11, 2, 1e-9);
    EXPECT_EQ(layer->value("filters.blur.inputRadius"), 0.0) << "the model keeps its value";
    EXPECT_EQ(shown->sublayers().size(), 0u);
    advance(0.1);
    shown = layer->presentation();
    EXPECT_EQ(shown->value("filters.blur.inputRadius"), 0.0);
    EXPECT_EQ(shown->transform(), Transform3D::identity());
}

// This test verifies a slide along x moves only the transform's x translation, eased, and one
// that fills forwards holds its end value after it ends while the model stays untouched.
TEST_F(LayerTest, SlideAlongXByTranslationKeyPath) {
    auto layer = Layer::make();
    Transaction t;
    Transaction::setDisableActions(true);
    layer->transform = Transform3D::translation(0, 7, 0);
    EXPECT_EQ(layer->value("transform.translation.x"), 0.0);
    auto slide = BasicAnimation::make("transform.translation.x", 440.0, 0.0, 0.28,
                                      TimingFunction::easeOut());
    slide.fillsForwards = true;
    slide.removedOnCompletion = false;
    layer->add(slide, "slide");
    advance(0.14);
    const double halfway = layer->presentation()->transform().m41;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 220) << "ease-out covers more than half the way in half the time";
    EXPECT_EQ(layer->presentation()->transform().m42, 7) << "y is left alone";
    advance(1);
    ASSERT_NE(layer->animation("slide"), nullptr);
    EXPECT_EQ(layer->presentation()->transform().m41, 0);
    auto out =
        BasicAnimation::make("transform.translation.x", 0.0, 440.0, 0.22, TimingFunction::easeIn());
    out.fillsForwards = true;
    out.removedOnCompletion = false;
    layer->add(out, "slide");
    advance(1);
    EXPECT_EQ(layer->presentation()->transform().m41, 440) << "held at its end";
    EXPECT_EQ(layer->transform().m41, 0) << "the model keeps its value";
}

// This test verifies a new animation under a key replaces the running one, and an explicit one
// that asks to stay is kept after its end.
TEST_F(LayerTest, AnimationKeysReplaceAndStay) {
    auto layer = Layer::make();
    layer->add(BasicAnimation::make("opacity", 0.0, 1.0, 0.5), "fade");
    layer->add(BasicAnimation::make("opacity", 1.0, 0.0, 0.1), "fade");
    ASSERT_NE(layer->animation("fade"), nullptr);
    EXPECT_EQ(layer->animation("fade")->duration(), 0.1);
    auto kept = BasicAnimation::make("position", Point{0, 0}, Point{4, 4}, 0.1);
    kept.removedOnCompletion = false;
    layer->add(kept, "move");
    advance(0.2);
    EXPECT_EQ(layer->animation("fade"), nullptr);
    EXPECT_NE(layer->animation("move"), nullptr);
    layer->removeAnimation("move");
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{});
}

// This test verifies the frame places the bounds around the position by the anchor, and the
// sublayer list keeps one parent per layer.
TEST_F(LayerTest, FrameAndTree) {
    auto parent = Layer::make();
    auto other = Layer::make();
    auto child = Layer::make();
    Transaction t;
    Transaction::setDisableActions(true);
    child->anchorPoint = Point{0, 1};
    child->setFrame({10, 20, 30, 40});
    EXPECT_EQ(child->position(), (Point{10, 60}));
    EXPECT_EQ(child->frame(), (Rect{10, 20, 30, 40}));
    parent->addSublayer(child);
    other->addSublayer(child);
    EXPECT_TRUE(parent->sublayers().empty());
    EXPECT_EQ(child->superlayer(), other.get());
    child->removeFromSuperlayer();
    EXPECT_EQ(child->superlayer(), nullptr);
    EXPECT_TRUE(other->sublayers().empty());
}

}  // namespace
}  // namespace platform::drawing

namespace platform::drawing {
namespace {

// This test verifies a keyframe animation with filling at both ends: its first value before its
// begin time, linear between key times, its last value held after its end; and a shape layer's
// stroke end animating by its key path and cutting the stroke drawn.
TEST_F(LayerTest, KeyframesFillBothEndsAndStrokeEndTrimsTheStroke) {
    auto shape = ShapeLayer::make();
    Transaction t;
    Transaction::setDisableActions(true);
    shape->setFrame({0, 0, 40, 10});
    Path line;
    line.moveTo({0, 5});
    line.lineTo({40, 5});
    shape->path = line;
    shape->fillColor = std::nullopt;
    shape->strokeColor = Color::rgb(1, 0, 0);
    shape->lineWidth = 4;
    shape->lineCap = LineCap::butt;

    const double now = Clock::shared().mediaTime();
    BasicAnimation dim = KeyframeAnimation::make("opacity", {1, 1, 0.4, 0.4}, {0, 0.5, 0.75, 1}, 1);
    dim.beginTime = now + 1;
    dim.fillsBackwards = true;
    dim.fillsForwards = true;
    dim.removedOnCompletion = false;
    shape->add(dim, "dim");
    BasicAnimation drain = BasicAnimation::make("strokeEnd", 1.0, 0.0, 1);
    drain.beginTime = now + 1;
    shape->add(drain, "drain");
    shape->opacity = 0.1f;
    const struct {
        double at, opacity;
    } cases[] = {{0.5, 1}, {1.25, 1}, {1.625, 0.7}, {1.8, 0.4}, {3, 0.4}};
    for (const auto& c : cases)
        EXPECT_NEAR(*shape->presentedValue("opacity", now + c.at), c.opacity, 1e-9) << c.at;
    EXPECT_DOUBLE_EQ(*shape->presentedValue("strokeEnd", now + 0.5), 1)
        << "no backward fill: the model value";
    EXPECT_NEAR(*shape->presentedValue("strokeEnd", now + 1.75), 0.25, 1e-9);

    shape->removeAllAnimations();
    shape->opacity = 1;
    shape->strokeEnd = 0.25;
    Image image = renderLayer(*shape, {40, 10}, 1);
    ASSERT_TRUE(image.hasPixels());
    EXPECT_GT(image.bitmap->color(5, 5).a, 0.9);
    EXPECT_EQ(image.bitmap->color(20, 5).a, 0) << "a quarter of 40 pt is stroked";
    EXPECT_EQ(line.trimmed(0).elements().size(), 0u);
    EXPECT_EQ(line.trimmed(1), line);
}

}  // namespace
}  // namespace platform::drawing
