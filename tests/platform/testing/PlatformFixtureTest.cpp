/*
 * Builds two fixtures by hand inside one plain test and checks that SetUp and TearDown put
 * process-wide state back between them; a second test checks the manual clock. The first fixture
 * dirties the environment, files, timers, queues, defaults, observers, faults and a switch, and
 * the second looks for traces of them. The order matters: the outside values are read before the
 * first SetUp and compared after its TearDown.
 */
#include "Platform/testing/PlatformFixture.h"

#include <cstdlib>

#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::PlatformFixture;

// Runs two fixtures one after the other inside one test, as two tests would run.
struct Session : PlatformFixture {
    // GoogleTest leaves TestBody pure virtual, so a fixture made by hand needs this empty
    // override.
    void TestBody() override {}
    using PlatformFixture::SetUp;
    using PlatformFixture::TearDown;
    using PlatformFixture::home;
    using PlatformFixture::advance;
};

// Copies the value, because a later setenv or unsetenv may invalidate the pointer from getenv. An
// unset variable gives nullopt, which stays distinct from one set to an empty string.
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// Nothing one test leaves behind reaches the next: not its HOME, its files, its timers, its
// queued blocks, its defaults, its observers, its file faults or its switches.
TEST(PlatformFixture, EachTestStartsAsAFreshProcessWould) {
    auto realHome = env("HOME");
    setenv("XDG_CONFIG_HOME", "/should/not/be/used", 1);
    int resets = 0;
    platform::ResetHooks::add("PlatformFixtureTest.counter", [&] { ++resets; });

    fs::path firstHome;
    bool leftoverRan = false;
    {
        Session first;
        first.SetUp();
        firstHome = first.home();
        EXPECT_EQ(env("HOME"), firstHome.string());
        EXPECT_EQ(env("XDG_CONFIG_HOME"), std::nullopt);
        EXPECT_EQ(platform::Paths::caches(), firstHome / ".cache" / "Kestramond");
        ASSERT_TRUE(platform::Files::write(firstHome / "marker", "1"));
        // Due at 5, so second.advance(10) would run it if it outlived the first fixture.
        platform::MainQueue::asyncAfter(5, [&] { leftoverRan = true; });
        platform::SerialQueue& log = *new platform::SerialQueue("Kestramond.Test.Leftover");
        log.async([&] { leftoverRan = true; });
        platform::UserDefaults::standard().set("diagnosticLog", true);
        platform::NotificationCenter::default_().addObserver("n", [&](auto&) { leftoverRan = true; });
        // Still armed at TearDown; if it survived, the read of "readable" below would meet the
        // fault.
        platform::FileFaults::inject(platform::FileOperation::read);
        // Flipped rather than set, so the value differs from the starting one whichever that was.
        platform::Bundle::main().setDeveloperBuild(!platform::Bundle::main().isDeveloperBuild());
        first.TearDown();
    }
    EXPECT_FALSE(fs::exists(firstHome));
    EXPECT_EQ(env("HOME"), realHome);
    EXPECT_EQ(env("XDG_CONFIG_HOME"), "/should/not/be/used");
    unsetenv("XDG_CONFIG_HOME");
    bool developerBuild = platform::Bundle::main().isDeveloperBuild();

    Session second;
    second.SetUp();
    EXPECT_NE(second.home(), firstHome);
    EXPECT_TRUE(fs::is_empty(second.home()));
    second.advance(10);
    platform::NotificationCenter::default_().post("n");
    EXPECT_FALSE(leftoverRan);
    EXPECT_EQ(platform::UserDefaults::standard().boolean("diagnosticLog"), std::nullopt);
    EXPECT_TRUE(platform::Files::write(second.home() / "readable", "x"));
    EXPECT_EQ(platform::Files::read(second.home() / "readable").bytes, "x");
    EXPECT_EQ(platform::Bundle::main().isDeveloperBuild(), developerBuild);
    second.TearDown();

    EXPECT_EQ(resets, 4);  // before and after each of the two
    // The counter hook holds a reference to the local resets, so an empty hook takes its name
    // before this test returns.
    platform::ResetHooks::add("PlatformFixtureTest.counter", [] {});
}

class FixtureTime : public PlatformFixture {};

TEST_F(FixtureTime, AdvanceMovesOnlyTheManualClockAndRunsWhatFallsDue) {
    double before = clock().uptime();
    std::vector<double> at;
    // The inner delay counts from the outer block's due time: 2 + 1 = 3. Advancing to 2.5
    // therefore runs one block, and the next 0.5 reaches the other.
    platform::MainQueue::asyncAfter(2, [&] {
        at.push_back(clock().uptime() - before);
        platform::MainQueue::asyncAfter(1, [&] { at.push_back(clock().uptime() - before); });
    });
    advance(2.5);
    EXPECT_EQ(at, std::vector<double>{2});
    advance(0.5);
    EXPECT_EQ(at, (std::vector<double>{2, 3}));
    EXPECT_DOUBLE_EQ(clock().uptime() - before, 3);
}

}  // namespace
