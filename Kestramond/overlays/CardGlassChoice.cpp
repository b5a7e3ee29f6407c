/*
 * Keeps one process-wide copy of the configured card glass style: it is read when the shared
 * object is first built and read again by the reset hook, so a configuration edit in between does
 * not change the copy here.
 */
#include "Kestramond/overlays/CardGlassChoice.h"

#include "Kestramond/config/ConfigManager.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

CardGlassChoice::CardGlassChoice() {
    style = ConfigManager::shared().config().appearance.cardGlass;
}

CardGlassChoice& CardGlassChoice::shared() {
    static CardGlassChoice& choice = *[] {
        auto* made = new CardGlassChoice;  // kept for the life of the process
        platform::ResetHooks::add("CardGlassChoice", [made] {
            made->style = ConfigManager::shared().config().appearance.cardGlass;
        });
        return made;
    }();
    return choice;
}

}  // namespace kestramond
