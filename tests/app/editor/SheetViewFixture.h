#pragma once

// A pill editor shown in a host 900 points wide, its live changes recorded.

#include <functional>
#include <memory>
#include <vector>

#include "Kestramond/editor/AddShortcutSheet.h"
#include "Platform/testing/Probe.h"
#include "tests/app/editor/EditorFixture.h"

namespace kestramond::testing {

class SheetViewFixture : public EditorFixture {
protected:
    void TearDown() override {
        host_.reset();
        EditorFixture::TearDown();
    }
    static AddShortcutSheet editing(std::optional<SliceConfig> original,
                                    std::optional<std::vector<std::string>> allowed = {},
                                    bool stepMode = false) {
        AddShortcutSheet s;
        s.original = std::move(original);
        s.allowedTypes = std::move(allowed);
        s.stepMode = stepMode;
        return s;
    }
    platform::testing::Probe show(AddShortcutSheet s, double height = 700) {
        s.onLiveChange = [this](const SliceConfig& p) { live.push_back(p); };
        host_ = std::make_unique<platform::ui::HostingView>(platform::ui::View(s));
        host_->setFrame({0, 0, 900, height});
        host_->updateNow();
        return platform::testing::Probe(*host_);
    }
    // The main queue drained and a second passed, so animations and deferred scrolls are done.
    void settle() {
        runUntilIdle();
        advance(1);
        runUntilIdle();
        host_->updateNow();
    }
    std::vector<SliceConfig> live;
    std::unique_ptr<platform::ui::HostingView> host_;
};

}  // namespace kestramond::testing
