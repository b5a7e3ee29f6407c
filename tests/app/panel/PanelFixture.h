#pragma once

// The side panel's tests: the live configuration loaded in a fresh home, the log's lines, a
// hosted panel view of one tab with chosen cards open, and what a row's change saved (the
// configuration's paths that changed, "appearance.pillSize", "modifierMenus.control").

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond::testing {

using platform::testing::control;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using platform::testing::type;
using Kind = platform::ui::ControlInfo::Kind;

class PanelFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        StandInCalls::clear();
        beforeLoad();
        ConfigManager::shared().load();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line); });
    }
    // Runs before the configuration is first loaded (the build's kind is read then).
    virtual void beforeLoad() {}
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        probe_.reset();
        host_.reset();
        if (app_) {
            platform::Application::shared().setDelegate(nullptr);
            app_.reset();
            platform::Application::setExitHandler(nullptr);
        }
        PlatformFixture::TearDown();
    }

    static void editConfig(const std::function<void(RadialConfig&)>& change) {
        RadialConfig copy = ConfigManager::shared().config();
        change(copy);
        ConfigManager::shared().save(std::move(copy));
    }
    static const RadialConfig& live() { return ConfigManager::shared().config(); }

    // The program's own delegate, launched on the live configuration: the switches that go
    // through its setters save and apply.
    AppDelegate& launchApp() {
        platform::Application::setExitHandler([](int) {});
        const auto folder = AppPaths::configDir();
        platform::Files::createDirectories(folder);
        platform::Files::write(folder / "config.json", platform::writeJsonPretty(live().toJSON()));
        app_ = std::make_unique<AppDelegate>(std::vector<std::string>{"Kestramond"});
        platform::Application::shared().setDelegate(app_.get());
        platform::Application::shared().finishLaunching();
        runUntilIdle();
        return *app_;
    }

    // A panel view on `tab` with the cards titled in `open` unfolded, laid out tall enough to
    // show every row; `dark` puts it on the dark ground its window gives it.
    Probe& mount(SidePanelTab tab, const std::vector<std::string>& open = {}, double height = 2600,
                 bool dark = false) {
        SidePanelView::lastTab() = tab;
        if (open.empty())
            platform::UserDefaults::standard().remove(SidePanelView::kSnapshotCardsKey);
        else
            platform::UserDefaults::standard().set(SidePanelView::kSnapshotCardsKey, open);
        probe_.reset();
        platform::ui::View root = platform::ui::View(SidePanelView(1));
        if (dark)
            root = root.background(platform::ui::ColorView(platform::ui::Color::white(0.13)))
                       .environment(&platform::ui::EnvironmentValues::colorScheme,
                                    platform::ui::ColorScheme::dark);
        host_ = std::make_unique<platform::ui::HostingView>(root);
        host_->setFrame({0, 0, SidePanelView::kWidth, height});
        host_->updateNow();
        probe_ = std::make_unique<Probe>(*host_);
        settle();
        return *probe_;
    }
    Probe& probe() { return *probe_; }
    platform::ui::HostingView& host() { return *host_; }
    // Lets the host run its updates and change handlers.
    void settle() {
        runUntilIdle();
        if (host_ && host_->isStale()) host_->updateNow();
        runUntilIdle();
        if (host_ && host_->isStale()) host_->updateNow();
    }

    // Opens the menu of the row tagged `row` and chooses `item`.
    void choose(const std::string& row, const std::string& item) {
        probe_->find(tag(row)).find(control(Kind::menu)).press();
        probe_->find(tag("menu " + item)).press();
        settle();
    }
    // The labels a row's menu offers.
    std::vector<std::string> offered(const std::string& row) {
        const auto* info = probe_->find(tag(row)).find(control(Kind::menu)).control();
        std::vector<std::string> titles;
        if (info)
            for (const auto& item : info->menu) titles.push_back(item.title);
        return titles;
    }
    // What the menu of the row shows as its current choice.
    std::string shown(const std::string& row) {
        return probe_->find(tag(row)).find(control(Kind::menu)).text();
    }
    void flip(const std::string& title) {
        probe_->find(tag("toggle " + title)).find(control(Kind::toggle)).press();
        settle();
    }
    bool isOn(const std::string& title) {
        return probe_->find(tag("toggle " + title)).find(control(Kind::toggle)).value() == "on";
    }

    // The paths of the live configuration that `act` changed, and how many saves it started.
    struct Saved {
        std::set<std::string> paths;
        std::size_t saves = 0;
    };
    Saved savedBy(const std::function<void()>& act) {
        const platform::Json before = live().toJSON();
        runUntilIdle();
        const std::size_t lines = lines_.size();
        act();
        settle();
        Saved out;
        flatten(before, live().toJSON(), "", out.paths);
        for (std::size_t i = lines; i < lines_.size(); ++i)
            if (lines_[i].find("[CONFIG] save") != std::string::npos) ++out.saves;
        return out;
    }

    std::vector<std::string> logged(const std::string& needle) {
        runUntilIdle();
        std::vector<std::string> out;
        for (const auto& line : lines_)
            if (auto at = line.find(needle); at != std::string::npos)
                out.push_back(line.substr(at));
        return out;
    }
    void forgetLogged() {
        runUntilIdle();
        lines_.clear();
    }

private:
    static void flatten(const platform::Json& a, const platform::Json& b, const std::string& at,
                        std::set<std::string>& out) {
        if (a.is_object() && b.is_object()) {
            std::set<std::string> keys;
            for (auto it = a.begin(); it != a.end(); ++it) keys.insert(it.key());
            for (auto it = b.begin(); it != b.end(); ++it) keys.insert(it.key());
            for (const auto& key : keys) {
                const std::string path = at.empty() ? key : at + "." + key;
                if (!a.contains(key) || !b.contains(key))
                    out.insert(path);
                else
                    flatten(a[key], b[key], path, out);
            }
            return;
        }
        if (a != b) out.insert(at);
    }

    std::unique_ptr<AppDelegate> app_;
    std::unique_ptr<platform::ui::HostingView> host_;
    std::unique_ptr<Probe> probe_;
    std::vector<std::string> lines_;
};

}  // namespace kestramond::testing
