#include "Platform/appkit/Menu.h"

namespace platform {

MenuItem::MenuItem(std::string title, std::optional<Action> action, std::string keyEquivalent)
    : title_(std::move(title)), action_(std::move(action)), keyEquivalent_(std::move(keyEquivalent)) {}

std::shared_ptr<MenuItem> MenuItem::separator() {
    auto item = std::make_shared<MenuItem>("");
    item->separator_ = true;
    item->enabled_ = false;
    return item;
}

bool MenuItem::performAction() {
    if (!isEnabled() || !action_ || !action_->perform) return false;
    // A copy: the action may rebuild the menu that holds this item.
    auto perform = action_->perform;
    perform(*this);
    return true;
}

MenuItem& Menu::addItem(std::shared_ptr<MenuItem> item) {
    items_.push_back(std::move(item));
    return *items_.back();
}

MenuItem& Menu::addItem(std::string title, std::optional<MenuItem::Action> action,
                        std::string keyEquivalent) {
    return addItem(std::make_shared<MenuItem>(std::move(title), std::move(action),
                                              std::move(keyEquivalent)));
}

MenuItem* Menu::item(const std::string& title) const {
    for (const auto& item : items_)
        if (!item->isSeparatorItem() && item->title() == title) return item.get();
    return nullptr;
}

void Menu::update() {
    if (delegate_) delegate_->menuNeedsUpdate(*this);
}

std::string Menu::dump() const {
    std::string out;
    dump(out, 0);
    return out;
}

void Menu::dump(std::string& out, int depth) const {
    for (const auto& item : items_) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        if (item->isSeparatorItem()) {
            out += "---\n";
            continue;
        }
        if (item->state() == ControlState::on) out += "✓ ";
        if (item->state() == ControlState::mixed) out += "- ";
        out += item->title();
        if (!item->keyEquivalent().empty()) {
            std::uint64_t mask = item->keyEquivalentModifierMask();
            out += "  [";
            if (mask & KeyModifiers::control) out += "⌃";
            if (mask & KeyModifiers::option) out += "⌥";
            if (mask & KeyModifiers::shift) out += "⇧";
            if (mask & KeyModifiers::command) out += "⌘";
            out += item->keyEquivalent() + "]";
        }
        if (item->isAlternate()) out += "  (alternate)";
        if (!item->isEnabled()) out += "  (disabled)";
        if (item->action()) out += "  → " + item->action()->selector;
        out += '\n';
        if (item->submenu()) item->submenu()->dump(out, depth + 1);
    }
}

}  // namespace platform
