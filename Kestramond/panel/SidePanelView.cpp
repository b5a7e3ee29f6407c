/*
 * Builds the side panel from one SidePanelState, a working copy of the saved config and a few
 * other sources. body stores that state and the context in the view first, because the builders it
 * calls, from tabBar and cardStack down to single rows, read them. A typical control changes the
 * copy through its binding, then its handler changes a fresh copy of the config and saves it
 * through writeThrough. Steps of a slider drag can wait in a process-wide record, which
 * writeThrough empties before its own change. The copy is reloaded when the panel appears or
 * openToken changes.
 */
#include "Kestramond/panel/SidePanelView.h"

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/insights/SuggestionNudger.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/panel/DevCardInk.h"
#include "Kestramond/panel/MonoSlider.h"
#include "Kestramond/panel/PanelBadge.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/panel/SidePanelDevAids.h"
#include "Kestramond/panel/SidePanelOpens.h"
#include "Kestramond/phone/PhoneRemote.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "Kestramond/view/kit/SectionKit.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/foundation/Text.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/Timer.h"
#include "Platform/ui/Containers.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

constexpr double kSidePanelInfinity = std::numeric_limits<double>::infinity();

// A key that was never set counts as false.
bool sidePanelViewDefault(const char* key) {
    return platform::UserDefaults::standard().boolean(key).value_or(false);
}

// A missing list gives an empty set and repeated names collapse into one, so the result can be
// compared directly with expandedCards.
std::set<std::string> sidePanelSnapshotCards() {
    const auto list =
        platform::UserDefaults::standard().stringArray(SidePanelView::kSnapshotCardsKey);
    if (!list) return {};
    return {list->begin(), list->end()};
}

// The copies both the first values and a reload take from their sources.
void sidePanelFill(SidePanelState& s) {
    // The config is copied once, so the fields taken from it come from the same moment; a refers
    // into that copy and must not outlive it.
    const RadialConfig c = ConfigManager::shared().config();
    const AppearanceConfig& a = c.appearance;
    s.backdropOn = a.backdropEnabled;
    SidePanelView::loadVeilSliders(s, a);
    s.stage = c.triggerStage;
    s.padTapZones = c.padTapZones;
    s.soundVol = c.soundVolume;
    s.trigger = c.trigger;
    s.contextTrigger = c.contextTrigger;
    s.windowTrigger = c.windowTrigger;
    s.switcherTrigger = c.switcherTrigger;
    s.pickerTrigger = c.pickerTrigger;
    s.padLane = c.padClickTrigger;
    s.padStyle = c.padGestureStyle;
    s.soundsOn = c.soundsEnabled;
    s.hapticsOn = c.hoverHaptics;
    s.cursorStyle = c.cursorStyle;
    s.cursorScope = c.cursorScope;
    // Derived, not stored: any cursor style other than "system" counts as a custom pointer.
    s.pointerOn = c.cursorStyle != "system";
    s.spotlightOn = a.backdropSpotlight;
    s.backdropMode = SidePanelView::backdropModeOf(a);
    s.trailOn = c.mouseTrail;
    s.glideTrailOn = c.glideTrail;
    s.folderGlideOn = c.folderGlide;
    s.folderKeyGlideOn = c.folderKeyGlide;
    s.folderHoverOpenOn = c.folderOpensOnHover;
    s.folderGlideCatchOn = c.folderGlideCatch;
    s.menuGlideOn = c.menuGlide;
    s.glassStyle = a.cardGlass;
    s.pomodoroOn = c.pomodoroEnabled;
    s.cornersOn = c.roundBottomCorners;
    s.softness = a.backdropSpotlightSoftness;
    s.pillSizeValue = a.pillSize;
    s.ringSpacing = a.orbitRadius;
    s.floorBlur = a.backdropSpotlightFloor;
    s.spotRadius = a.backdropSpotlightSize;
    s.hyperOn = c.hyperKey;
    // These two come from the phone store, not from the config, so saving the config alone doesn't
    // change them.
    s.phoneOn = PhoneRemote::shared().store().enabled;
    s.pairingCode = PhoneRemote::shared().store().code;
    s.loginOn = c.launchAtLogin;
    s.modFlickOn = c.modifierFlickOpens;
    s.quickHoldOn = c.quickSwipeWaitsForKey;
    s.quickTrailOn = c.quickSwipeTrail;
    s.focusModeOn = c.focusModeOn;
    s.chordsOn = c.keyboardShortcutsOn;
    s.hyperModOpensOn = c.hyperModifierOpens;
    s.hyperFingerOpensOn = c.hyperFingerOpens;
    // The stored direction keys are unpacked into one flag per cluster, because the panel's state
    // keeps them as separate switches.
    const DirectionKeys::ClusterSet clusters = DirectionKeys::clusters(c.directionKeys);
    s.dirArrows = clusters.contains(DirectionKeys::Cluster::arrows);
    s.dirLeft = clusters.contains(DirectionKeys::Cluster::left);
    s.dirRight = clusters.contains(DirectionKeys::Cluster::right);
    s.dirLayout = DirectionKeys::Layout(c.directionKeyMap);
    s.hyperKeyId = c.hyperPhysicalKey;
    s.hyperQuick = c.hyperQuickPress;
    s.hyperShift = c.hyperIncludesShift;
    s.hyperClick = c.hyperClick;
    s.hyperDrag = c.hyperDrag;
    s.hyperMove = c.hyperMove;
    s.hyperScroll = c.hyperScroll;
    // Refreshed at every reload too, so a change made elsewhere shows at the next full open.
    s.hyperTaps = c.hyperFingerTaps;
    s.hyperHolds = c.hyperModifierHolds;
    s.cuesOff = c.soundCuesOff;
    s.cueVoice = c.soundCueVoice;
    s.triggerMode = c.triggerMode;
    s.modifierMenus = c.modifierMenus;
    s.altDoors = c.alternatesDoors;
    s.hubIcon = RingHand::compassPillIdentity("main", c, std::nullopt, std::nullopt).first;
    s.armChargeOn = sidePanelViewDefault("dev.armCharge");
    s.animSpeedChipOn = SidePanelDevAids::speedChipEnabled();
    s.guideBenchOn = sidePanelViewDefault("dev.guideBench");
    s.fastHandOn = sidePanelViewDefault("dev.fastHandGlide");
    s.folderGlideNewRule = RingFolders::folderGlideAlways();
}

// The setting is asked for at each fold, so turning reduced motion on takes effect at the next
// one: a short ease of 0.12 replaces the spring.
ui::Animation sidePanelFoldAnimation() {
    return platform::Workspace::shared().reduceMotion() ? ui::Animation::easeOut(0.12)
                                                        : ui::Animation::spring(0.32, 0.85, 0);
}

}  // namespace

// The chosen tab lives outside the view's state, so a state made later starts where the user left
// off. The value is allocated once on first use and never deleted, which keeps the pointer held by
// the reset hook valid; a reset puts it back to open without allocating again.
SidePanelTab& SidePanelView::lastTab() {
    static SidePanelTab& tab = *[] {
        auto* made = new SidePanelTab(SidePanelTab::open);
        platform::ResetHooks::add("SidePanelView.lastTab", [made] { *made = SidePanelTab::open; });
        return made;
    }();
    return tab;
}

// Several flags can be on at once, so the order of the tests is the rule: full glass wins over the
// glass pad, and both win over the backdrop switch. With glassPad on and backdropEnabled off the
// answer is "glass", not "off". Without glass or spotlight, a veilTopFade of 0.3 gives "faded" and
// 0 gives "whole".
std::string SidePanelView::backdropModeOf(const AppearanceConfig& a) {
    if (a.glassFull) return "glassFull";
    if (a.glassPad) return "glass";
    if (!a.backdropEnabled) return "off";
    if (a.backdropSpotlight) return "around";
    return a.veilTopFade > 0 ? "faded" : "whole";
}

// Blur, grain and tint each have two stored values, one for the spotlight and one for the plain
// veil, but only one slider. The spotlight flag picks the set to show, so the sliders have to be
// loaded again whenever that flag changes; otherwise they would show the other set's values.
void SidePanelView::loadVeilSliders(SidePanelState& s, const AppearanceConfig& a) {
    const bool spot = a.backdropSpotlight;
    s.blur = spot ? a.spotBlurRadius : a.veilBlurRadius;
    s.grain = spot ? a.spotGrain : a.backdropGrain;
    s.tint = spot ? a.spotTint : a.backdropTint;
}

// Beyond the shared fill, this sets what a reload leaves alone: the pin, the tab, the lag tests
// and the reminder switch. A new field that has to follow the config belongs in sidePanelFill
// instead, or it would keep its first value.
SidePanelState SidePanelView::initialState() {
    SidePanelState s;
    sidePanelFill(s);
    s.pinned = SidePanelController::shared().pinned();
    s.tab = lastTab();
    s.expandedCards = sidePanelSnapshotCards();
    // The lag tests need a dev build as well as their key, so a key left set in the defaults does
    // nothing in another build.
    const bool dev = AppPaths::isDevBuild();
    s.lagHideLayerRow = dev && sidePanelViewDefault("dev.lagTest.hideLayerRow");
    s.lagNoBlur = dev && sidePanelViewDefault("dev.lagTest.noBlur");
    s.lagPointerJumps = dev && sidePanelViewDefault("dev.lagTest.pointerJumps");
    s.suggestionRemindersOn = SuggestionNudger::enabled();
    return s;
}

// Puts the unfolded cards back to the list in the user defaults, so a card opened by hand folds
// again unless it is listed there. Nothing is assigned when the sets already match.
void SidePanelView::freshOpen(SidePanelState& s) {
    std::set<std::string> cards = sidePanelSnapshotCards();
    if (cards != s.expandedCards) s.expandedCards = std::move(cards);
}

// The full reload: cards, copies and the sound list. The tab and the pin are not touched, so
// reloading an open panel doesn't move the user elsewhere.
void SidePanelView::load(SidePanelState& s) {
    freshOpen(s);
    sidePanelFill(s);
    s.soundListOpen = false;
}

namespace {

// The slider edit not saved yet: the last step of each slider of one drag.
struct SidePanelSliderEdit {
    // One entry per slider title, in the order the sliders were first moved. A vector keeps that
    // order, in which flushSliderWrite applies the steps.
    std::vector<std::pair<std::string, std::function<void(RadialConfig&)>>> steps;
    platform::Timer quiet;
    // Held from the first waiting step until the flush, so the observer is registered once per
    // edit and not once per step.
    std::optional<platform::NotificationCenter::Token> atQuit;
    // True while a slider is pressed. writeSlider reads it to tell a drag, whose steps may wait,
    // from a single change, which is saved at once.
    bool held = false;
};

// A reset cancels the timer before dropping the steps, so nothing from before it can be saved
// afterwards. The waiting steps are thrown away, not written.
SidePanelSliderEdit& sidePanelSliderEdit() {
    static SidePanelSliderEdit& edit = *[] {
        auto* made = new SidePanelSliderEdit;  // kept for the life of the process
        platform::ResetHooks::add("SidePanelView.sliderEdit", [made] {
            made->quiet.invalidate();
            made->steps.clear();
            made->atQuit.reset();
            made->held = false;
        });
        return made;
    }();
    return edit;
}

// How long a held slider has to rest before its steps are saved without being let go. Each new
// step starts the wait again.
constexpr double kSidePanelSliderQuiet = 0.4;

}  // namespace

bool SidePanelView::sliderHeld() {
    return sidePanelSliderEdit().held;
}

// A drag can bring many values in a row, and saving each would rewrite the config each time. While
// the slider is held the change is therefore only kept, and it is saved by whichever comes first:
// the quiet timer, the release, another write, or the app quitting.
void SidePanelView::writeSlider(const std::string& title,
                                std::function<void(RadialConfig&)> change) {
    SidePanelSliderEdit& edit = sidePanelSliderEdit();
    if (!edit.held) {
        flushSliderWrite();
        writeThrough(change);
        return;
    }
    bool replaced = false;
    // The newest step replaces the older one with the same title: values of 10, 12 and 15 leave a
    // single step that writes 15. A change must therefore set its whole value and not add to the
    // last one, because the earlier steps are never run. Titles are unique here, so change is
    // moved from at most once.
    for (auto& [name, step] : edit.steps)
        if (name == title) {
            step = std::move(change);
            replaced = true;
        }
    if (!replaced) edit.steps.emplace_back(title, std::move(change));
    edit.quiet.invalidate();
    edit.quiet = platform::Timer::scheduled(kSidePanelSliderQuiet, false,
                                            [](platform::Timer&) { flushSliderWrite(); });
    // Covers quitting in the middle of a drag, before the timer or the release had a chance to
    // save.
    if (!edit.atQuit)
        edit.atQuit = platform::NotificationCenter::default_().addObserver(
            platform::kApplicationWillTerminateNotification,
            [](const platform::Notification&) { flushSliderWrite(); });
}

// The timer and the observer are dropped before the check for steps, so a call with nothing
// waiting still leaves neither behind. It can be called at any time; without steps no config is
// read or saved.
void SidePanelView::flushSliderWrite() {
    SidePanelSliderEdit& edit = sidePanelSliderEdit();
    edit.quiet.invalidate();
    if (edit.atQuit) {
        platform::NotificationCenter::default_().removeObserver(*edit.atQuit);
        edit.atQuit.reset();
    }
    if (edit.steps.empty()) return;
    // The steps are taken out of the shared record before anything is saved. If saving led back
    // into this function, it would find the record empty and couldn't apply them twice. The clear
    // is needed because a moved-from vector has no promised contents.
    auto steps = std::move(edit.steps);
    edit.steps.clear();
    // The config is read now and not when the drag began, so changes saved meanwhile survive. All
    // the steps then share one save.
    RadialConfig copy = ConfigManager::shared().config();
    for (const auto& [name, step] : steps) step(copy);
    ConfigManager::shared().save(std::move(copy));
}

// Waiting slider steps are saved first; left for later, an old step could overwrite a newer change
// to the same field. The change then runs on a copy read after that, and before this returns, so
// callers may capture locals by reference. A change must not call writeThrough itself: the inner
// save would be overwritten by the outer copy, which was taken earlier.
void SidePanelView::writeThrough(const std::function<void(RadialConfig&)>& change) {
    flushSliderWrite();
    RadialConfig copy = ConfigManager::shared().config();
    change(copy);
    ConfigManager::shared().save(std::move(copy));
}

// ---- The frame ----

ui::View SidePanelView::body(ui::Context& ctx) const {
    // These two assignments have to come before any builder is called, since cardStack, tabBar and
    // the rows reach the state through state_. ctx_ points at the context of this build, so
    // handlers that run later work with a copied StateRef or a copied view instead.
    state_ = ctx.stateMade<SidePanelState>("copies", [] { return initialState(); });
    ctx_ = &ctx;
    const ui::StateRef<SidePanelState> state = *state_;
    const auto reload = [state] {
        SidePanelState next = state.get();
        load(next);
        state.set(std::move(next));
    };
    ui::View column =
        ui::ScrollView(ui::VStack({cardStack()}, 14, ui::HorizontalAlignment::leading)
                           .frame(kWidth - 2 * side, std::nullopt, ui::Alignment::topLeading())
                           .padding(platform::EdgeInsets{0, side, 32, side}),
                       ui::Axis::vertical, false);
    // The tab bar stands outside the scroll view, so it stays put while the cards move, and its
    // higher z index keeps it drawn above them.
    return ui::VStack({tabBar().padding(platform::EdgeInsets{56, side, 10, side}).zIndex(1),
                       std::move(column)},
                      0)
        .flexFrame(std::nullopt, std::nullopt, kSidePanelInfinity, std::nullopt, std::nullopt,
                   kSidePanelInfinity, ui::Alignment::top())
        .overlay(pinButton(), ui::Alignment::topTrailing())
        // The empty parts of the panel take its clicks without drawing anything: a fill over
        // the whole window, however faint, would write every pixel of its surface.
        .background(ui::ColorView(ui::Color::clear).contentShape(ui::Rectangle{}))
        .background(ui::View(SidePanelOpenWatcher{&SidePanelController::shared().opens(),
                                                  [state] {
                                                      // This lighter path only folds the cards again and
                                                      // leaves the config copies as they are; the full
                                                      // reload hangs on appearing and on openToken.
                                                      SidePanelState next = state.get();
                                                      freshOpen(next);
                                                      state.set(std::move(next));
                                                  }}))
        .onAppear(reload)
        .onChange(openToken, reload);
}

ui::View SidePanelView::tabBar() const {
    const ui::StateRef<SidePanelState> state = *state_;
    const SidePanelTab current = now().tab;
    std::vector<ui::View> buttons;
    for (SidePanelTab tab : SidePanelTabs::shown())
        buttons.push_back(ui::View(SidePanelTabButton{tab, tab == current, "tabPlate",
                                                      [state, tab] {
                                                          SidePanelState next = state.get();
                                                          next.tab = tab;
                                                          state.set(std::move(next));
                                                          // The state moves this view to the tab; lastTab
                                                          // remembers it for the next state that is made.
                                                          // Leaving out either would lose one of the two.
                                                          lastTab() = tab;
                                                      }})
                              .id(std::string(SidePanelTabs::rawValue(tab))));
    const ui::Animation move =
        ctx_->reduceMotion() ? ui::Animation::easeOut(0.12) : ui::Animation::spring(0.32, 0.85, 0);
    // There is one plate for the whole bar, not one per button. It takes its place from the
    // geometry registered under the current tab's raw value, so changing the tab slides it from
    // one button to the next instead of redrawing it. The ids given to the buttons use the same
    // raw values.
    return ui::HStack(std::move(buttons), 2)
        .background(
            ui::fill(ui::RoundedRectangle{26, ui::Corners::continuous}, ui::Color::white(1, 0.16))
                .matchedGeometryEffect(std::string(SidePanelTabs::rawValue(current)), "tabPlate",
                                       false))
        .animation(move, current)
        .padding(8)
        .frame(std::nullopt, 68)
        .background(ui::View(MonoCardBackground{
            34, false, ConfigManager::shared().config().appearance.cardGlass, std::nullopt}));
}

// ---- The card stack ----

ui::View SidePanelView::cardStack() const {
    std::vector<ui::View> items;
    // Shortens the common case, a card that isn't a dev card and whose content is a member
    // function. Capturing this is fine because card calls the content during this build, if at
    // all, and doesn't keep it.
    const auto add = [&](const char* title, const char* icon, std::optional<std::string> badge,
                         bool collapsible, ui::View (SidePanelView::*content)() const) {
        items.push_back(card(title, icon, std::move(badge), collapsible, false,
                             [this, content] { return (this->*content)(); }));
    };
    switch (now().tab) {
        case SidePanelTab::open:
            add("Open with keys", "command", std::nullopt, false,
                &SidePanelView::openWithKeysCardContent);
            add("Keyboard shortcuts", "keyboard", std::nullopt, true,
                &SidePanelView::keyboardShortcutsCardContent);
            add("Trackpad", "hand.tap", std::nullopt, true, &SidePanelView::trackpadCardContent);
            add("Hyper key", "capslock", std::nullopt, true, &SidePanelView::hyperKeyCardContent);
            break;
        case SidePanelTab::use:
            add("Arrange", "square.grid.3x3", std::nullopt, false,
                &SidePanelView::arrangeCardContent);
            add("Fire a pill", "bolt.fill", std::nullopt, false,
                &SidePanelView::firePillCardContent);
            add("Alternates", "rectangle.2.swap", std::nullopt, false,
                &SidePanelView::alternatesCardContent);
            add("Glide", "cursorarrow.motionlines", std::nullopt, false,
                &SidePanelView::glideCardContent);
            break;
        case SidePanelTab::look:
            add("Look", "paintbrush", std::nullopt, false, &SidePanelView::lookCardContent);
            add("Sound & haptics", "music.note", std::nullopt, false,
                &SidePanelView::soundCardContent);
            add("Trails", "scribble.variable", std::nullopt, false,
                &SidePanelView::trailsCardContent);
            add("Custom Pointer", "cursorarrow", std::string("BETA"), false,
                &SidePanelView::pointerCardContent);
            add("Screen", "display", std::nullopt, false, &SidePanelView::screenCardContent);
            add("Menu size", "circle.grid.cross", std::nullopt, false,
                &SidePanelView::menuSizeCardContent);
            break;
        case SidePanelTab::app: {
            items.push_back(ui::VStack({aboutCard()}, 0)
                                .clipShape(ui::RoundedRectangle{34, ui::Corners::continuous}));
            const ui::StateRef<SidePanelState> state = *state_;
            // The tick is the card's identity: each notification raises it by one, so the card is
            // treated as a new one and built from scratch instead of being updated in place.
            items.push_back(card("Discover", "map", std::nullopt, false, false,
                                 [this] { return discoverCardContent(); })
                                .id(now().discoverTick)
                                .onReceive("KestramondDiscoverDidChange",
                                           [state](const platform::Notification&) {
                                               SidePanelState next = state.get();
                                               ++next.discoverTick;
                                               state.set(std::move(next));
                                           }));
            add("Extras", "timer", std::nullopt, false, &SidePanelView::extrasCardContent);
            add("Backup", "externaldrive", std::nullopt, false, &SidePanelView::backupCardContent);
            add("iPhone Remote", "iphone", std::nullopt, false, &SidePanelView::phoneCardContent);
            break;
        }
        case SidePanelTab::tryouts:
            add("Try-outs", "flask", std::nullopt, false, &SidePanelView::tryoutsCardContent);
            break;
        case SidePanelTab::dev:
            // In another build this tab holds nothing but the foot that follows the switch.
            if (AppPaths::isDevBuild())
                items.push_back(devTabContent());
            break;
    }
    items.push_back(foot().padding(platform::EdgeInsets{4, 0, 0, 0}));
    return ui::VStack(std::move(items), 14, ui::HorizontalAlignment::leading);
}

// The title is more than text: it picks the colour, forms the tag and is the key under which
// expandedCards remembers an open card. Two collapsible cards with one title would fold together,
// and renaming one means a name stored in the defaults no longer matches.
ui::View SidePanelView::card(const std::string& title, const std::string& icon,
                             std::optional<std::string> badge, bool collapsible, bool dev,
                             const std::function<ui::View()>& content) const {
    const ui::Color colour = SidePanelAudit::titleColour(title);
    ui::View stack;
    if (!collapsible) {
        ui::View badgeView = badge ? ui::View(PanelBadge{*badge}) : ui::View{};
        stack = ui::VStack({ui::View(SectionHeader{icon, std::nullopt, title, colour,
                                                   std::move(badgeView), {}}),
                            ui::View(SectionDivider{}), content()},
                           0);
    } else {
        // content is called only for an open card, so a folded one costs no more than its header.
        const bool open = now().expandedCards.contains(title);
        if (open)
            stack = ui::VStack({ui::VStack({cardHeader(title, icon, badge, true),
                                            ui::View(SectionDivider{}), content()},
                                           0)
                                    .transition(ui::Transition::move(ui::Edge::bottom))},
                               0);
        else
            stack = ui::VStack({cardHeader(title, icon, badge, false)
                                    .transition(ui::Transition::move(ui::Edge::top))},
                               0);
    }
    return stack.modifier(SectionCardModifier{now().glassStyle, dev, false})
        .modifier(DevCardInk{dev})
        .tag("card " + title);
}

// The two faces differ: folded, the header shows icon, badge and a down chevron; open, it turns
// into a way back, with a left chevron and the title small at the far end. The badge is left out
// there. Both share the tap handler and the tag.
ui::View SidePanelView::cardHeader(const std::string& title, const std::string& icon,
                                   std::optional<std::string> badge, bool open) const {
    const ui::StateRef<SidePanelState> state = *state_;
    ui::View face;
    if (!open) {
        ui::View badgeView = badge ? ui::View(PanelBadge{*badge}) : ui::View{};
        face = ui::View(SectionHeader{
            icon, std::nullopt, title, SidePanelAudit::titleColour(title), std::move(badgeView), [] {
                return ui::Symbol("chevron.down").font(labelFont()).foreground(ui::Color::secondary);
            }});
    } else {
        face = ui::HStack(
            {ui::Symbol("chevron.left")
                 .font(labelFont())
                 .foreground(ui::Color::primary)
                 .frame(26, std::nullopt, ui::Alignment::leading()),
             ui::Spacer(), ui::Text(title).font(captionFont()).foreground(ui::Color::secondary)},
            12);
    }
    return face.flexFrame(std::nullopt, std::nullopt, std::nullopt, 56, std::nullopt, std::nullopt)
        .contentShape(ui::Rectangle{})
        .onTapGesture([state, title] {
            ui::withAnimation(sidePanelFoldAnimation(), [&] {
                // Reads the state at the tap and not at the build, so a tap flips what is true now
                // and keeps other changes made since.
                SidePanelState next = state.get();
                if (next.expandedCards.contains(title))
                    next.expandedCards.erase(title);
                else
                    next.expandedCards.insert(title);
                state.set(std::move(next));
            });
        })
        .tag("cardHeader " + title);
}

// ---- The row kit ----

ui::View SidePanelView::rowIcon(std::optional<std::string> name) const {
    return ui::View(SectionIcon{std::move(name), std::nullopt, ui::Color::primary});
}

ui::View SidePanelView::rowLabel(const std::string& title, std::optional<std::string> subtitle,
                                 std::optional<std::string> badge, bool marked) const {
    ui::View first = ui::HStack({ui::Text(title)
                                     .font(labelFont())
                                     .foreground(SidePanelAudit::titleColour(title, marked))
                                     .lineLimit(1),
                                 badge ? ui::View(PanelBadge{*badge}) : ui::View{}},
                                6);
    // The subtitle may wrap, so it brings its own 10 pt above and below to keep clear of the row's
    // edges. A lone title adds none and relies on the row's minimum height.
    const bool hasSubtitle = subtitle.has_value();
    return ui::VStack({std::move(first),
                       hasSubtitle ? ui::Text(*subtitle)
                                         .font(subtitleFont())
                                         .foreground(ui::Color::secondary)
                                         .multilineTextAlignment(ui::TextAlignment::leading)
                                   : ui::View{}},
                      2, ui::HorizontalAlignment::leading)
        .padding(platform::EdgeInsets{hasSubtitle ? 10.0 : 0.0, 0, hasSubtitle ? 10.0 : 0.0, 0});
}

// Two steps follow a click: the toggle sets the binding, and the changed value then triggers
// apply. on is the value at build time and serves only to notice that change.
ui::View SidePanelView::toggleRow(const std::string& title, std::optional<std::string> subtitle,
                                  std::optional<std::string> icon, ui::Binding<bool> value,
                                  std::function<void(bool)> apply) const {
    const bool on = value.get();
    ui::View toggle = ui::Toggle(value, ui::View{})
                          .toggleStyle(ui::ToggleStyle::switch_)
                          .labelsHidden()
                          .controlSize(ui::ControlSize::small)
                          .modifier(PanelSwitchTint{})
                          .environmentChange([](ui::EnvironmentValues& env) {
                              // Drawn as active though the panel never becomes key.
                              env.appearsActive = true;
                          })
                          .focusable(false)
                          .tag("toggle " + title)
                          .onChange(on, [value, apply] {
                              // apply hangs on the value and not on the click, so a reload that
                              // brings in a different value can run it too. It must therefore
                              // accept being handed a value that is already saved. The binding is
                              // read again here to pass on the latest value.
                              if (apply) apply(value.get());
                          });
    return ui::HStack({rowIcon(std::move(icon)), wideLabel(rowLabel(title, std::move(subtitle))),
                       std::move(toggle)},
                      5)
        .flexFrame(std::nullopt, std::nullopt, std::nullopt, 56, std::nullopt, std::nullopt);
}

ui::View SidePanelView::sliderRow(const std::string& title, const std::string& icon,
                                  ui::Binding<double> value, double lower, double upper,
                                  std::optional<double> step, std::optional<double> defaultValue,
                                  bool stacked, std::function<void(double)> apply) const {
    // Pressing sets held, which lets writeSlider collect the steps of the drag; letting go clears
    // it and saves them without waiting for the timer. A value change that arrives after the
    // release finds held false, so writeSlider saves it at once and it isn't lost.
    ui::View slider = ui::View(MonoSlider{value, lower, upper, step, defaultValue,
                                          [](bool down) {
                                              sidePanelSliderEdit().held = down;
                                              if (!down) flushSliderWrite();
                                          }})
                          .tag("slider " + title)
                          .onChange(value.get(), [value, apply] {
                              if (apply) apply(value.get());
                          });
    if (stacked)
        return ui::VStack(
                   {ui::HStack({rowIcon(icon), rowLabel(title), ui::Spacer()}, 5), std::move(slider)},
                   8, ui::HorizontalAlignment::leading)
            .padding(platform::EdgeInsets{12, 0, 12, 0});
    return ui::HStack(
               // 92 pt, or the title's own width where a wider face needs it: never cut short.
               {rowIcon(icon), rowLabel(title).fixedSize().flexFrame(92, std::nullopt, std::nullopt,
                                                                     std::nullopt, std::nullopt,
                                                                     std::nullopt,
                                                                     ui::Alignment::leading()),
                std::move(slider)},
               5)
        .flexFrame(std::nullopt, std::nullopt, std::nullopt, 56, std::nullopt, std::nullopt);
}

// An infinite maximum width makes the label take all the spare room, which pushes whatever follows
// it to the right edge of the row.
ui::View SidePanelView::wideLabel(ui::View label) {
    return label.flexFrame(std::nullopt, std::nullopt, kSidePanelInfinity, std::nullopt,
                           std::nullopt, std::nullopt, ui::Alignment::leading());
}

ui::View SidePanelView::valueRow(const std::string& title, std::optional<std::string> icon,
                                 const std::string& value) const {
    return ui::HStack({rowIcon(std::move(icon)), wideLabel(rowLabel(title)),
                       ui::Text(value)
                           .font(ui::Font::system(17, ui::FontWeight::semibold,
                                                  platform::drawing::FontDesign::monospaced))
                           .foreground(ui::Color::primary)
                           .tag("value " + title)},
                      5)
        .flexFrame(std::nullopt, std::nullopt, std::nullopt, 56, std::nullopt, std::nullopt);
}

// Only flips the binding and turns the chevron. The caller has to add the unfolded rows itself
// when the value is true, as soundCardContent does for the list of sounds.
ui::View SidePanelView::disclosureRow(const std::string& title, std::optional<std::string> icon,
                                      ui::Binding<bool> open) const {
    const bool isOpen = open.get();
    ui::View face = ui::HStack({rowIcon(std::move(icon)), wideLabel(rowLabel(title)),
                                ui::Symbol("chevron.down")
                                    .font(labelFont())
                                    .foreground(ui::Color::secondary)
                                    .rotationEffect(isOpen ? 180 : 0)},
                               5)
                        .flexFrame(std::nullopt, std::nullopt, std::nullopt, 56, std::nullopt,
                                   std::nullopt)
                        .contentShape(ui::Rectangle{});
    return ui::Button(std::move(face),
                      [open] {
                          // The live value is flipped, not isOpen, which may be out of date by the
                          // time of the click.
                          ui::withAnimation(sidePanelFoldAnimation(),
                                            [&] { open.set(!open.get()); });
                      })
        .buttonStyle(ui::ButtonStyle::plain)
        .tag("disclosure " + title);
}

ui::View SidePanelView::groupRow(const std::string& title) const {
    const std::string shown = platform::text::uppercased(title);
    const platform::drawing::Font font =
        platform::drawing::Font::system(11, platform::drawing::FontWeight::semibold);
    // Used for measuring and for drawing alike. The canvas gets exactly the measured size, so a
    // different font or tracking in one of the two places would cut the text or leave a gap.
    constexpr double kTracking = 0.9;
    auto& shaper = platform::drawing::TextShaper::installed();
    // Drawn on a canvas: the kit's text has no tracking of its own.
    ui::View line =
        ui::Canvas([shown, font](platform::drawing::GraphicsContext& g, platform::Size) {
            g.drawText(shown, font, ui::Color::secondary, {0, 0}, kTracking);
        })
            .frame(shaper.width(shown, font, kTracking), shaper.metrics(font).lineHeight)
            .accessibilityLabel(shown);
    return ui::HStack({rowIcon(std::nullopt), std::move(line), ui::Spacer()}, 12)
        .flexFrame(std::nullopt, std::nullopt, std::nullopt, 30, std::nullopt, std::nullopt)
        .padding(platform::EdgeInsets{6, 0, 0, 0})
        .tag("group " + title);
}

ui::View SidePanelView::capsuleButton(const std::string& title,
                                      std::function<void()> action) const {
    return ui::View(SectionCapsuleButton{title, std::move(action)}).tag("capsule " + title);
}

ui::View SidePanelView::divider() const {
    return ui::View(SectionDivider{});
}

ui::View SidePanelView::cardNote(const std::string& text) const {
    return ui::Text(text)
        .font(ui::Font::system(11))
        .foreground(ui::Color::secondary)
        .multilineTextAlignment(ui::TextAlignment::leading)
        .flexFrame(std::nullopt, std::nullopt, kSidePanelInfinity, std::nullopt, std::nullopt,
                   std::nullopt, ui::Alignment::leading())
        .padding(platform::EdgeInsets{14, 0, 14, 0});
}

}  // namespace kestramond
