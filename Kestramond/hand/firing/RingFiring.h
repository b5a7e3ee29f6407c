#pragma once

// Firing a pill: the commit gate (+Commit), the release (+Release), confirmation flows and holds
// (+ConfirmFlows, +ConfirmHold), the undo window (+Undo), direct fires (+DirectFires), compass
// seats (+CompassSeat) and what choosing a pill does (+PillKinds). Running the pill is
// `PillDispatch`'s. Main thread only.

#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/CommitState.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/ConfirmFlowState.h"
#include "Kestramond/hand/firing/ConfirmHoldState.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingPart.h"
#include "Kestramond/session/RingPorts.h"

namespace kestramond {

class RingFiring final : public RingPart, public FiringPort {
public:
    // The compass's settings seat: whether the side panel shows, and showing or hiding it; the
    // app shell fills them in at start-up.
    static inline bool (*sidePanelShowing)() = [] { return false; };
    static inline void (*showSidePanel)(bool show) = [](bool) {};
    explicit RingFiring(RingSession& session);
    ~RingFiring();
    RingFiring(const RingFiring&) = delete;
    RingFiring& operator=(const RingFiring&) = delete;

    // The release that chooses: answers a confirmation, sends held-back keys, commits the
    // tether, petal or hovered pill, steps back out of a folder, or closes the ring.
    void confirmAndDismiss();
    // The pill armed while the trigger was held runs 0.05 s after the release; `line` is logged.
    void sendDeferredKeys(const std::string& line);
    void startConfirmPull(double to, std::function<void()> onDone);
    GrammarEngine::ActivationKind activationKind(const SliceConfig& pill) const;
    std::vector<GrammarEngine::ActivationKind> activationKinds(
        const std::vector<SliceConfig>& pills) const;
    GrammarEngine::Activation activationVerb(const SliceConfig& pill) const;
    ConfirmStyle confirmStyle(const SliceConfig& pill) const;
    void fireSliceDirect(int index);
    void satelliteClicked(int index, bool viaClick);
    void clearFolderShrink();
    void clearSatFolderShrink();
    // True when the encoder's commit on a guarded pill was taken here.
    bool handleDiscreteCommit(int index, bool gateEnabled, const std::string& source);
    // True when the confirmation was taken care of here; false when the caller goes on.
    bool tryPushConfirmSubmenu(const SliceConfig& slice, const std::string& source);
    // The Confirm/Cancel folder's two children, Cancel first.
    static std::vector<SliceConfig> makeConfirmCancelChildren(const SliceConfig& slice);
    void enterInlineConfirm(const SliceConfig& slice, const std::string& source);
    // 1 fires the waiting pill; anything else slides the flanks back.
    void commitConfirmFlank(std::optional<int> flank);
    void retractInlineConfirm();
    void exitInlineConfirm();
    void clearInlineConfirmState() override;
    // What a direction key in slot 0 to 7 means for the open flanks.
    GrammarEngine::InlineConfirm::KeyVerdict confirmKeyVerdict(int slot);
    bool confirmIsWaiting() const;
    bool confirmingPillIsReacting() const;
    void startConfirmHold(int index);
    void cancelConfirmHold();
    // A commit while a hold may run: fires the pill when its ring is full, else cancels.
    void handleConfirmCommit();
    // Every commit of a pill ends here: inert, refused, redirected, armed until the release,
    // held in the undo window, or run on the next main-queue turn.
    void fireResolvedSlice(const SliceConfig& pill, bool viaHardPress, bool viaClick, bool viaYes,
                           std::optional<RingCues::EchoAt> echoAt, bool fireInPlace,
                           bool censusWaited);
    // A short toast and the cancel haptic; the ring stays as it was.
    void refuseCommit(const std::string& message, const std::string& log, bool atPointer);
    bool mayArm(const SliceConfig& pill, int index) const;
    // The hint under an armed pill, and whether it shows at the pointer.
    std::pair<std::string, bool> armCommitHint(const SliceConfig& pill) const;
    std::optional<SliceConfig> faceFiring(const SliceConfig& pill) const;
    void beginUndoWindow(const SliceConfig& slice, const std::optional<std::string>& target,
                         std::optional<platform::Point> point,
                         std::optional<platform::AxElement> window, bool untilKeyUp,
                         double firedAt, platform::EventPost::PostsComing posting = nullptr);
    void endUndoWindow(bool exits);
    void runPending(const PendingUndo& pending);
    std::optional<RingHand::CompassSeat> compassSeat(int index) const;
    // How a seat is named in the log: "lane(main)", "arrangeCompass", "settingsPanel".
    static std::string compassSeatText(const RingHand::CompassSeat& seat);
    bool compassMaySwitch() const;
    void commitCompassSeat(const RingHand::CompassSeat& seat, int index, double t);

    void setSessionCommitted(bool committed);
    void setFiredThrowLanding(std::optional<platform::Point> landing);

    // What the other objects set.
    void setPendingKeySend(std::optional<SliceConfig> pendingKeySend) {
        pendingKeySend_ = std::move(pendingKeySend);
        if (!pendingKeySend_) pendingKeyPosting_.reset();
    }
    void setPendingKeySendTarget(std::optional<std::string> pendingKeySendTarget) {
        pendingKeySendTarget_ = std::move(pendingKeySendTarget);
    }
    // What the other objects and tests read.
    const std::optional<SliceConfig>& pendingKeySend() const { return pendingKeySend_; }
    const std::optional<std::string>& pendingKeySendTarget() const { return pendingKeySendTarget_; }
    bool sessionCommitted() const override { return sessionCommitted_; }
    bool confirmRetracting() const { return confirmRetracting_; }
    const std::optional<platform::Point>& firedThrowLanding() const { return firedThrowLanding_; }
    const ConfirmFlowState& confirmFlow() const { return confirmFlow_; }
    const CommitState& commit() const { return commit_; }
    // A fire waiting for the window census is dropped with the session it belonged to.
    void forgetPendingCensusFire() { commit_.pendingCensusFire.reset(); }
    // What the last session left in the model (hover, search, fire and confirmation marks,
    // captions) and the window picker, cleared for a new one (+Leftovers).
    void clearLastSessionsLeftovers(KestramondModel& model);

    // Tests set the state directly.
    std::optional<SliceConfig>& pendingKeySendForTesting() { return pendingKeySend_; }
    bool& sessionCommittedForTesting() { return sessionCommitted_; }
    bool& confirmRetractingForTesting() { return confirmRetracting_; }
    std::optional<platform::Point>& firedThrowLandingForTesting() { return firedThrowLanding_; }
    ConfirmFlowState& confirmFlowForTesting() { return confirmFlow_; }

private:
    static SliceConfig makeConfirmChild(const SliceConfig& slice);
    // Opens the given app's context ring (the open-context action of a fire); holds the
    // controller weakly.
    PillDispatch::OpenContext reopenInContext();
    std::optional<std::string> silentAppRefusal(const SliceConfig& pill) const;
    // The share of the open window elapsed (0 when none is open or it waits for the key).
    double undoProgress() const;
    void refreshUndoFace();
    void refreshUndoHitFrame();
    void cancelUndoWindow();

    std::optional<SliceConfig> pendingKeySend_;
    std::optional<std::string> pendingKeySendTarget_;
    std::optional<platform::Point> pendingKeySendPoint_;
    // Promised at the pick while the trigger is held, kept until the keys go at its release.
    platform::EventPost::PostsComing pendingKeyPosting_;
    bool sessionCommitted_ = false;
    // A pill waiting for confirmation slides its flanks back.
    bool confirmRetracting_ = false;
    // Where the fired pill's toast lands.
    std::optional<platform::Point> firedThrowLanding_;
    ConfirmFlowState confirmFlow_;
    ConfirmHoldState confirmHold_;
    CommitState commit_;
};

}  // namespace kestramond
