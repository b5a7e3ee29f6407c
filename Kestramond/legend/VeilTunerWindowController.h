#pragma once

// Stand-in for the developer veil tuner until it is built: its shows beside the ring (with the
// slider callback kept, so a test can move a slider) and its hides are recorded.

#include <functional>
#include <utility>

#include "Kestramond/StandInCalls.h"
#include "Platform/geometry/Rect.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class VeilTunerWindowController {
public:
    static VeilTunerWindowController& shared() {
        static VeilTunerWindowController& instance = *[] {
            auto* made = new VeilTunerWindowController;
            platform::ResetHooks::add("VeilTunerWindowController", [made] {
                made->onChange_ = nullptr;
                made->visible_ = false;
            });
            return made;
        }();
        return instance;
    }
    void show(const platform::Rect&, std::function<void()> onChange) {
        StandInCalls::record("VeilTunerWindowController.show");
        onChange_ = std::move(onChange);
        visible_ = true;
    }
    void hide() {
        StandInCalls::record("VeilTunerWindowController.hide");
        visible_ = false;
    }
    bool isVisible() const { return visible_; }
    // A slider moved.
    void sliderChanged() const {
        if (onChange_) onChange_();
    }

private:
    std::function<void()> onChange_;
    bool visible_ = false;
};

}  // namespace kestramond
