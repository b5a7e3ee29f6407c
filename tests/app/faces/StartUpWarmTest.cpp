/*
 * Saves a menu of mixed pills, lets the lane prewarm run and checks which file icons end up in
 * PillChip's shared cache. A second test builds a controller in a developer build, posts the
 * snapshot notification and looks for the picture. Queued work happens when a test advances
 * simulated time or runs until idle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FacesFixture.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"

namespace kestramond {
namespace {

// What the ring's controller does for the faces at start: it installs the snapshot probe with its
// developer observers and, in the lane prewarm, warms the file icons of every "file" pill before
// the first ring.
class StartUpWarmTest : public testing::FacesFixture {};

TEST_F(StartUpWarmTest, TheLanePrewarmRendersTheFilePillsIcons) {
    const auto notes = touch("notes.txt");
    const auto plan = touch("plan.txt");
    auto notesPill = SliceConfig::file(notes, "Notes");
    // A file pill nested in a submenu must be found too, so the folder's child is one of the two
    // icons.
    auto folder = pill("Docs", "folder", "submenu");
    folder.children = std::vector<SliceConfig>{SliceConfig::file(plan, "Plan")};
    // This pill's file was never created; neither it, the pill without a path nor the url pill may
    // add to the cache.
    auto missing = SliceConfig::file((platform::Paths::home() / "gone.txt").string(), "Gone");
    auto noPath = pill("Nothing", "", "file");
    auto notAFile = pill("Site", "globe", "url");
    notAFile.script = notes;

    ConfigManager::shared().load();
    RadialConfig config = ConfigManager::shared().config();
    config.ensureMenu("universal");
    config.menus.at("universal").layers.at(0).slices = {notesPill, folder, missing, noPath,
                                                        notAFile};
    ConfigManager::shared().save(config);
    runUntilIdle();
    // Drops what loading and saving logged, so the lines searched below come from the prewarm.
    lines.clear();

    bool done = false;
    RingWarmth::prewarmAllLanes([&] { done = true; });
    // Gives the prewarm up to 200 steps of 0.03 s, 6 s in all.
    for (int i = 0; i < 200 && !done; ++i) advance(0.03);
    ASSERT_TRUE(done);
    runUntilIdle();
    EXPECT_EQ(PillChip::fileIconCache().size(), 2u);
    EXPECT_TRUE(PillChip::fileIconCache().contains(notes));
    EXPECT_TRUE(PillChip::fileIconCache().contains(plan));
    std::vector<std::string> cached;
    for (const auto& line : lines)
        if (line.find("file icons cached") != std::string::npos) cached.push_back(line);
    EXPECT_EQ(cached, std::vector<std::string>{"[PREWARM] 2 file icons cached"});
}

TEST_F(StartUpWarmTest, TheControllerInstallsTheSnapshotProbeInADeveloperBuild) {
    // Comes before the controller is built, since building it is what installs the probe.
    platform::Bundle::main().setDeveloperBuild(true);
    RadialMenuController controller;
    platform::DistributedNotificationCenter::default_().post(PillChip::kSnapshotNotification);
    runUntilIdle();
    EXPECT_TRUE(platform::Files::exists(platform::Paths::caches() / "pill-face.png"));
}

}  // namespace
}  // namespace kestramond
