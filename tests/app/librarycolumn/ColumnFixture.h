#pragma once

// The library column's tests: the library store in a fresh home, a library view over its own
// state (as the panel keeps it), and a hosted view to look at and press.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/library/view/PillLibraryView.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/usage/LibraryFixture.h"

namespace kestramond::testing {

using platform::testing::Probe;

class ColumnFixture : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        ConfigManager::shared().load();
        state = std::make_shared<PillLibraryView::State>();
    }
    void TearDown() override {
        probe_.reset();
        host_.reset();
        LibraryFixture::TearDown();
    }

    PillLibraryView view() { return PillLibraryView(&model, state); }
    std::vector<LibraryRow> rows(LibraryCategory category) {
        return view().rows(category, HomeIndex::makeHomeIndex());
    }
    std::vector<LibraryRow> raw(LibraryCategory category) {
        return view().rawRows(category, HomeIndex::makeHomeIndex());
    }
    static std::vector<std::string> ids(const std::vector<LibraryRow>& rows) {
        std::vector<std::string> out;
        for (const LibraryRow& row : rows) out.push_back(row.id);
        return out;
    }
    static std::vector<std::string> labels(const std::vector<LibraryRow>& rows) {
        std::vector<std::string> out;
        for (const LibraryRow& row : rows) out.push_back(row.slice.label);
        return out;
    }
    // Publishes what arrange mode is editing.
    void arranging(const std::string& menu, const std::string& appBundleId = {}) {
        PillLibrary::ArrangeContext context;
        context.menu = menu;
        context.appBundleId = appBundleId;
        library().context = context;
    }
    static void setPillSize(double size) {
        RadialConfig copy = ConfigManager::shared().config();
        copy.appearance.pillSize = size;
        ConfigManager::shared().save(std::move(copy));
    }

    // Hosts `root` at `width` × `height` and updates it.
    Probe& mount(platform::ui::View root, double width, double height) {
        probe_.reset();
        // On the dark ground the column's window gives it.
        host_ = std::make_unique<platform::ui::HostingView>(
            root.background(platform::ui::ColorView(platform::ui::Color::white(0.13)))
                .environment(&platform::ui::EnvironmentValues::colorScheme, platform::ui::ColorScheme::dark));
        host_->setFrame({0, 0, width, height});
        host_->updateNow();
        probe_ = std::make_unique<Probe>(*host_);
        settle();
        host_->updateNow();
        return *probe_;
    }
    platform::ui::HostingView& host() { return *host_; }

    KestramondModel model;
    std::shared_ptr<PillLibraryView::State> state;

private:
    std::unique_ptr<platform::ui::HostingView> host_;
    std::unique_ptr<Probe> probe_;
};

}  // namespace kestramond::testing
