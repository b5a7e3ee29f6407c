#pragma once

// A launched application on the simulated desktop, with shipped defaults, its log lines
// collected, and the ring session's pieces at hand: the panel, the engine, the journal.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

class SessionFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ScreenSpace::resetPrimaryHeight();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line); });
        platform::Application::setExitHandler([](int) {});
    }
    void TearDown() override {
        if (delegate_) delegate_->hotkeyManager().stop();
        platform::Application::shared().setDelegate(nullptr);
        delegate_.reset();
        TouchMonitor::calibrating = false;
        platform::Application::setExitHandler(nullptr);
        PlatformFixture::TearDown();
    }

    // Launches with the shipped defaults and waits past the prebuild's settle.
    void launch() {
        std::vector<std::string> arguments{"Kestramond"};
        if (!warmFireSurfaces) arguments.emplace_back("--cold-fire-surfaces");
        delegate_ = std::make_unique<AppDelegate>(std::move(arguments));
        auto& app = platform::Application::shared();
        app.setDelegate(delegate_.get());
        app.finishLaunching();
        runUntilIdle();
        advance(1.2);
    }

    // The same for a user past the first run: no intro or onboarding window draws over the
    // ring's frames.
    void launchOnboarded() {
        ConfigManager::shared().load();  // the first launch's configuration, written
        RadialConfig config = ConfigManager::shared().config();
        config.onboardingDone = true;
        config.onboardingVersion = 1;
        ConfigManager::shared().save(std::move(config));
        launch();
    }

    RadialMenuController& ring() { return delegate_->menuController(); }
    HotkeyManager& engine() { return delegate_->hotkeyManager(); }
    RadialMenuPanel& panel() { return *ring().panel(); }

    // Opens the main ring as the trigger engine would, and lets its entrance run.
    void openMain() {
        ring().triggerDown(TriggerStep::Lane::main);
        runUntilIdle();
        ASSERT_TRUE(ring().isVisible());
    }
    // The main chord, typed.
    void typeMainChord() {
        auto chord = KeyCodeMap::parse(ConfigManager::shared().config().trigger);
        ASSERT_TRUE(chord);
        input().keyDown(chord->keyCode, chord->modifiers);
        input().keyUp(chord->keyCode, chord->modifiers);
        settle();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) advance(1.0 / 120);
    }

    // The messages logged so far, without their time stamps.
    std::vector<std::string> logLines() {
        runUntilIdle();
        std::vector<std::string> messages;
        for (const auto& line : lines_) {
            bool stamped = line.size() > 15 && line[0] == '[' && line[13] == ']' && line[14] == ' ';
            messages.push_back(stamped ? line.substr(15) : line);
        }
        return messages;
    }
    // The lines starting with `prefix`, from the `from`th line on.
    std::vector<std::string> linesWith(const std::string& prefix, std::size_t from = 0) {
        std::vector<std::string> found;
        auto all = logLines();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].starts_with(prefix)) found.push_back(all[i]);
        return found;
    }
    std::size_t lineCount() { return logLines().size(); }

    std::unique_ptr<AppDelegate> delegate_;
    // Whether the launch warms the library column, the tether and the sound players, as a user's
    // does; the tests that look at those warm-ups, or at what they spare the first fire, set it.
    // Otherwise each is made on first use.
    bool warmFireSurfaces = false;

private:
    std::vector<std::string> lines_;
};

}  // namespace kestramond::testing
