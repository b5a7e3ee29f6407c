#pragma once

// Menus and their items: titles, the action an item sends and its target (an explicit object, or
// none for the responder chain), key equivalents, check marks, the enabled rule, submenus,
// separators, a represented object, and a delegate that rebuilds a menu as it opens. `dump()`
// writes a menu as text, one line per item, which tests compare whole. Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Menu;
class MenuItem;

// The modifier bits of a key equivalent: the system's event flag numbers.
namespace KeyModifiers {
constexpr std::uint64_t shift = 1ull << 17;
constexpr std::uint64_t control = 1ull << 18;
constexpr std::uint64_t option = 1ull << 19;
constexpr std::uint64_t command = 1ull << 20;
}  // namespace KeyModifiers

enum class ControlState { mixed = -1, off = 0, on = 1 };

// Posted on the default notification center when a menu (a view's context menu among them)
// stops tracking.
inline constexpr const char* kMenuDidEndTrackingNotification = "NSMenuDidEndTrackingNotification";

class MenuDelegate {
public:
    virtual ~MenuDelegate() = default;
    // The menu is about to open; the delegate brings its items up to date.
    virtual void menuNeedsUpdate(Menu& menu) = 0;
};

class MenuItem {
public:
    // What choosing an item sends: the selector's name, as the system's action dispatch knows it,
    // and the code that answers it, handed the item as the sender.
    struct Action {
        std::string selector;
        std::function<void(MenuItem& sender)> perform;
    };

    explicit MenuItem(std::string title, std::optional<Action> action = std::nullopt,
                      std::string keyEquivalent = {});
    static std::shared_ptr<MenuItem> separator();

    bool isSeparatorItem() const { return separator_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    const std::optional<Action>& action() const { return action_; }
    void setAction(std::optional<Action> action) { action_ = std::move(action); }
    // The object the action goes to, by identity; null: the responder chain.
    const void* target() const { return target_; }
    void setTarget(const void* target) { target_ = target; }

    // A lower-case key means the key alone, an upper-case letter adds Shift.
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key) { keyEquivalent_ = std::move(key); }
    // Command unless set otherwise.
    std::uint64_t keyEquivalentModifierMask() const { return modifierMask_; }
    void setKeyEquivalentModifierMask(std::uint64_t mask) { modifierMask_ = mask; }
    // Shown in place of the item before it while its modifiers are held, when both share a key.
    bool isAlternate() const { return alternate_; }
    void setAlternate(bool on) { alternate_ = on; }

    ControlState state() const { return state_; }
    void setState(ControlState state) { state_ = state; }
    void setChecked(bool on) { state_ = on ? ControlState::on : ControlState::off; }

    // An item can be chosen when it is not switched off and it has an action or a submenu.
    bool isEnabled() const { return enabled_ && (action_.has_value() || submenu_ != nullptr); }
    void setEnabled(bool on) { enabled_ = on; }

    const std::shared_ptr<Menu>& submenu() const { return submenu_; }
    void setSubmenu(std::shared_ptr<Menu> submenu) { submenu_ = std::move(submenu); }

    const std::any& representedObject() const { return representedObject_; }
    void setRepresentedObject(std::any object) { representedObject_ = std::move(object); }

    // Chooses the item: sends its action with the item as the sender. False, and nothing sent,
    // when the item cannot be chosen or opens a submenu instead.
    bool performAction();

private:
    std::string title_;
    std::optional<Action> action_;
    const void* target_ = nullptr;
    std::string keyEquivalent_;
    std::uint64_t modifierMask_ = KeyModifiers::command;
    bool alternate_ = false;
    ControlState state_ = ControlState::off;
    bool enabled_ = true;
    bool separator_ = false;
    std::shared_ptr<Menu> submenu_;
    std::any representedObject_;
};

class Menu {
public:
    explicit Menu(std::string title = {}) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    const std::vector<std::shared_ptr<MenuItem>>& items() const { return items_; }
    MenuItem& addItem(std::shared_ptr<MenuItem> item);
    MenuItem& addItem(std::string title, std::optional<MenuItem::Action> action = std::nullopt,
                      std::string keyEquivalent = {});
    void addSeparator() { addItem(MenuItem::separator()); }
    void removeAllItems() { items_.clear(); }
    // The first item with that title, at this level; null when none.
    MenuItem* item(const std::string& title) const;

    // Not owned; it must outlive its use by the menu.
    MenuDelegate* delegate() const { return delegate_; }
    void setDelegate(MenuDelegate* delegate) { delegate_ = delegate; }

    // The menu is opening: its delegate updates it.
    void update();

    // One line per item, submenu items below their item indented by two spaces per level:
    // "---" for a separator, otherwise "✓ " for a check mark ("- " mixed), the title, "  [⌥⌘,]"
    // for a key equivalent (modifiers ⌃⌥⇧⌘, then the key as given), "  (alternate)",
    // "  (disabled)" for an item that cannot be chosen, and "  → selector" for its action.
    std::string dump() const;

private:
    void dump(std::string& out, int depth) const;

    std::string title_;
    std::vector<std::shared_ptr<MenuItem>> items_;
    MenuDelegate* delegate_ = nullptr;
};

}  // namespace platform
