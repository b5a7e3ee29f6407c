// The app switcher's running apps: recency, window counts read off the main thread, and the
// pills with their "More" folder.

#include "Kestramond/actions/OpenApps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "KestramondCore/model/OpenAppsLayer.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

class OpenAppsTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        DebugLog::setOnLine([this](const std::string& line) {
            if (line.find("[OPENAPPS]") != std::string::npos) lines_.push_back(line.substr(15));
        });
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        RadialMenuController::setShared(nullptr);
        PlatformFixture::TearDown();
    }
    pid_t launch(const std::string& id) {
        return desktop().launch({0, id, id.substr(id.rfind('.') + 1), "", ""}).pid;
    }
    // A user window of the app, so that it counts.
    void window(pid_t pid) {
        desktop().foreignWindows.push_back({nextWindow_++, pid, "", 0, {0, 0, 400, 300}});
    }
    // The pills: seated apps' bundle ids, and "More(a,b)" for the folder.
    std::vector<std::string> pills() {
        std::vector<std::string> out;
        for (const auto& pill : OpenApps::slices()) {
            if (pill.actionType != "submenu") {
                out.push_back(pill.bundleId.value_or("?"));
                continue;
            }
            std::string more = pill.label + "(";
            for (const auto& child : pill.children.value_or(std::vector<SliceConfig>{}))
                more += (more.back() == '(' ? "" : ",") + child.bundleId.value_or("?");
            out.push_back(more + ")");
        }
        return out;
    }
    // Lets a count that was asked for finish, then leaves the second of throttling behind.
    void countNow() {
        runUntilIdle();
        advance(1.01);
    }

    int nextWindow_ = 500;
    std::vector<std::string> lines_;
};

// This test verifies the seats: nine shown apps give seven pills and a "More" folder of two;
// eight give eight pills; the pills carry the app's fixed id, the folder its own, all fabricated.
TEST_F(OpenAppsTest, EightSeatsAndTheMoreFolder) {
    // The Finder and TextEdit run already: seven more make nine.
    for (int i = 1; i <= 6; ++i) launch("com.example.App" + std::to_string(i));
    EXPECT_EQ(pills().size(), 8u);
    EXPECT_EQ(pills().back(), "com.example.App6");
    launch("com.example.App7");
    const auto all = OpenApps::slices();
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(pills().back(), "More(com.example.App6,com.example.App7)");
    EXPECT_EQ(all[0].id, OpenAppsLayer::pillID("com.apple.finder"));
    EXPECT_EQ(all[0].actionType, "launch");
    EXPECT_TRUE(all[0].isFabricated);
    EXPECT_EQ(all[7].id, OpenAppsLayer::moreFolderID());
    EXPECT_EQ(all[7].icon, "ellipsis");
    EXPECT_TRUE(all[7].isFabricated);
    EXPECT_EQ(all[7].children->at(0).id, OpenAppsLayer::pillID("com.example.App6"));
}

// This test verifies the order: the front app at the start, then each activation moves its app
// to the front; never-activated apps follow in running order; two instances make one pill; the
// program itself and apps that are not regular never get one.
TEST_F(OpenAppsTest, RecencyFirstThenRunningOrder) {
    launch("com.example.Mail");
    launch("com.example.Mail");
    launch(std::string(platform::Bundle::kIdentifier));
    desktop().launch(
        {0, "com.example.Helper", "Helper", "", "", platform::ActivationPolicy::accessory});
    const pid_t notes = launch("com.example.Notes");
    for (const auto& app : desktop().runningApps()) window(app.pid);
    OpenApps::start();
    EXPECT_EQ(OpenApps::activated(), std::vector<std::string>{"com.apple.TextEdit"});
    desktop().activate(notes);
    desktop().activate(platform::sim::Desktop::kFinderPid);
    desktop().activate(notes);
    runUntilIdle();
    EXPECT_EQ(
        OpenApps::activated(),
        (std::vector<std::string>{"com.example.Notes", "com.apple.finder", "com.apple.TextEdit"}));
    EXPECT_EQ(pills(), (std::vector<std::string>{"com.example.Notes", "com.apple.finder",
                                                 "com.apple.TextEdit", "com.example.Mail"}));
    EXPECT_EQ(
        OpenApps::dockApps(),
        (std::set<std::string>{"com.apple.TextEdit", "com.apple.finder", "com.example.Mail",
                               std::string(platform::Bundle::kIdentifier), "com.example.Notes"}));
}

// This test verifies the activation memory: 64 apps at most, the oldest dropped.
TEST_F(OpenAppsTest, SixtyFiveActivationsKeepSixtyFour) {
    OpenApps::start();
    for (int i = 0; i < 65; ++i) desktop().activate(launch("com.example.A" + std::to_string(i)));
    runUntilIdle();
    const auto activated = OpenApps::activated();
    ASSERT_EQ(activated.size(), 64u);
    EXPECT_EQ(activated.front(), "com.example.A64");
    EXPECT_EQ(activated.back(), "com.example.A1");
}

// This test verifies the counts: read off the main thread at most once a second (a request
// within the second or during a read is dropped); an app known to have no window is left out, one
// without a known count shown; the log line, " (changed)" only when the shown set changed, and
// the open app switcher recomposed then only.
TEST_F(OpenAppsTest, CountsThrottledAndLogged) {
    // An app switcher of two layers: the second is the running apps.
    RadialConfig config;
    MenuLayers<SliceConfig> apps;
    apps.layers.resize(2);
    config.menus["apps"] = apps;
    ConfigManager::shared().save(config);
    RadialMenuController ring;
    RadialMenuController::setShared(&ring);
    ring.setVisible(true);
    ring.stateForTesting().sessionMenu.key = "apps";
    ring.stateForTesting().sessionMenu.kind = RingKind::apps;
    // The open switcher's running-app pills, once it has been recomposed ("none" before).
    const auto shown = [&ring] {
        if (ring.effectiveLayers().size() < 2) return std::vector<std::string>{"none"};
        std::vector<std::string> ids;
        for (const auto& pill : ring.effectiveLayers()[1].slices)
            ids.push_back(pill.bundleId.value_or("?"));
        return ids;
    };
    const pid_t notes = launch("com.example.Notes");
    window(notes);
    window(platform::sim::Desktop::kFinderPid);

    OpenApps::start();
    EXPECT_TRUE(OpenApps::reading());
    OpenApps::refresh();  // during the read: dropped
    runUntilIdle();
    EXPECT_FALSE(OpenApps::reading());
    advance(0.5);
    OpenApps::refresh();  // within the second: dropped
    runUntilIdle();
    // TextEdit has no window: left out, and the open switcher shows it.
    EXPECT_EQ(OpenApps::counts(),
              (std::map<std::string, std::optional<int>>{
                  {"com.apple.finder", 1}, {"com.apple.TextEdit", 0}, {"com.example.Notes", 1}}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"com.apple.finder", "com.example.Notes"}));
    advance(0.6);
    ring.setEffectiveLayers({});
    // Mail's launch asks for a count; until it comes, Mail has no known count and shows.
    launch("com.example.Mail");
    EXPECT_EQ(pills(), (std::vector<std::string>{"com.apple.finder", "com.example.Notes",
                                                 "com.example.Mail"}));
    countNow();
    EXPECT_EQ(shown(), (std::vector<std::string>{"com.apple.finder", "com.example.Notes"}))
        << "Mail has no window";
    // The same shown apps again: no change, no recomposition.
    ring.setEffectiveLayers({});
    OpenApps::refresh();
    countNow();
    EXPECT_EQ(shown(), std::vector<std::string>{"none"});
    EXPECT_EQ(lines_,
              (std::vector<std::string>{
                  "[OPENAPPS] 2 of 3 running app(s) have a window — read off main in 0.0 ms "
                  "(changed)",
                  "[OPENAPPS] 2 of 4 running app(s) have a window — read off main in 0.0 ms "
                  "(changed)",
                  "[OPENAPPS] 2 of 4 running app(s) have a window — read off main in 0.0 ms"}));
    // With the switcher closed a change recomposes nothing.
    ring.setVisible(false);
    window(desktop().runningApps().back().pid);  // Mail's first window
    OpenApps::refresh();
    countNow();
    EXPECT_EQ(shown(), std::vector<std::string>{"none"});
}

}  // namespace
}  // namespace kestramond
