// The Use tab: leaving for arrange mode, the trigger stage and direction keys, the doors that
// reveal alternates and the glides.

#include "Kestramond/arrange/SidePanelRing.h"
#include "Kestramond/panel/BigChoiceButton.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Kestramond/tours/GestureDemoHover.h"
#include "Kestramond/view/kit/SectionKit.h"
#include "KestramondCore/arrange/ArrangeNav.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// The dates the folder glide's two rules were settled.
constexpr const char* kUseCardsOldGlideDate = "2026-08-23";
constexpr const char* kUseCardsNewGlideDate = "2026-09-23";

}  // namespace

ui::View SidePanelView::arrangeCardContent() const {
    return ui::HStack(
        {wideLabel(rowLabel("Arrange menus",
                            "Move, add and edit pills on the menu itself — or "
                            "right-click the menu's centre")),
         ui::View(SectionCapsuleButton{"Open",
                                       [] {
                                           SidePanelController::shared().hide();
                                           // Arranging is put off to a later turn of the main
                                           // queue, so this click's handler has returned before it
                                           // begins. The ring is looked up only then, and with
                                           // none current nothing happens.
                                           platform::MainQueue::async([] {
                                               if (SidePanelRing* ring = SidePanelRing::current())
                                                   ring->arrangeFromSettings();
                                           });
                                       }})
             .tag("arrange open")},
        5);
}

// stage is read once and decides the subtitle, the demo and the extra note, so the three agree
// within one build of the card.
ui::View SidePanelView::firePillCardContent() const {
    const TriggerStage stage = now().stage;
    std::vector<TriggerStage> stages(TriggerStage::allCases.begin(), TriggerStage::allCases.end());
    // Only the click stage gets the letGo demo; every other stage gets speed.
    std::vector<ui::View> rows{GestureDemoHover::row(
        pickerRow<TriggerStage>(
            "Trigger", std::string(stage.subtitle()), "bolt", std::nullopt,
            bind(&SidePanelState::stage), stages,
            [](const TriggerStage& s) { return std::string(s.title()); },
            [](const TriggerStage& s) {
                writeThrough([&](RadialConfig& c) { c.triggerStage = s; });
            }),
        stage == TriggerStage::click ? GestureDemo::Kind::letGo : GestureDemo::Kind::speed)};
    if (stage == TriggerStage::swipeToward) {
        rows.push_back(divider());
        rows.push_back(cardNote(std::string(TriggerStage::swipeTowardNote)));
    }
    rows.push_back(ui::View(SectionGroupHeading{"Direction keys"}));
    rows.push_back(GestureDemoHover::row(cardNote("With a menu open, press a direction to light that pill — "
                                        "two keys together for a diagonal. Let go to trigger it."),
                               GestureDemo::Kind::directionKeys));
    rows.push_back(divider());
    rows.push_back(ui::VStack({directionGrid()}, 8).padding(platform::EdgeInsets{14, 0, 14, 0}));
    return ui::VStack(std::move(rows), 0, ui::HorizontalAlignment::leading);
}

// ---- Alternates ----

ui::Binding<bool> SidePanelView::altDoorBinding(bool AlternatesDoors::*door) const {
    // A pointer to member lets one function serve each door flag. The setter changes that flag in
    // a fresh copy of the state and leaves the rest alone; saving to the config is left to the
    // row's own handler.
    const ui::StateRef<SidePanelState> state = *state_;
    return {[state, door] { return state.get().altDoors.*door; },
            [state, door](bool on) {
                SidePanelState next = state.get();
                next.altDoors.*door = on;
                state.set(std::move(next));
            }};
}

ui::View SidePanelView::alternatesCardContent() const {
    const ui::StateRef<SidePanelState> state = *state_;
    // Translates between two ways of saying no key: the state holds nullopt, while the picker
    // needs a choice it can show, so off stands for it. Storing off as the key itself would break
    // tests that take any held value for a real key.
    ui::Binding<std::string> key{
        [state] { return state.get().altDoors.key.value_or(std::string(ModifierTrigger::off)); },
        [state](std::string chosen) {
            SidePanelState next = state.get();
            if (chosen == ModifierTrigger::off)
                next.altDoors.key.reset();
            else
                next.altDoors.key = std::move(chosen);
            state.set(std::move(next));
        }};
    // off leads the list so that the key can be given up again; the real keys follow in their own
    // order.
    std::vector<std::string> choices{std::string(ModifierTrigger::off)};
    for (std::string_view id : ModifierTrigger::keys) choices.emplace_back(id);
    std::vector<ui::View> rows{pickerRow<std::string>(
        "Alternates key",
        "Tap it over an open menu to switch the alternates; hold it to see them while held",
        "option", std::nullopt, key, choices,
        [](const std::string& id) {
            // An id with no option of its own is shown as Off rather than left blank.
            if (auto option = ModifierTrigger::option(id)) return std::string(option->name);
            return std::string("Off");
        },
        [state](const std::string& id) {
            const std::optional<std::string> chosen =
                id == ModifierTrigger::off ? std::nullopt : std::optional<std::string>(id);
            // Both changes go into one save, so the key's new role and the loss of its menu reach
            // the config together. Choosing off clears the key and leaves modifierMenus as it is,
            // so a menu switched off earlier doesn't come back by itself.
            writeThrough([&](RadialConfig& c) {
                c.alternatesDoors.key = chosen;
                // The key that reveals alternates opens no menu of its own.
                if (chosen) c.modifierMenus[*chosen] = std::string(ModifierTrigger::off);
            });
            // Applies the same rule to the panel's copy, so rows drawn from modifierMenus match
            // the config without waiting for a reload. The state is read afresh here, so other
            // changes made to it meanwhile are kept.
            if (chosen) {
                SidePanelState next = state.get();
                next.modifierMenus[*chosen] = std::string(ModifierTrigger::off);
                state.set(std::move(next));
            }
        })};
    // Joins a row's texts to the flag it switches. A new door with a flag needs one more entry in
    // the table; the loop makes both its binding and its save from the same pointer.
    struct Door {
        const char* title;
        const char* subtitle;
        const char* icon;
        bool AlternatesDoors::*door;
    };
    static const Door doors[] = {
        {"Hold the menu's key again",
         "Hold ⌘ again over the menu ⌘ opened (or a shortcut over its menu): the alternates show "
         "while you hold",
         "hand.raised", &AlternatesDoors::holdKeyAgain},
        {"Keep them on after letting go",
         "Hold ⌘ a moment over its menu: the alternates turn on and stay on when you let go — do "
         "it again to turn them off. A quick tap still closes the menu",
         "switch.2", &AlternatesDoors::holdLatches},
        {"Double tap the menu key", "The menu opens with the alternates on", "command",
         &AlternatesDoors::doubleTap},
        {"Double click the centre",
         "Double click the hub: the menu opens again with the alternates on", "circle.circle",
         &AlternatesDoors::hubDoubleClick},
        {"Twist two fingers",
         "On the trackpad, over an open menu: the pills flip, twist again to flip back",
         "arrow.triangle.2.circlepath", &AlternatesDoors::twist},
        {"Hold ⌥ over a strip", "A strip under the pointer shows its alternates while ⌥ is held",
         "option", &AlternatesDoors::stripOption},
    };
    for (const Door& door : doors) {
        // Copied by value into the handler, which runs long after the loop has moved on.
        auto field = door.door;
        rows.push_back(divider());
        rows.push_back(toggleRow(door.title, std::string(door.subtitle), std::string(door.icon),
                                 altDoorBinding(field), [field](bool on) {
                                     writeThrough(
                                         [&](RadialConfig& c) { c.alternatesDoors.*field = on; });
                                 }));
    }
    return ui::VStack(std::move(rows), 0, ui::HorizontalAlignment::leading);
}

// ---- Glide ----

ui::View SidePanelView::oldNewRow(const std::string& title, std::optional<std::string> subtitle,
                                  std::optional<std::string> icon, ui::Binding<bool> isNew,
                                  const std::string& oldDate, const std::string& newDate,
                                  std::function<void(bool)> apply) const {
    // Read once, so exactly one of the two buttons is marked as chosen.
    const bool chosenNew = isNew.get();
    // Makes the click handler for one answer: choose(false) for Old, choose(true) for New. The
    // binding and apply are copied in because the click comes after this function has returned.
    // Pressing the button already marked runs both steps again with the same value.
    const auto choose = [isNew, apply](bool value) {
        return [isNew, apply, value] {
            isNew.set(value);
            // apply may be empty, and calling an empty std::function throws.
            if (apply) apply(value);
        };
    };
    return ui::VStack(
               {ui::HStack(
                    {rowIcon(std::move(icon)), wideLabel(rowLabel(title, std::move(subtitle)))}, 5),
                ui::HStack({ui::View(BigChoiceButton{"Old", BigChoiceButton::day(oldDate),
                                                     !chosenNew, choose(false)})
                                .tag("choice Old"),
                            ui::View(BigChoiceButton{"New", BigChoiceButton::day(newDate),
                                                     chosenNew, choose(true)})
                                .tag("choice New")},
                           10)},
               10, ui::HorizontalAlignment::leading)
        .padding(platform::EdgeInsets{12, 0, 12, 0});
}

ui::View SidePanelView::glideCardContent() const {
    // copy and key have to name the same setting, one in the panel's state and one in the config.
    // Both are plain bool members, so the compiler won't notice a wrong pair.
    const auto flagRow = [this](const char* title, const char* subtitle, const char* icon,
                                bool SidePanelState::*copy, bool RadialConfig::*key) {
        return toggleRow(title, std::string(subtitle), std::string(icon), bind(copy),
                         [key](bool on) { writeThrough([&](RadialConfig& c) { c.*key = on; }); });
    };
    std::vector<ui::View> rows{
        flagRow("Folder glide", "A folder you swipe open pulls the pointer to its centre", "scope",
                &SidePanelState::folderGlideOn, &RadialConfig::folderGlide)};
    // This row and its divider go away when the folder glide is off. Switching the glide off
    // doesn't touch the choice, so the row shows the same answer when the glide comes back.
    if (now().folderGlideOn) {
        rows.push_back(divider());
        rows.push_back(oldNewRow(
            "When it glides",
            "Old glides only when the pointer is more than 8 pt from the folder's centre; New "
            "always glides",
            "ruler", bind(&SidePanelState::folderGlideNewRule), kUseCardsOldGlideDate,
            kUseCardsNewGlideDate, [](bool isNew) {
                // This choice is kept in the user defaults, not in RadialConfig, so it bypasses
                // writeThrough and saves no config. sidePanelFill likewise takes its copy from
                // RingFolders rather than from the config.
                platform::UserDefaults::standard().set("dev.folderGlideAlways", isNew);
            }));
    }
    rows.push_back(divider());
    rows.push_back(flagRow("Arrow key glide",
                           "A folder you open with the arrow keys pulls the pointer to its centre",
                           "arrow.left.arrow.right", &SidePanelState::folderKeyGlideOn,
                           &RadialConfig::folderKeyGlide));
    rows.push_back(divider());
    rows.push_back(flagRow("Menu glide",
                           "A menu opened near a screen edge pulls the pointer to its centre",
                           "arrow.down.right.and.arrow.up.left", &SidePanelState::menuGlideOn,
                           &RadialConfig::menuGlide));
    return ui::VStack(std::move(rows), 0, ui::HorizontalAlignment::leading);
}

}  // namespace kestramond
