#pragma once

// The session's frame clock: the display link, the named per-frame runs, the frame pace, and the
// progress springs stepped on it (+FrameClock, +Springs). An open ring that stands still lets the
// link sleep until something changes (+Stillness). Main thread only.

#include "Kestramond/session/RingPart.h"
#include "Kestramond/session/SpringHandle.h"
#include "KestramondCore/layout/FramePace.h"
#include "Platform/runtime/DisplayLink.h"

namespace kestramond {

class RingClock : public RingPart {
public:
    // A named per-frame step; `step` gets the seconds since its previous step and answers
    // whether to go on.
    struct FrameRun {
        std::string key;
        std::function<bool(double)> step;
        double last = 0;
        bool stepped = false;
    };
    explicit RingClock(RingSession& session);
    ~RingClock();
    RingClock(const RingClock&) = delete;
    RingClock& operator=(const RingClock&) = delete;

    void startFrameClock();
    void stopFrameClock();
    void frameClockTick(platform::DisplayLink& link);
    // The next frame at once, not at the next refresh (a running frame clock only).
    void tickNow();
    // A warm open's first frame, at once after the entrance: the ring's views take the open's
    // pulse first, so that frame shows the emergence's first step, not its blank start.
    void firstFrameNow();
    void runOnFrameClock(const std::string& key, bool firstSampleNow,
                         std::function<bool(double)> step);
    void stopFrameRun(const std::string& key);
    void stepFrameRuns(double now);
    FramePace::Travel frameTravel(const KestramondModel& model) const;
    void stepProgressSprings(double now);
    // Retires the handle in `slot`, then starts a spring to `target` and keeps it in `slot`.
    std::shared_ptr<SpringHandle> startProgressSpring(std::shared_ptr<SpringHandle>& slot,
                                                      double target, std::function<double()> get,
                                                      std::function<void(double)> set,
                                                      std::function<void()> onSettle);

    // Called at the end of each tick: after a few frames in a row that changed nothing and with
    // nothing under way, the link sleeps; the next change wakes it.
    void noteStillness();
    // Whether the link sleeps on a still ring.
    bool isResting() const { return frameLink_ && frameLink_->isPaused(); }
    // The link ticks again at once (a change came).
    void wakeFrameClock();

    void forgetBandClose();
    // The close's bands start counting their frames.
    void beginBandClose(double now);

    // What the other objects set.
    void setBandCloseFrames(int bandCloseFrames) { bandCloseFrames_ = bandCloseFrames; }
    void setBandCloseSince(std::optional<double> bandCloseSince) {
        bandCloseSince_ = std::move(bandCloseSince);
    }
    // What the other objects and tests read.
    const std::shared_ptr<platform::DisplayLink>& frameLink() const { return frameLink_; }
    const std::vector<std::shared_ptr<FrameRun>>& frameRuns() const { return frameRuns_; }
    const std::optional<double>& bandCloseSince() const { return bandCloseSince_; }
    int bandCloseFrames() const { return bandCloseFrames_; }
    const ProgressSpringsState& springs() const { return springs_; }
    // The slots the other objects start their springs in.
    ProgressSpringsState& progressSprings() { return springs_; }

    // Tests set the state directly.
    std::optional<double>& bandCloseSinceForTesting() { return bandCloseSince_; }
    int& bandCloseFramesForTesting() { return bandCloseFrames_; }
    ProgressSpringsState& springsForTesting() { return springs_; }

private:
    void updateFramePace(double now);
    // Nothing under way that the ticks step without writing anything each frame.
    bool nothingUnderWay() const;
    void stopWatchingForChange();

    // Clocks, timers and tokens.
    std::shared_ptr<platform::DisplayLink> frameLink_;
    std::vector<std::shared_ptr<FrameRun>> frameRuns_;
    FramePace::Governor paceGovernor_;
    double paceLastFrame_ = 0;
    double lastTickAt_ = 0;
    std::optional<double> bandCloseSince_;
    int bandCloseFrames_ = 0;
    // The progress springs (+Springs).
    ProgressSpringsState springs_;
    // Stillness: the quiet ticks in a row, the write counts at the last tick, and the loop
    // observer that wakes a resting link.
    int stillTicks_ = 0;
    std::uint64_t stillLayerWrites_ = 0;
    std::uint64_t stillNotifications_ = 0;
    std::uint64_t changeWatch_ = 0;
    // A capped pace's end, which wakes a resting link for the frames that bring it back.
    std::uint64_t holdWake_ = 0;
};

}  // namespace kestramond
