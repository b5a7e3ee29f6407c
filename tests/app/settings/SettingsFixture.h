#pragma once

// The base of the settings window's tests: a configuration loaded from `config.json` under the
// fixture's HOME, the log's lines collected, the writes of `config.json` counted, and the
// settings view hosted at the window's size (or in the real settings window).

#include <algorithm>
#include <stdexcept>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/settings/SettingsView.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Platform/appkit/Views.h"
#include "Platform/drawing/Layer.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/sim/SimEvents.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {

// The component value a probe found (by `type<T>()` or a tag just outside it).
template <class T>
const T& componentOf(const platform::testing::Found& found) {
    const platform::ui::RNode* n = &found.node();
    while (n && !(n->node && n->node->box && n->node->box->type() == typeid(T)))
        n = n->children.empty() ? nullptr : n->children.front().get();
    if (!n) throw std::runtime_error("no such component");
    return static_cast<const platform::ui::BoxOf<T>&>(*n->node->box).value;
}

class SettingsFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        log_.emplace();
    }
    void TearDown() override {
        probe_.reset();
        view_.reset();
        host_.reset();
        log_.reset();
        PlatformFixture::TearDown();
    }

    // Writes `config` as config.json and loads it; the writes counted start after the load.
    void load(const RadialConfig& config = RadialConfig{}) {
        ConfigManager& store = ConfigManager::shared();
        platform::Files::createDirectories(store.configDir());
        ASSERT_TRUE(platform::Files::write(store.configFile(), config.encode()).ok());
        store.load();
        runUntilIdle();
        writesAtLoad_ = countWrites();
        lastFile_ = fileText();
    }
    // The top-level keys of config.json whose values differ from the file at the last call (or
    // the load), sorted; empty when the file did not change.
    std::vector<std::string> changedKeys() {
        const std::string now = fileText();
        std::vector<std::string> keys;
        const auto before = platform::Json::parse(lastFile_, nullptr, false);
        const auto after = platform::Json::parse(now, nullptr, false);
        lastFile_ = now;
        if (!after.is_object()) return keys;
        for (auto it = after.begin(); it != after.end(); ++it)
            if (!before.is_object() || !before.contains(it.key()) || before[it.key()] != it.value())
                keys.push_back(it.key());
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    const RadialConfig& live() const { return ConfigManager::shared().config(); }
    // How often config.json was written since the load.
    std::size_t writes() { return countWrites() - writesAtLoad_; }
    std::string fileText() {
        auto read = platform::Files::read(ConfigManager::shared().configFile());
        return read.ok() ? read.bytes : std::string();
    }

    // A settings view hosted at the window's size, not in a window.
    SettingsView& hostView() {
        shown_ = std::make_shared<std::weak_ptr<SettingsView>>();
        host_ = std::make_shared<platform::ui::HostingView>(
            platform::ui::View(SettingsRoot{shown_}));
        host_->setFrame({0, 0, SettingsWindowController::kContentWidth,
                         SettingsWindowController::kContentHeight});
        host_->updateNow();
        probe_.emplace(*host_);
        view_ = shown_->lock();
        return *view_;
    }
    // The view the host shows now (a rebuild makes a new one).
    std::shared_ptr<SettingsView> shownView() const { return shown_ ? shown_->lock() : nullptr; }
    // The view, after letting the host run its update and the handlers it queued.
    void update() {
        if (host_) host_->updateNow();
        runUntilIdle();
    }
    platform::testing::Probe& probe() { return *probe_; }
    platform::ui::HostingView& host() { return *host_; }
    SettingsView& view() { return *view_; }

    // A tab shown in a host of the window's width and `height` (tall enough to show a whole tab).
    SettingsView& showTab(SettingsTab tab, double height = SettingsWindowController::kContentHeight) {
        SettingsView& v = hostView();
        v.selectedTab = tab;
        v.changed();
        host_->setFrame({0, 0, SettingsWindowController::kContentWidth, height});
        update();
        changedKeys();
        return v;
    }
    // A field of the view set as a control would set it, then the host's update and handlers.
    template <class T>
    void set(T SettingsView::*field, T value) {
        view_->bind(field).set(std::move(value));
        update();
    }

    // The settings window, shown, and its view.
    SettingsView& showWindow() {
        SettingsWindowController::shared().show();
        runUntilIdle();
        probe_.emplace(*SettingsWindowController::shared().host());
        view_ = SettingsWindowController::shared().settingsView();
        return *view_;
    }

    // A key pressed while this program is in front, through its local monitors and windows;
    // whether it was left to the windows (not swallowed).
    bool pressKey(std::uint16_t keyCode, std::uint64_t flags = 0) {
        using platform::sim::SimEvents;
        auto event = SimEvents::make(platform::EventType::keyDown, keyCode, flags);
        return SimEvents::post(event, SimEvents::Target::thisApplication).has_value();
    }

    LogCapture& log() { return *log_; }
    std::vector<std::string> logged(const std::string& prefix) {
        runUntilIdle();
        return log().startingWith(prefix);
    }

private:
    std::size_t countWrites() {
        const auto lines = consoleLines();
        const std::string saved = "Kestramond: Config saved to ";
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(saved, 0) == 0;
        }));
    }

    std::optional<LogCapture> log_;
    std::shared_ptr<platform::ui::HostingView> host_;
    std::optional<platform::testing::Probe> probe_;
    std::shared_ptr<SettingsView> view_;
    std::shared_ptr<std::weak_ptr<SettingsView>> shown_;
    std::size_t writesAtLoad_ = 0;
    std::string lastFile_;
};

}  // namespace kestramond::testing
