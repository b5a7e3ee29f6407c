#pragma once

// The ring's cues: the fired pill's mark and pulse, the fire and navigation haptics, the surface
// and folder voices (+Cues), the hover sounds (+HoverSounds, +HoverOpen) and the menu voice and
// hover cues (+SatClose), and what the folder strips ask of the ring (+Strips). Main thread only.

#include "Kestramond/cues/HoverCueState.h"
#include "Kestramond/cues/StripRing.h"
#include "Kestramond/session/RingPart.h"
#include "Kestramond/session/RingPorts.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/SoundCue.h"
#include "Platform/appkit/AppKitTypes.h"

namespace kestramond {

class RingCues final : public RingPart, public StripRing, public CuesPort {
public:
    struct EchoAt {
        int index = 0;
        bool satellite = false;
    };
    enum class EchoKind { fire, armed, cancel };
    explicit RingCues(RingSession& session);
    ~RingCues();
    RingCues(const RingCues&) = delete;
    RingCues& operator=(const RingCues&) = delete;

    // Absolute times of the last cancel cue and navigation feedback; both set to now just before a
    // dismissal silence its cancel cue.
    double lastCancelCueAt() const { return lastCancelCueAt_; }
    double lastNavFeedbackAt() const { return lastNavFeedbackAt_; }
    void setLastCancelCueAt(double at) { lastCancelCueAt_ = at; }
    void setLastNavFeedbackAt(double at) { lastNavFeedbackAt_ = at; }
    // The root ring's hover tick and click (+HoverSounds). `rows`: the pills as
    // `resolvedSlices(false)` gives them, when the caller has them already.
    void hoverSliceSounds(std::optional<int> index);
    void hoverSliceSounds(std::optional<int> index, const std::vector<SliceConfig>& rows);
    void emitMenuVoice(const RadialConfig& config, const std::string& why, bool alternate);
    void surfaceHoverCue(const std::string& surface, const std::string& cue, bool sound);
    void hoverCue(const std::string& surface, const std::string& cue, bool sound) {
        surfaceHoverCue(surface, cue, sound);
    }
    void tickBloomHubCue(int sp, platform::Point screenPoint, double hitR);
    void playClick(const std::string& key, const std::string& cue) override;
    void fired(EchoKind kind, std::optional<EchoAt> at, bool inPlace);
    void markFiredPill(EchoKind kind, std::optional<EchoAt> at, bool inPlace);
    void startFirePulse(double from, std::function<void()> then);
    // The fire cue of a pill that ran.
    static void hapticActionFired();
    // The navigation cue: its haptic and (when `sound`) its voice, at most once in 0.12 s.
    void hapticNavigation(bool sound, HapticFeel feel, SoundCue cue, bool alternate,
                          const std::string& from);
    // A side surface opening or closing: the navigate feel, then the menu's voice for `why`.
    void playSurfaceVoice(const std::string& why) override;
    void speakFolderOpens(const std::string& from);
    // What the folder strips ask of the ring (+Strips).
    std::optional<int> stripVeilWindow() const override;
    void stripFlipCue() override;
    void openContextRing(const std::string& bundleId) override;

    void muteHoverClickUntil(double uptime);
    void setFolderTiltAwaitsHand(bool awaits);
    void setCursorWasOnBloomHub(bool on);
    // What the other objects and tests read.
    const HoverCueState& cueState() const { return cueState_; }
    const std::optional<double>& lastHoverClickAt() const { return lastHoverClickAt_; }

    // Tests set the state directly.
    std::optional<double>& lastHoverClickAtForTesting() { return lastHoverClickAt_; }
    HoverCueState& cueStateForTesting() { return cueState_; }

private:
    HoverCueState cueState_;
    // Uptime of the last hover click sound; none until the first.
    std::optional<double> lastHoverClickAt_;
    // Media time the fire pulse counts from.
    double pulseStart_ = 0;
    double lastCancelCueAt_ = 0;
    double lastNavFeedbackAt_ = 0;
    // The last menu voice that sounded (uptime) and whether it was the alternates' voice.
    double lastMenuVoiceAt_ = 0;
    bool lastMenuVoiceWasAlternate_ = false;
};

}  // namespace kestramond
