#pragma once

// A view controller: the object a window's content comes from. The declarative kit's hosting
// controller is one. And scene bridging: how late the window system lets a hosted tree's toolbar
// into the window's title bar (the simulated desktop sets it; at once by default).

#include <memory>
#include <optional>

namespace platform {

namespace ui {
class NativeView;
}

class ViewController {
public:
    virtual ~ViewController() = default;
    virtual std::shared_ptr<ui::NativeView> view() const = 0;
};

struct SceneBridging {
    // Main-queue turns between a hosted tree naming its toolbar and the toolbar reaching the
    // window: 0 at once; none, never.
    static std::optional<int> toolbarTurns();
    static void setToolbarTurns(std::optional<int> turns);
};

}  // namespace platform
