#pragma once

// Folders and layers: opening and closing folders (+Folders), satellite blooms and their seats
// (+Blooms, +Satellite), the satellite close run (+SatClose), layer changes and flights with the
// ghost picture (+LayerChange, +LayerFlight) and the window card (+WindowCard). Main thread only.

#include "Kestramond/hand/folders/FolderState.h"
#include "Kestramond/hand/folders/LayerGhostState.h"
#include "Kestramond/session/LayerChangeState.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingPart.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/SatCloseState.h"
#include "Kestramond/session/WindowCardState.h"
#include "Kestramond/view/BloomGeom.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/input/Separation.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/LayerFlight.h"
#include "KestramondCore/strips/FolderStrip.h"

namespace kestramond {

class RingFolders final : public RingPart, public FoldersPort {
public:
    // Ring-view points to the screen, bound to the panel frame it was made with.
    struct ToScreen {
        double midX = 0;
        double midY = 0;
        double frameCenter = 0;
        platform::Point operator()(platform::Point p) const {
            return {midX + p.x - frameCenter, midY - (p.y - frameCenter)};
        }
    };
    struct BloomScreen {
        BloomGeom g;
        ToScreen toScreen;
    };
    explicit RingFolders(RingSession& session);
    ~RingFolders();
    RingFolders(const RingFolders&) = delete;
    RingFolders& operator=(const RingFolders&) = delete;

    void stepSatClose(double now) override;
    void stepWindowCard(double now) override;
    void startSatOpenTimer();
    void captureSatCloseSnapshot(SatCloseRun::Kind kind);
    void clearSatCloseAnim();
    void hideWindowCard(const std::string& why);
    void satCloseRidesTheMenu();
    void closeSatelliteHoverCleanup();
    bool goToLayer(int index, LayerCause cause);
    std::string layerRefusalState() const;
    void refuseLayerKey(const std::string& reason, const std::optional<std::string>& note);
    void refreshLayerCaption() override;
    void lingerLayerCaption(const std::optional<std::string>& note, bool refreshNow);
    void forgetLayerCaptionLinger();
    void watchKeyboardLock();
    bool layerFromHubSwipe(double deltaY, bool isMomentum);
    void compassLaneJump(std::uint16_t key, double dirDeg, const std::string& source);
    int satRowSeat(int row) const;
    std::optional<int> satRowAtSeat(int seat) const;
    int satAltShelfOrdinal(int hostOrd) const;
    std::optional<BloomScreen> satBloomScreen(std::optional<bool> revealOverride,
                                              std::optional<int> parent,
                                              std::optional<int> petalCount) const;
    std::optional<platform::Point> satellitePillScreenPoint(int index, std::optional<int> parent,
                                                            std::optional<int> petalCount) const;
    std::optional<platform::Point> satSeatScreenPoint(int seat) const;
    std::optional<int> centeredWedgeRow(platform::Point cursor, const BloomGeom& bloom,
                                        double innerEdge) const;
    std::optional<int> petalUnder(platform::Point frame, double frameCenter, double orbitRadius,
                                  double pillSize, int count, bool pairLayout) const;
    bool arrangeSeatHoldsRow(ArrangeSurface surface, int seat) const;
    std::optional<std::vector<SliceConfig>> drillChildren(const SliceConfig& pill) const;
    // A window pill fired: its window petals open as a folder that takes `row`'s id.
    void openWindowPickerAtFire(const SliceConfig& pill, const SliceConfig& row, bool satellite,
                                const std::string& why, bool viaGesture);
    void leaveWindowFolders();
    void windowFolderOpens(const std::vector<SliceConfig>& petals);
    std::optional<FolderStrip::StripSource> stripSource(const SliceConfig& pill) const;
    void startSatClose(SatCloseRun::Kind kind, double startElapsed, double petalsGone);
    void advanceSatClose(double dt);
    void presentWindowCard(const SliceConfig& pill, bool isPetal, bool byHover,
                           const std::optional<platform::Uuid>& rowID);
    // One frame of the running flight: the arriving look on the ring, the leaving ghost.
    void stepFlip(double now) override;
    // Stacks the ghost above the live ring (its hub cut out) or below it.
    void placeLayerGhost(bool onTop);
    // The ghost shows exactly the ring as it is now: only such a ghost flies out.
    bool layerGhostIsFaithful() const;
    void scheduleLayerGhostSync(double after, int triesLeft, bool continuing);
    void syncLayerGhost(int triesLeft);
    // Cuts a running flight and hides the ghost; the ring takes its resting look.
    void endLayerMotion();
    bool fireHoverCard(const std::string& source);
    // The window card's carry and hover, published to the model.
    void publishCardState();
    // How far the held card is carried from its place (screen points).
    void setWindowCardCarry(platform::Point by) { windowCard_.carry = by; }
    void windowCardFollowsHover();
    void stepWindowSurvey() override;
    // Opens a folder pill as a bloom, a drilled ring or a strip; `viaGesture` for a tether, a
    // flick or stroke, a confirm pass or the hover dwell.
    void enterSubmenu(const SliceConfig& parent, bool viaGesture);
    void popSubmenu();
    std::vector<SliceConfig> altResolvedPetals(const std::vector<SliceConfig>& petals,
                                               bool force) const;
    // The root pill under the pointer's offset (dx, dy) from the ring centre.
    std::optional<int> rootHit(double dx, double dy, int count, bool pairLayout, double hubR2,
                               double orbit, double pillHitR, double maxReach,
                               bool infiniteReach) const override;
    void openSatellite(int parentIndex, const std::vector<SliceConfig>& childrenRaw);
    void closeSatellite(BloomClose::Reason reason, const std::string& from);
    // With a folder open on another root pill, a click or flick on root pill `index` only closes
    // that folder: writes `logLine`, closes it and answers true.
    bool closesForFadedRoot(int index, const std::string& logLine, const std::string& from);
    // Glides the pointer toward an opened folder: `centre` answers the target when asked (none
    // once the folder is no longer the open one).
    void folderOpenGlide(const std::string& label, std::optional<platform::Point> folder,
                         std::function<std::optional<platform::Point>()> centre, bool viaGesture,
                         bool viaKey, std::optional<platform::Point> takeOverToward);
    std::optional<platform::Point> centeredPullOutOffset(int parentIndex) const;
    BloomGeom centredBloomGeom(int sp, int count, double orbitRadius, double frameCenter,
                               double pillSize) const;
    // True when an inward retract of the hand closed the centred bloom.
    bool centredRetractCloses(platform::Point cur, const BloomGeom& g, double frameCenter,
                              double orbitRadius);
    void refreshBackdropSpots();
    // Developer switch ("dev.folderGlideAlways"): the settled glide skips its distance test.
    static bool folderGlideAlways();
    // Whether an act must still be held back because a drill has just happened.
    bool stillMomentum(Separation::Act act) const;
    // The folder-close haptic through the navigation cues' 0.12 s gate.
    void folderCloseHaptic();
    void freezeFlip() override;

    void setFlipFrozen(bool frozen);
    void setSatCloseDone(std::function<void()> done);
    void clearSubmenuPath() override;
    // The ring's windows are surveyed once it settles.
    void armWindowSurvey();
    // Ends the watch of the keyboard lock; a look under way finds itself overtaken.
    void endKeyboardLockWatch();

    // What the other objects set.
    void setGhostHostView(std::shared_ptr<PassThroughView> ghostHostView) {
        ghostHostView_ = std::move(ghostHostView);
    }
    void setGhostModel(std::shared_ptr<KestramondModel> ghostModel) {
        ghostModel_ = std::move(ghostModel);
    }
    // The pill the window card holds the hover on, or none.
    void setCardSwipeHeld(std::optional<platform::Uuid> id);
    void forgetHoverOpenSkip();
    void setOpenRingKeys(RingKeys::LayerKeys codes) override;
    // What the other objects and tests read.
    const std::vector<SliceConfig>& submenuPath() const override { return submenuPath_; }
    bool flipFrozen() const { return flipFrozen_; }
    const std::function<void()>& satCloseDone() const { return satCloseDone_; }
    const std::shared_ptr<KestramondModel>& ghostModel() const { return ghostModel_; }
    const GhostPicture& ghostPicture() const { return ghostPicture_; }
    const std::shared_ptr<PassThroughView>& ghostHostView() const { return ghostHostView_; }
    const LayerChangeState& layerChange() const override { return layerChange_; }
    const SatCloseState& satClose() const override { return satClose_; }
    const WindowCardState& windowCard() const override { return windowCard_; }
    const LayerGhostState& layerGhost() const { return layerGhost_; }
    const FolderState& folderState() const { return folderState_; }

    // Tests set the state directly.
    std::vector<SliceConfig>& submenuPathForTesting() { return submenuPath_; }
    bool& flipFrozenForTesting() { return flipFrozen_; }
    std::function<void()>& satCloseDoneForTesting() { return satCloseDone_; }
    LayerChangeState& layerChangeForTesting() { return layerChange_; }
    SatCloseState& satCloseForTesting() { return satClose_; }
    WindowCardState& windowCardForTesting() { return windowCard_; }
    LayerGhostState& layerGhostForTesting() { return layerGhost_; }
    FolderState& folderStateForTesting() { return folderState_; }

private:
    bool mayChangeLayer(LayerCause cause) const;
    void paintGhostPicture(const LayerFlight::Look& look);
    void restGhostPicture();
    void growWindowCard();
    // The window card's pills for the views, and the survey of the ring's windows once it settled.
    // One look of the watch `serial`; false once the watch is over.
    bool lookForKeyboardLock(int serial);

    std::vector<SliceConfig> submenuPath_;
    bool flipFrozen_ = false;
    std::function<void()> satCloseDone_;
    // The ghost picture's model (`isGhost`, the live model's look), made with the ring panel.
    std::shared_ptr<KestramondModel> ghostModel_;
    GhostPicture ghostPicture_;
    std::shared_ptr<PassThroughView> ghostHostView_;
    LayerChangeState layerChange_;
    SatCloseState satClose_;
    WindowCardState windowCard_;
    LayerGhostState layerGhost_;
    FolderState folderState_;
};

}  // namespace kestramond
