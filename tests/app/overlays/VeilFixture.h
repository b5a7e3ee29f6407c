#pragma once

// The veil on the simulated desktop: a fresh `BackdropWindow`, an owner panel standing for the
// ring's (a dark disc in a square panel at the middle of the screen), the appearance written
// through the configuration, and pictures of the whole screen as the window server shows it.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Platform/appkit/Screen.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "Platform/windows/WindowList.h"
#include "tests/app/log/LoggedFixture.h"

namespace kestramond::testing {

class VeilFixture : public LoggedFixture {
protected:
    static constexpr double kOwnerSide = 400;

    void SetUp() override {
        LoggedFixture::SetUp();
        StandInCalls::clear();
        // Decided once the configuration is first read.
        if (developerBuild()) platform::Bundle::main().setDeveloperBuild(true);
        ConfigManager::shared().load();
        veil = std::make_unique<BackdropWindow>();
    }
    void TearDown() override {
        veil.reset();
        owner_.reset();
        PlatformFixture::TearDown();
    }

    virtual bool developerBuild() const { return false; }

    static void setLook(const std::function<void(AppearanceConfig&)>& edit) {
        RadialConfig config = ConfigManager::shared().config();
        edit(config.appearance);
        ConfigManager::shared().save(config);
    }
    static platform::Screen screen() { return *platform::Screen::main(); }

    // The ring's stand-in: a square panel at level 101, centred at `centre` (screen points),
    // holding a dark disc with a light rim, ordered in.
    platform::Panel& owner(std::optional<platform::Point> centre = std::nullopt) {
        if (owner_) return *owner_;
        const platform::Rect s = screen().frame;
        const platform::Point c = centre.value_or(platform::Point{s.midX(), s.midY()});
        owner_ = std::make_unique<platform::Panel>(
            platform::Rect{c.x - kOwnerSide / 2, c.y - kOwnerSide / 2, kOwnerSide, kOwnerSide},
            platform::StyleMask::nonactivatingPanel, platform::BackingStore::buffered, false);
        owner_->setOpaque(false);
        owner_->setClearBackground(true);
        owner_->setLevel(BackdropWindow::kLevel);
        namespace ui = platform::ui;
        auto host = std::make_shared<ui::HostingView>(ui::View(ui::ZStack({
            ui::fill(ui::Circle{}, ui::Color::rgb(0.08, 0.08, 0.1, 0.92)).frame(300),
            ui::stroke(ui::Circle{}, ui::Color::white(1, 0.5), ui::strokeWidth(2)).frame(300),
            ui::fill(ui::Circle{}, ui::Color::white(1, 0.85)).frame(60),
        })));
        owner_->setContentView(host);
        host->setFrame({0, 0, kOwnerSide, kOwnerSide});
        host->updateNow();
        owner_->orderFrontRegardless();
        return *owner_;
    }

    // A fresh show below the owner, the arrival run to its end.
    void showAndSettle(std::optional<double> ringRadius = 150) {
        veil->ringRadius = ringRadius;
        veil->show(screen(), owner());
        advance(0.5);
    }

    // The screen as the window server shows it, one pixel per point, written to
    // build/snapshots/veil/<name>.png.
    platform::drawing::Image picture(const std::string& name, const std::string& suite = "veil") {
        const platform::Rect s = screen().frame;
        auto image = platform::WindowServer::installed()->windowListImage(
            {0, 0, s.width(), s.height()}, 1);
        EXPECT_TRUE(image);
        if (!image) return {};
        const auto path = platform::testing::snapshotPath(name, suite);
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(image->writePng(path)) << path;
        return *image;
    }

    platform::drawing::Layer& rootLayer() { return *veil->root()->layer(); }

    std::unique_ptr<BackdropWindow> veil;

private:
    std::unique_ptr<platform::Panel> owner_;
};

}  // namespace kestramond::testing
