// A lesson on screen turns every ring into the practice ring, with no veil; off the active
// space, hidden or without the lesson flag the user's own ring opens with its veil.

#include <gtest/gtest.h>

#include <memory>

#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Platform/appkit/Window.h"
#include "Platform/sim/Desktop.h"
#include "SessionFixture.h"

namespace kestramond {
namespace {

class PracticeRing : public testing::SessionFixture {
protected:
    void lessonWindow() {
        lesson_ = std::make_shared<platform::Window>(platform::Rect{0, 0, 580, 560},
                                                     platform::StyleMask::titled,
                                                     platform::BackingStore::buffered, false);
        lesson_->orderFront();
        OnboardingWindowController::shared().window = lesson_;
    }
    void TearDown() override {
        OnboardingWindowController::shared().window.reset();
        SessionFixture::TearDown();
    }
    std::shared_ptr<platform::Window> lesson_;
};

// This test verifies the session: with the lesson live the open ring is the practice ring (two
// layers, the first with its folder in the second seat), logged, and the veil stays down; on
// another space, or with the flag off, the user's ring and its veil come back.
TEST_F(PracticeRing, ALiveLessonOpensThePracticeRingWithoutAVeil) {
    launch();
    lessonWindow();
    OnboardingPractice::setOnLessonPage(true);
    ASSERT_TRUE(OnboardingPractice::isLive());
    openMain();
    const auto& layers = ring().effectiveLayers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].name, "Practice");
    EXPECT_EQ(layers[0].slices[1].label, "A folder");
    EXPECT_TRUE(layers[0].slices[0].isPractice);
    EXPECT_EQ(linesWith("[PRACTICE]"),
              std::vector<std::string>{
                  "[PRACTICE] a lesson page is showing → this menu is the practice ring"});
    advance(0.5);  // past the veil's arrival
    EXPECT_FALSE(ring().backdropWindowForTesting().isUp());
    ring().dismiss(false, "unspecified");
    advance(1);

    desktop().changeSpace();
    EXPECT_FALSE(OnboardingPractice::isLive()) << "the window is on another space";
    openMain();
    EXPECT_NE(ring().effectiveLayers()[0].name, "Practice");
    advance(0.5);
    EXPECT_TRUE(ring().backdropWindowForTesting().isUp());
    ring().dismiss(false, "unspecified");
    advance(1);

    desktop().changeSpace(1);
    EXPECT_TRUE(OnboardingPractice::isLive());
    OnboardingPractice::setOnLessonPage(false);
    openMain();
    EXPECT_NE(ring().effectiveLayers()[0].name, "Practice");
    EXPECT_EQ(linesWith("[PRACTICE]").size(), 1u);
}

}  // namespace
}  // namespace kestramond
