#pragma once

// Stand-in for the corner dials until they are built: records each refresh, and keeps the hot
// frame the event tap reads (empty while no corner dial shows).

#include <mutex>
#include <string>

#include <optional>

#include "Kestramond/StandInCalls.h"
#include "KestramondCore/kinds/CornerDial.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Rect.h"
#include "Platform/runtime/ResetHooks.h"

namespace platform::ui {
class NativeView;
}

namespace kestramond {

class CornerDialController {
public:
    static CornerDialController& shared() {
        static CornerDialController& instance = *new CornerDialController;
        return instance;
    }

    void refresh() { StandInCalls::record("CornerDialController.refresh"); }
    // A press on the hot corner, the drag that follows and its release (main thread).
    void pressBegan(platform::Point at) { record("pressBegan", at); }
    void dragMoved(platform::Point to) { record("dragMoved", to); }
    void dragEnded(platform::Point at, bool moved) {
        record(std::string("dragEnded moved=") + (moved ? "1" : "0"), at);
    }

    // The corner a face dropped at that point belongs to (none here), and parking a pill there
    // (refused here).
    std::optional<CornerDial::Corner> cornerFor(platform::Point) const { return std::nullopt; }
    bool park(const platform::Uuid&, CornerDial::Corner) { return false; }

    // The timing run's spin of a parked dial's wheel forward and back: the view it animates on,
    // none while no corner dial shows (never here).
    platform::ui::NativeView* perfTurn(bool) { return nullptr; }
    bool perfTurnMoving() const { return false; }

    // Any thread.
    static platform::Rect hotFrameForTap() {
        std::lock_guard guard(hot().mutex);
        return hot().frame;
    }
    static void setHotFrameForTap(platform::Rect frame) {
        std::lock_guard guard(hot().mutex);
        hot().frame = frame;
    }

private:
    static void record(const std::string& what, platform::Point at) {
        StandInCalls::record("CornerDialController." + what + " " + std::to_string(int(at.x)) +
                             "," + std::to_string(int(at.y)));
    }
    struct Hot {
        std::mutex mutex;
        platform::Rect frame;
    };
    static Hot& hot() {
        static Hot& made = *[] {
            auto* h = new Hot;
            platform::ResetHooks::add("CornerDialController.hotFrameForTap", [h] {
                std::lock_guard guard(h->mutex);
                h->frame = {};
            });
            return h;
        }();
        return made;
    }
};

}  // namespace kestramond
