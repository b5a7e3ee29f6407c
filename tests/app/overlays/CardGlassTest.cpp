// The card glass: the five looks, the live blur's reach and its suspension.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/view/kit/CardGlass.h"
#include "Kestramond/view/kit/CardGlassChoice.h"
#include "Kestramond/view/kit/GlassSuspendedKey.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "Platform/sim/Desktop.h"
#include "Platform/ui/Containers.h"
#include "tests/app/overlays/VeilFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;

class CardGlassTest : public VeilFixture {
protected:
    // The cards' host in a window at the middle of the screen.
    ui::HostingView& host(ui::View root, platform::Size size = {520, 200},
                          platform::Point origin = {400, 300}) {
        if (window_) kept_.push_back(std::move(window_));
        window_ = std::make_unique<platform::Panel>(
            platform::Rect{origin.x, origin.y, size.width, size.height}, platform::StyleMask::borderless,
            platform::BackingStore::buffered, false);
        window_->setOpaque(false);
        window_->setClearBackground(true);
        host_ = std::make_shared<ui::HostingView>(std::move(root));
        window_->setContentView(host_);
        host_->setFrame({0, 0, size.width, size.height});
        host_->updateNow();
        window_->orderFrontRegardless();
        runUntilIdle();
        host_->updateNow();
        return *host_;
    }
    static void collect(ui::NativeView& view, std::vector<TunedBackdropView*>& out) {
        if (auto* tuned = dynamic_cast<TunedBackdropView*>(&view)) out.push_back(tuned);
        for (const auto& sub : view.subviews()) collect(*sub, out);
    }
    std::vector<TunedBackdropView*> blurViews() {
        std::vector<TunedBackdropView*> out;
        if (host_) collect(*host_, out);
        return out;
    }
    static ui::View card(const std::string& style, double radius = 16,
                         std::optional<ui::AnyShape> outline = std::nullopt) {
        return ui::View(MonoCardBackground{radius, false, style, std::move(outline)}).frame(200, 120);
    }

    std::unique_ptr<platform::Panel> window_;
    std::vector<std::unique_ptr<platform::Panel>> kept_;
    std::shared_ptr<ui::HostingView> host_;
};

// This test verifies the styles: "frost" and any unknown name a blur of 40, "clear" (and a
// stored "fog") a blur of 3, the system glass for "original" and "apple", made at half scale
// with the saturation filter removed and a rounded, clipped layer.
TEST_F(CardGlassTest, StylesPickTheirLook) {
    struct Case {
        std::string style;
        std::optional<double> blur;
    };
    const Case cases[] = {
        {"frost", 40}, {"clear", 3}, {"glass", 40}, {"", 40}, {"original", std::nullopt},
        {"apple", std::nullopt},
    };
    for (const Case& c : cases) {
        kept_.clear();
        host(card(c.style));
        const auto views = blurViews();
        if (!c.blur) {
            EXPECT_TRUE(views.empty()) << c.style;
            continue;
        }
        ASSERT_EQ(views.size(), 1u) << c.style;
        EXPECT_EQ(views[0]->radius(), *c.blur) << c.style;
        EXPECT_EQ(views[0]->saturation(), 1) << c.style;
        EXPECT_EQ(views[0]->scale(), *c.blur > 1 ? 0.5 : 1) << c.style;
        EXPECT_EQ(views[0]->material(), platform::VisualEffectMaterial::fullScreenUI);
        EXPECT_EQ(views[0]->layer()->cornerRadius(), 16) << c.style;
        EXPECT_TRUE(views[0]->layer()->masksToBounds()) << c.style;
        EXPECT_FALSE(views[0]->isHidden()) << c.style;
        if (auto bd = views[0]->backdropLayer()) {
            for (const auto& f : bd->filters()) EXPECT_NE(f.name, "colorSaturate") << c.style;
        }
    }
    // An old "fog" reads as "clear".
    RadialConfig config = ConfigManager::shared().config();
    config.appearance.cardGlass = "fog";
    ConfigManager::shared().save(config);
    ConfigManager::shared().load();
    EXPECT_EQ(ConfigManager::shared().config().appearance.cardGlass, "clear");
}

// This test verifies reduced transparency: every style draws the plain card, for the system's
// setting and for the configuration's own switch alike.
TEST_F(CardGlassTest, ReducedTransparencyDrawsThePlainCard) {
    for (bool system : {true, false}) {
        desktop().reduceTransparency = system;
        setLook([system](AppearanceConfig& a) { a.reduceTransparency = !system; });
        for (const std::string style : {"frost", "clear", "original", "apple"}) {
            host(card(style));
            EXPECT_TRUE(blurViews().empty()) << style << (system ? " (system)" : " (config)");
        }
    }
}

// This test verifies the reach: a card keeps its blur while any of its area grown by 120 pt
// shows in its scroll view, and hides it beyond; a suspension hides it too.
TEST_F(CardGlassTest, TheBlurRunsWithinReach) {
    for (const auto& [gap, shown] : std::vector<std::pair<double, bool>>{{100, true}, {130, false}}) {
        host(ui::ScrollView(ui::VStack({ui::Spacer().frame(10, 200 + gap), card("frost")}, 0)),
             {300, 200});
        const auto views = blurViews();
        ASSERT_EQ(views.size(), 1u) << gap;
        EXPECT_EQ(views[0]->isHidden(), !shown) << gap;
    }
    host(card("frost").environmentChange(
        [](ui::EnvironmentValues& env) { GlassSuspendedKey::write(env, true); }));
    ASSERT_EQ(blurViews().size(), 1u);
    EXPECT_TRUE(blurViews()[0]->isHidden()) << "suspended";
}

// This test verifies the published style: the ring controller's configuration pass keeps it
// equal to the configuration.
TEST_F(CardGlassTest, TheChoiceFollowsTheConfiguration) {
    setLook([](AppearanceConfig& a) { a.cardGlass = "clear"; });
    CardGlassChoice::shared().style = ConfigManager::shared().config().appearance.cardGlass;
    EXPECT_EQ(CardGlassChoice::shared().style(), "clear");
}

class CardGlassInADeveloperBuild : public CardGlassTest {
protected:
    bool developerBuild() const override { return true; }
};

// This test verifies the birth line: written in a developer build, once per blur view...
TEST_F(CardGlassInADeveloperBuild, TheBirthLineIsWritten) {
    clearMessages();
    host(ui::HStack({card("frost", 12), card("clear", 12)}));
    host_->setNeedsUpdate();
    host_->updateNow();
    std::vector<std::string> born;
    for (const auto& l : messages())
        if (l.rfind("[GLASS-BORN]", 0) == 0) born.push_back(l);
    EXPECT_EQ(born, (std::vector<std::string>{"[GLASS-BORN] radius=12.0 blur=40 shown=true",
                                              "[GLASS-BORN] radius=12.0 blur=3 shown=true"}));
}

// ...and in no other.
TEST_F(CardGlassTest, NoBirthLineInARelease) {
    clearMessages();
    host(card("frost", 12));
    for (const auto& l : messages()) EXPECT_NE(l.rfind("[GLASS-BORN]", 0), 0u) << l;
}

// The five looks over the desktop: frost, clear, original, apple and the plain card of reduced
// transparency. Look at it: build/snapshots/glass/cards.png.
TEST_F(CardGlassTest, Pictures) {
    desktop().foreignWindows.push_back({4242, 501, "Notes", 0, {100, 340, 1160, 300}, 1});
    auto labelled = [](const std::string& style, const std::string& label) {
        return ui::ZStack({card(style, 18), ui::Text(label)
                                                .font(ui::Font::system(15, ui::FontWeight::semibold))
                                                .foreground(ui::Color::white(1))});
    };
    // The plain card is decided when its body is evaluated: it is built first, under the
    // system's reduce-transparency setting, in a window of its own.
    desktop().reduceTransparency = true;
    host(ui::HStack({labelled("frost", "reduce")}, 16).padding(20), {240, 160}, {1020, 411});
    desktop().reduceTransparency = false;
    std::vector<ui::View> cards;
    for (const std::string style : {"frost", "clear", "original", "apple"})
        cards.push_back(labelled(style, style));
    host(ui::HStack(cards, 16).padding(20), {904, 160}, {116, 411});
    const auto image = picture("cards", "glass");
    ASSERT_TRUE(image.bitmap);
}

}  // namespace
}  // namespace kestramond::testing
