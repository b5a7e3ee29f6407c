// The practice ring's make-up, the lesson signals' filter, and the reversible choice of the menu
// key.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/tours/DiscoverProgress.h"
#include "Kestramond/tours/KeyChoiceTrial.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "KestramondCore/arrange/SatHover.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/sim/Desktop.h"
#include "ToursFixture.h"

namespace kestramond::testing {
namespace {

using Bindings = KeyChoiceTrial::Bindings;

class PracticeAndKeyChoiceTest : public ToursFixture {
protected:
    void TearDown() override {
        OnboardingWindowController::shared().window.reset();
        ToursFixture::TearDown();
    }
    std::shared_ptr<platform::Window> lessonWindow() {
        auto window = std::make_shared<platform::Window>(platform::Rect{0, 0, 580, 560},
                                                         platform::StyleMask::titled,
                                                         platform::BackingStore::buffered, false);
        window->orderFront();
        OnboardingWindowController::shared().window = window;
        return window;
    }
    static void bindings(const Bindings& table) {
        RadialConfig copy = ConfigManager::shared().config();
        copy.modifierMenus = table;
        ConfigManager::shared().save(std::move(copy));
    }
    static Bindings current() { return ConfigManager::shared().config().modifierMenus; }
};

// This test verifies the ring: the two layers' fixed ids, names and keys, eight seats each, the
// folder with its three children in the second seat, every "Try me" with its own alternative,
// nothing behind the folder or the second layer, no "heart.fill", and fresh pill ids per call.
TEST_F(PracticeAndKeyChoiceTest, ThePracticeRing) {
    const auto a = OnboardingPractice::ring();
    const auto b = OnboardingPractice::ring();
    ASSERT_EQ(a.layers.size(), 2u);
    EXPECT_EQ(a.layers[0].id.toString(), "0B0A2D1E-7E57-4E57-A000-0000000F1A55");
    EXPECT_EQ(a.layers[1].id.toString(), "0B0A2D1E-7E57-4E57-A000-0000000F1A56");
    EXPECT_EQ(a.menu.startLayerID, a.layers[0].id);
    EXPECT_EQ(a.menu.kind, RingKind::universal);
    EXPECT_FALSE(a.menu.key);
    EXPECT_EQ((std::vector<std::string>{a.layers[0].name, a.layers[0].key, a.layers[1].name,
                                        a.layers[1].key}),
              (std::vector<std::string>{"Practice", "1", "Deeper", "2"}));
    std::set<platform::Uuid> ids;
    std::size_t pills = 0;
    const auto count = [&](const SliceConfig& pill) {
        ids.insert(pill.id);
        ++pills;
        EXPECT_TRUE(pill.isPractice && pill.isFabricated) << pill.label;
        EXPECT_NE(pill.icon, "heart.fill");
        EXPECT_FALSE(pill.slot);
    };
    for (const auto& ring : {a, b})
        for (const auto& layer : ring.layers) {
            ASSERT_EQ(layer.slices.size(), 8u);
            for (const auto& pill : layer.slices) {
                count(pill);
                for (const auto& kid : pill.children.value_or(std::vector<SliceConfig>{})) count(kid);
                for (const auto& alt : pill.altActionBox.value_or(std::vector<SliceConfig>{})) {
                    count(alt);
                    EXPECT_EQ(alt.label + " " + alt.icon, "Try me too sparkles");
                }
            }
        }
    EXPECT_EQ(ids.size(), pills) << "no two pills share an id, within or across calls";
    const SliceConfig& folder = a.layers[0].slices[1];
    EXPECT_EQ(folder.actionType, "submenu");
    EXPECT_FALSE(folder.altActionBox);
    ASSERT_EQ(folder.children->size(), 3u);
    EXPECT_EQ((*folder.children)[2].label + " " + (*folder.children)[2].icon, "Inside 3.circle.fill");
    EXPECT_EQ(a.layers[0].slices[7].icon, "flame.fill");
    EXPECT_FALSE(a.layers[1].slices[0].altActionBox);
    EXPECT_EQ(a.layers[1].slices[5].icon, "seal.fill");
}

// This test verifies the signal's filter: nothing without the flag, a window, visibility or the
// active space (no post, no line); with all four the signal is logged and posted.
TEST_F(PracticeAndKeyChoiceTest, SignalsReachOnlyALiveLesson) {
    std::vector<std::string> heard;
    platform::NotificationCenter::default_().addObserver(
        kestramondDiscoverSignal, [&](const platform::Notification& n) {
            heard.push_back(n.value<std::string>("signal").value_or("?"));
        });
    OnboardingPractice::signal("practice-layer");  // no flag
    OnboardingPractice::setOnLessonPage(true);
    OnboardingPractice::signal("practice-layer");  // no window
    auto window = lessonWindow();
    window->orderOut();
    OnboardingPractice::signal("practice-layer");  // hidden
    EXPECT_FALSE(OnboardingPractice::isLive());
    window->orderFront();
    desktop().changeSpace();
    OnboardingPractice::signal("practice-layer");  // another space
    EXPECT_FALSE(OnboardingPractice::isLive());
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(logged("[DISCOVER]").empty());
    desktop().changeSpace(1);
    OnboardingPractice::signal("practice-folder");
    EXPECT_TRUE(OnboardingPractice::isLive());
    EXPECT_EQ(heard, std::vector<std::string>{"practice-folder"});
    EXPECT_EQ(logged("[DISCOVER]"), std::vector<std::string>{"[DISCOVER] signal: practice-folder"});
}

// This test verifies choices and reverts: a swap and its undo (logged), a key taking a lane from a
// key that had none, two choices undone to the first bindings, an outside change that survives
// the revert (no line), a revert with no trial, and a choice after an outside change starting
// afresh.
TEST_F(PracticeAndKeyChoiceTest, KeyChoicesRevertOnlyWhileTheirWriteStands) {
    const Bindings swap{{"control", "main"}, {"option", "context"}};
    const struct Case {
        const char* name;
        Bindings start;
        std::vector<std::string> choices;
        Bindings chosen;
    } cases[] = {
        {"swap", swap, {"option"}, {{"option", "main"}, {"control", "context"}}},
        {"take", {{"control", "main"}}, {"command"}, {{"command", "main"}}},
        {"twice", {{"control", "main"}}, {"command", "shift"}, {{"shift", "main"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        bindings(c.start);
        KeyChoiceTrial::start();
        for (const auto& key : c.choices) KeyChoiceTrial::choose(key, "main");
        EXPECT_EQ(current(), c.chosen);
        EXPECT_EQ(KeyChoiceTrial::mine(), c.chosen);
        KeyChoiceTrial::revert();
        EXPECT_EQ(current(), c.start);
        EXPECT_FALSE(KeyChoiceTrial::before());
        EXPECT_FALSE(KeyChoiceTrial::mine());
        EXPECT_EQ(logged("[ONBOARDING]"),
                  std::vector<std::string>{"[ONBOARDING] key choice not kept — bindings restored "
                                           "as the step found them"});
    }

    clearLog();
    bindings(swap);
    KeyChoiceTrial::choose("option", "main");  // no trial yet: starts one
    EXPECT_EQ(KeyChoiceTrial::before(), swap);
    const Bindings outside{{"fn", "main"}};
    bindings(outside);  // the settings window
    KeyChoiceTrial::revert();
    EXPECT_EQ(current(), outside) << "the user's own change survives";
    EXPECT_TRUE(logged("[ONBOARDING]").empty());
    KeyChoiceTrial::revert();
    EXPECT_EQ(current(), outside);

    KeyChoiceTrial::choose("option", "main");
    bindings({{"command", "main"}});
    KeyChoiceTrial::choose("shift", "main");  // after an outside change: a fresh trial
    EXPECT_EQ(KeyChoiceTrial::before(), (Bindings{{"command", "main"}}));
    KeyChoiceTrial::revert();
    EXPECT_EQ(current(), (Bindings{{"command", "main"}}));
}

}  // namespace
}  // namespace kestramond::testing
