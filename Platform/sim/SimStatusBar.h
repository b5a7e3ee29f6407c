#pragma once

// The menu bar's status items on the simulated desktop: it holds them, lets a test click one as
// the user would (left or right, with the application's current event set to that mouse-up), and
// shows a status item's menu by journaling its dump (`MenuShown`); the menu closes at once.
// `install` puts it in place of the status bar's host; the destructor takes it out again.

#include <functional>
#include <memory>
#include <vector>

#include "Platform/appkit/StatusBar.h"

namespace platform::sim {

class Desktop;

class SimStatusBar final : public StatusBarHost {
public:
    enum class MouseButton { left, right };

    explicit SimStatusBar(Desktop& desktop) : desktop_(desktop) {}
    ~SimStatusBar() override;

    void install();

    // The status items in the menu bar, oldest first.
    const std::vector<std::shared_ptr<StatusItem>>& items() const;
    // The user clicks the item's button and lets go; nothing happens without a button.
    void click(StatusItem& item, MouseButton button);

    // A test's switch: new items get no button.
    bool withoutButtons = false;
    // A test's observer of each new item, called as it appears.
    std::function<void(StatusItem&)> onItemAdded;

    // StatusBarHost
    bool providesButtons() const override { return !withoutButtons; }
    void itemAdded(StatusItem& item) override;
    void showMenu(StatusItem& item, Menu& menu) override;

private:
    Desktop& desktop_;
    bool installed_ = false;
};

}  // namespace platform::sim
