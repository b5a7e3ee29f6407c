// The hyper key's quick press flips the keyboards' Caps Lock state.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "Kestramond/triggers/CapsLockTrigger.h"
#include "Platform/sim/SimHid.h"

namespace kestramond {
namespace {

class CapsLockStateTest : public testing::EngineFixture {};

// This test verifies the toggle: off becomes on and back, each logged with the new state; with no
// HID system service or a refused connection nothing changes and nothing is logged.
TEST_F(CapsLockStateTest, TheQuickPressFlipsTheLockState) {
    CapsLockTrigger::toggleCapsLockState();
    EXPECT_EQ(hid().capsLockState(), true);
    CapsLockTrigger::toggleCapsLockState();
    EXPECT_EQ(hid().capsLockState(), false);
    hid().setCapsLockServiceMissing(true);
    CapsLockTrigger::toggleCapsLockState();
    hid().setCapsLockServiceMissing(false);
    hid().setRefuseCapsLockConnection(true);
    CapsLockTrigger::toggleCapsLockState();
    EXPECT_EQ(hid().capsLockState(), std::nullopt);
    hid().setRefuseCapsLockConnection(false);
    EXPECT_EQ(hid().capsLockState(), false);
    EXPECT_EQ(logged("[CAPS]"), (std::vector<std::string>{"[CAPS] quick press → Caps Lock on",
                                                          "[CAPS] quick press → Caps Lock off"}));
}

}  // namespace
}  // namespace kestramond
