#include "Platform/network/ServiceAdvertiser.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/sim/SimServiceAdvertiser.h"

namespace {

using platform::ServiceAdvertiser;

// This test verifies the shape a service type must have before it is handed to the network.
TEST(ServiceAdvertiserTest, ServiceTypesMustHaveTheProtocolsShape) {
    struct Case {
        const char* type;
        bool valid;
    } cases[] = {
        {"_kestramond-remote._tcp", true},
        {"_http._tcp", true},
        {"_x._udp", true},
        {"_._tcp", false},
        {"http._tcp", false},
        {"_http._sctp", false},
        {"_http", false},
        {"_ht tp._tcp", false},
        {"_http._tcp.local", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ServiceAdvertiser::validType(c.type), c.valid) << c.type;
    const std::string longest = "_" + std::string(63, 'a') + "._tcp";
    EXPECT_TRUE(ServiceAdvertiser::validType(longest));
    EXPECT_FALSE(ServiceAdvertiser::validType("_" + std::string(64, 'a') + "._tcp"));
}

// This test verifies the machine without an advertiser refuses every advert with a reason, and
// the simulated one keeps the live adverts until they are withdrawn.
TEST(ServiceAdvertiserTest, AdvertsLiveUntilWithdrawnAndNoAdvertiserRefusesThem) {
    std::string error;
    EXPECT_FALSE(ServiceAdvertiser::shared().advertise({"A", "_a._tcp", 1}, error));
    EXPECT_FALSE(error.empty());

    platform::sim::SimServiceAdvertiser sim;
    ServiceAdvertiser::install(&sim);
    auto first = ServiceAdvertiser::shared().advertise({"A", "_a._tcp", 1}, error);
    auto second = ServiceAdvertiser::shared().advertise({"B", "_b._tcp", 2}, error);
    EXPECT_FALSE(ServiceAdvertiser::shared().advertise({"C", "c", 3}, error));
    ASSERT_TRUE(first && second);
    ServiceAdvertiser::shared().withdraw(*first);
    ServiceAdvertiser::shared().withdraw(*first);
    EXPECT_EQ(sim.live(), (std::vector<platform::ServiceAdvert>{{"B", "_b._tcp", 2}}));
    ServiceAdvertiser::install(nullptr);
}

}  // namespace
