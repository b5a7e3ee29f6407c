#pragma once

// A launched application delegate on the simulated desktop, with helpers to click its status
// item and to reach the rows of its app menu.

#include <memory>
#include <string>
#include <vector>

#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/AppPaths.h"
#include "Platform/appkit/Menu.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimStatusBar.h"
#include "ShellFixture.h"

namespace kestramond::testing {

class StatusMenuFixture : public ShellFixture {
protected:
    using Click = platform::sim::SimStatusBar::MouseButton;

    void TearDown() override {
        platform::Application::shared().setDelegate(nullptr);
        delegate_.reset();
        ShellFixture::TearDown();
    }

    // Switch before `launch`: the build kind is read once per run.
    void developerBuild() { platform::Bundle::main().setDeveloperBuild(true); }

    // Starts the delegate on `config`, written as the configuration file first.
    AppDelegate& launch(const RadialConfig& config = {}) {
        auto folder = AppPaths::configDir();
        platform::Files::createDirectories(folder);
        platform::Files::write(folder / "config.json", platform::writeJsonPretty(config.toJSON()));
        delegate_ = std::make_unique<AppDelegate>(std::vector<std::string>{"Kestramond"});
        platform::Application::shared().setDelegate(delegate_.get());
        platform::Application::shared().finishLaunching();
        runUntilIdle();
        return *delegate_;
    }
    AppDelegate& delegate() { return *delegate_; }

    void click(Click button) {
        ASSERT_TRUE(delegate_->statusItem);
        statusBar().click(*delegate_->statusItem, button);
        runUntilIdle();
    }
    // Opens the app menu with a right click; returns the dump it showed ("" when none showed).
    std::string openStatusMenu() {
        std::size_t before = journal().effects<platform::sim::MenuShown>().size();
        click(Click::right);
        auto shown = journal().effects<platform::sim::MenuShown>();
        return shown.size() > before ? shown.back().dump : std::string();
    }
    // The row at `path` (a title, then submenu titles) of the app menu as last built.
    platform::MenuItem* row(const std::vector<std::string>& path) {
        platform::Menu* menu = delegate_->statusMenu.get();
        platform::MenuItem* item = nullptr;
        for (const auto& title : path) {
            if (!menu) return nullptr;
            item = menu->item(title);
            if (!item) return nullptr;
            menu = item->submenu().get();
        }
        return item;
    }
    // Opens the app menu and chooses the row; false when it is missing or cannot be chosen.
    bool choose(const std::vector<std::string>& path) {
        openStatusMenu();
        auto* item = row(path);
        bool sent = item && item->performAction();
        runUntilIdle();
        return sent;
    }

private:
    std::unique_ptr<AppDelegate> delegate_;
};

}  // namespace kestramond::testing
