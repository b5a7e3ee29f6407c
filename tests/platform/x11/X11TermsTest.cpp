// The X11 desktop's translations, without a server: the server's clock on the uptime clock.
#include <gtest/gtest.h>

#include "Platform/x11/X11ServerTime.h"

namespace platform::x11 {
namespace {

// This test verifies the server's milliseconds on the uptime clock: the first event sets the
// offset, a quicker read lowers it, wraps of the 32 bits and jumps of the server's clock.
TEST(X11ServerTime, ServerStampsBecomeUptimeSeconds) {
    ServerTime time;
    EXPECT_DOUBLE_EQ(time.toUptime(5000, 100.0), 100.0);
    // 250 ms later by the server, read 300 ms later: the read was 50 ms late.
    EXPECT_DOUBLE_EQ(time.toUptime(5250, 100.3), 100.25);
    // An event stamped before the last, read now, keeps its order.
    EXPECT_DOUBLE_EQ(time.toUptime(5200, 100.31), 100.2);
    // Read sooner than the first was: the offset moves back to it.
    EXPECT_DOUBLE_EQ(time.toUptime(6000, 100.9), 100.9);
    EXPECT_DOUBLE_EQ(time.toUptime(6100, 101.2), 101.0);

    ServerTime wrapping;
    wrapping.toUptime(0xFFFFFF00u, 50.0);
    EXPECT_NEAR(wrapping.toUptime(0x00000100u, 50.6), 50.512, 1e-9);

    ServerTime restarted;
    restarted.toUptime(900000, 10.0);
    EXPECT_DOUBLE_EQ(restarted.toUptime(1000, 20.0), 20.0) << "the server's clock went back";
    EXPECT_DOUBLE_EQ(restarted.toUptime(1500, 20.6), 20.5);
}

}  // namespace
}  // namespace platform::x11
