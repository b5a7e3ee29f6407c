// Flip statistics of the legend's switches, and a damaged file kept aside.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/usage/ToggleStats.h"
#include "tests/app/insights/InsightsFixture.h"

namespace kestramond::testing {
namespace {

class ToggleStatsTest : public InsightsFixture {
protected:
    std::filesystem::path statsFile() { return ConfigManager::shared().configDir() / ToggleStats::kFileName; }
    std::vector<std::string> asideCopies() {
        std::vector<std::string> names;
        const auto listed = platform::Files::list(statsFile().parent_path());
        for (const std::string& name : listed.value_or(std::vector<std::string>{}))
            if (name.starts_with("toggle-stats.json.bak-unreadable-")) names.push_back(name);
        return names;
    }
};

// This test verifies the time on and off: the first flip counts none, a flip closes the period
// of the state it leaves, a flip to the same state counts too.
TEST_F(ToggleStatsTest, FlipsCloseThePeriodOfTheStateTheyLeave) {
    ToggleStats& stats = ToggleStats::shared();
    stats.record("rigid-pills", true);
    ToggleStats::Entry e = stats.entries().at("rigid-pills");
    EXPECT_EQ(e.flips, 1);
    EXPECT_EQ(e.onSeconds + e.offSeconds, 0);
    EXPECT_EQ(e.lastFlip, e.lastStateSince);
    advance(10);
    stats.record("rigid-pills", true);
    advance(30);
    stats.record("rigid-pills", false);
    e = stats.entries().at("rigid-pills");
    EXPECT_EQ(e.flips, 3);
    EXPECT_EQ(e.onSeconds, 40);
    EXPECT_EQ(e.offSeconds, 0);
    EXPECT_EQ(e.lastState, false);
    const platform::Json written = platform::parseJson(platform::Files::read(statsFile()).bytes);
    EXPECT_EQ(written["rigid-pills"]["onSeconds"], 40);
    EXPECT_FALSE(written["rigid-pills"].contains("unknown"));
}

// This test verifies a file that does not decode starts the statistics empty and is copied aside
// once before the first flip replaces it.
TEST_F(ToggleStatsTest, AFileThatDoesNotDecodeIsKeptAside) {
    const std::string damaged = R"({"arm-fill": {"flips": 3, "onSeconds": 1}})";  // no offSeconds
    platform::Files::createDirectories(statsFile().parent_path());
    ASSERT_TRUE(platform::Files::writeAtomically(statsFile(), damaged).ok());
    EXPECT_TRUE(ToggleStats::shared().entries().empty());
    ToggleStats::shared().record("arm-fill", true);
    ToggleStats::shared().record("arm-fill", false);
    const std::vector<std::string> aside = asideCopies();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(platform::Files::read(statsFile().parent_path() / aside[0]).bytes, damaged);
    EXPECT_EQ(ToggleStats::shared().entries().at("arm-fill").flips, 2);
}

}  // namespace
}  // namespace kestramond::testing
