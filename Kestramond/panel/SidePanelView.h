#pragma once

// The side panel's view: a tab bar over a scrolling column of cards. It keeps its own working
// copy of every setting its cards show (`SidePanelState`), filled from the live configuration,
// the developer switches and the services that own the rest when it is first made, and again
// (`load()`) when it first shows and each time its open token changes. A row writes through: when
// its copy changes after the row first showed, it copies the live configuration, sets its one
// key and saves; the other copies are never written back. An open that did not rebuild the view
// only folds the cards again (`freshOpen()`). Main thread.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/panel/SidePanelAudit.h"
#include "Kestramond/panel/SidePanelTab.h"
#include "Kestramond/view/kit/PanelLook.h"
#include "KestramondCore/input/AlternatesDoors.h"
#include "KestramondCore/input/DirectionKeys.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/input/TriggerStage.h"
#include "Platform/foundation/Date.h"
#include "Platform/drawing/Color.h"
#include "Platform/drawing/Font.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/View.h"

namespace kestramond {

class SidePanelApp;

// The panel's copies, as the view keeps them (one state of the view's element).
struct SidePanelState {
    bool pinned = false;
    bool backdropOn = false;
    std::string backdropMode = "off";
    std::string glassStyle;
    std::map<std::string, int> recordRequests;
    SidePanelTab tab = SidePanelTab::open;
    std::set<std::string> expandedCards;
    double blur = 0;
    double grain = 0;
    double tint = 0;
    TriggerStage stage = TriggerStage::click;
    bool padTapZones = false;
    double soundVol = 0;
    std::string trigger;
    std::string contextTrigger;
    std::string windowTrigger;
    std::string switcherTrigger;
    std::string pickerTrigger;
    std::string padLane = "off";
    std::string padStyle;
    bool soundsOn = false;
    bool hapticsOn = false;
    std::string cursorStyle;
    std::string cursorScope;
    bool pointerOn = false;
    bool spotlightOn = false;
    double softness = 0;
    double pillSizeValue = 0;
    double ringSpacing = 0;
    double floorBlur = 0;
    double spotRadius = 0;
    bool trailOn = false;
    bool glideTrailOn = false;
    bool pomodoroOn = false;
    bool cornersOn = false;
    bool hyperOn = false;
    std::string hyperKeyId;
    std::string hyperQuick;
    bool hyperShift = false;
    bool hyperClick = false;
    bool hyperDrag = false;
    bool hyperMove = false;
    bool hyperScroll = false;
    std::map<std::string, std::string> hyperTaps;
    std::map<std::string, std::string> hyperHolds;
    bool modFlickOn = false;
    bool quickHoldOn = false;
    bool quickTrailOn = false;
    bool focusModeOn = false;
    std::string hubIcon;
    AlternatesDoors altDoors;
    bool chordsOn = false;
    bool hyperModOpensOn = false;
    bool hyperFingerOpensOn = false;
    bool dirArrows = false;
    bool dirLeft = false;
    bool dirRight = false;
    DirectionKeys::Layout dirLayout;
    std::optional<std::string> dirRefusal;
    bool phoneOn = false;
    std::string pairingCode;
    bool loginOn = false;
    std::set<std::string> cuesOff;
    std::map<std::string, std::string> cueVoice;
    bool soundListOpen = false;
    int hapticProbe = 6;
    bool armChargeOn = false;
    int discoverTick = 0;
    bool animSpeedChipOn = false;
    bool lagHideLayerRow = false;
    bool lagNoBlur = false;
    bool lagPointerJumps = false;
    bool guideBenchOn = false;
    bool folderGlideNewRule = true;
    bool folderGlideOn = false;
    bool folderKeyGlideOn = false;
    bool folderHoverOpenOn = false;
    bool folderGlideCatchOn = false;
    bool menuGlideOn = false;
    bool suggestionRemindersOn = false;
    bool fastHandOn = false;
    TriggerMode triggerMode = TriggerMode::toggle;
    std::map<std::string, std::string> modifierMenus;

    bool operator==(const SidePanelState&) const = default;
};

struct SidePanelView {
    // The user-defaults list of card titles every open unfolds (a developer snapshot's).
    static constexpr const char* kSnapshotCardsKey = "dev.sidePanel.snapshotCards";
    static constexpr double kWidth = 440;

    int openToken = 0;
    // The panel's side inset.
    double side = 16;

    SidePanelView() = default;
    explicit SidePanelView(int token) : openToken(token) {}
    bool operator==(const SidePanelView& o) const {
        return openToken == o.openToken && side == o.side;
    }

    // The tab last chosen in any side panel view; every new view starts on it.
    static SidePanelTab& lastTab();

    static platform::drawing::Font labelFont() { return PanelLook::labelFont(); }
    static platform::drawing::Font captionFont() { return PanelLook::captionFont(); }
    static platform::drawing::Font subtitleFont() { return PanelLook::subtitleFont(); }
    static platform::drawing::Color devBlue() { return PanelLook::devBlue(); }

    // The copies as their sources hold them now: the first values of a new view.
    static SidePanelState initialState();
    // Refreshes the copies from their sources (the view's reload): the open's fold first, then
    // everything but what only the view itself changes.
    static void load(SidePanelState& state);
    // Folds every card but those the developer snapshot list names.
    static void freshOpen(SidePanelState& state);
    // The "Backdrop" mode the appearance settings describe.
    static std::string backdropModeOf(const AppearanceConfig& appearance);
    // The blur, grain and tint the veil sliders show: the spotlight's while it is on.
    static void loadVeilSliders(SidePanelState& state, const AppearanceConfig& appearance);

    platform::ui::View body(platform::ui::Context& ctx) const;

    // ---- The row kit ----
    platform::ui::View rowIcon(std::optional<std::string> name) const;
    platform::ui::View rowLabel(const std::string& title,
                                std::optional<std::string> subtitle = std::nullopt,
                                std::optional<std::string> badge = std::nullopt,
                                bool marked = false) const;
    platform::ui::View toggleRow(const std::string& title, std::optional<std::string> subtitle,
                                 std::optional<std::string> icon, platform::ui::Binding<bool> value,
                                 std::function<void(bool)> apply) const;
    platform::ui::View sliderRow(const std::string& title, const std::string& icon,
                                 platform::ui::Binding<double> value, double lower, double upper,
                                 std::optional<double> step, std::optional<double> defaultValue,
                                 bool stacked, std::function<void(double)> apply) const;
    // A borderless menu whose face is the current choice's label and a chevron; `apply` runs at
    // every later change of the bound value, never for the first.
    template <class T>
    platform::ui::View pickerMenu(platform::ui::Binding<T> value, std::vector<T> options,
                                  std::function<std::string(const T&)> label,
                                  std::function<void(const T&)> apply) const;
    template <class T>
    platform::ui::View pickerRow(const std::string& title, std::optional<std::string> subtitle,
                                 std::optional<std::string> icon, std::optional<std::string> badge,
                                 platform::ui::Binding<T> value, std::vector<T> options,
                                 std::function<std::string(const T&)> label,
                                 std::function<void(const T&)> apply) const;
    // A row showing a value the user can select and copy (the pairing code).
    platform::ui::View valueRow(const std::string& title, std::optional<std::string> icon,
                                const std::string& value) const;
    // A full-width row that flips `open` (its chevron turns up while open); the card decides what
    // the flag shows.
    platform::ui::View disclosureRow(const std::string& title, std::optional<std::string> icon,
                                     platform::ui::Binding<bool> open) const;
    // A small upper-case heading over a group of rows.
    platform::ui::View groupRow(const std::string& title) const;
    platform::ui::View capsuleButton(const std::string& title, std::function<void()> action) const;
    platform::ui::View divider() const;
    // A row's title block taking the room its row leaves, so a long subtitle wraps across it.
    static platform::ui::View wideLabel(platform::ui::View label);
    // A caption among a card's rows.
    platform::ui::View cardNote(const std::string& text) const;
    platform::ui::View foot() const;
    platform::ui::View aboutCard() const;
    // ---- The direction-key grid ----
    platform::ui::View directionGrid() const;
    platform::ui::View directionColumnHead(DirectionKeys::Cluster cluster,
                                           platform::ui::Binding<bool> on) const;
    platform::ui::View directionKeyCell(DirectionKeys::Cluster cluster, int index) const;
    // Why the slot cannot take the recorded key (also shown under the grid), or none.
    std::optional<std::string> directionKeyRefusal(const std::string& text,
                                                   DirectionKeys::Cluster cluster,
                                                   int index) const;
    // Turns one cluster on or off in the configuration, rewriting older cluster names.
    static void setDirectionCluster(DirectionKeys::Cluster cluster, bool on);
    platform::ui::View pinButton() const;

    // ---- The card stack ----
    platform::ui::View cardStack() const;
    platform::ui::View card(const std::string& title, const std::string& icon,
                            std::optional<std::string> badge, bool collapsible, bool dev,
                            const std::function<platform::ui::View()>& content) const;
    platform::ui::View cardHeader(const std::string& title, const std::string& icon,
                                  std::optional<std::string> badge, bool open) const;

    // ---- Open tab ----
    platform::ui::View openWithKeysCardContent() const;
    platform::ui::View keysWayRow() const;
    platform::ui::View keyListRows(
        platform::ui::Binding<std::map<std::string, std::string>> menus,
        std::function<void(const std::string&, const std::string&)> write) const;
    platform::ui::View keyPickerRow(const std::string& key,
                                    platform::ui::Binding<std::string> value,
                                    std::vector<std::string> options,
                                    std::function<std::string(const std::string&)> label,
                                    std::function<void(const std::string&)> apply) const;
    platform::ui::View hyperModifierRows() const;
    platform::ui::View hyperFingerRows() const;
    platform::ui::View keyboardShortcutsCardContent() const;
    platform::ui::View hotkeyRow(const std::string& title, std::optional<std::string> icon,
                                 platform::ui::Binding<std::string> value, bool allowsClear,
                                 platform::ui::View accessory,
                                 std::function<void(const std::string&)> apply) const;
    platform::ui::View trackpadCardContent() const;
    platform::ui::View hyperKeyCardContent() const;

    // ---- Use tab ----
    platform::ui::View arrangeCardContent() const;
    platform::ui::View firePillCardContent() const;
    platform::ui::View alternatesCardContent() const;
    platform::ui::Binding<bool> altDoorBinding(bool AlternatesDoors::*door) const;
    platform::ui::View glideCardContent() const;
    platform::ui::View oldNewRow(const std::string& title, std::optional<std::string> subtitle,
                                 std::optional<std::string> icon, platform::ui::Binding<bool> isNew,
                                 const std::string& oldDate, const std::string& newDate,
                                 std::function<void(bool)> apply) const;

    // ---- Look tab ----
    platform::ui::View lookCardContent() const;
    platform::ui::View hubIconRow() const;

    // ---- The cards the remaining tabs hold ----
    platform::ui::View soundCardContent() const;
    platform::ui::View trailsCardContent() const;
    platform::ui::View pointerCardContent() const;
    platform::ui::View screenCardContent() const;
    platform::ui::View menuSizeCardContent() const;
    platform::ui::View discoverCardContent() const;
    platform::ui::View extrasCardContent() const;
    platform::ui::View backupCardContent() const;
    platform::ui::View phoneCardContent() const;
    platform::ui::View tryoutsCardContent() const;
    platform::ui::View devTabContent() const;

    // ---- Sound & haptics ----
    platform::ui::View cueRow(SoundCue cue) const;
    platform::ui::View cueVoiceControl(SoundCue cue, SoundVoice showing) const;
    void setCueOn(SoundCue cue, bool on) const;
    // The note under the open list of sounds.
    static std::string soundListNote(const SidePanelState& state);
    // The apps turned down through their own volume, each with a way back to full.
    platform::ui::View turnedDownBlock() const;

    // ---- About ----
    platform::ui::View aboutMain() const;
    // "Update checked: " and how long ago, or "never".
    static std::string lastCheckLine(std::optional<platform::Date> date);
    // Asks first (the panel hides either way); a yes resets every setting but the menus, their
    // pills and the one-time flags.
    static void confirmReset();

    // ---- Developer cards ----
    platform::ui::View devTriggersContent() const;
    platform::ui::View devPointerContent() const;
    platform::ui::View devFeelContent() const;
    platform::ui::View devTestToolsContent() const;

    // The program's own delegate, or none: under another delegate its switches change only the
    // panel's copies.
    static SidePanelApp* appDelegate();
    // An appearance write: the active design profile takes the new appearance in the same save.
    static void writeLook(const std::function<void(RadialConfig&)>& change);
    // The same from a slider's step (`writeSlider`).
    static void writeLookSlider(const std::string& title,
                                std::function<void(RadialConfig&)> change);

    // Copies the live configuration, changes it and saves the copy.
    static void writeThrough(const std::function<void(RadialConfig&)>& change);
    // A slider's write: while a press drags the slider its steps are one edit, kept and saved
    // once, when the press ends, after a short quiet time, before any other write and at quit
    // (a save a step would be an encode and a synced write a step). Otherwise written at once.
    static void writeSlider(const std::string& title,
                            std::function<void(RadialConfig&)> change);
    // Saves a slider's kept edit now, if there is one.
    static void flushSliderWrite();
    // While a press drags one of the panel's sliders.
    static bool sliderHeld();
    // The Caps Lock way of opening menus: turns the hyper key on first when it is off.
    static void chooseCapsLockKeys(const platform::ui::StateRef<SidePanelState>& state, bool on);

private:
    platform::ui::View tabBar() const;
    // A binding to one copy.
    template <class T>
    platform::ui::Binding<T> bind(T SidePanelState::*field) const {
        auto state = *state_;
        return {[state, field] { return state.get().*field; },
                [state, field](T value) {
                    SidePanelState next = state.get();
                    next.*field = std::move(value);
                    state.set(std::move(next));
                }};
    }
    const SidePanelState& now() const { return state_->get(); }

    // The state of the evaluation under way (set by `body`).
    mutable std::optional<platform::ui::StateRef<SidePanelState>> state_;
    mutable platform::ui::Context* ctx_ = nullptr;
};

// ---- The row kit's generic builders ----

template <class T>
platform::ui::View SidePanelView::pickerMenu(platform::ui::Binding<T> value, std::vector<T> options,
                                             std::function<std::string(const T&)> label,
                                             std::function<void(const T&)> apply) const {
    namespace ui = platform::ui;
    std::vector<ui::MenuItem> items;
    items.reserve(options.size());
    for (const T& option : options)
        items.push_back(
            ui::MenuItem::button(label(option), [value, option] { value.set(option); }));
    const T current = value.get();
    ui::View face =
        ui::HStack({ui::Text(label(current)).font(ui::Font::system(13, ui::FontWeight::medium)),
                    ui::Symbol("chevron.down").font(ui::Font::system(10, ui::FontWeight::bold))},
                   5)
            .foreground(ui::Color::primary.opacity(0.92));
    return ui::Menu(std::move(face), std::move(items), false)
        .buttonStyle(ui::ButtonStyle::borderless)
        .fixedSize()
        .focusable(false)
        .onChange(current, [value, apply] {
            if (apply) apply(value.get());
        });
}

template <class T>
platform::ui::View SidePanelView::pickerRow(
    const std::string& title, std::optional<std::string> subtitle, std::optional<std::string> icon,
    std::optional<std::string> badge, platform::ui::Binding<T> value, std::vector<T> options,
    std::function<std::string(const T&)> label, std::function<void(const T&)> apply) const {
    namespace ui = platform::ui;
    return ui::HStack({rowIcon(std::move(icon)),
                       wideLabel(rowLabel(title, std::move(subtitle), std::move(badge))),
                       pickerMenu<T>(std::move(value), std::move(options), std::move(label),
                                     std::move(apply))},
                      5)
        .flexFrame(std::nullopt, std::nullopt, std::nullopt, 56, std::nullopt, std::nullopt)
        .tag("row " + title);
}

}  // namespace kestramond
