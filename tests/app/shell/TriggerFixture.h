#pragma once

// A delegate that has not launched, with the configuration store loaded: tests install the
// trigger callbacks or route the store's changes to the delegate themselves.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "ShellFixture.h"

namespace kestramond::testing {

class TriggerFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ConfigManager::shared().load();
        delegate_ = std::make_unique<AppDelegate>();
    }
    void TearDown() override {
        ConfigManager::shared().onConfigChanged = nullptr;
        delegate_.reset();
        ShellFixture::TearDown();
    }

    AppDelegate& delegate() { return *delegate_; }
    HotkeyManager& engine() { return delegate_->hotkeyManager(); }
    RadialMenuController& ring() { return delegate_->menuController(); }

    // Every change the store adopts reaches the delegate, as after start-up.
    void routeChangesToDelegate() {
        ConfigManager::shared().onConfigChanged = [this] { delegate_->configDidChange(); };
    }
    // Saves an edited copy of the live configuration.
    void change(const std::function<void(RadialConfig&)>& edit) {
        RadialConfig copy = ConfigManager::shared().config();
        edit(copy);
        ConfigManager::shared().save(std::move(copy));
        runUntilIdle();
    }
    static RadialConfig live() { return ConfigManager::shared().config(); }

    // The calls recorded since the last clear that start with `prefix`, in order.
    static std::vector<std::string> callsStartingWith(const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& call : StandInCalls::all())
            if (call.starts_with(prefix)) found.push_back(call);
        return found;
    }

    std::unique_ptr<AppDelegate> delegate_;
};

}  // namespace kestramond::testing
