// The controller's door to the live window preview card: whether a pill may show one, from where
// and at what size it grows, whether a shown card is taken over, carried on or sent home, and what
// the trigger engine learns of the card's frame.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/LogText.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/windows/WindowPicker.h"
#include "Kestramond/windows/WindowPreviewCard.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/model/ActionType.h"

namespace kestramond {

namespace {

constexpr double kWindowCardScale = 1.08;

}  // namespace

void RadialMenuController::presentWindowCard(const SliceConfig& pill, bool isPetal, bool byHover,
                                             const std::optional<platform::Uuid>& rowID) {
    WindowPreviewCard& card = WindowPreviewCard::shared();
    // 1. A card presented for another pill releases the held swipe.
    if (windowCard.swipeHeld && *windowCard.swipeHeld != pill.id) windowCard.swipeHeld.reset();
    // 11. A refusal hides an aimed card at once; a hover card shrinks back into its pill, and a
    // refused hover leaves an aimed card alone.
    const auto refuse = [&] {
        if (!byHover) {
            hideWindowCard("aim is not a window petal");
        } else if (windowCard.byHover) {
            if (windowCard.spring) windowCard.spring->live = false;
            windowCard.spring.reset();
            windowCard.shrinking = true;
        }
    };
    // 2.
    if (ActionType::from(pill.actionType) != ActionType::focusWindow) return refuse();
    const std::optional<CensusWindow> window = WindowPicker::window(pill.id);
    if (!window) return refuse();
    const platform::Uuid drawnID = rowID.value_or(pill.id);
    const std::optional<platform::Point> centre = pillScreenCenter(drawnID, isPetal);
    if (!centre) return refuse();
    const std::optional<platform::Point> origin = spokeOriginScreen(isPetal);
    if (!origin) return refuse();
    std::optional<platform::Screen> screen = panel ? panel->screen() : std::nullopt;
    if (!screen) screen = platform::Screen::main();
    if (!screen) return refuse();
    // 3. The aim takes over the card the hover grew for this pill, where it is.
    if (!byHover && windowCard.byHover && card.petalID() == pill.id) {
        windowCard.byHover = false;
        windowCard.shrinking = false;
        if (!windowCard.spring || !windowCard.spring->live) growWindowCard();
        DebugLog::write(
            logText("[WINPICK] the aim takes the lit petal's card over at %.2f", windowCard.t));
        return;
    }
    // 4 to 6.
    const platform::Point spoke = GrammarEngine::InlineConfirm::spoke(*origin, *centre);
    double start = 0;
    platform::Point carry;
    if (card.petalID() == pill.id) {
        start = windowCard.t;
        carry = windowCard.carry;
    } else if (card.petalID()) {
        WindowPreviewCard::sendOff();
    }
    // 7.
    std::optional<platform::Point> rest;
    if (isPetal) rest = petalHomeScreen(drawnID);
    if (!rest) rest = *centre - carry;
    // 8, 9. The favicon cache is not reachable from here yet: the card shows no site icon.
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    // 10.
    // After a send-off the shared card is a fresh one.
    WindowPreviewCard::shared().present(
        pill.id, WindowPreviewCard::Subject::forWindow(*window, pill.bundleId.value_or("")), *rest,
        spoke, look.pillSize * kWindowCardScale, look.pillCornerRadius * kWindowCardScale,
        pill.label, look.labelSize * kWindowCardScale, 0, std::nullopt, *screen, start,
        start > 0 && panel ? panel->alphaValue() : 0, WindowPick::CardGrowth::overPill);
    windowCard.byHover = byHover;
    windowCard.shrinking = false;
    windowCard.t = start;
    growWindowCard();
    if (hotkeyManager) {
        HotkeyManager::Surfaces surfaces = hotkeyManager->surfaces();
        surfaces.windowCardFrame =
            WindowPreviewCard::shared().liveCardFrame().value_or(platform::Rect{});
        hotkeyManager->setSurfaces(surfaces);
    }
}

}  // namespace kestramond
