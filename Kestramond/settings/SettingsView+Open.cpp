// The Open tab: the demonstration of the trigger mode (or of the option pointed at) over the
// "Hotkeys & gestures" section, each change stored at once; and the slow pass-through and
// gesture lab sections the Feel and Debug tabs show.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/settings/DemoStage.h"
#include "Kestramond/settings/GestureLabSection.h"
#include "Kestramond/settings/SchematicToggleCard.h"
#include "Kestramond/settings/SettingsRow.h"
#include "Kestramond/settings/SettingsSection.h"
#include "Kestramond/settings/SettingsView.h"
#include "Kestramond/settings/StageOptionRow.h"
#include "Kestramond/triggers/CapsLockTrigger.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

// One choice in a lane picker: the id is the string written to the setting, the label is what the
// user reads.
struct OpenLane {
    const char* id;
    const char* label;
};
// The order here is the order in the pop-up. The ids are stored as they stand, so after renaming
// one, a setting saved under the old id matches no entry and the picker shows nothing selected.
constexpr OpenLane kOpenLanes[] = {{"off", "Off"},
                                   {"main", "Main menu"},
                                   {"context", "Context menu"},
                                   {"window", "Window menu"},
                                   {"switcher", "App switcher"},
                                   {"picker", "Compass (all menus)"}};

// Built on the first call and kept for the life of the program, so the reference handed to
// optionBlock stays valid. The first string of an option is its id: it is written to
// compassPillStyle and also passed to StageDemo::compass to choose the demonstration.
const std::vector<StageOptionRow::Option>& openCompassOptions() {
    static const std::vector<StageOptionRow::Option> options{
        {"switch", "Switch", "The ring becomes that menu."},
        {"nudge", "Nudge", "A few pixels switch instantly."},
        {"drill", "Drill", "Opens inside the Compass."}};
    return options;
}
// These ids go to padGestureStyle and to StageDemo::pad, so both have to know a new one.
const std::vector<StageOptionRow::Option>& openPadOptions() {
    static const std::vector<StageOptionRow::Option> options{
        {"press", "Physical press", "Click; hold drills, release fires."},
        {"tap", "Tap", "A light tap opens it parked."},
        {"both", "Tap or press", "Tap parks; press drills."}};
    return options;
}
// These ids have to equal the enum names of TriggerMode. The binding in triggerSection turns the
// chosen id back into the enum by name, and an id that names no mode would leave the setting as it
// was.
const std::vector<StageOptionRow::Option>& openModeOptions() {
    static const std::vector<StageOptionRow::Option> options{
        {"toggle", "Tap to toggle", "Tap opens; tap again closes."},
        {"hold", "Hold & release", "Hold, aim, release fires."},
        {"smart", "Smart", "Tap parks; holding selects."}};
    return options;
}

// A pop-up picker over the six lanes; a value that is none of them selects nothing.
ui::View openLanePicker(ui::Binding<std::string> lane, double width) {
    std::vector<std::pair<std::string, ui::PickerOption>> options;
    // The lane's id serves both as the value the picker writes and as the option's own identifier.
    for (const OpenLane& l : kOpenLanes) options.push_back({l.id, {l.label, l.id, {}, {}}});
    return ui::Picker("", std::move(lane), std::move(options)).labelsHidden().frame(width, std::nullopt);
}

// A recorder of chords, double taps allowed, 140 wide.
ui::View openRecorder(ui::Binding<std::string> value, const char* placeholder, bool clearable) {
    HotkeyRecorderField field;
    field.value = std::move(value);
    field.placeholder = placeholder;
    // Whether the recorder may be emptied is the caller's choice: triggerSection allows it for
    // every alternative, but not for the primary hotkeys of the main and context menus.
    field.allowsClear = clearable;
    field.accepts = HotkeyRecorderField::Accepts::chord;
    field.allowsDoubleTap = true;
    return ui::View(std::move(field)).frame(140, std::nullopt);
}

// A caption under an option row or a switch: caption font, secondary, 4 pt above and below.
ui::View openCaption(const char* text) {
    // The text may be squeezed in width but keeps its full height, so a long caption wraps onto
    // more lines instead of being cut off. The unbounded maximum width with leading alignment
    // holds short captions at the left.
    return ui::Text(text)
        .font(Font::system(10))
        .foreground(Color::secondary)
        .multilineTextAlignment(ui::TextAlignment::leading)
        .fixedSize(false, true)
        .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                   std::nullopt, std::nullopt, std::nullopt, ui::Alignment::leading())
        .padding(EdgeInsets{4, 0, 4, 0});
}

// A change key for the maps and lists the tab watches.
std::uint64_t openKey(const std::map<std::string, std::string>& map) {
    // Folds a whole map into one number that onChangeKeyed can compare between builds. Keys and
    // values are both mixed in, so moving a key to another lane changes the input as adding one
    // does. A std::map iterates in key order, so equal maps give equal keys however they were
    // filled.
    std::uint64_t key = map.size();
    for (const auto& entry : map)
        key = ui::mixKey(ui::mixKey(key, ui::valueKey(entry.first)), ui::valueKey(entry.second));
    return key;
}
std::uint64_t openKey(const std::vector<std::string>& list) {
    // Items are mixed in list order, because compassOrder can change by rearrangement alone, with
    // the same items and the same count.
    std::uint64_t key = list.size();
    for (const std::string& item : list) key = ui::mixKey(key, ui::valueKey(item));
    return key;
}

}  // namespace

// --- The trigger section -------------------------------------------------------------------------

ui::View SettingsView::triggerSection() {
    // Rows are collected in a flat list because several depend on the current settings or the
    // desktop. The section is rebuilt from the fields, so each condition below is decided afresh
    // on every build.
    std::vector<ui::View> items;
    // Puts a divider before each item except the first. Captions and dependent blocks skip this
    // helper and are pushed onto items directly, so that they sit under the row they belong to
    // with no line between.
    const auto next = [&items](ui::View item) {
        if (!items.empty()) items.push_back(ui::View(SettingsRowDivider{}));
        items.push_back(std::move(item));
    };
    // Describes one hotkey row by pointers to the view's string fields, so that the loop below can
    // bind a primary and an alternative recorder for each menu.
    struct HotkeyRow {
        const char* title;
        const char* symbol;
        std::string SettingsView::*primary;
        bool primaryClearable;
        std::string SettingsView::*alternative;
        const char* tag;
    };
    // The main and context rows pass false, so their primary hotkeys can be replaced but not
    // cleared; the other three menus can be left without one.
    const HotkeyRow rows[] = {
        {"Trigger hotkey", "keyboard", &SettingsView::trigger, false, &SettingsView::triggerAlt, "main"},
        {"Context hotkey", "arrow.triangle.branch", &SettingsView::contextTrigger, false,
         &SettingsView::contextTriggerAlt, "context"},
        {"Window hotkey", "macwindow", &SettingsView::windowTrigger, true,
         &SettingsView::windowTriggerAlt, "window"},
        {"App switcher hotkey", "square.grid.3x3", &SettingsView::switcherTrigger, true,
         &SettingsView::switcherTriggerAlt, "switcher"},
        {"Compass hotkey", "safari", &SettingsView::pickerTrigger, true,
         &SettingsView::pickerTriggerAlt, "picker"}};
    for (const HotkeyRow& row : rows) {
        // Forms the two recorders' tags: "main" gives "trigger.main" for the primary and
        // "trigger.main.alt" for the alternative.
        const std::string tag = row.tag;
        next(ui::View(SettingsRow{
            row.title, row.symbol,
            ui::HStack({openRecorder(bind(row.primary), "Click to set", row.primaryClearable)
                            .tag("trigger." + tag),
                        openRecorder(bind(row.alternative), "None", true).tag("trigger." + tag + ".alt")},
                       8)}));
    }

    // Builds a captioned choice whose options each have a demonstration. The demo argument is a
    // plain function from an option's id to a StageDemo. The row is also bound to openHoverDemo,
    // through which the option being pointed at reaches the stage in triggerContent.
    const auto optionBlock = [this](const char* caption, const std::vector<StageOptionRow::Option>& options,
                                     ui::Binding<std::string> selection,
                                     StageDemo (*demo)(std::string), const char* tag) {
        // The inner lambda copies the demo pointer, since the row can call it long after
        // optionBlock has returned.
        return ui::VStack({ui::Text(caption).font(Font::system(13, FontWeight::medium)),
                           ui::View(StageOptionRow{options, std::move(selection),
                                                   [demo](const std::string& id) { return demo(id); },
                                                   bind(&SettingsView::openHoverDemo)})
                               .tag(tag)},
                          8, ui::HorizontalAlignment::leading)
            .padding(EdgeInsets{8, 0, 8, 0});
    };
    next(optionBlock("Compass pill", openCompassOptions(), bind(&SettingsView::compassPillStyle),
                     &StageDemo::compass, "trigger.compassPill"));

    // Where the desktop keeps these from programs, each group says so and what to bind instead.
    const bool tapsHeard = platform::SystemInfo::shared().hearsLoneTaps();
    // The row is shown whether or not taps are heard. Where they are not, the caption below it
    // explains what to do instead, and the setting can still be edited.
    next(ui::View(SettingsRow{"Four-finger click opens", "hand.tap",
                              openLanePicker(bind(&SettingsView::padClickTrigger), 140).tag("trigger.pad")}));
    if (!tapsHeard)
        items.push_back(openCaption("This desktop doesn't let programs hear trackpad taps. Bind "
                                    "“Kestramond --trigger main” to a gesture in your compositor "
                                    "instead.")
                            .tag("trigger.pad.unheard"));
    // How the pad opens a menu matters only once it opens one, so this block appears when a lane
    // other than off is chosen. Hiding it leaves padGestureStyle untouched, and the earlier choice
    // is back when the lane is set again.
    if (padClickTrigger != ModifierTrigger::off)
        items.push_back(optionBlock("Open with", openPadOptions(), bind(&SettingsView::padGestureStyle),
                                    &StageDemo::pad, "trigger.padStyle"));

    // The hand-written bindings below hold the view weakly, so a control that outlives it neither
    // keeps it alive nor reaches a destroyed object. This needs the view to be owned by a
    // shared_ptr; without one, the weak pointer is empty, reads give the fallback and writes are
    // dropped.
    std::weak_ptr<SettingsView> weak = weak_from_this();
    for (std::string_view key : ModifierTrigger::keys) {
        // An owned copy, which the closures capture by value; it also serves as the lookup key in
        // modifierMenus, whose keys are strings.
        const std::string k(key);
        ui::Binding<std::string> lane{[weak, k] {
                                          auto self = weak.lock();
                                          if (!self) return std::string(ModifierTrigger::off);
                                          // Looks the key up with find because operator[] would
                                          // insert an entry on a mere read. That would alter the
                                          // map's size, and with it the change key that
                                          // triggerContent watches.
                                          const auto it = self->modifierMenus.find(k);
                                          return it == self->modifierMenus.end()
                                                     ? std::string(ModifierTrigger::off)
                                                     : it->second;
                                      },
                                      [weak, k](std::string chosen) {
                                          auto self = weak.lock();
                                          if (!self) return;
                                          // Choosing Off stores an off entry instead of erasing
                                          // the key. A map that isn't empty can therefore still
                                          // mean that no modifier opens anything.
                                          self->modifierMenus[k] = std::move(chosen);
                                          // This binding bypasses bind(), so it has to report the
                                          // change itself.
                                          self->changed();
                                      }};
        next(ui::View(SettingsRow{HotkeyDisplay::modifierLabel(k) + " opens",
                                  k == "control" ? "control" : "keyboard",
                                  openLanePicker(lane, 160).tag("trigger.modifier." + k)}));
    }
    // Checks the values and not whether the map is empty, because keys set back to off stay in it.
    // One modifier with a real lane is enough to show the caption, and it appears once, below all
    // the modifier rows.
    if (std::any_of(modifierMenus.begin(), modifierMenus.end(),
                    [](const auto& entry) { return entry.second != ModifierTrigger::off; }))
        items.push_back(openCaption(
                            "A bare key alone is a trigger like any hotkey: hold to select, release to "
                            "fire, tap to park. Pressing a shortcut with it closes the menu instantly "
                            "and the shortcut goes through.")
                            .tag("trigger.bareKeyCaption"));
    // Follows the last modifier row and speaks for the whole group, so it stands outside the loop
    // and is not repeated for each key.
    if (!tapsHeard)
        items.push_back(openCaption("This desktop doesn't let programs hear a key tapped on its own. "
                                    "Bind “Kestramond --trigger main” to that key in your "
                                    "compositor instead (Sway: bindsym --release).")
                            .tag("trigger.modifier.unheard"));

    next(ui::View(SettingsRow{"Caps Lock as trigger key", "capslock",
                              settingsTrailingSwitch(bind(&SettingsView::capsLockTrigger))
                                  .tag("trigger.capsLock")}));
    // The order of the test matters: the look for a running remapper happens only while the switch
    // is on, not on every build of the tab.
    if (capsLockTrigger && CapsLockTrigger::conflictingRemapperRunning())
        items.push_back(openCaption("Hyperkey/Karabiner is running — it keeps owning Caps Lock; "
                                    "record its Hyper output directly.")
                            .tag("trigger.remapperCaption"));
    if (!tapsHeard)
        items.push_back(openCaption("This desktop doesn't let programs hear Caps Lock as a hyper "
                                    "key. Make it one in your compositor's keyboard options "
                                    "(caps:hyper) and bind “Kestramond --trigger main” to it.")
                            .tag("trigger.capsLock.unheard"));

    char ms[32];
    // The window is held in seconds and shown in whole milliseconds: 0.25 * 1000 gives "250 ms".
    std::snprintf(ms, sizeof ms, "%lld ms", static_cast<long long>(std::trunc(doubleTapWindow * 1000)));
    // A monospaced face in a fixed frame, aligned to the trailing edge, keeps the figure from
    // shifting as the slider moves.
    Font mono = Font::system(13);
    mono.design = FontDesign::monospaced;
    // The slider's limits are in seconds too: from 0.1 to 0.6 in steps of 0.05, so 100 to 600 ms
    // in steps of 50.
    next(ui::View(SettingsRow{
        "Double-tap window", "cursorarrow.click.2",
        ui::HStack({ui::Slider(bind(&SettingsView::doubleTapWindow), {0.1, 0.6, 0.05, {}})
                        .frame(132, std::nullopt)
                        .tag("trigger.doubleTap"),
                    ui::Text(ms)
                        .font(mono)
                        .foreground(Color::secondary)
                        .frame(52, std::nullopt, ui::Alignment::trailing())
                        .tag("trigger.doubleTapValue")})}));

    // triggerMode is an enum while the option row works with string ids, so this binding
    // translates both ways by enum name. It reads as an empty string once the view is gone.
    ui::Binding<std::string> mode{[weak] {
                                      auto self = weak.lock();
                                      return self ? std::string(platform::enumName(self->triggerMode))
                                                  : std::string();
                                  },
                                  [weak](std::string name) {
                                      auto self = weak.lock();
                                      if (!self) return;
                                      // A name that matches no mode is ignored, and changed()
                                      // isn't called for it either.
                                      if (auto m = platform::enumFromName<TriggerMode>(name)) {
                                          self->triggerMode = *m;
                                          self->changed();
                                      }
                                  }};
    next(optionBlock("Trigger mode", openModeOptions(), mode, &StageDemo::trigger, "trigger.mode"));

    // The items already contain their dividers and padding, so they are stacked with spacing 0.
    return ui::View(SettingsSection{
        "Hotkeys & gestures",
        "Every menu has a primary hotkey and an optional alternative — either one opens it. Context "
        "opens the current app's contextual layer; App switcher opens your app ring. Trigger mode "
        "controls how the press behaves: tap to toggle, hold to select on release, or smart "
        "(both). While recording, tap the same chord twice for a double-tap trigger (×2).",
        {}, false, ui::VStack(std::move(items), 0)});
}

// --- The tab -------------------------------------------------------------------------------------

ui::View SettingsView::triggerContent() {
    // The stage shows the option being pointed at while there is one, and otherwise the
    // demonstration for the current trigger mode. Pointing changes just this picture; no handler
    // below watches openHoverDemo.
    const StageDemo demo =
        openHoverDemo.value_or(StageDemo::trigger(std::string(platform::enumName(triggerMode))));
    // Shared by the handlers below, since applyGeneralFieldsNow takes no hint of which field
    // changed. A field added to this tab needs a handler of its own here unless
    // triggerAutoSaveTriggers already covers it.
    const auto writeThrough = action([](SettingsView& v) { v.applyGeneralFieldsNow(); });
    // The trigger mode has its own handler instead of writeThrough, and the maps and the order
    // list are watched through openKey, which reduces each container to one comparable number.
    return ui::VStack({ui::View(DemoStage{demo}).tag("open.demo"), triggerSection()}, 28,
                      ui::HorizontalAlignment::leading)
        .modifier(triggerAutoSaveTriggers())
        .onChange(triggerMode, action([](SettingsView& v) {
                      // The preset is brought into line first, so that anything this changes in
                      // the view's fields is already in place when they are applied.
                      v.syncActiveNavigationPreset();
                      v.applyGeneralFieldsNow();
                  }))
        .onChange(doubleTapWindow, writeThrough)
        .onChange(compassPillStyle, writeThrough)
        .onChange(padGestureStyle, writeThrough)
        .onChangeKeyed(openKey(modifierMenus), writeThrough)
        .onChangeKeyed(openKey(compassIcons), writeThrough)
        .onChangeKeyed(openKey(compassLabels), writeThrough)
        .onChangeKeyed(openKey(compassOrder), writeThrough)
        .onChange(capsLockTrigger, writeThrough);
}

// --- Slow pass-through and the gesture lab -------------------------------------------------------

ui::View SettingsView::slowGesturesSection() {
    // Here the store action is handed to each card along with its binding, so this section needs
    // no onChange handlers of its own and works in whichever tab shows it.
    const auto writeThrough = action([](SettingsView& v) { v.applyGeneralFieldsNow(); });
    return ui::View(SettingsSection{
        "Slow pass-through",
        "Quick switches for both also live in the menu's Legend panel — these are the permanent homes.",
        {}, false,
        ui::VStack({ui::View(SchematicToggleCard{"Charge through folders",
                                                 "Push slowly outward through a folder — it swells and "
                                                 "opens at its outer edge. Off: folders open by click "
                                                 "or flick only.",
                                                 bind(&SettingsView::slowTearOff), "charge", writeThrough})
                        .tag("slow.charge"),
                    ui::View(SchematicToggleCard{"Arm fill",
                                                 "Keep pushing past a button and a ring charges around "
                                                 "it. Full ring = armed — releasing the trigger fires it.",
                                                 bind(&SettingsView::armFillEnabled), "armfill",
                                                 writeThrough})
                        .tag("slow.armFill")},
                   10)});
}

// Starts with the switch alone and adds the remaining rows when the lab is on. These settings go
// to GestureLabSection and not through applyGeneralFieldsNow.
ui::View SettingsView::gestureLabSection() {
    std::vector<ui::View> rows{ui::View(SettingsRow{
        "Enable Gesture Lab", "testtube.2",
        settingsSwitch(bind(&SettingsView::glEnabled)).scaleEffect(0.85).tag("lab.enabled")})};
    // Turning the lab off removes the key and direction rows from view but leaves glChord and
    // glSectors as they are, so they show the same values when it is turned on again.
    if (glEnabled) {
        // Set up here and not through openRecorder, which would also allow double taps; this
        // recorder leaves that option at its default.
        HotkeyRecorderField chord;
        chord.value = bind(&SettingsView::glChord);
        chord.placeholder = "Click to set";
        chord.allowsClear = true;
        chord.accepts = HotkeyRecorderField::Accepts::chord;
        rows.push_back(ui::View(SettingsRowDivider{}));
        rows.push_back(ui::View(SettingsRow{
            "Gesture key", std::nullopt, ui::View(std::move(chord)).frame(140, std::nullopt).tag("lab.chord")}));
        std::vector<std::pair<std::int64_t, ui::PickerOption>> sectors;
        // The count itself is the value written to glSectors, and its decimal text serves as both
        // label and identifier: 8 is paired with "8".
        for (std::int64_t n : {4, 8, 12}) {
            const std::string shown = std::to_string(n);
            sectors.push_back({n, {shown, shown, {}, {}}});
        }
        rows.push_back(ui::View(SettingsRowDivider{}));
        rows.push_back(ui::View(SettingsRow{
            "Directions", std::nullopt,
            ui::Picker("", bind(&SettingsView::glSectors), std::move(sectors))
                .pickerStyle(ui::PickerStyle::segmented)
                .labelsHidden()
                .frame(160, std::nullopt)
                .tag("lab.sectors")}));
    }
    // The handlers hang on the section and not on the rows, so they stay attached while the key
    // and direction rows are hidden. Each passes on the one value that changed.
    return ui::View(SettingsSection{
        "Gesture Lab (experimental)",
        "Prototype, fully isolated: hold the gesture key, stroke any direction, release — an "
        "overlay shows which direction it recognized. It does NOT fire actions or open the menu "
        "yet, and it saves to its own file (gesture-lab.json), so it can't affect your setup.",
        {}, false, ui::VStack(std::move(rows), 0)})
        .onChange(glEnabled, action([](SettingsView& v) { GestureLabSection::setEnabled(v.glEnabled); }))
        .onChange(glChord, action([](SettingsView& v) { GestureLabSection::setChord(v.glChord); }))
        .onChange(glSectors, action([](SettingsView& v) { GestureLabSection::setSectors(v.glSectors); }));
}

}  // namespace kestramond
