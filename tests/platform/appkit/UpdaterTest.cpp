#include "Platform/appkit/Updater.h"

#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

using UpdaterTest = testing::PlatformFixture;

// This test verifies the simulated framework's updater: started on request, its settings kept,
// a user's check journaled; without a framework the controller's updater checks nothing.
TEST_F(UpdaterTest, TheSimulatedUpdaterKeepsItsSettingsAndJournalsChecks) {
    UpdaterController idle(false);
    EXPECT_FALSE(idle.updater().isStarted());
    idle.startUpdater();
    EXPECT_TRUE(idle.updater().isStarted());

    UpdaterController controller(true);
    auto& updater = controller.updater();
    EXPECT_TRUE(updater.isStarted());
    updater.setAutomaticallyChecksForUpdates(true);
    updater.setAutomaticallyDownloadsUpdates(false);
    updater.setUpdateCheckInterval(3600);
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    EXPECT_FALSE(updater.automaticallyDownloadsUpdates());
    EXPECT_EQ(updater.updateCheckInterval(), 3600);
    EXPECT_EQ(updater.lastUpdateCheckDate(), std::nullopt);
    advance(5);
    controller.checkForUpdates();
    EXPECT_EQ(journal().effects<sim::UpdateCheckRequested>().size(), 1u);
    EXPECT_EQ(updater.lastUpdateCheckDate(), Clock::shared().now()) << "the check's date is kept";

    UpdateFramework* framework = UpdateFramework::installed();
    UpdateFramework::install(nullptr);
    UpdaterController plain(true);
    plain.checkForUpdates();
    UpdateFramework::install(framework);
    EXPECT_EQ(journal().effects<sim::UpdateCheckRequested>().size(), 1u);
}

}  // namespace
}  // namespace platform
