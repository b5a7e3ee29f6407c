#include "Kestramond/config/RadialConfig.h"

#include <gtest/gtest.h>

#include "Kestramond/config/LayersDecodeReport.h"
#include "Kestramond/log/DebugLog.h"

namespace kestramond {
namespace {

TEST(RadialConfigEncode, DefaultConfigurationRoundTripsByteForByte) {
    RadialConfig config;
    std::string first = config.encode();
    std::string second = RadialConfig::decode(first, nullptr).encode();
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace kestramond
