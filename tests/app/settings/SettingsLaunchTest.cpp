/*
 * Runs the application's launch path inside a test: a default config file is written, an
 * AppDelegate is built from command-line arguments and attached to the shared Application, and
 * launching runs until idle. The test then follows one setting from a slider into the shared
 * config and the file, and one edit from the file back into the view. Application, ConfigManager
 * and SettingsWindowController are shared objects, so the delegate has to be detached again in
 * teardown.
 */
#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/log/AppPaths.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/Coding.h"
#include "SettingsFixture.h"

namespace kestramond {
namespace {

using platform::testing::tag;
using testing::SettingsFixture;
namespace ui = platform::ui;

// Compared with whole console lines, so it must equal the logged text exactly or the wait for the
// file event fails.
constexpr const char* kSettingsLaunchChangedLine = "Kestramond: Config file changed, reloading...";

class SettingsLaunchTest : public SettingsFixture {
protected:
    void TearDown() override {
        // The application was handed a raw pointer, so it is cleared before the delegate is
        // destroyed.
        platform::Application::shared().setDelegate(nullptr);
        delegate_.reset();
        platform::Application::setExitHandler(nullptr);
        SettingsFixture::TearDown();
    }
    void launch(std::vector<std::string> extra) {
        platform::Application::setExitHandler([](int) {});
        // The program name takes the first place, as in argv, so the flags start at index 1.
        std::vector<std::string> args{"Kestramond"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto folder = AppPaths::configDir();
        platform::Files::createDirectories(folder);
        platform::Files::write(folder / "config.json",
                               platform::writeJsonPretty(RadialConfig{}.toJSON()));
        delegate_ = std::make_unique<AppDelegate>(args);
        platform::Application::shared().setDelegate(delegate_.get());
        platform::Application::shared().finishLaunching();
        runUntilIdle();
    }
    std::size_t changes() {
        const auto lines = consoleLines();
        return static_cast<std::size_t>(
            std::count(lines.begin(), lines.end(), std::string(kSettingsLaunchChangedLine)));
    }
    std::unique_ptr<AppDelegate> delegate_;
};

// This test verifies the settings opened at launch with `--settings --tab look`: the window
// shows the Look tab; one slider step writes `config.json` once; an edit of the file from
// outside rebuilds the view from it, back on the launch tab.
TEST_F(SettingsLaunchTest, OpenedOnLookAndRebuiltByAnOutsideEdit) {
    launch({"--settings", "--tab", "look"});
    advance(1);
    SettingsWindowController& controller = SettingsWindowController::shared();
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_TRUE(controller.window()->isVisible());
    auto view = controller.settingsView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->selectedTab, SettingsTab::appearance);

    const std::string before = fileText();
    // Marks where new output begins, so saves logged during launch are not counted.
    const auto savesBefore = consoleLines().size();
    platform::testing::Probe p(*controller.host());
    p.find(tag("slider.Pill size")).find(platform::testing::control(ui::ControlInfo::Kind::slider)).setValue(63);
    runUntilIdle();
    std::size_t saved = 0;
    const auto lines = consoleLines();
    for (std::size_t i = savesBefore; i < lines.size(); ++i)
        if (lines[i].rfind("Kestramond: Config saved to ", 0) == 0) ++saved;
    EXPECT_EQ(saved, 1u);
    EXPECT_EQ(ConfigManager::shared().config().appearance.pillSize, 63);
    EXPECT_NE(fileText(), before);

    // The watcher hears the outside edit; the reload comes 0.3 s later.
    view->selectTab(SettingsTab::more);
    // A copy of the live config keeps the pill size of 63, leaving the trigger as the only edit.
    RadialConfig edited = ConfigManager::shared().config();
    edited.trigger = "cmd+shift+e";
    // Counted before the write, so an earlier reload message cannot satisfy the wait.
    const std::size_t heard = changes();
    ASSERT_TRUE(platform::Files::write(ConfigManager::shared().configFile(), edited.encode()).ok());
    ASSERT_TRUE(waitUntil([&] { return changes() > heard; }, 20)) << "no file event delivered";
    advance(0.3);
    auto rebuilt = controller.settingsView();
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt, view);
    EXPECT_EQ(rebuilt->trigger, "cmd+shift+e");
    // The old view was left on More, so Look here comes from the launch tab, not from the last
    // selection.
    EXPECT_EQ(rebuilt->selectedTab, SettingsTab::appearance);
    // Comparing the whole list also makes a second rebuild fail the test.
    EXPECT_EQ(logged("[SETTINGS] rebuilt"),
              std::vector<std::string>{
                  "[SETTINGS] rebuilt from the live config — config.json changed on disk (generation 1)"});
}

}  // namespace
}  // namespace kestramond
