#pragma once

// Where the open ring is on screen: the ring frame inside the panel, pill and ring points, the
// screen under the ring and what fits on it (+Geometry), the panel's size (+Panel) and the
// capture's geometry for hit tests (+Capture). Main thread only.

#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/session/RingPart.h"
#include "KestramondCore/layout/FanLayout.h"
#include "Platform/appkit/Screen.h"

namespace kestramond {

class RingGeometry : public RingPart {
public:
    // The ring canvas inside the panel, from the live configuration and the model.
    struct RingFrame {
        double orbit = 0;
        double frameCenter = 0;
        double frameOriginInPanel = 0;
        double panelSize = 0;
        double pillSize = 0;
        int count = 1;
        bool operator==(const RingFrame&) const = default;
    };
    explicit RingGeometry(RingSession& session);
    ~RingGeometry();
    RingGeometry(const RingGeometry&) = delete;
    RingGeometry& operator=(const RingGeometry&) = delete;

    platform::Point anchorPoint(MenuPosition position);
    platform::Rect constrainToScreen(const platform::Rect& frame);
    // How far the open ring may reach from its centre (both the same here).
    std::pair<double, double> onScreenRadius() const;
    // None without a panel or a model.
    std::optional<RingFrame> ringFrame() const;
    // The geometry hit tests use: the ring fully out, the fixed slot table only.
    std::optional<RingCaptureGeometry> captureGeometry() const;
    std::optional<FanState> openFanStateForHits() const;
    std::optional<FanState> closingFanStateForHits() const;
    bool fanIsClosingForHits() const;
    // None: the closing fan while only a folder closes, else the open one.
    std::optional<FanPicture> fanPictureForHits(std::optional<bool> closing) const;
    // A petal's home on screen (the hub at the panel's centre, y up).
    std::optional<platform::Point> petalHomeScreen(const platform::Uuid& id) const;
    // Developer parity note: a petal point computed here against the layout's answer.
    void shadowPetal(const std::string& name, int index, platform::Point point, bool closing,
                     const std::function<std::optional<platform::Point>(
                         const FanPicture&, const platform::Uuid&)>& expected) const;
    double currentRingRadius() const;
    std::optional<platform::Point> pillScreenPoint(int index) const;
    std::optional<platform::Point> ringScreenPoint(double angleDeg, double orbitFactor) const;
    std::optional<platform::Point> tornPillScreenPoint(int index) const;
    std::optional<platform::Point> rootShelfScreenPoint(const platform::Uuid& id) const;
    std::optional<platform::Point> throwLandingScreenPoint(int index) const;
    std::optional<int> hitTestHovered();

private:
    std::optional<platform::Screen> currentScreen();
};

}  // namespace kestramond
