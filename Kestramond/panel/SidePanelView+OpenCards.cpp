// The Open tab: how a key pressed on its own opens a menu, the lanes' key combinations, the
// trackpad's ways and the hyper key. Every row writes its one setting through; the trigger
// engine follows from the configuration's change callback.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/panel/SidePanelApp.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Kestramond/tours/GestureDemoHover.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "Kestramond/view/kit/KeyCapView.h"
#include "KestramondCore/arrange/SatHover.h"
#include "KestramondCore/input/HyperKeySpec.h"
#include "KestramondCore/input/ModifierTap.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "KestramondCore/input/OpeningWays.h"
#include "Platform/appkit/Application.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

using Kind = GestureDemo::Kind;

// "off" and the five lanes, in menu order.
std::vector<std::string> openCardsLaneChoices() {
    // Off goes first and is part of the list because the table lookups in these cards return off
    // for a key with no entry, so the picker then has a choice that matches. The lanes are copied
    // into owned strings, since the picker rows here take their options as a vector of
    // std::string.
    std::vector<std::string> lanes{std::string(ModifierTrigger::off)};
    for (std::string_view lane : ModifierTap::lanes) lanes.emplace_back(lane);
    return lanes;
}

// Gives menuName's result as an owned string, the shape the picker rows expect from a label
// callback. The same function labels the off entry and, in keyListRows, the fixed alternates
// entry, so those ids pass through menuName as well as the lanes.
std::string openCardsLaneName(const std::string& lane) {
    return std::string(ModifierTap::menuName(lane));
}

// The hyper key's glyph for the rows' titles; "Hyper" when no key has the id.
std::string openCardsHyperPrefix(const std::string& keyId) {
    // The stored id is looked up each time rather than trusted to be known. With an unknown id a
    // title still reads sensibly, for example "Hyper + 2 fingers" in hyperFingerRows.
    if (auto key = HyperKeySpec::key(keyId)) return key->glyph();
    return "Hyper";
}

// Lowers ASCII capitals and leaves every other byte as it is, so digits, spaces and the bytes of
// multi-byte UTF-8 characters pass through unchanged. 'T' is 19 places after 'A' and becomes the
// letter 19 places after 'a', which is 't'. The text is taken by value, so the caller's string
// stays as it was.
std::string openCardsLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

// The cast yields null when the application has no delegate or has one of another type, so each
// caller tests the pointer before using it. In that case a toggle's setter call is skipped without
// an error.
SidePanelApp* SidePanelView::appDelegate() {
    return dynamic_cast<SidePanelApp*>(platform::Application::shared().delegate());
}

// ---- Open with keys ----

void SidePanelView::chooseCapsLockKeys(const ui::StateRef<SidePanelState>& state, bool on) {
    // Caps Lock combinations depend on the hyper key, so choosing them turns it on first if it was
    // off. The panel's copy is changed before the delegate is called, so code that reads the state
    // during setHyperKey already sees hyperOn as true. Going back to single keys does not pass
    // through here and leaves the hyper key as it is.
    if (on && !state.get().hyperOn) {
        SidePanelState next = state.get();
        next.hyperOn = true;
        state.set(std::move(next));
        if (SidePanelApp* app = appDelegate()) app->setHyperKey(true);
    }
    // The state is read afresh, because the branch above has set it and setHyperKey may have
    // touched it too. Starting from an older copy would overwrite those changes. From both flags
    // off, choosing Caps Lock gives hyperOn true first, then both true.
    SidePanelState next = state.get();
    next.hyperModOpensOn = on;
    state.set(std::move(next));
    // Setting the state changes what the panel shows; this call puts the same choice in the
    // configuration. Both are needed, or the two would disagree.
    writeThrough([on](RadialConfig& c) { c.hyperModifierOpens = on; });
}

// The switch between the two ways of opening menus with keys. Its value decides which list
// openWithKeysCardContent builds below it: a lane for each single key, or a lane for each modifier
// held together with the hyper key.
ui::View SidePanelView::keysWayRow() const {
    const ui::StateRef<SidePanelState> state = *state_;
    const bool caps = now().hyperModOpensOn;
    // A hand-written binding instead of bind(), because choosing a way does more than set one
    // field: the setter goes through chooseCapsLockKeys, which may also turn the hyper key on. The
    // state reference is captured by value so that the closures do not depend on this view object.
    ui::Binding<bool> way{[state] { return state.get().hyperModOpensOn; },
                          [state](bool on) { chooseCapsLockKeys(state, on); }};
    ui::View picker =
        ui::Picker<bool>("", way,
                         {{false, ui::PickerOption{"Single keys", "Single keys", "", {}}},
                          {true, ui::PickerOption{"Caps Lock + key", "Caps Lock + key", "", {}}}})
            .pickerStyle(ui::PickerStyle::segmented)
            .labelsHidden()
            .tag("keysWay");
    ui::View label = rowLabel("Keys open menus with",
                              caps ? "Hold Caps Lock with a key, then let go — or swipe, or "
                                     "press an arrow"
                                   : "Tap a key to open its menu");
    return ui::HStack({rowIcon("keyboard"), ui::VStack({std::move(label), std::move(picker)}, 10,
                                                       ui::HorizontalAlignment::leading)},
                      5, ui::VerticalAlignment::top)
        .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                   std::nullopt, std::nullopt, std::nullopt, ui::Alignment::leading())
        .padding(platform::EdgeInsets{14, 0, 14, 0});
}

// Lays out one key with its cap on the left and its menu picker on the right. It stores nothing
// itself: the value binding supplies the shown choice and apply is handed on to the picker, which
// lets keyListRows use the same layout for a row that can be changed and for one that is fixed.
ui::View SidePanelView::keyPickerRow(const std::string& key, ui::Binding<std::string> value,
                                     std::vector<std::string> options,
                                     std::function<std::string(const std::string&)> label,
                                     std::function<void(const std::string&)> apply) const {
    const std::string glyph = HotkeyDisplay::modifierCapGlyph(key);
    // Three cases, tested in order: the worded name if the display setting asks for words, then
    // "fn" kept exactly so, then the trigger's name in lower case as it would be printed on a key
    // cap. The order matters, as the words setting also applies to fn.
    const std::string name = HotkeyDisplay::inWords() ? HotkeyDisplay::modifierKey(key)
                             : key == "fn"            ? "fn"
                                                      : openCardsLower(ModifierTrigger::name(key));
    return ui::HStack({ui::View(KeyCapView{glyph, name, 1, 0}), ui::Spacer(),
                       pickerMenu<std::string>(std::move(value), std::move(options),
                                               std::move(label), std::move(apply))},
                      12)
        .padding(platform::EdgeInsets{14, 0, 14, 0})
        .flexFrame(std::nullopt, std::nullopt, std::nullopt, 56, std::nullopt, std::nullopt)
        .tag("key " + key);
}

// Builds one row per key from two separate channels: menus is the panel's copy, which the picker
// reads and updates, and write is what carries a choice to the configuration. A caller has to
// supply both for the same table; openWithKeysCardContent pairs modifierMenus with modifierMenus.
ui::View SidePanelView::keyListRows(
    ui::Binding<std::map<std::string, std::string>> menus,
    std::function<void(const std::string&, const std::string&)> write) const {
    std::vector<std::string> keys;
    // Caps Lock can open a menu on its own only while it serves as the hyper key, so its row leads
    // the list when that is on and is absent otherwise. The flag comes from the configuration
    // here, not from the panel's copy.
    if (ConfigManager::shared().config().hyperKey) keys.emplace_back(OpeningWays::capsLockKey);
    for (std::string_view key : ModifierTrigger::keys) keys.emplace_back(key);
    const std::optional<std::string>& alternatesKey = now().altDoors.key;
    std::vector<std::pair<std::uint64_t, ui::View>> rows;
    for (const std::string& key : keys) {
        ui::View row;
        // The key that already opens the alternates cannot also open a lane. Its row shows that
        // single choice through a constant binding and an empty apply, so nothing picked here
        // reaches the table, and a lane stored earlier for the key stays there for when the
        // alternates move to another key.
        if (alternatesKey && *alternatesKey == key) {
            row = keyPickerRow(key, ui::Binding<std::string>::constant("alternates"),
                               {std::string(ModifierTrigger::alternates)}, openCardsLaneName,
                               [](const std::string&) {});
        } else {
            ui::Binding<std::string> lane{
                [menus, key] {
                    // The table is held in a local because the iterator points into it; it has to
                    // live until the lane has been copied out. A key with no entry reads as off,
                    // so the table need not list every key.
                    const auto table = menus.get();
                    const auto it = table.find(key);
                    return it == table.end() ? std::string(ModifierTrigger::off) : it->second;
                },
                [menus, key](std::string chosen) {
                    // A binding replaces its value whole, so one changed lane means copying the
                    // table, setting the entry and storing the table again. The index operator
                    // adds the key if it is new. Choosing off stores an entry that says off
                    // instead of removing it, and the getter reads the two alike.
                    auto table = menus.get();
                    table[key] = std::move(chosen);
                    menus.set(std::move(table));
                }};
            row = keyPickerRow(key, lane, openCardsLaneChoices(), openCardsLaneName,
                               [write, key](const std::string& chosen) { write(key, chosen); });
        }
        // Rows are identified by a value made from the key's name and not by their position. When
        // the Caps Lock row comes or goes at the top, the others move by one place but keep their
        // identity. The divider is inside the keyed stack so that it comes and goes with its row.
        rows.emplace_back(ui::valueKey(key), ui::VStack({divider(), std::move(row)}, 0));
    }
    return ui::VStack({ui::ForEachKeyed(std::move(rows))}, 0);
}

// The list for the Caps Lock way: one lane per modifier held with the hyper key. It has its own
// table, hyperHolds in the panel and hyperModifierHolds in the configuration, apart from the
// single keys' table, so a modifier can open one menu alone and another with the hyper key.
ui::View SidePanelView::hyperModifierRows() const {
    const std::string prefix = openCardsHyperPrefix(now().hyperKeyId);
    std::vector<std::pair<std::uint64_t, ui::View>> rows;
    for (const ModifierTrigger::Option& option : ModifierTrigger::all) {
        // An owned copy of the id, because the closures below outlive this turn of the loop and
        // each needs its own key into the table.
        const std::string id(option.id);
        ui::Binding<std::string> lane{
            [state = *state_, id] {
                const auto& holds = state.get().hyperHolds;
                const auto it = holds.find(id);
                return it == holds.end() ? std::string(ModifierTrigger::off) : it->second;
            },
            [state = *state_, id](std::string chosen) {
                // Works on a copy of the whole state and stores it back, since changing a map
                // inside the state reference would not go through set(). The configuration is
                // written separately, in the apply callback below.
                SidePanelState next = state.get();
                next.hyperHolds[id] = std::move(chosen);
                state.set(std::move(next));
            }};
        rows.emplace_back(ui::valueKey(id),
                          ui::VStack({divider(), pickerRow<std::string>(
                                                     prefix + " + " + HotkeyDisplay::modifierKey(id),
                                                     std::nullopt, std::nullopt, std::nullopt, lane,
                                                     openCardsLaneChoices(), openCardsLaneName,
                                                     [id](const std::string& chosen) {
                                                         // The inner closure borrows chosen by reference, so
                                                         // it is good only for as long as this callback runs.
                                                         // writeThrough must therefore call it before
                                                         // returning; if it ever kept the edit for later, id
                                                         // and chosen would have to be captured by value.
                                                         writeThrough([&](RadialConfig& c) {
                                                             c.hyperModifierHolds[id] = chosen;
                                                         });
                                                     })},
                                     0));
    }
    return ui::VStack({ui::ForEachKeyed(std::move(rows))}, 0);
}

// Puts the card together from the current state. The two ways exclude each other, so only one key
// list is built, and switching writes just the hyperModifierOpens flag: the lanes picked in the
// other list are kept in their own table. Focus mode comes last and is shown under both ways.
ui::View SidePanelView::openWithKeysCardContent() const {
    const SidePanelState& s = now();
    std::vector<ui::View> rows{keysWayRow()};
    if (!s.hyperModOpensOn) {
        rows.push_back(keyListRows(bind(&SidePanelState::modifierMenus),
                                   [](const std::string& key, const std::string& lane) {
                                       // Names the one entry to change, so lanes of other keys in
                                       // the configuration stay untouched. The panel's copy of the
                                       // table has already its own path, the binding passed
                                       // alongside.
                                       writeThrough(
                                           [&](RadialConfig& c) { c.modifierMenus[key] = lane; });
                                   }));
        rows.push_back(divider());
        rows.push_back(GestureDemoHover::row(
            toggleRow("Hold a key and swipe",
                      "Hold a key and swipe in the same motion — the pill in that direction of "
                      "its menu fires",
                      "hand.draw", bind(&SidePanelState::modFlickOn),
                      [](bool on) {
                          writeThrough([on](RadialConfig& c) { c.modifierFlickOpens = on; });
                      }),
            Kind::holdKeySwipe));
        // Both conditions are needed: these two options concern the quick swipe, so they show only
        // while hold and swipe is on and the trigger stage is swipeToward. In another stage, or
        // with the swipe off, the rows are left out but their stored values are not reset. The
        // padding sets them in under the row they belong to.
        if (s.modFlickOn && s.stage == TriggerStage::swipeToward)
            rows.push_back(
                ui::VStack(
                    {divider(),
                     GestureDemoHover::row(toggleRow("Wait for the key",
                                           "The pill shows at once but only runs when you let go "
                                           "of the key — click it before that to cancel",
                                           "hand.raised", bind(&SidePanelState::quickHoldOn),
                                           [](bool on) {
                                               writeThrough([on](RadialConfig& c) {
                                                   c.quickSwipeWaitsForKey = on;
                                               });
                                           }),
                                 Kind::waitForKey),
                     divider(),
                     toggleRow("Show the trail", "Draw the pointer's trail behind a quick swipe",
                               "scribble", bind(&SidePanelState::quickTrailOn),
                               [](bool on) {
                                   writeThrough([on](RadialConfig& c) { c.quickSwipeTrail = on; });
                               })},
                    0, ui::HorizontalAlignment::leading)
                    .padding(platform::EdgeInsets{0, 27, 0, 0}));
    } else {
        // This branch has no row for hold and swipe, since the note says that a swipe or an arrow
        // fires the pill at once here.
        rows.push_back(divider());
        rows.push_back(
            cardNote("Hold Caps Lock with a key, then let go — or swipe, or press an arrow to fire "
                     "that pill "
                     "at once."));
        rows.push_back(hyperModifierRows());
    }
    rows.push_back(divider());
    rows.push_back(toggleRow("Focus mode",
                             "Over an app whose layers have a modifier key, that key opens the "
                             "layer. Set a layer's key in arrange mode (right-click its number)",
                             "scope", bind(&SidePanelState::focusModeOn), [](bool on) {
                                 writeThrough([on](RadialConfig& c) { c.focusModeOn = on; });
                             }));
    return ui::VStack(std::move(rows), 0, ui::HorizontalAlignment::leading);
}

// ---- Keyboard shortcuts ----

ui::View SidePanelView::hotkeyRow(const std::string& title, std::optional<std::string> icon,
                                  ui::Binding<std::string> value, bool allowsClear,
                                  ui::View accessory,
                                  std::function<void(const std::string&)> apply) const {
    // The reference is copied so that the record button's closure holds the shared state itself
    // and not this view.
    const ui::StateRef<SidePanelState> state = *state_;
    // The shortcut as it is while the row is being built. It is the value that onChange compares
    // against from one build to the next, and it decides whether the trash button is there at all.
    const std::string current = value.get();
    HotkeyRecorderField field;
    field.value = value;
    field.placeholder = "Not set";
    field.allowsClear = allowsClear;
    // The one place where a shortcut reaches the configuration. Reacting to the value and not to a
    // button covers recording and clearing alike. The callback reads the binding again, so it
    // passes on the new value and not the one captured at build time. An empty apply is allowed
    // and means that nothing is written.
    ui::View recorder = ui::View(field).onChange(current, [value, apply] {
        if (apply) apply(value.get());
    });
    const auto buttonFace = [](const char* symbol) {
        return ui::Symbol(symbol)
            .font(ui::Font::system(13, ui::FontWeight::medium))
            .foreground(ui::Color::secondary);
    };
    ui::View record = ui::Button(buttonFace("pencil"),
                                 [state, title] {
                                     // A counter instead of a flag, so that each press is a
                                     // visible change: the first press takes a missing entry from
                                     // 0 to 1, the next makes it 2. The row's title is the key, so
                                     // two rows with the same title would share one count; titles
                                     // have to differ.
                                     SidePanelState next = state.get();
                                     ++next.recordRequests[title];
                                     state.set(std::move(next));
                                 })
                          .buttonStyle(ui::ButtonStyle::borderless)
                          .help("Record a new shortcut")
                          .tag("record " + title);
    // Without a shortcut there is nothing to clear and an empty view takes the button's place.
    // Otherwise the button merely sets the binding to an empty string; the change then runs
    // through the recorder's onChange, which hands the empty string to apply.
    ui::View clear = current.empty() ? ui::View{}
                                     : ui::Button(buttonFace("trash"), [value] { value.set(""); })
                                           .buttonStyle(ui::ButtonStyle::borderless)
                                           .help("Clear the shortcut")
                                           .tag("clear " + title);
    return ui::HStack({ui::VStack({ui::HStack({rowIcon(std::move(icon)), rowLabel(title)}, 5),
                                   std::move(recorder)},
                                  11, ui::HorizontalAlignment::leading),
                       ui::Spacer(),
                       ui::HStack({std::move(accessory), std::move(record), std::move(clear)}, 18)
                           .focusable(false)},
                      12)
        .padding(platform::EdgeInsets{14, 0, 14, 0})
        .flexFrame(std::nullopt, std::nullopt, std::nullopt, 56, std::nullopt, std::nullopt)
        .tag("hotkey " + title);
}

// The lane rows depend on the switch at the top. Turning it off writes keyboardShortcutsOn and
// hides them, while the recorded shortcuts stay in their own fields and are back when it is turned
// on again.
ui::View SidePanelView::keyboardShortcutsCardContent() const {
    std::vector<ui::View> rows{GestureDemoHover::row(
        toggleRow(
            "Key combinations", "Open a menu with a shortcut you record", std::nullopt,
            bind(&SidePanelState::chordsOn),
            [](bool on) { writeThrough([on](RadialConfig& c) { c.keyboardShortcutsOn = on; }); }),
        Kind::keyCombo)};
    if (now().chordsOn) {
        const RadialConfig& config = ConfigManager::shared().config();
        struct Lane {
            const char* title;
            const char* lane;
            std::string SidePanelState::*copy;
            std::string RadialConfig::*key;
        };
        // Each line ties a lane to two member pointers, the panel's copy and the configuration's
        // field, so one loop can serve all the rows. The two must name the same setting: if they
        // were crossed, a row would show one shortcut and save another. The title also serves as
        // the recorder's key in recordRequests and has to be unique.
        static const Lane lanes[] = {
            {"Universal Menu", "main", &SidePanelState::trigger, &RadialConfig::trigger},
            {"Context Menu", "context", &SidePanelState::contextTrigger,
             &RadialConfig::contextTrigger},
            {"Window Menu", "window", &SidePanelState::windowTrigger, &RadialConfig::windowTrigger},
            {"App Launcher", "switcher", &SidePanelState::switcherTrigger,
             &RadialConfig::switcherTrigger},
            {"Compass", "picker", &SidePanelState::pickerTrigger, &RadialConfig::pickerTrigger},
        };
        for (const Lane& lane : lanes) {
            // The picker lane gets a fixed symbol; the others take theirs from RingHand, which is
            // given the configuration, so the row can follow the icon in use there. The lane is
            // wrapped in a string_view so that the comparison is of the text and not of two
            // pointers.
            const std::string icon =
                std::string_view(lane.lane) == "picker"
                    ? std::string("safari")
                    : RingHand::compassPillIdentity(lane.lane, config, std::nullopt, std::nullopt)
                          .first;
            // Copies the member pointer out of the table entry, so the callback carries the field
            // it writes and needs nothing from the loop.
            auto key = lane.key;
            rows.push_back(divider());
            rows.push_back(hotkeyRow(lane.title, icon, bind(lane.copy), true, ui::View{},
                                     [key](const std::string& hotkey) {
                                         writeThrough([&](RadialConfig& c) { c.*key = hotkey; });
                                     }));
        }
    }
    return ui::VStack(std::move(rows), 0, ui::HorizontalAlignment::leading);
}

// ---- Trackpad ----

ui::View SidePanelView::hyperFingerRows() const {
    const std::string prefix = openCardsHyperPrefix(now().hyperKeyId);
    std::vector<std::pair<std::uint64_t, ui::View>> rows;
    for (std::string_view countText : HyperKeySpec::fingerTapCounts) {
        // The count stays a string throughout, as table key, row identity and part of the title.
        // The text has to match exactly, so the same spelling is used for reading and for writing.
        const std::string count(countText);
        ui::Binding<std::string> lane{
            [state = *state_, count] {
                const auto& taps = state.get().hyperTaps;
                const auto it = taps.find(count);
                return it == taps.end() ? std::string(ModifierTrigger::off) : it->second;
            },
            [state = *state_, count](std::string chosen) {
                SidePanelState next = state.get();
                next.hyperTaps[count] = std::move(chosen);
                state.set(std::move(next));
            }};
        // The plural depends on the text of the count: "1" gives "1 finger" and "3" gives "3
        // fingers", both after the hyper key's glyph.
        const std::string title = prefix + " + " + count + " finger" + (count == "1" ? "" : "s");
        rows.emplace_back(
            ui::valueKey(count),
            ui::VStack(
                {divider(), pickerRow<std::string>(title, std::nullopt, std::nullopt, std::nullopt,
                                                   lane, openCardsLaneChoices(), openCardsLaneName,
                                                   [count](const std::string& chosen) {
                                                       writeThrough([&](RadialConfig& c) {
                                                           c.hyperFingerTaps[count] = chosen;
                                                       });
                                                   })},
                0));
    }
    return ui::VStack({ui::ForEachKeyed(std::move(rows))}, 0);
}

// The first rows work without the hyper key and are always there. Those that need Caps Lock held
// are added only while it is on, with the note about the three-finger tap, which would have no use
// without them.
ui::View SidePanelView::trackpadCardContent() const {
    const SidePanelState& s = now();
    std::vector<ui::View> rows{
        GestureDemoHover::row(
            pickerRow<std::string>(
                "Four-finger tap", "Tap the trackpad with four fingers", std::nullopt, std::nullopt,
                bind(&SidePanelState::padLane), openCardsLaneChoices(), openCardsLaneName,
                [](const std::string& lane) {
                    writeThrough([&](RadialConfig& c) { c.padClickTrigger = lane; });
                }),
            Kind::fourFingerTap),
        divider(),
        GestureDemoHover::row(
            toggleRow("Tap by position",
                      "Top Context · Bottom Universal · Left Apps · Right Window", std::nullopt,
                      bind(&SidePanelState::padTapZones),
                      [](bool on) { writeThrough([on](RadialConfig& c) { c.padTapZones = on; }); }),
            Kind::tapZones),
        divider(),
        cardNote("Two-finger tap feels slow? Turn off Smart zoom in System Settings › Trackpad › "
                 "Scroll & Zoom.")};
    if (s.hyperOn) {
        rows.push_back(divider());
        rows.push_back(GestureDemoHover::row(
            toggleRow(
                "Caps Lock + fingers", "Hold Caps Lock and rest 1–4 fingers on the trackpad",
                "hand.raised.fingers.spread", bind(&SidePanelState::hyperFingerOpensOn),
                [](bool on) { writeThrough([on](RadialConfig& c) { c.hyperFingerOpens = on; }); }),
            Kind::hyperFingers));
        // The pickers are hidden while the switch is off, but the switch writes only
        // hyperFingerOpens, so the lanes chosen for each count remain in hyperFingerTaps.
        if (s.hyperFingerOpensOn) rows.push_back(hyperFingerRows());
        rows.push_back(divider());
        rows.push_back(
            cardNote("A three-finger tap also triggers macOS Look up if it is on — System "
                     "Settings › Trackpad › Look up & data detectors."));
    }
    return ui::VStack(std::move(rows), 0, ui::HorizontalAlignment::leading);
}

// ---- Hyper key ----

ui::View SidePanelView::hyperKeyCardContent() const {
    // This switch goes through the app delegate and not through writeThrough, the same route
    // chooseCapsLockKeys takes when it needs the hyper key. The binding changes hyperOn in the
    // panel, which the rest of this card and the Caps Lock rows of the trackpad card depend on.
    std::vector<ui::View> rows{toggleRow(
        "Hyper key",
        "Caps Lock acts as ⌃⌥⌘ held together — for shortcuts in any app, and for Caps Lock + key "
        "in Open with keys",
        std::nullopt, bind(&SidePanelState::hyperOn), [](bool on) {
            if (SidePanelApp* app = appDelegate()) app->setHyperKey(on);
        })};
    if (now().hyperOn) {
        // The picker works with ids, which are what the configuration stores, and turns them into
        // names just for display. The choices come from offered(), so a key left out there cannot
        // be picked here.
        std::vector<std::string> keys;
        for (const HyperKeySpec::PhysicalKey& key : HyperKeySpec::offered()) keys.push_back(key.id);
        rows.push_back(divider());
        rows.push_back(pickerRow<std::string>(
            "Physical key", std::nullopt, std::nullopt, std::nullopt,
            bind(&SidePanelState::hyperKeyId), keys,
            [](const std::string& id) {
                // An id that is no longer known is shown as it stands, so the row is not left
                // blank.
                if (auto key = HyperKeySpec::key(id)) return key->name;
                return id;
            },
            [](const std::string& id) {
                writeThrough([&](RadialConfig& c) { c.hyperPhysicalKey = id; });
            }));
        // As with the keys, the raw values are what is bound and saved, and the label callback
        // turns each into its name, falling back to the raw text if it does not match a known
        // press.
        std::vector<std::string> presses;
        for (auto press : HyperKeySpec::QuickPress::allCases)
            presses.emplace_back(HyperKeySpec::QuickPress(press).rawValue());
        rows.push_back(divider());
        rows.push_back(pickerRow<std::string>(
            "Pressed on its own", "Unless Caps Lock opens a menu (its row under Tap a key)",
            std::nullopt, std::nullopt, bind(&SidePanelState::hyperQuick), presses,
            [](const std::string& raw) {
                if (auto press = HyperKeySpec::QuickPress::fromRawValue(raw))
                    return std::string(press->name());
                return raw;
            },
            [](const std::string& raw) {
                writeThrough([&](RadialConfig& c) { c.hyperQuickPress = raw; });
            }));
        struct Flag {
            const char* title;
            const char* subtitle;
            bool SidePanelState::*copy;
            bool RadialConfig::*key;
        };
        // Pairs each flag's copy in the panel with its field in the configuration, as the lane
        // table does for shortcuts. A null subtitle means the row has a title alone.
        static const Flag flags[] = {
            {"Include Shift", "⌃⌥⇧⌘ instead of ⌃⌥⌘", &SidePanelState::hyperShift,
             &RadialConfig::hyperIncludesShift},
            {"Hyper on click", nullptr, &SidePanelState::hyperClick, &RadialConfig::hyperClick},
            {"Hyper on drag", nullptr, &SidePanelState::hyperDrag, &RadialConfig::hyperDrag},
            {"Hyper on move", nullptr, &SidePanelState::hyperMove, &RadialConfig::hyperMove},
            {"Hyper on scroll", nullptr, &SidePanelState::hyperScroll, &RadialConfig::hyperScroll},
        };
        for (const Flag& flag : flags) {
            // The field pointer is copied for the callback. Below, the subtitle is tested before
            // it becomes a string, because building a std::string from a null pointer is
            // undefined; null turns into an empty optional instead.
            auto key = flag.key;
            rows.push_back(divider());
            rows.push_back(
                toggleRow(flag.title,
                          flag.subtitle ? std::optional<std::string>(flag.subtitle) : std::nullopt,
                          std::nullopt, bind(flag.copy),
                          [key](bool on) { writeThrough([&](RadialConfig& c) { c.*key = on; }); }));
        }
        rows.push_back(divider());
        rows.push_back(cardNote(
            "F13 and F16 to F20 are not offered — the macro pad and the encoders use them."));
    }
    return ui::VStack(std::move(rows), 0, ui::HorizontalAlignment::leading);
}

}  // namespace kestramond
