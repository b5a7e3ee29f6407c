// The touch monitor's devices on the simulated multitouch framework: discovery and its 30 s
// rule, the restart after wake, the release at quit, the repair, and a framework that is
// missing or lacks a function.
#include <gtest/gtest.h>

#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimMultitouch.h"
#include "TrackpadFixture.h"

namespace kestramond {
namespace {

using platform::sim::MultitouchCalled;
using platform::sim::SimMultitouch;
using Call = MultitouchCalled::Call;

class DevicesTest : public testing::TrackpadFixture {
protected:
    // A process that has not started the monitor yet.
    void fresh() {
        TouchMonitor::stop();
        TouchMonitor::resetForTests();
        journal().clear();
        clearLog();
    }
    std::vector<MultitouchCalled> framework() { return journal().effects<MultitouchCalled>(); }
};

// This test verifies the 30 s rule: once a device started, `start` looks for devices again only
// 30 s after the last look, and then starts only the new ones.
TEST_F(DevicesTest, StartRediscoversAfterThirtySeconds) {
    fresh();
    TouchMonitor::start();
    EXPECT_EQ(framework(),
              (std::vector<MultitouchCalled>{{Call::registered, 1}, {Call::started, 1}}));
    const platform::MultitouchDevice second = multitouch().addDevice();
    advance(29);
    TouchMonitor::start();
    EXPECT_EQ(framework().size(), 2u);
    advance(2);
    TouchMonitor::start();
    EXPECT_EQ(
        framework(),
        (std::vector<MultitouchCalled>{
            {Call::registered, 1}, {Call::started, 1}, {Call::registered, 2}, {Call::started, 2}}));
    EXPECT_EQ(TouchMonitor::startedRefs, (std::vector<platform::MultitouchDevice>{pad(), second}));
}

// This test verifies that without a started device every `start` looks again: a trackpad
// connected later is started at the next call.
TEST_F(DevicesTest, NoDeviceYetMeansLookingEveryTime) {
    fresh();
    multitouch().setListing(SimMultitouch::Listing::none);
    TouchMonitor::start();
    EXPECT_FALSE(TouchMonitor::available);
    multitouch().setListing(SimMultitouch::Listing::defaultOnly);
    multitouch().addDevice();
    advance(1);
    TouchMonitor::start();
    EXPECT_TRUE(TouchMonitor::available);
    EXPECT_EQ(framework(),
              (std::vector<MultitouchCalled>{{Call::registered, 1}, {Call::started, 1}}))
        << "only the default device, without a list";
}

// This test verifies the restart after wake: it forgets the started devices and the counts but
// keeps the last discovery, so within 30 s nothing registers again.
TEST_F(DevicesTest, RestartKeepsTheLastDiscovery) {
    frame(testing::hand(2));
    EXPECT_EQ(TouchMonitor::fingersDown.load(), 2);
    journal().clear();
    TouchMonitor::restart();
    EXPECT_EQ(TouchMonitor::fingersDown.load(), 0);
    EXPECT_TRUE(TouchMonitor::startedRefs.empty());
    EXPECT_TRUE(framework().empty());
    EXPECT_EQ(logged("[PADCLICK]"),
              std::vector<std::string>{"[PADCLICK] touch monitor restarted (wake)"});
    advance(30);
    TouchMonitor::restart();
    EXPECT_EQ(framework(),
              (std::vector<MultitouchCalled>{{Call::registered, 1}, {Call::started, 1}}));
    EXPECT_EQ(multitouch().registrations(pad()), 1u);
}

// This test verifies the release at quit: every started device loses the callback and keeps
// running; frames stop reaching the monitor.
TEST_F(DevicesTest, StopUnregistersAndLeavesDevicesRunning) {
    multitouch().addDevice();
    advance(31);
    TouchMonitor::start();
    frame(testing::hand(3));
    journal().clear();
    TouchMonitor::stop();
    EXPECT_EQ(framework(),
              (std::vector<MultitouchCalled>{{Call::unregistered, 1}, {Call::unregistered, 2}}));
    EXPECT_TRUE(multitouch().isStarted(pad()));
    EXPECT_EQ(TouchMonitor::fingersDown.load(), 0);
    EXPECT_EQ(logged("[PADCLICK]"),
              std::vector<std::string>{
                  "[PADCLICK] touch callbacks unregistered — device left running for the system"});
    frame(testing::hand(2));
    EXPECT_EQ(TouchMonitor::fingersDown.load(), 0);
}

// This test verifies the repair: every discovered device is started again and counted, and the
// monitor's own device tables stay as they were.
TEST_F(DevicesTest, RepairStartsEveryDeviceAgain) {
    multitouch().addDevice();
    journal().clear();
    EXPECT_EQ(TouchMonitor::repairDevices(), 2);
    EXPECT_EQ(framework(), (std::vector<MultitouchCalled>{{Call::started, 1}, {Call::started, 2}}));
    EXPECT_EQ(
        logged("[PADCLICK]"),
        std::vector<std::string>{"[PADCLICK] repair: MTDeviceStart re-issued on 2 device(s)"});
    EXPECT_EQ(TouchMonitor::startedRefs, std::vector<platform::MultitouchDevice>{pad()});
}

// This test verifies a framework that is missing or lacks a function: nothing starts without
// the image, the register or the start call; the repair needs the start call; the quit release
// needs the image and unregisters only with its call.
TEST_F(DevicesTest, AMissingFrameworkOrFunction) {
    struct Case {
        const char* name;
        bool image;
        const char* missing;
        bool starts;
        int repaired;
        bool releaseLine;
        std::size_t registeredAfterStop;
    } cases[] = {
        {"no framework", false, nullptr, false, 0, false, 0},
        {"no register", true, "MTRegisterContactFrameCallback", false, 1, true, 0},
        {"no device start", true, "MTDeviceStart", false, 0, true, 0},
        {"no list", true, "MTDeviceCreateList", true, 1, true, 0},
        {"no default", true, "MTDeviceCreateDefault", true, 1, true, 0},
        {"no unregister", true, "MTUnregisterContactFrameCallback", true, 1, true, 1},
    };
    for (const auto& c : cases) {
        fresh();
        multitouch().setImagePresent(c.image);
        if (c.missing) multitouch().setSymbolMissing(c.missing, true);
        TouchMonitor::start();
        EXPECT_EQ(TouchMonitor::available, c.starts) << c.name;
        EXPECT_EQ(TouchMonitor::startedRefs.size(), c.starts ? 1u : 0u) << c.name;
        EXPECT_EQ(TouchMonitor::repairDevices(), c.repaired) << c.name;
        TouchMonitor::stop();
        EXPECT_EQ(logged("[PADCLICK] touch callbacks").size(), c.releaseLine ? 1u : 0u) << c.name;
        EXPECT_EQ(multitouch().registrations(pad()), c.registeredAfterStop) << c.name;
        multitouch().setImagePresent(true);
        if (c.missing) multitouch().setSymbolMissing(c.missing, false);
    }
}

}  // namespace
}  // namespace kestramond
