// The developer tab (developer builds): four folding cards of trigger choices, pointer and glide
// switches, feel probes and test tools. The switches are Bools in the user defaults under "dev."
// keys, read where each behaviour is decided.

#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DefaultsCache.h"
#include "Kestramond/panel/SidePanelApp.h"
#include "Kestramond/panel/SidePanelDevAids.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// Builds the write half of a switch row: the returned closure stores the new value straight in the
// user defaults, without going through writeThrough or the configuration. It keeps the bare key
// pointer, not a copy of the text, so the key must outlive the row; the callers here pass string
// literals, which do.
std::function<void(bool)> devTabWrites(const char* key) {
    return [key](bool on) { platform::UserDefaults::standard().set(key, on); };
}

// Anything that is neither "tap" nor "press" reads "Tap or press". That covers the third choice,
// "both", and also an unknown stored value, which would therefore look like "both" in the picker.
std::string devTabPadLabel(const std::string& style) {
    if (style == "tap") return "Tap";
    if (style == "press") return "Press";
    return "Tap or press";
}

}  // namespace

// Each card receives its rows as a closure over this view, so card() decides when they are built.
// The closure holds the plain this pointer and must run while this view object still exists.
ui::View SidePanelView::devTabContent() const {
    return ui::VStack(
        {card("Triggers", "hand.tap", std::string("DEV"), true, true,
              [this] { return devTriggersContent(); }),
         card("Pointer & glide", "cursorarrow.motionlines", std::string("DEV"), true, true,
              [this] { return devPointerContent(); }),
         card("Feel", "waveform.path", std::string("DEV"), true, true,
              [this] { return devFeelContent(); }),
         card("Test tools", "wrench.and.screwdriver", std::string("DEV"), true, true,
              [this] { return devTestToolsContent(); })},
        14, ui::HorizontalAlignment::leading);
}

// Unlike the switches in the other cards, these two pickers change the configuration: each shows
// the panel's own state copy through bind() and sends a pick on through writeThrough.
ui::View SidePanelView::devTriggersContent() const {
    return ui::VStack(
        {pickerRow<std::string>(
             "Four-finger gesture", std::nullopt, std::nullopt, std::nullopt,
             bind(&SidePanelState::padStyle), {"tap", "press", "both"}, devTabPadLabel,
             [](const std::string& style) {
                 // The change borrows style by reference, so it has to run before this callback
                 // returns. A change kept for later would need its own copy, as writeLookSlider
                 // makes for sliders.
                 writeThrough([&style](RadialConfig& c) { c.padGestureStyle = style; });
             }),
         divider(),
         pickerRow<TriggerMode>(
             "Hotkey behaviour", std::nullopt, std::nullopt, std::nullopt,
             bind(&SidePanelState::triggerMode),
             {TriggerMode::toggle, TriggerMode::hold, TriggerMode::smart},
             [](const TriggerMode& mode) { return std::string(settingsLabel(mode)); },
             [](const TriggerMode& mode) {
                 writeThrough([&mode](RadialConfig& c) { c.triggerMode = mode; });
             })},
        0, ui::HorizontalAlignment::leading);
}

// The rows are gathered in a vector rather than listed in place because the second one is
// conditional.
ui::View SidePanelView::devPointerContent() const {
    std::vector<ui::View> rows;
    rows.push_back(toggleRow("Fast hand during the glide",
                             "Near a screen edge the pointer jumps to the hub at once and a dot "
                             "flies the old path; a quick stroke counts from the hub",
                             "hare.fill", bind(&SidePanelState::fastHandOn),
                             devTabWrites("dev.fastHandGlide")));
    // The scope picker is offered only while the cursor style is something other than "system";
    // with "system" the card holds the glide switch alone.
    if (now().cursorStyle != "system")
        rows.push_back(pickerRow<std::string>(
            "Show pointer", std::nullopt, "cursorarrow", std::nullopt,
            bind(&SidePanelState::cursorScope), {"local", "global"},
            [](const std::string& scope) {
                // Only "local" is tested, so any other stored scope reads "Everywhere".
                return std::string(scope == "local" ? "Only in the menu" : "Everywhere");
            },
            [](const std::string& scope) {
                // The scope is handed to the app object instead of being written to the
                // configuration here. Without an app delegate the callback does nothing.
                if (SidePanelApp* app = appDelegate()) app->setCursorScope(scope);
            }));
    return ui::VStack(std::move(rows), 0, ui::HorizontalAlignment::leading);
}

ui::View SidePanelView::devFeelContent() const {
    std::vector<int> pulses;
    // Both ends are included, so the picker lists 1 to 20. The number shown is the very number
    // passed to Haptics::actuate, and changing this range changes which pulses can be tried.
    for (int pulse = 1; pulse <= 20; ++pulse) pulses.push_back(pulse);
    return ui::VStack(
        {toggleRow("Charge while holding",
                   "While you hold a pill, it trembles and pulls out until you let go", "bolt.fill",
                   bind(&SidePanelState::armChargeOn),
                   [](bool on) {
                       // The default is written before the cached value is forgotten. The other
                       // way round, a read between the two steps could cache the old value again
                       // and the switch would seem to have no effect.
                       platform::UserDefaults::standard().set("dev.armCharge", on);
                       // The next held pill reads the new value, not the one cached before.
                       RingHand::armChargeStore().forget();
                   }),
         pickerRow<int>(
             "Haptic pulse", std::nullopt, "waveform.path", std::nullopt,
             bind(&SidePanelState::hapticProbe), std::move(pulses),
             [](const int& pulse) { return "Pulse " + std::to_string(pulse); },
             [](const int& pulse) { Haptics::actuate(pulse); })},
        0, ui::HorizontalAlignment::leading);
}

// The first two switches go through SidePanelDevAids, which is told about each change directly.
// The three lag tests only store a flag under their own key, so a changed key here must also
// change wherever that flag is read.
ui::View SidePanelView::devTestToolsContent() const {
    return ui::VStack(
        {toggleRow("Guide test bench",
                   "A floating panel: next tour, Setup, a reminder now, reminders on/off, resets",
                   "map", bind(&SidePanelState::guideBenchOn),
                   [](bool on) { SidePanelDevAids::setGuideBench(on); }),
         toggleRow("Animation speed chip",
                   "A small floating chip that slows every animation down — 1× to 1⁄16 — for a "
                   "closer look",
                   "tortoise.fill", bind(&SidePanelState::animSpeedChipOn),
                   [](bool on) { SidePanelDevAids::setSpeedChip(on); }),
         toggleRow("Lag test: hide layer row", "Arrange mode draws no layer buttons under the ring",
                   "square.3.layers.3d", bind(&SidePanelState::lagHideLayerRow),
                   devTabWrites("dev.lagTest.hideLayerRow")),
         toggleRow("Lag test: no blur", "No blurred backdrop behind any menu", "drop",
                   bind(&SidePanelState::lagNoBlur), devTabWrites("dev.lagTest.noBlur")),
         toggleRow("Lag test: pointer jumps",
                   "Arrange moves the pointer beside the library in one jump instead of gliding it",
                   "cursorarrow.motionlines", bind(&SidePanelState::lagPointerJumps),
                   devTabWrites("dev.lagTest.pointerJumps"))},
        0, ui::HorizontalAlignment::leading);
}

}  // namespace kestramond
