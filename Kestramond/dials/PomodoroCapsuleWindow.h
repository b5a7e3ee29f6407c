#pragma once

// The floating Pomodoro capsule: a small panel hanging at the top centre of the primary screen,
// just under the menu bar, that shows the Pomodoro's phase glyph and clock while the ring does not
// show them. Clicks pass through it while it is compact; with the pointer resting over it it
// grows and offers Stop and Pause (or Resume), while the alarm rings it grows further and offers
// Stop, Continue and the switch, and a secondary click offers the Pomodoro settings. The ring
// side shows it on every clock tick, pulses it at every alarm tone and installs the actions. One
// capsule for the life of the process. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "KestramondCore/kinds/Pomodoro.h"
#include "Platform/drawing/Color.h"
#include "Platform/foundation/Date.h"
#include "Platform/runtime/Timer.h"

namespace platform {
class Panel;
}
namespace platform::ui {
class HostingView;
}

namespace kestramond {

class PomodoroCapsuleWindow {
public:
    static PomodoroCapsuleWindow& shared();

    // What the buttons and the menu item do; a click on an absent one does nothing.
    std::function<void()> onStop;
    std::function<void()> onPause;
    std::function<void()> onContinue;
    std::function<void()> onSwitch;
    std::function<void()> onEditSettings;
    // Cue-only mode: full size, no buttons, clicks pass through.
    bool cue = false;
    // Raised at every alarm tone; each change bounces the capsule.
    int alarmPulse = 0;
    // The key of the last render; emptied to let the next one through.
    std::string lastText;

    // The show sequence for a state, with the configured block lengths: an idle one hides.
    void update(const Pomodoro& pomodoro, double work, double rest);
    // Updates the view and places the panel; never brings it to the front.
    void render(const std::string& text, platform::drawing::Color tint, Pomodoro::Run run,
                PomodoroPhase phase);
    // The last state shown, as of now.
    void renderLast();
    void startTracking();
    void hide();
    // Collapses, shrinks after 0.42 s and hides 0.32 s after that.
    void dismissAnimated();
    void shrinkAway();

    // What tests and the ring read.
    platform::Panel* panel() const { return panel_.get(); }
    platform::ui::HostingView* hosting() const { return hosting_.get(); }
    bool isShowing() const;
    bool hovered() const { return faded_; }
    bool closing() const { return closing_; }
    bool forceCollapsed() const { return forceCollapsed_; }
    bool expanded() const { return expanded_; }
    bool tracking() const { return tracker_.isValid(); }
    platform::Date hoverBlockedUntil() const { return hoverBlockedUntil_; }
    const std::string& switchTitle() const { return switchTitle_; }
    const std::optional<Pomodoro>& lastPomodoro() const { return lastPomodoro_; }
    // How many renders passed the key and rebuilt the view.
    int builds() const { return builds_; }

    // The panel's size and its gap below the top of the visible frame.
    static constexpr double kWidth = 380;
    static constexpr double kHeight = 200;
    static constexpr double kTopGap = 6;

private:
    PomodoroCapsuleWindow();
    void makePanel();
    void trackerTick();
    void reset();

    std::shared_ptr<platform::Panel> panel_;
    platform::Timer tracker_;
    bool faded_ = false;
    bool closing_ = false;
    bool forceCollapsed_ = false;
    bool wasRinging_ = false;
    bool expanded_ = false;
    platform::Date hoverBlockedUntil_ = platform::Date::distantPast();
    std::shared_ptr<platform::ui::HostingView> hosting_;
    std::string switchTitle_ = "Break";
    std::optional<Pomodoro> lastPomodoro_;
    double lastWork_ = 0;
    double lastRest_ = 0;
    int builds_ = 0;
    // Counts the hides: a dismissal's delayed steps act only on the capsule they started on.
    std::uint64_t hides_ = 0;
    // Lets delayed steps and the views' actions find out that the capsule was reset.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestramond
