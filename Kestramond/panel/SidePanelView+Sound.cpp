// The Sound & haptics card: the master switches, the volume, the way to the feel studio, the
// fold-out list of every sound moment with its switch and voice, and the apps turned down
// through their own volume.

#include <cmath>
#include <cstdio>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/feel/FeelStudio.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/feel/SoundPicker.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Kestramond/view/kit/SectionKit.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// The returned view points into the map's own string, so it is good only while that map lives
// unchanged; both callers use it up within the expression that makes it.
std::optional<std::string_view> soundCardPick(const std::map<std::string, std::string>& voices,
                                              SoundCue cue) {
    if (const std::string* stored = cue.stored(voices)) return std::string_view(*stored);
    return std::nullopt;
}

ui::View soundCardRowFrame(ui::View row) {
    return row.flexFrame(std::nullopt, std::nullopt, std::nullopt, 56, std::nullopt,
                         std::nullopt);
}

}  // namespace

// The rows are stacked with no spacing, so the lines between them are the dividers pushed by hand.
// The switches and the slider change the panel's copy through bind, and their last argument then
// carries the new value to the config.
ui::View SidePanelView::soundCardContent() const {
    const SidePanelState& s = now();
    std::vector<ui::View> rows;
    rows.push_back(toggleRow("Sounds", std::nullopt, "speaker.wave.2", bind(&SidePanelState::soundsOn),
                             [](bool on) {
                                 // Without an app delegate the switch still moves in the panel's
                                 // copy, but nothing is saved.
                                 if (!appDelegate()) return;
                                 writeThrough([on](RadialConfig& c) { c.soundsEnabled = on; });
                             }));
    rows.push_back(divider());
    rows.push_back(toggleRow("Haptic feedback", std::nullopt, "hand.tap",
                             bind(&SidePanelState::hapticsOn), [](bool on) {
                                 if (!appDelegate()) return;
                                 writeThrough([on](RadialConfig& c) { c.hoverHaptics = on; });
                             }));
    rows.push_back(divider());
    // Runs from 0 to 1 with no step and no default. The handler uses writeThrough rather than
    // writeSlider, so a new value is saved at once, before the sample is asked for.
    rows.push_back(sliderRow("Sound volume", "speaker.wave.2.fill", bind(&SidePanelState::soundVol),
                             0, 1, std::nullopt, std::nullopt, true, [](double v) {
                                 writeThrough([v](RadialConfig& c) { c.soundVolume = v; });
                                 // The new level, heard on the sweep sound.
                                 NavThud::audition(SoundCue::hover, true);
                             }));
    rows.push_back(divider());
    // The content shape makes the whole row clickable, gaps included, not just the icon and the
    // text.
    ui::View studio =
        soundCardRowFrame(
            ui::HStack({rowIcon("slider.horizontal.3"),
                        wideLabel(rowLabel("Fine-tune sound & feel",
                                           "Levels, sounds and haptics, side by side")),
                        ui::Symbol("arrow.up.forward.square")
                            .font(ui::Font::system(12, ui::FontWeight::semibold))
                            .foreground(ui::Color::secondary)},
                       5))
            .contentShape(ui::Rectangle{});
    rows.push_back(ui::Button(std::move(studio), [] { FeelStudio::shared().show(); })
                       .buttonStyle(ui::ButtonStyle::plain)
                       .focusable(false)
                       .tag("feel studio"));
    rows.push_back(divider());
    rows.push_back(disclosureRow("Every sound", "list.bullet", bind(&SidePanelState::soundListOpen)));
    // A folded list builds no cue rows at all. load folds it again, so a full reload starts with
    // it closed.
    if (s.soundListOpen) {
        std::vector<ui::View> list;
        for (const SoundCue::Group& group : SoundCue::groups()) {
            list.push_back(divider());
            list.push_back(groupRow(std::string(group.title)));
            // Dividers go between cues, not before the first: a group of three gets one line above
            // its heading and two among its rows.
            bool first = true;
            for (SoundCue cue : group.cues) {
                if (!first) list.push_back(divider());
                first = false;
                list.push_back(cueRow(cue));
            }
        }
        list.push_back(cardNote(soundListNote(s)));
        rows.push_back(ui::VStack(std::move(list), 0, ui::HorizontalAlignment::leading));
    }
    rows.push_back(divider());
    rows.push_back(ui::View(SectionGroupHeading{"App volume"}));
    rows.push_back(turnedDownBlock());
    return ui::VStack(std::move(rows), 0, ui::HorizontalAlignment::leading);
}

// The master switch decides first: with sounds off only that message is returned and no voices are
// counted. Otherwise the basic note is built and lengthened when the kit answers for several cues.
std::string SidePanelView::soundListNote(const SidePanelState& s) {
    if (!s.soundsOn)
        return "Sounds are switched off under System — nothing here will play until you switch "
               "them back on.";
    // Only a moment's own pick counts here: an inherited kit voice is one sample, not two.
    int kit = 0;
    for (SoundCue cue : SoundCue::allCases()) {
        const auto own = s.cueVoice.find(std::string(cue.id()));
        // Looks the cue up under its own id instead of going through soundCardPick. The view
        // borrows the string held in s, which outlives this pass of the loop.
        const std::optional<std::string_view> pick =
            own == s.cueVoice.end() ? std::nullopt : std::optional<std::string_view>(own->second);
        if (NavThud::resolvedVoice(cue, pick) == SoundVoice::kit) ++kit;
    }
    std::string note =
        "Tap a sound's name to hear it. A switch that is off is silence — that is what “none” "
        "means here.";
    // One kit voice has no other to be confused with, so a count of 1 leaves the note as it is and
    // 2 adds the sentence.
    if (kit >= 2)
        note +=
            " Your sound kit answers several of these with the same sample; pick a built-in voice "
            "on a row to tell them apart.";
    return note;
}

// The left column holds two click targets, the name that plays the cue and the button that picks
// its voice; the switch stands beside both. on and shown are read while building, so a change
// shows once the state is set and the row is built again.
ui::View SidePanelView::cueRow(SoundCue cue) const {
    const ui::StateRef<SidePanelState> state = *state_;
    // The set holds the cues that are switched off, so a cue it doesn't list is on.
    const bool on = !now().cuesOff.contains(std::string(cue.id()));
    const SoundVoice shown = NavThud::resolvedVoice(cue, soundCardPick(now().cueVoice, cue));
    const std::string title(cue.title());
    ui::View heard =
        ui::HStack({rowIcon(std::string(cue.icon())),
                    wideLabel(rowLabel(title, std::string(cue.where_()), std::nullopt, true))},
                   5)
            .contentShape(ui::Rectangle{})
            .onTapGesture([cue] { NavThud::audition(cue, false); })
            .tag("hear " + std::string(cue.id()));
    ui::View voice = ui::HStack({rowIcon(std::string()), cueVoiceControl(cue, shown)}, 5);
    // The switch's handler runs after this build, so it keeps a copy of the view, whose state_
    // setCueOn needs.
    const SidePanelView self = *this;
    // The setter does all the work here, unlike toggleRow, which reacts to the changed value.
    // Saving and playing therefore follow a click and not a reload.
    ui::View toggle =
        ui::Toggle(ui::Binding<bool>{[on] { return on; },
                                     [self, cue](bool value) { self.setCueOn(cue, value); }},
                   ui::View{})
            .toggleStyle(ui::ToggleStyle::switch_)
            .labelsHidden()
            .controlSize(ui::ControlSize::small)
            .environmentChange([](ui::EnvironmentValues& env) {
                env.accentColor = ui::Color::accent;
                env.appearsActive = true;
            })
            .focusable(false)
            .tag("cue switch " + std::string(cue.id()));
    return ui::HStack({wideLabel(ui::VStack({std::move(heard), std::move(voice)}, 11,
                                            ui::HorizontalAlignment::leading)),
                       std::move(toggle)},
                      12)
        .flexFrame(std::nullopt, std::nullopt, std::nullopt, 56, std::nullopt, std::nullopt)
        .padding(platform::EdgeInsets{14, 0, 14, 0})
        .tag("cue " + std::string(cue.id()));
}

ui::View SidePanelView::cueVoiceControl(SoundCue cue, SoundVoice showing) const {
    const ui::StateRef<SidePanelState> state = *state_;
    // A pick that names a kit sample shows that sample's title; with any other pick, or none, the
    // title of the resolved voice is used.
    const auto pick = SoundCue::kitPick(soundCardPick(now().cueVoice, cue));
    const std::string text =
        pick ? SoundPickerModel::kitTitle(*pick) : std::string(showing.title());
    ui::View label =
        ui::HStack({ui::Text(text).font(ui::Font::system(13, ui::FontWeight::medium)),
                    ui::Symbol("chevron.right").font(ui::Font::system(10, ui::FontWeight::bold))},
                   5)
            .foreground(ui::Color::primary.opacity(0.92));
    return ui::Button(std::move(label),
                      [state, cue] {
                          // The picker answers later, so the callback reads the state again at
                          // that moment and keeps changes made while the picker was open. nullopt
                          // means the cue has no pick of its own: the entry is erased, not stored
                          // empty.
                          SoundPicker::shared().show(
                              cue, [state, cue](std::optional<std::string> picked) {
                                  SidePanelState next = state.get();
                                  if (picked)
                                      next.cueVoice[std::string(cue.id())] = *picked;
                                  else
                                      next.cueVoice.erase(std::string(cue.id()));
                                  state.set(std::move(next));
                              });
                      })
        .buttonStyle(ui::ButtonStyle::plain)
        .focusable(false)
        .tag("voice " + std::string(cue.id()));
}

// The panel's copy is set first, then the config is saved, and the sound plays last, only when
// switching on. Repeating a call with the same value leaves the set as it was.
void SidePanelView::setCueOn(SoundCue cue, bool on) const {
    SidePanelState next = state_->get();
    if (on)
        next.cuesOff.erase(std::string(cue.id()));
    else
        next.cuesOff.insert(std::string(cue.id()));
    // Copied before next is moved away. writeThrough runs the change before it returns, which is
    // why the lambda may take off by reference.
    const std::set<std::string> off = next.cuesOff;
    state_->set(std::move(next));
    writeThrough([&off](RadialConfig& c) { c.soundCuesOff = off; });
    if (on) NavThud::audition(cue, false);
}

ui::View SidePanelView::turnedDownBlock() const {
    AppVolume& volume = AppVolume::shared();
    // Makes this build observe the volumes, so the block can follow levels changed outside the
    // panel.
    if (ctx_) ctx_->observe(volume);
    // One copy serves both the subtitle and the rows, so the two can't disagree.
    const std::vector<AppVolume::TurnedDown> down = volume.turnedDown();
    const std::string subtitle =
        std::string(down.empty() ? "No app is turned down. While one is, macOS shows System Audio "
                                   "Recording — "
                                 : "macOS shows System Audio Recording while these are turned "
                                   "down — ") +
        std::string(BuildInfo::kProductName) + " rescales the sound, nothing is stored or sent";
    std::vector<ui::View> rows;
    rows.push_back(soundCardRowFrame(ui::HStack(
        {rowIcon("speaker.wave.2.circle"), wideLabel(rowLabel("Turned down", subtitle))}, 5)));
    for (const AppVolume::TurnedDown& app : down) {
        const std::optional<platform::drawing::Image> icon = AppIconCache::icon(app.bid);
        // An app without an icon gets the dashed symbol. A real icon is drawn at 18 by 18 inside a
        // frame as wide as the icon column, so the names line up.
        ui::View face =
            icon ? ui::Picture(*icon).resizable().frame(18, 18).frame(
                       SectionIcon::kColumnWidth, std::nullopt, ui::Alignment::leading())
                 : rowIcon("app.dashed");
        char percent[32];
        // Rounding first settles halves upward: a level of 0.125 gives 12.5 and prints as 13 %,
        // where the format alone would normally round to the even 12.
        std::snprintf(percent, sizeof percent, "%.0f %%", std::round(app.level * 100));
        // The Reset handler outlives this list, so it holds its own copy of the id, which also
        // gives the row its identity when other apps join or leave.
        const std::string bid = app.bid;
        rows.push_back(
            soundCardRowFrame(
                ui::HStack({std::move(face), rowLabel(AppName::display(bid), std::string(percent)),
                            ui::Spacer(),
                            ui::Button("Reset", [bid] { AppVolume::shared().reset(bid); })
                                .controlSize(ui::ControlSize::small)
                                .focusable(false)
                                .tag("reset " + bid)},
                           5))
                .padding(platform::EdgeInsets{0, 18, 0, 0})
                .id(bid));
    }
    return ui::VStack(std::move(rows), 0, ui::HorizontalAlignment::leading).tag("turned down");
}

}  // namespace kestramond
