// The alternates operations the ring calls from the main thread, and the lock's callbacks.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "Platform/sim/SimInput.h"

namespace kestramond {
namespace {

class AlternatesTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->start("cmd+k", "");
        engine->updateAlternatesKey("option");
        engine->setMenuIsOpen(true);
        settle();
    }
    // A tap of the alternates key over the ring: flips the lock.
    void tapOption() {
        input().setModifiers(ModifierFlags::option);
        advance(0.1);
        input().setModifiers(0);
        settle();
    }
};

// This test verifies that a flip from locked to unlocked reports only the lock, and that ending
// everything with nothing on says and calls nothing.
TEST_F(AlternatesTest, FlipsAndEnds) {
    tapOption();
    EXPECT_TRUE(engine->altLocked());
    calls.clear();
    tapOption();
    EXPECT_FALSE(engine->altLocked());
    EXPECT_EQ(calls, std::vector<std::string>{"altLock 0"});

    calls.clear();
    engine->endAlternates("a folder opened");
    settle();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(logged("[ALTLAYER] the alternates end").empty());

    tapOption();
    calls.clear();
    engine->endAlternates("a folder opened");
    settle();
    EXPECT_EQ(calls, std::vector<std::string>{"altLock 0"});
    EXPECT_EQ(logged("[ALTLAYER] the alternates end"),
              std::vector<std::string>{"[ALTLAYER] the alternates end — a folder opened"});
}

// This test verifies that unlocking ends the lock only, and that the ring closing clears it
// without a callback.
TEST_F(AlternatesTest, UnlockAndTheRingClosing) {
    tapOption();
    calls.clear();
    engine->unlockAlternates("back on the start layer");
    engine->unlockAlternates("back on the start layer");
    settle();
    EXPECT_EQ(calls, std::vector<std::string>{"altLock 0"});
    EXPECT_EQ(logged("[CTRLKEY] alternates unlocked"),
              std::vector<std::string>{"[CTRLKEY] alternates unlocked — back on the start layer"});

    tapOption();
    calls.clear();
    engine->setMenuIsOpen(false);
    settle();
    EXPECT_FALSE(engine->altLocked());
    EXPECT_TRUE(calls.empty());
}

// This test verifies that a release before 0.25 s cancels the pending reveal (the tap flips the
// lock instead), and that the next press reveals 0.25 s after itself, not after the first.
TEST_F(AlternatesTest, AReleaseCancelsThePendingReveal) {
    input().setModifiers(ModifierFlags::option);
    advance(0.2);
    input().setModifiers(0);
    input().setModifiers(ModifierFlags::option);
    settle();
    calls.clear();
    advance(0.1);  // the first press's reveal would have come here
    EXPECT_TRUE(calls.empty());
    advance(0.2);
    EXPECT_EQ(calls, std::vector<std::string>{"altLayer 1"});
}

}  // namespace
}  // namespace kestramond
