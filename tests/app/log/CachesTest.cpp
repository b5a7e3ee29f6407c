/*
 * Pins down three small helpers: a cache over the user defaults, a keyed cache shared by callers,
 * and signposts that emit begin and end events. The tests watch them from outside, through a
 * counter in the read function, a shared pointer's use count and a recorder that collects events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/log/DefaultsCache.h"
#include "Kestramond/log/SharedCache.h"
#include "Kestramond/log/Signposts.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/input/Event.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::UserDefaults;

class CachesTest : public platform::testing::PlatformFixture {};

// The counter rises when the read function runs, so it separates a cached answer from a fresh one
// that happens to be equal.
TEST_F(CachesTest, DefaultsCacheReadsOnceUntilAnyKeyChanges) {
    int reads = 0;
    DefaultsCache<bool> armCharge([&](const UserDefaults& d) {
        ++reads;
        return d.boolean("dev.armCharge").value_or(false);
    });
    UserDefaults::standard().set("dev.armCharge", true);

    EXPECT_TRUE(armCharge.value());
    EXPECT_TRUE(armCharge.value());
    EXPECT_EQ(reads, 1);

    // A change to an unrelated key empties the cache too: reads stays 1 after the set and becomes
    // 2 at the next value().
    UserDefaults::standard().set("someUnrelatedKey", std::int64_t{3});
    EXPECT_EQ(reads, 1) << "a change only empties the cache; nothing is read before the next use";
    EXPECT_TRUE(armCharge.value());
    EXPECT_EQ(reads, 2);

    UserDefaults::standard().set("dev.armCharge", false);
    EXPECT_FALSE(armCharge.value());
}

// The read function holds a copy of witness, so the use count shows whether the cache, and the
// function in it, still lives.
TEST_F(CachesTest, DefaultsCacheRegistrationDoesNotKeepItAlive) {
    auto witness = std::make_shared<int>(0);
    {
        DefaultsCache<int> cache([witness](const UserDefaults&) { return *witness; });
        EXPECT_EQ(cache.value(), 0);
        EXPECT_GT(witness.use_count(), 1);
    }
    EXPECT_EQ(witness.use_count(), 1) << "the released cache is gone, read function and all";
    // A change after the release touches nothing (the sanitizers would catch it).
    UserDefaults::standard().set("anyKey", true);
}

// The value type is itself optional: the outer level says whether the key is stored, the inner one
// whether something was found.
TEST_F(CachesTest, SharedCacheTellsARememberedMissFromAMissingKey) {
    SharedCache<std::string, std::optional<std::string>> icons;
    EXPECT_FALSE(icons.value("/missing.png").has_value());

    icons.set(std::nullopt, "/broken.png");
    auto miss = icons.value("/broken.png");
    ASSERT_TRUE(miss.has_value()) << "a stored none is an entry";
    EXPECT_FALSE(miss->has_value());

    icons.set(std::string("first"), "/icon.png");
    icons.set(std::string("second"), "/icon.png");
    EXPECT_EQ(icons.value("/icon.png"), std::optional<std::optional<std::string>>("second"));

    icons.removeAll();
    EXPECT_FALSE(icons.value("/icon.png").has_value());
    EXPECT_FALSE(icons.value("/broken.png").has_value());
}

TEST_F(CachesTest, SignpostsEmitOnlyWhileRecordedAndCloseTheLatestInterval) {
    Signposts::beginSession("open");
    EXPECT_FALSE(Signposts::sessionID().has_value()) << "no tool recording: nothing stored";

    std::vector<Signposts::Event> events;
    Signposts::setRecorder([&](const Signposts::Event& e) { events.push_back(e); });
    Signposts::endSession();
    EXPECT_TRUE(events.empty()) << "an end without a begin emits nothing";

    // Two begins and two ends give three events: the second begin takes over the session, the
    // first end closes it, and the last end finds none open.
    Signposts::beginSession("context");
    Signposts::beginSession("compass");
    Signposts::endSession();
    Signposts::endSession();

    ASSERT_EQ(events.size(), 3u);
    using Kind = Signposts::Event::Kind;
    EXPECT_EQ(events[0].kind, Kind::begin);
    EXPECT_EQ(events[0].message, "context");
    EXPECT_EQ(events[1].message, "compass");
    EXPECT_EQ(events[2].kind, Kind::end);
    EXPECT_EQ(events[2].id, events[1].id) << "only the second interval is closed";
    EXPECT_NE(events[0].id, events[1].id);
    EXPECT_EQ(events[2].name, "Ring");
    EXPECT_FALSE(Signposts::sessionID().has_value());
}

}  // namespace
}  // namespace kestramond
