#pragma once

// Keeping the ring quick to open: start-up prewarming (+Prewarm), parking the panel, idle and wake
// rewarms (+Rewarm), the entrance style (+Entrance), the on-screen probe (+Probes) and the cost
// line of each open (+OpenCost); what the probes that drive the live ring ask of it (+ProbeRing).
// Main thread only.

#include <span>

#include "Kestramond/menu/ProbeRing.h"
#include "Kestramond/menu/RewarmState.h"
#include "Kestramond/session/RingPart.h"
#include "Kestramond/session/RingPorts.h"
#include "Platform/appkit/Window.h"

namespace kestramond {

class RingWarmth final : public RingPart, public ProbeRing, public WarmthPort {
public:
    explicit RingWarmth(RingSession& session);
    ~RingWarmth();
    RingWarmth(const RingWarmth&) = delete;
    RingWarmth& operator=(const RingWarmth&) = delete;

    // Renders one throw-away frame of the universal ring in a panel of its own (kept 0.4 s).
    static void prewarm();
    // Renders every pill's face of every menu (6 per main-queue turn), loads their app and file
    // icons, then calls `then` on the main thread.
    static void prewarmAllLanes(std::function<void()> then);
    // The same for the onboarding's practice ring, the first ring a new user opens.
    static void prewarmPracticeRing();
    // The icons and names of the apps the switcher's pills name.
    static void prewarmSwitcherNames();
    // `heavy`: the library column and the tether too (without it they are made on first use).
    void prewarmFireTimeSurfaces(bool heavy = true);
    // Applies the trail settings and installs or removes the trail's pointer feed.
    void syncAlwaysOnTrail();
    void parkPanelInvisible() override;
    // Registers the wake observers once, then (re)arms the idle and light rewarm timers.
    void scheduleIdleRewarm();
    // Re-touches the warm state and, with the panel parked, rehearses an open in it.
    void rewarmNow(const std::string& reason);
    void observeWakeSignals();
    // The developer hooks, the entrance observer and the idle simulator; once per controller.
    void observeIdleSimulator();
    // The developer look at whether the open ring is really on screen (+Probes).
    void onScreenProbe();
    // "window alpha×drawn alpha" of one of our windows; "off" when it is not on screen, "-" when
    // it cannot be read.
    static std::string probeAlpha(int windowNumber);
    // The cost of one open, from `since` sampled at `t0` (uptime): "COLD" with the frames waited
    // for and their intervals, or "WARM"; `gap` is the seconds since the previous open, -1 for
    // the first.
    void logOpenCost(const char* label, const RingSession::OpenCost& since, double t0, double gap,
                     int frames, std::span<const double> dts) const;

    // ---- ProbeRing (+ProbeRing) ----
    void probeShow() override;
    void probeDismiss(bool animated, const std::string& reason) override;
    void probeSetLastOpenAt(double uptime) override;
    KestramondModel* probeModel() const override;
    platform::Window* probePanel() const override;
    std::optional<int> probeVeilWindow() const override;
    HotkeyManager* probeEngine() const override;
    void probeHoverRoot(std::optional<int> index) override;
    void probeEnterArrange(const std::string& via) override;
    void probeLeaveArrange(const std::string& via) override;
    bool probeIsEmptySeat(const platform::Uuid& id) const override;
    void probeOpenEditor(const platform::Uuid& id, const EditorRoute& route) override;
    void probeSetEditPill(const std::optional<platform::Uuid>& id) override;

    void setRehearsing(bool on);
    void stopIdleRewarm();
    // What the other objects and tests read.
    const RewarmState& rewarm() const { return rewarm_; }
    bool rehearsing() const { return rehearsing_; }
    const std::optional<double>& lastRehearsalAt() const { return lastRehearsalAt_; }
    std::uint64_t entranceObserver() const { return entranceObserver_; }

    // Tests set the state directly.
    std::optional<double>& lastRehearsalAtForTesting() { return lastRehearsalAt_; }

private:
    void startGhostWatch();
    void observeStaticEntrance();

    RewarmState rewarm_;
    bool rehearsing_ = false;
    std::optional<double> lastRehearsalAt_;
    std::uint64_t entranceObserver_ = 0;
};

}  // namespace kestramond
