#pragma once

// Stand-in for the library picker window until the pill library's panel is built: `show` opens
// an empty floating panel beside a frame (unplaced without one) and keeps the pick callback; a
// test picks a pill with `pick`, which hands it over and closes the panel. Each show is recorded
// in `StandInCalls`. Main thread only.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/ZonePanel.h"
#include "Kestramond/config/SliceConfig.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class LibraryPickerWindowController {
public:
    static LibraryPickerWindowController& shared() {
        static LibraryPickerWindowController*& instance = []() -> LibraryPickerWindowController*& {
            static LibraryPickerWindowController* made = nullptr;
            platform::ResetHooks::add("LibraryPickerWindowController", [] {
                delete made;
                made = nullptr;
            });
            return made;
        }();
        if (!instance) instance = new LibraryPickerWindowController;
        return *instance;
    }

    // The picker window while it is open.
    std::shared_ptr<ZonePanel> panel;

    // "LibraryPickerWindowController.show beside (x,y,w,h)" or "… show unplaced".
    void show(const std::optional<platform::Rect>& beside,
              std::function<void(const SliceConfig&)> onPick) {
        std::string where = "unplaced";
        if (beside) {
            char text[80];
            std::snprintf(text, sizeof text, "beside (%.0f,%.0f,%.0f,%.0f)", beside->minX(),
                          beside->minY(), beside->width(), beside->height());
            where = text;
        }
        StandInCalls::record("LibraryPickerWindowController.show " + where);
        onPick_ = std::move(onPick);
        if (!panel)
            panel = std::make_shared<ZonePanel>(
                platform::Rect(0, 0, 320, 480),
                platform::StyleMask::titled | platform::StyleMask::closable,
                platform::BackingStore::buffered, false);
        if (beside) panel->setFrameOrigin({beside->maxX() + 12, beside->minY()});
        panel->makeKeyAndOrderFront();
    }

    // The user picks a pill: it is handed over and the picker closes.
    void pick(const SliceConfig& slice) {
        auto done = std::exchange(onPick_, nullptr);
        close();
        if (done) done(slice);
    }

    void close() {
        onPick_ = nullptr;
        if (!panel) return;
        std::shared_ptr<ZonePanel> closing = std::move(panel);
        panel.reset();
        closing->close();
    }

private:
    LibraryPickerWindowController() = default;
    std::function<void(const SliceConfig&)> onPick_;
};

}  // namespace kestramond
