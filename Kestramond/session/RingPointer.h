#pragma once

// The pointer while a ring is open: its recent samples and speed, fresh reads and warps
// (+Geometry), the glides that move it (+Glide, +Recenter), the dot and the pointer trail's feed
// (+ConfirmSpoke, +Monitors). Main thread only.

#include "Kestramond/overlays/TrailStore.h"
#include "Kestramond/session/HandCatchState.h"
#include "Kestramond/session/RingPart.h"

namespace kestramond {

class RingPointer : public RingPart {
public:
    struct CursorSample {
        platform::Point point;
        double time = 0;  // uptime
    };
    explicit RingPointer(RingSession& session);
    ~RingPointer();
    RingPointer(const RingPointer&) = delete;
    RingPointer& operator=(const RingPointer&) = delete;

    void resetCursorSamples();
    void placeDot(platform::Point screenPoint);
    void glideHandToHub(platform::Point from);
    void animateCursorRecenter(platform::Point offset, double minDuration, double maxDuration,
                               std::optional<platform::Point> destination, bool drawn,
                               std::optional<platform::Point> handTakesOverToward,
                               bool ridesFolderOpen, const std::string& from);
    void stopRecenterGlide();
    void warpCursorRaw(platform::Point to, const std::string& source, const std::string& via);
    // Detaches the pointer while a folder opened by a swipe glides (`folder`: where it opened);
    // `releaseHand` attaches it again.
    void catchHand(const std::string& why, platform::Point folder);
    void releaseHand(const std::string& why);
    // The pointer through a fresh event, in screen coordinates (then the trigger engine's last
    // trusted point, then the window server's location).
    platform::Point freshCursorNS();
    void recordCursorSample(platform::Point point);
    double currentCursorSpeed() const;
    std::optional<platform::Point> currentCursorDirection() const;
    int recentSampleCount() const;
    std::string recentSamplesDescription() const;
    void whenHandSettles(std::function<void()> step);
    void recenterWhenHandSettles();
    void recenterPanelAtCursor(bool animated);
    void feedMouseTrail(platform::Point point);
    void undoEdgeMove();

    // The pointer trail the ring feeds.
    TrailStore& trail();
    void stopSettleTimer();

    // What the other objects set.
    void setDrawnFlight(bool drawnFlight) { drawnFlight_ = drawnFlight; }
    void setWarpGlideAccum(platform::Point warpGlideAccum) {
        warpGlideAccum_ = std::move(warpGlideAccum);
    }
    void setWarpOtherAccum(platform::Point warpOtherAccum) {
        warpOtherAccum_ = std::move(warpOtherAccum);
    }
    void addBloomHandTravel(double step);
    // What the other objects and tests read.
    const std::vector<CursorSample>& cursorSamples() const { return cursorSamples_; }
    const std::vector<CursorSample>& slowHandSamples() const { return slowHandSamples_; }
    bool isRecenterGliding() const { return isRecenterGliding_; }
    bool drawnFlight() const { return drawnFlight_; }
    const HandCatchState& handCatch() const { return handCatch_; }
    bool glideYieldsToHand() const { return glideYieldsToHand_; }
    const platform::Point& warpGlideAccum() const { return warpGlideAccum_; }
    const platform::Point& warpOtherAccum() const { return warpOtherAccum_; }
    double bloomHandTravel() const { return bloomHandTravel_; }
    const platform::Timer& recenterAnimTimer() const { return recenterAnimTimer_; }
    const platform::Timer& settleTimer() const { return settleTimer_; }
    const TrailStore& trailStore() const { return trailStore_; }
    const std::string& lastTrailVerdict() const { return lastTrailVerdict_; }
    double lastTrailFeedTrace() const { return lastTrailFeedTrace_; }

    // Tests set the state directly.
    double& lastTrailFeedTraceForTesting() { return lastTrailFeedTrace_; }
    std::string& lastTrailVerdictForTesting() { return lastTrailVerdict_; }
    bool& isRecenterGlidingForTesting() { return isRecenterGliding_; }
    bool& drawnFlightForTesting() { return drawnFlight_; }
    HandCatchState& handCatchForTesting() { return handCatch_; }
    bool& glideYieldsToHandForTesting() { return glideYieldsToHand_; }
    TrailStore& trailStoreForTesting() { return trailStore_; }

private:
    // The local event-suppression setter, looked up once (none when the system lacks it).
    static bool setLocalSuppression(double seconds);
    double sampleNow() const;
    bool editingSurfaceUp() const;

    std::vector<CursorSample> cursorSamples_;
    std::vector<CursorSample> slowHandSamples_;
    bool isRecenterGliding_ = false;
    bool drawnFlight_ = false;
    HandCatchState handCatch_;
    bool glideYieldsToHand_ = false;
    platform::Point warpGlideAccum_;
    platform::Point warpOtherAccum_;
    double bloomHandTravel_ = 0;
    platform::Timer recenterAnimTimer_;
    platform::Timer settleTimer_;
    TrailStore trailStore_;
    std::string lastTrailVerdict_ = "init";
    double lastTrailFeedTrace_ = -1e9;
};

}  // namespace kestramond
