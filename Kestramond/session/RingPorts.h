#pragma once

// What the session's own objects (the composition, the clock, the geometry, the pointer) and the
// pill dispatch ask of the ring's concerns above them, one port per object: the per-frame steps,
// the hover and folder state they read and reset, the rows edit mode adds seats to. Each object
// implements its port; `RingSession::handPort()` and its siblings hand them out, defined beside
// each object. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/session/LayerChangeState.h"
#include "Kestramond/session/PickerState.h"
#include "Kestramond/session/SatCloseState.h"
#include "Kestramond/session/WindowCardState.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/input/RingKeys.h"
#include "KestramondCore/layout/HubLean.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class KestramondModel;

// RingHand: the hub lean and the compass steps each frame, the hover the session resets.
class HandPort {
public:
    // A hub lean waiting for the next frame.
    struct PendingCursorLean {
        HubLean::Target target;
        bool handHasLeft = false;
    };

    virtual const std::optional<PendingCursorLean>& pendingCursorLean() const = 0;
    virtual std::optional<PendingCursorLean> takePendingCursorLean() = 0;
    virtual void applyHubLean(KestramondModel& model, const HubLean::Target& target,
                              bool handHasLeft, const std::string& from) = 0;
    virtual void stepCompassFinish(double now) = 0;
    virtual void stepCompassRefusal(double now) = 0;
    virtual void stepCompassHubFollow(double now) = 0;
    virtual void stepArmCharge(double now) = 0;
    virtual void stepTearDrift() = 0;
    // A compass finish or refusal still runs; a tear's fold still shows.
    virtual bool compassFinishPending() const = 0;
    virtual bool compassRefusalPending() const = 0;
    virtual const std::optional<platform::Point>& tearFold() const = 0;
    virtual void setHubXArmed(bool armed) = 0;
    virtual const PickerState& picker() const = 0;
    virtual void setHovered(ArrangeSurface surface, std::optional<int> index, bool feedback) = 0;
    virtual bool rootSeatIsEmpty(const SliceConfig& pill, int at,
                                 const std::vector<SliceConfig>& pills) const = 0;
    virtual std::optional<platform::Point> viewPoint(platform::Point fromScreen) const = 0;
    virtual double pendingSampleTime() const = 0;
    virtual const std::string& probeHoverSource() const = 0;
    virtual void setCrossingPrev(std::optional<platform::Point> crossingPrev) = 0;
    virtual void setSatCrossingPrev(std::optional<platform::Point> satCrossingPrev) = 0;
    virtual void handlePanelHover(platform::Point screenPoint, double eventTime,
                                  const std::string& source) = 0;
    virtual const std::optional<platform::Uuid>& earlyArrowHold() const = 0;
    virtual bool earlyArrowPending() const = 0;
    virtual bool earlyArrowUnseen() const = 0;

protected:
    ~HandPort() = default;
};

// RingFolders: the folder close, the window card and the flip each frame, the open folder path.
class FoldersPort {
public:
    virtual const SatCloseState& satClose() const = 0;
    virtual const WindowCardState& windowCard() const = 0;
    virtual const LayerChangeState& layerChange() const = 0;
    virtual void stepSatClose(double now) = 0;
    virtual void stepWindowCard(double now) = 0;
    virtual void stepWindowSurvey() = 0;
    virtual void stepFlip(double now) = 0;
    virtual const std::vector<SliceConfig>& submenuPath() const = 0;
    virtual void clearSubmenuPath() = 0;
    virtual void refreshLayerCaption() = 0;
    virtual void setOpenRingKeys(RingKeys::LayerKeys codes) = 0;
    // The root pill under the pointer's offset (dx, dy) from the ring centre.
    virtual std::optional<int> rootHit(double dx, double dy, int count, bool pairLayout,
                                       double hubR2, double orbit, double pillHitR,
                                       double maxReach, bool infiniteReach) const = 0;

protected:
    ~FoldersPort() = default;
};

// RingCues: the click of a layer opening.
class CuesPort {
public:
    virtual void playClick(const std::string& key, const std::string& cue) = 0;

protected:
    ~CuesPort() = default;
};

// EditMode: the alternates' reveal each frame, the add seats on the rows, a dial pill's own id.
class EditModePort {
public:
    virtual void stepAltReveal(double now) = 0;
    virtual std::vector<SliceConfig> withAddSeats(std::vector<SliceConfig> rows) const = 0;
    virtual void clearRevealedAddSeats() = 0;
    virtual bool liveEditMode() const = 0;
    virtual void fillPendingAddSeat() = 0;
    virtual platform::Uuid ownID(const SliceConfig& pill) const = 0;

protected:
    ~EditModePort() = default;
};

// ArrangeMode: the headroom of arrange mode and the end of a drawn flight.
class ArrangeModePort {
public:
    virtual void endDrawnFlight() = 0;
    virtual bool arrangeHeadroomApplied() const = 0;
    virtual double arrangeHeadroomInset() const = 0;

protected:
    ~ArrangeModePort() = default;
};

// ArrangeDrag: a parked drag each frame, and the model changes published as one reorder.
class ArrangeDragPort {
public:
    virtual void stepParkedDrag() = 0;
    virtual void publishReorder(const std::function<void()>& changes) = 0;

protected:
    ~ArrangeDragPort() = default;
};

// RingCarry: the dial panel a dial pill's fire opens.
class CarryPort {
public:
    virtual void openDial(const std::string& cw, const std::string& ccw, const std::string& icon,
                          const std::string& label, double sensitivity,
                          const std::optional<std::string>& keyTarget,
                          const std::optional<std::string>& appTarget, std::optional<double> step,
                          const std::optional<std::string>& face,
                          const std::optional<platform::Uuid>& pillID,
                          std::optional<platform::Point> at) = 0;

protected:
    ~CarryPort() = default;
};

}  // namespace kestramond
