// The hub's face: its glyph, the open submenu's folder, the back arrow, the search readout or an
// app icon, with the alternate split, the Pomodoro clock and tint, the press scale and the alarm
// buttons; and the hub's body, tilt, identity, compass heading and frame rule.

#include <algorithm>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/ClockReaders.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/HubGlyphs.h"
#include "Kestramond/view/Motion.h"
#include "Kestramond/view/PillChrome.h"
#include "Kestramond/view/content/ContentServices.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/dials/PomodoroTint.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Kestramond/view/layers/RingPalette.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

// Assembles the hub from separate views that read the same model. hubFace chooses the one face to
// show, hubView lays the Pomodoro clock and tint over it and clips the result to a circle, and
// tiltedHub adds the lean, the note and the frame probe. hubBodyInner paints the body with the
// same lean and swallow values, so body and face move and fade together. The test below is shared
// by the face, the alternate split, the clock and the tint, which is how the face gives way when
// the clock takes the hub.
bool hubClockOnHub(const KestramondModel& m) {
    return m.pomodoro().run != Pomodoro::Run::idle && m.pomodoroHubClock();
}

// Manual mode is also a mode in which pomodoroClock returns nothing while ringing, so the buttons
// and the remaining time don't appear together.
bool hubAlarmButtonsShow(const KestramondModel& m) {
    return m.pomodoro().run == Pomodoro::Run::ringing && m.alarmMayTakeRing() &&
           ConfigManager::shared().config().pomodoroMode == PomodoroMode::manual;
}

// One case of the hub face, a branch of its own that fades in with a scale from 0.5.
ui::View hubGlyphCase(const std::string& icon, double hubSize) {
    // The icon name is the view's identity, so a different glyph replaces the old view and plays
    // the transition. Two cases that both give "scope" keep one identity and don't.
    return ui::View(HubGlyph{icon, hubSize, ui::Color::primary})
        .transition(ui::Transition::fadeAndScale(0.5))
        .id(icon);
}

}  // namespace

// Icons not named here, such as "scope" and "dial.medium", get the last value, 0.38.
double KestramondContent::hubGlyphFraction(std::string_view icon) {
    if (icon == "kestramond.mark") return 0.54;
    if (icon == "kestramond.appmark") return 0.46;
    if (icon == "macwindow") return 0.36;
    if (icon == "safari") return 0.4;
    return 0.38;
}

// The first case that matches wins, so the order is the priority: clock, open submenu, search
// text, kind of ring, app icon, then the main icon. The model must be set, since it is read
// without a check; hubView makes that check first.
ui::View KestramondContent::hubFace() const {
    const KestramondModel& m = *model;
    const double hub = m.appearance().hubSize;
    if (hubClockOnHub(m)) return {};
    if (const std::optional<SliceConfig>& folder = m.submenuParent()) {
        if (m.isBackState())
            return ui::View(BackGlyph{hub, std::nullopt, std::nullopt}).id(std::string("back"));
        const std::optional<std::string> hex = PillPaint::hex(*folder, false);
        // A missing colour and an empty colour string both end up as black.
        const ui::Color tint =
            hex && !hex->empty() ? ContrastColor::pillTintColor(*hex) : ui::Color::black;
        const double p = m.appearance().pillSize;
        // Enlarges the pill's face to the hub's size, by 1.4 at most: a hub of 64 over a pill of
        // 48 gives 1.33, while a hub of 80 would give 1.67 and is held at 1.4. Pill sizes of 1 or
        // less skip the division.
        const double scale = p <= 1 ? std::min(hub, 1.4) : std::min(hub / p, 1.4);
        return ui::ZStack({ui::fill(ui::Circle{}, tint).frame(0.92 * hub, 0.92 * hub),
                           ui::View(pillFace(*folder, false)).scaleEffect(scale)})
            .transition(ui::Transition::fadeAndScale(0.85))
            .id(std::string("folder"));
    }
    if (!m.searchQuery().empty()) {
        char count[32];
        std::snprintf(count, sizeof count, "%lld",
                      static_cast<long long>(m.matchingIndices().size()));
        return ui::VStack(
                   {ui::Text(m.searchQuery())
                        .font(Font::system(0.22 * hub, FontWeight::semibold, FontDesign::rounded))
                        .foreground(ui::Color::accent)
                        .lineLimit(1)
                        .minimumScaleFactor(0.5),
                    ui::Text(count)
                        .font(Font::system(0.14 * hub))
                        .foreground(ui::Color::primary.opacity(0.55))},
                   2)
            .transition(ui::Transition::fadeAndScale(0.5))
            .id(std::string("search"));
    }
    // The icon needs both a bundle id and the reveal flag. On a window ring this decides whether
    // the window glyph is used or the later cases get their turn.
    const bool appShown = m.hubAppBundleId() && m.hubAppRevealed();
    if (m.menuKind() == RingKind::apps) return hubGlyphCase("kestramond.appmark", hub);
    if (m.menuKind() == RingKind::window && !appShown) return hubGlyphCase("macwindow", hub);
    if (m.hubAlone()) return hubGlyphCase("scope", hub);
    if (m.menuKind() == RingKind::compass) return hubGlyphCase("safari", hub);
    if (m.menuKind() == RingKind::deck) return hubGlyphCase("dial.medium", hub);
    // If no icon can be had for the app, control falls through to the glyphs below instead of
    // leaving the hub empty.
    if (appShown)
        if (const std::optional<platform::drawing::Image> icon =
                ContentServices::appIcon(*m.hubAppBundleId()))
            return ui::Picture(*icon)
                .resizable()
                .aspectFit()
                .frame(0.52 * hub, 0.52 * hub)
                .transition(ui::Transition::fadeAndScale(0.5))
                .id(std::string("app"));
    // An app that is known but not yet revealed shows the scope glyph in the meantime.
    if (m.layerAppBundleId() || (m.hubAppBundleId() && !m.hubAppRevealed()))
        return hubGlyphCase("scope", hub);
    return hubGlyphCase(ContentServices::mainCompassIcon(ConfigManager::shared().config()), hub);
}

ui::View KestramondContent::hubView() const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const double hub = m.appearance().hubSize;
    const ui::View face = hubFace();
    // The split is held off while the clock has the hub, because the face it would divide is empty
    // then.
    const bool splitOn = m.altLayerActive() && !hubClockOnHub(m);
    ui::View v = ui::VStack({ui::View(HubAltSplit{splitOn, hub, [face] { return face; }})}, 5);
    v = v.frame(hub, hub);
    if (ui::View clock = pomodoroClock(); !clock.isEmpty()) v = v.overlay(clock);
    // Laid over the clock as well as the face, so the tint colours the digits too. The clip has to
    // come after the overlays, or they would show outside the circle.
    v = v.overlay(ui::fill(ui::Circle{}, pomodoroHubTint()));
    v = v.overlay(ui::fill(ui::Circle{}, ui::Color::primary.opacity(0)));
    v = v.clipShape(ui::Circle{});
    const bool pressed = m.isCancelState() || m.isBackState();
    return v.scaleEffect(pressed ? 1.08 : 1).animation(Motion::spring(0.28, 0.65), pressed);
}

ui::View KestramondContent::pomodoroClock() const {
    if (!model) return {};
    const KestramondModel& m = *model;
    if (!hubClockOnHub(m)) return {};
    const RadialConfig& config = ConfigManager::shared().config();
    // While ringing, only the automatic mode keeps the time on the hub. In other modes the hub
    // then has neither face nor digits, just the tint.
    if (m.pomodoro().run == Pomodoro::Run::ringing && config.pomodoroMode != PomodoroMode::auto_)
        return {};
    (void)m.pomodoroTick();  // rebuilt every Pomodoro second
    // Worked out afresh from the current time and the configured lengths, not counted down by the
    // tick, so a late or skipped rebuild doesn't make the clock drift.
    const double left = m.pomodoro().remaining(platform::Clock::shared().now(), config.pomodoroWork,
                                               config.pomodoroRest);
    const double hub = m.appearance().hubSize;
    return ui::Text(Pomodoro::clockText(left))
        .font(Font::system(0.24 * hub, FontWeight::semibold).withMonospacedDigits())
        .foreground(PomodoroTint::color(m.pomodoro()))
        .scaleEffect(m.pomodoroBounce())
        .allowsHitTesting(false);
}

ui::Color KestramondContent::pomodoroHubTint() const {
    if (!model || !hubClockOnHub(*model)) return ui::Color::clear;
    const Pomodoro& p = model->pomodoro();
    // A running timer tints the hub at 0.3; paused or ringing states, like any other that isn't
    // idle, get the fainter 0.12.
    return PomodoroTint::color(p).opacity(p.run == Pomodoro::Run::running ? 0.3 : 0.12);
}

ui::View KestramondContent::pomodoroAlarmButtons() const {
    if (!model || !hubAlarmButtonsShow(*model)) return {};
    const KestramondModel& m = *model;
    const bool work = m.pomodoro().phase == PomodoroPhase::work;
    const ui::Color tint = PomodoroTint::color(m.pomodoro());
    const ui::Color dark =
        work ? ui::Color::rgb(0.255, 0.093, 0.081) : ui::Color::rgb(0.012, 0.156, 0.3);
    // The middle of the ring's frame, from which the layout's offsets are measured. Keep it equal
    // to the h used in compassHeading.
    const double c = frameOrbit(m.appearance()) + m.appearance().pillSize / 2 + 20;
    const auto offsets = PomodoroAlarmLayout::offsets();
    // The third label names the phase to switch to: "Break" during work, "Work" otherwise. The
    // labels match the offsets by position, so the two orders must agree.
    const char* labels[] = {"Stop", "Continue", work ? "Break" : "Work"};
    std::vector<ui::View> buttons;
    for (int i = 0; i < 3; ++i) {
        const bool last = i == 2;
        buttons.push_back(ui::Text(labels[i])
                              .font(Font::system(15, FontWeight::semibold))
                              .foreground(last ? ui::Color::black : tint)
                              .frame(PomodoroAlarmLayout::buttonWidth, PomodoroAlarmLayout::buttonHeight)
                              .background(ui::fill(ui::RoundedRectangle{13}, last ? tint : dark))
                              .position(c + offsets[static_cast<std::size_t>(i)].x,
                                        c + offsets[static_cast<std::size_t>(i)].y)
                              .transition(ui::Transition::fadeAndScale(0.7))
                              .id(i));
    }
    return ui::ZStack(std::move(buttons)).zIndex(60).allowsHitTesting(false);
}

// ---- Hub frame, tilt and compass ----

ui::View KestramondContent::hubBodyInner() const {
    if (!model) return {};
    KestramondModel& m = *model;
    // The body is drawn at 95 percent of the hub's size, except on a compass ring, where it fills
    // it: a hub of 60 gives 57 or 60.
    const double side = (m.menuKind() == RingKind::compass ? 1.0 : 0.95) * m.appearance().hubSize;
    return ui::View(HubPaint{})
        .frame(side, side)
        .modifier(LeanTilt{&m.hubLean, true})
        .opacity(hubSwallowT());
}

ui::View KestramondContent::tiltedHub() const {
    if (!model) return {};
    KestramondModel& m = *model;
    const double hub = m.appearance().hubSize;
    // The order of modifiers matters. The note is added after the tilt, so it stays level while
    // the hub leans, but before the opacity, so it fades with the hub.
    return hubView()
        .frame(hub, hub)
        .modifier(LeanTilt{&m.hubLean, true})
        .overlay(hubNoteView())
        .opacity(hubSwallowT())
        .background(hubFrameProbe());
}

ui::View KestramondContent::hubFrameProbe() const {
    // The callback holds its own copy of this content, so it doesn't rely on the original object
    // still existing when the geometry is reported.
    const KestramondContent self = *this;
    return ui::GeometryReader([self](platform::Rect global) { self.hubFrameChanged(global); });
}

std::string KestramondContent::hubIdentityKey() const {
    if (!model) return "universal";
    const KestramondModel& m = *model;
    // The tests run from most to least specific and the first match gives the key. An apps ring is
    // "switcher" even when an app id is set, and a window ring is "window" only without one. The
    // "app|" prefix keeps a bundle id from matching one of the fixed keys.
    if (m.hubAlone() && m.menuKind() != RingKind::window) return "context-empty";
    if (m.menuKind() == RingKind::apps) return "switcher";
    if (m.menuKind() == RingKind::compass) return "picker";
    if (m.menuKind() == RingKind::window && !m.hubAppBundleId()) return "window";
    if (m.hubAppBundleId()) return "app|" + *m.hubAppBundleId();
    if (m.layerAppBundleId()) return "scope";
    return "universal";
}

// True while the compass is committed or arriving, or the goo is muted; hubUnitFrame then clears
// the transaction's animation so the hub jumps to its place.
bool KestramondContent::hubDropsAnimation() const {
    if (!model) return false;
    const CompassTransition::Kind kind = model->compassTransition().kind;
    return kind == CompassTransition::Kind::committed ||
           kind == CompassTransition::Kind::arriving || model->gooMuted();
}

void KestramondContent::hubFrameChanged(platform::Rect global) const {
    if (!model) return;
    const KestramondModel& m = *model;
    // Two limits apply: 4 reports at ordinary times and 60 in total, the rest being kept for when
    // the goo is muted. After four reports an unmuted change is dropped, but a muted one still
    // becomes number 5. The count rises before the log is checked, so reports are used up even
    // with logging off.
    if (hubGeoLines >= 60) return;
    if (hubGeoLines >= 4 && !m.gooMuted()) return;
    ++hubGeoLines;
    if (!DebugLog::writesFile() && !DebugLog::hasOnLine()) return;
    const platform::Point centre = compassHubCenter();
    const platform::Size tilt = m.hubLean.tilt();
    const CompassTransition& c = m.compassTransition();
    // The transition's progress is logged only while leaning or committed; in other states swapT
    // reads 0.
    const bool aims =
        c.kind == CompassTransition::Kind::leaning || c.kind == CompassTransition::Kind::committed;
    char line[256];
    std::snprintf(line, sizeof line,
                  "[HUBGEO] #%d hub global=(%.1f,%.1f) size=%.0f | posV=(%.1f,%.1f) "
                  "tilt=(%.2f,%.2f) swapT=%.2f swallow=%.2f muted=%s layer=%s",
                  hubGeoLines, global.midX(), global.midY(), global.width(), centre.x, centre.y,
                  tilt.width, tilt.height, aims ? std::clamp(c.t, 0.0, 1.0) : 0.0,
                  hubSwallowT.peek(), m.gooMuted() ? "y" : "n", m.layerName().c_str());
    DebugLog::write(line);
}

ui::View KestramondContent::compassHeading() const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const std::optional<std::string>& title = m.compassTargetTitle();
    const CompassTransition& c = m.compassTransition();
    const bool aims =
        c.kind == CompassTransition::Kind::leaning || c.kind == CompassTransition::Kind::committed;
    // The title alone isn't enough: the compass must be leaning or committed, and its index must
    // still point at a slice, since compassLift is called with it below.
    if (!title || !aims || c.index < 0 || static_cast<std::size_t>(c.index) >= m.slices().size())
        return {};
    const double p = m.appearance().pillSize;
    // The heading is centred 40 above the outer edge of the top pill. With both orbits at 120 and
    // a pill of 48, h is 164 and the label's y is 164 - 120 - 24 - 40 = -20, just above the
    // frame's top edge.
    const double h = frameOrbit(m.appearance()) + p / 2 + 20;
    ui::StrokeStyle rim;
    rim.lineWidth = 0.5;
    // The opacity follows the target pill's lift five times over: a lift of 0.1 gives half
    // opacity, and from 0.2 on the heading is solid.
    return ui::Text(*title)
        .font(Font::system(15, FontWeight::semibold))
        .foreground(ui::Color::white(1))
        .padding(platform::EdgeInsets{8, 14, 8, 14})
        .background(ui::fill(ui::Capsule{}, RingPalette::ink().opacity(0.92)))
        .overlay(ui::stroke(ui::Capsule{}, ui::Color::white(1).opacity(0.15), rim))
        .fixedSize()
        .opacity(std::min(5 * compassLift(c.index), 1.0))
        .position(h, h - liveOrbit(m) - p / 2 - 40)
        .allowsHitTesting(false)
        .transition(ui::Transition::opacityOnly())
        .zIndex(3);
}

}  // namespace kestramond
