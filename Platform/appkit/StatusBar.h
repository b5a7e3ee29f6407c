#pragma once

// The system status bar and its items. An item has a button (unless the status bar gives it
// none) showing an image; a click on the button sends its action, for the mouse-ups it was told
// to answer, or opens the item's menu while one is attached. The host of the items (on the
// simulated desktop, `sim::SimStatusBar`) places them, delivers the user's clicks and shows the
// menus. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/input/Event.h"

namespace platform {

class Menu;
class StatusItem;

class StatusBarButton {
public:
    explicit StatusBarButton(StatusItem& item) : item_(item) {}
    StatusBarButton(const StatusBarButton&) = delete;
    StatusBarButton& operator=(const StatusBarButton&) = delete;

    const std::optional<drawing::Image>& image() const { return image_; }
    void setImage(std::optional<drawing::Image> image) { image_ = std::move(image); }

    // The object the action goes to, by identity.
    const void* target() const { return target_; }
    void setTarget(const void* target) { target_ = target; }
    // The selector's name and the code that answers it, handed the button as the sender.
    const std::string& action() const { return selector_; }
    void setAction(std::string selector, std::function<void(StatusBarButton* sender)> perform);
    // The mouse-ups that send the action; the left one unless told otherwise.
    EventMask sendsActionOn() const { return sendsOn_; }
    void sendActionOn(EventMask mask) { sendsOn_ = mask; }

    // A click made by the program: opens the item's menu when one is attached (returning when it
    // closes), otherwise sends the action.
    void performClick();
    // The user let go of a mouse button over the button; the host calls it with the application's
    // current event set. Opens an attached menu, else sends the action when `type` is answered.
    void mouseUp(EventType type);

private:
    void sendAction();

    StatusItem& item_;
    std::optional<drawing::Image> image_;
    const void* target_ = nullptr;
    std::string selector_;
    std::function<void(StatusBarButton*)> perform_;
    EventMask sendsOn_ = eventMaskFor(EventType::leftMouseUp);
};

class StatusItem {
public:
    // Lengths: as wide as the menu bar is high, or as wide as the content.
    static constexpr double squareLength = -2;
    static constexpr double variableLength = -1;

    StatusItem(double length, bool withButton);
    StatusItem(const StatusItem&) = delete;
    StatusItem& operator=(const StatusItem&) = delete;

    double length() const { return length_; }
    // None when the status bar gave the item no button.
    StatusBarButton* button() { return button_.get(); }
    const StatusBarButton* button() const { return button_.get(); }

    // While a menu is attached, a click opens it instead of sending the button's action.
    const std::shared_ptr<Menu>& menu() const { return menu_; }
    void setMenu(std::shared_ptr<Menu> menu) { menu_ = std::move(menu); }

    // Shows the attached menu below the item until it closes; its delegate updates it first.
    void popUpMenu();

private:
    double length_;
    std::unique_ptr<StatusBarButton> button_;
    std::shared_ptr<Menu> menu_;
};

// Where the status items live: on the simulated desktop, `sim::SimStatusBar`.
class StatusBarHost {
public:
    virtual ~StatusBarHost() = default;
    // Whether new items get a button.
    virtual bool providesButtons() const { return true; }
    virtual void itemAdded(StatusItem&) {}
    virtual void itemRemoved(StatusItem&) {}
    // Shows `menu` for `item` until the user closes it; the menu is already up to date.
    virtual void showMenu(StatusItem& item, Menu& menu) = 0;

    static StatusBarHost* installed();
    static void install(StatusBarHost* host);
};

class StatusBar {
public:
    static StatusBar& system();

    // A new item at the end of the bar; the bar keeps it until it is removed.
    std::shared_ptr<StatusItem> statusItem(double length);
    void removeStatusItem(const StatusItem& item);
    // The items in the bar, oldest first.
    const std::vector<std::shared_ptr<StatusItem>>& items() const { return items_; }

private:
    StatusBar() = default;

    std::vector<std::shared_ptr<StatusItem>> items_;
};

}  // namespace platform
