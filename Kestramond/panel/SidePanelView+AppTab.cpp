// The app tab's cards: the tours and the suggestion reminders, the Pomodoro switch, the phone
// remote, the backup of the configuration and the About card with its update line, launch at
// login, the intro and the reset of every setting.

#include <cmath>
#include <limits>

#include "Kestramond/actions/UpdaterManager.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/panel/SidePanelApp.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Kestramond/phone/PhoneRemote.h"
#include "Kestramond/settings/ConfigBackup.h"
#include "Kestramond/tours/NudgeCenter.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "Kestramond/view/kit/SectionKit.h"
#include "Kestramond/windows/SystemDialog.h"
#include "KestramondCore/guides/Discover.h"
#include "KestramondCore/guides/Nudge.h"
#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Updater.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/RelativeDateFormatter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// Gives only a least height of 56 pt, so plain rows line up while rows with longer text can still
// grow.
ui::View appTabRow(ui::View row) {
    return row.flexFrame(std::nullopt, std::nullopt, std::nullopt, 56, std::nullopt, std::nullopt);
}

// A missing list means no tour was taken. As a set, an id stored twice still counts once towards
// the progress.
std::set<std::string> appTabToursDone() {
    const auto list = platform::UserDefaults::standard().stringArray("discover.done");
    if (!list) return {};
    return {list->begin(), list->end()};
}

// The share of the tours taken: an arc from twelve o'clock, clockwise.
struct AppTabTourArc {
    double fraction = 0;
    platform::drawing::Path path(const platform::Rect& r) const {
        const double radius = std::min(r.width(), r.height()) / 2;
        platform::drawing::Path arc;
        // A fraction of 0.25 runs from -π/2 to 0, a quarter turn ending at three o'clock; 1 closes
        // the circle. The radius comes from the shorter side, so the arc stays round in any
        // rectangle.
        arc.addArc(r.center(), radius, -M_PI / 2, -M_PI / 2 + 2 * M_PI * fraction, true);
        return arc;
    }
    bool operator==(const AppTabTourArc&) const = default;
};

ui::View appTabProgressRing(double fraction) {
    // The 2 pt inset of the track and the arc is half this 4 pt line, so the stroke's outer edge
    // meets the 30 pt frame instead of being drawn past it. A change of line width needs both
    // insets changed too.
    platform::drawing::StrokeStyle line = ui::strokeWidth(4);
    ui::View track = ui::stroke(ui::Circle{2}, ui::Color::primary.opacity(0.12), line);
    // Set after the track is made, so only the arc gets round ends.
    line.lineCap = platform::drawing::LineCap::round;
    // At zero the arc is left out altogether, since round caps would draw a dot at twelve o'clock
    // even for an arc of no length.
    ui::View arc = fraction > 0 ? ui::stroke(ui::AnyShape(AppTabTourArc{fraction}).inset(2), ui::Color::accent, line)
                                : ui::View{};
    return ui::ZStack({std::move(track), std::move(arc)})
        .frame(30, 30)
        .frame(30, std::nullopt, ui::Alignment::leading());
}

}  // namespace

ui::View SidePanelView::discoverCardContent() const {
    // Read once, so that the count, the ring and the marks on the rows below agree with each other
    // within one build.
    const std::set<std::string> done = appTabToursDone();
    const auto [finished, total] = Discover::progress(done);
    const std::optional<Nudge::Rule> rule = Nudge::suggested(NudgeCenter::state());
    // Keeps just the id. With no suggestion this stays empty and equals no tour's id in the loop
    // below.
    const std::optional<std::string> suggested =
        rule ? std::optional<std::string>(rule->tourID) : std::nullopt;
    const double fraction = Discover::fraction(done);
    // With the system's reduced motion on, the ring eases briefly instead of springing. The
    // animation is tied to the finished count, so other changes to the card do not set it off.
    const ui::Animation move = platform::Workspace::shared().reduceMotion()
                                   ? ui::Animation::easeOut(0.12)
                                   : ui::Animation::spring(0.32, 0.85, 0);
    std::vector<ui::View> rows;
    rows.push_back(appTabRow(ui::HStack(
        {appTabProgressRing(fraction).animation(move, finished),
         wideLabel(ui::VStack({rowLabel(std::to_string(finished) + " of " + std::to_string(total) + " tours"),
                     ui::Text(finished == total
                                  ? "You have seen everything — take any tour again any time"
                                  : "Short lessons on a practice menu — nothing real fires. Take "
                                    "them whenever you like")
                         .font(subtitleFont())
                         .foreground(ui::Color::secondary)
                         .multilineTextAlignment(ui::TextAlignment::leading)},
                    2, ui::HorizontalAlignment::leading)
             .padding(platform::EdgeInsets{10, 0, 10, 0}))},
        5)).tag("discover progress"));
    for (const Discover::Tour& tour : Discover::tours()) {
        const bool taken = done.contains(tour.id);
        // A tour already taken is never marked as suggested, even while the rule still names it.
        const bool isSuggested = !taken && suggested == tour.id;
        ui::View mark = taken ? ui::Symbol("checkmark.circle.fill").foreground(ui::Color::green)
                              : ui::Symbol("circle.dashed").foreground(ui::Color::primary.opacity(0.45));
        ui::View label =
            ui::VStack({rowLabel(tour.title),
                        isSuggested
                            ? ui::Text("Suggested — you open the menu a lot and haven't tried this")
                                  .font(subtitleFont())
                                  .foreground(ui::Color::secondary)
                            : ui::View{}},
                       2, ui::HorizontalAlignment::leading)
                .padding(isSuggested ? platform::EdgeInsets{10, 0, 10, 0} : platform::EdgeInsets{});
        // The button's action runs long after this loop, so it captures its own copy of the tour
        // rather than the loop's reference.
        const Discover::Tour chosen = tour;
        rows.push_back(divider());
        rows.push_back(appTabRow(ui::HStack({std::move(mark).frame(22, std::nullopt,
                                                                   ui::Alignment::leading()),
                                             std::move(label), ui::Spacer(),
                                             capsuleButton(taken ? "Again" : "Start",
                                                           [chosen] {
                                                               // The panel leaves first, so that it does not stand
                                                               // beside the tour's window, which starts on its
                                                               // practice menu.
                                                               SidePanelController::shared().hide();
                                                               OnboardingWindowController::shared()
                                                                   .show(chosen);
                                                           })},
                                            5))
                           .tag("tour " + tour.id));
    }
    rows.push_back(divider());
    // This choice is kept in the user defaults, not in the configuration, so it does not pass
    // through `writeThrough`. The controller's `Shown` compares it separately for the same reason.
    rows.push_back(toggleRow(
        "Suggestion reminders",
        "When you copy a link or file, open an app or keep pressing a shortcut, a note beside the "
        "pointer says it can be a pill",
        "lightbulb", bind(&SidePanelState::suggestionRemindersOn),
        [](bool on) { platform::UserDefaults::standard().set("suggestionReminders", on); }));
    return ui::VStack(std::move(rows), 0, ui::HorizontalAlignment::leading);
}

ui::View SidePanelView::extrasCardContent() const {
    return toggleRow("Pomodoro", "Two-finger swipe up over an open menu starts a block", "timer",
                     bind(&SidePanelState::pomodoroOn), [](bool on) {
                         // The app shell applies the change. While no delegate is set, this action
                         // does nothing.
                         if (SidePanelApp* app = appDelegate()) app->setPomodoro(on);
                     });
}

ui::View SidePanelView::phoneCardContent() const {
    std::vector<ui::View> rows;
    rows.push_back(toggleRow("Enabled", std::nullopt, std::nullopt, bind(&SidePanelState::phoneOn),
                             [](bool on) { PhoneRemote::shared().setEnabled(on); }));
    // The pairing row exists only while the remote is on. Switching it off removes the row, and
    // the row's disappearance then ends pairing as well.
    if (now().phoneOn) {
        rows.push_back(divider());
        // The notification handler can outlive this view value, so it captures a copy of the state
        // handle and not `this`.
        const ui::StateRef<SidePanelState> state = *state_;
        // A phone may pair only while this row is on screen; wrong codes replace the code under
        // the user's eyes.
        rows.push_back(
            valueRow("Pairing code", "number", now().pairingCode)
                .onAppear([] { PhoneRemote::shared().setCodeShowing(true); })
                .onDisappear([] { PhoneRemote::shared().setCodeShowing(false); })
                .onReceive(PhoneRemote::kCodeChangedNotification,
                           [state](const platform::Notification&) {
                               // The state is read whole, changed in one field and written back,
                               // so the other switches keep their current values. The code is
                               // fetched from the store, as the notification's content is not
                               // used.
                               SidePanelState next = state.get();
                               next.pairingCode = PhoneRemote::shared().store().code;
                               state.set(std::move(next));
                           }));
    }
    return ui::VStack(std::move(rows), 0, ui::HorizontalAlignment::leading);
}

ui::View SidePanelView::backupCardContent() const {
    // The infinite maximum width lets the row fill the card, and the leading alignment then holds
    // both buttons at its left edge.
    return appTabRow(ui::HStack({ui::Button("Export…", [] { ConfigBackup::exportConfig(); })
                                     .buttonStyle(ui::ButtonStyle::bordered)
                                     .controlSize(ui::ControlSize::small)
                                     .tag("export"),
                                 ui::Button("Import…", [] { ConfigBackup::importFromFile(); })
                                     .buttonStyle(ui::ButtonStyle::bordered)
                                     .controlSize(ui::ControlSize::small)
                                     .tag("import")},
                                10)
                         .flexFrame(std::nullopt, std::nullopt,
                                    std::numeric_limits<double>::infinity(), std::nullopt,
                                    std::nullopt, std::nullopt, ui::Alignment::leading()));
}

ui::View SidePanelView::aboutCard() const {
    // The background and the clip below use the same 34 pt corner radius. Change them together, or
    // the card's drawn corners and its cut corners no longer match.
    return aboutMain()
        .padding(platform::EdgeInsets{6, 20, 6, 20})
        .background(ui::View(MonoCardBackground{34, false, now().glassStyle, std::nullopt}))
        .clipShape(ui::RoundedRectangle{34, ui::Corners::continuous})
        .tag("about");
}

ui::View SidePanelView::aboutMain() const {
    // There may be no updater. The date is then empty and the line reads "never", just as when no
    // check has been made. The date is fixed when the view is built; a later check shows up
    // because `Shown` compares it at the next show.
    const platform::UpdaterController* updater = UpdaterManager::shared().controller();
    const std::optional<platform::Date> checked =
        updater ? updater->updater().lastUpdateCheckDate() : std::nullopt;
    ui::View title = appTabRow(
        ui::VStack({ui::HStack({ui::Text(std::string(BuildInfo::kProductName))
                                    .font(labelFont())
                                    .foreground(ui::Color::primary),
                                ui::Text(UpdaterManager::currentVersion())
                                    .font(labelFont())
                                    .foreground(ui::Color::secondary),
                                ui::Spacer(), capsuleButton("Check Updates", [] {
                                    // The button is shown even without an updater, and pressing it
                                    // then does nothing.
                                    if (UpdaterManager::shared().controller())
                                        UpdaterManager::shared().checkForUpdates();
                                })},
                               8),
                    ui::Text(lastCheckLine(checked))
                        .font(ui::Font::system(11))
                        .foreground(ui::Color::secondary)},
                   6, ui::HorizontalAlignment::leading)
            .padding(platform::EdgeInsets{10, 0, 10, 0}));
    ui::View login = toggleRow("Launch at login", std::nullopt, std::nullopt,
                               bind(&SidePanelState::loginOn), [](bool on) {
                                   writeThrough([on](RadialConfig& c) { c.launchAtLogin = on; });
                               });
    ui::View buttons =
        ui::HStack({capsuleButton("Show Intro",
                                  [] {
                                      // The panel closes first and whether or not a delegate is
                                      // there to open the intro.
                                      SidePanelController::shared().hide();
                                      if (SidePanelApp* app = appDelegate()) app->openOnboarding();
                                  }),
                    capsuleButton("Reset All Settings", [] { confirmReset(); })},
                   10)
            .padding(platform::EdgeInsets{12, 0, 12, 0})
            .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                       std::nullopt, std::nullopt, std::nullopt);
    return ui::VStack({std::move(title), divider(), std::move(login), divider(), std::move(buttons)},
                      0, ui::HorizontalAlignment::center);
}

// The relative wording is worked out once per build from the shared clock's current time, so it
// does not count on by itself while the panel stays open.
std::string SidePanelView::lastCheckLine(std::optional<platform::Date> date) {
    if (!date) return "Update checked: never";
    return "Update checked: " + platform::RelativeDateFormatter::abbreviated().localizedString(
                                    *date, platform::Clock::shared().now());
}

// Asks first, then replaces the configuration with the shipped defaults plus a few values carried
// over from the live one. The panel is hidden before the dialog runs and is not shown again here,
// whichever button is pressed.
void SidePanelView::confirmReset() {
    platform::Alert alert;
    alert.messageText = "Reset all settings?";
    alert.informativeText =
        "Every setting goes back to its default. Your menus and pills stay as they are.";
    // The order matters: the result is compared with the first button, so "Reset" has to be added
    // before "Cancel". Swapped, a press on "Cancel" would wipe the settings.
    alert.addButton("Reset");
    alert.addButton("Cancel");
    alert.alertStyle = platform::AlertStyle::warning;
    SidePanelController::shared().hide();
    // Any answer other than the first button returns here with the configuration untouched.
    if (runSystemDialog([&] { return alert.runModal(); }) != platform::ModalResponses::alertFirstButton)
        return;
    // Fetched only after the dialog has closed, so a change made to the configuration while it was
    // open is carried over too.
    const RadialConfig& live = ConfigManager::shared().config();
    // Starts from the defaults and copies back what must survive, so a new configuration field is
    // reset unless it is added to the list below. The menus are among those copied, which keeps
    // the promise made in the dialog's text.
    RadialConfig reset = ConfigManager::shippedDefaults();
    reset.onboardingDone = live.onboardingDone;
    reset.launcherSeeded = live.launcherSeeded;
    reset.appBlacklist = live.appBlacklist;
    reset.menus = live.menus;
    reset.siteSlices = live.siteSlices;
    // All copying from `live` is finished by now, which matters because it may refer to the
    // store's own configuration, and that is replaced here.
    ConfigManager::shared().save(std::move(reset));
    // Works on the store, so it has to come after the save to act on the reset configuration.
    ConfigManager::shared().migrateDefaultsIfNeeded();
}

}  // namespace kestramond
