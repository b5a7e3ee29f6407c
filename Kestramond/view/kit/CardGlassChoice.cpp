#include "Kestramond/view/kit/CardGlassChoice.h"

#include "Kestramond/config/ConfigManager.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// Set until the shared choice has read the configuration: at its making, and again after a
// reset of the process's state (which must not read the configuration itself).
bool& cardGlassChoiceUnread() {
    static bool unread = true;
    return unread;
}

}  // namespace

CardGlassChoice::CardGlassChoice() = default;

CardGlassChoice& CardGlassChoice::shared() {
    static CardGlassChoice& choice = *[] {
        auto* made = new CardGlassChoice;  // kept for the life of the process
        platform::ResetHooks::add("CardGlassChoice", [] { cardGlassChoiceUnread() = true; });
        return made;
    }();
    if (cardGlassChoiceUnread()) {
        cardGlassChoiceUnread() = false;
        choice.style = ConfigManager::shared().config().appearance.cardGlass;
    }
    return choice;
}

}  // namespace kestramond
