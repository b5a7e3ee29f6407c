#pragma once

// An open ring of eight pills driven by pointer moves through the hover door, with the manual
// clock advanced between moves so the hand's speed and direction are what a case needs. Points
// are built in the ring frame's angles (y down, −90° up) and placed on screen (y up).

#include <cmath>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingGeometry.h"
#include "tests/app/menu/OpenRingFixture.h"

namespace kestramond::testing {

class HoverFixture : public OpenRingFixture {
protected:
    using Point = platform::Point;

    void SetUp() override {
        OpenRingFixture::SetUp();
        ring->ringHand().hoverCallsForTesting() = 0;
    }
    // A closed session parks the panel: each opening puts it back.
    void open(std::vector<SliceConfig> rows) {
        ring->panel()->setFrame(kPanel, false);
        openOn({layer("A", std::move(rows))});
        ring->ringHand().pickerForTesting().postSwitchHandSettled = true;
    }
    // One move after `dt` seconds.
    void move(Point p, double dt = 0.02) {
        advance(dt);
        ring->ringHand().handlePanelHover(p, clock().now().secondsSince1970, "real");
    }
    // Moves in `steps` even steps from `from` to `to`, `dt` apart.
    void glide(Point from, Point to, int steps, double dt = 0.02) {
        for (int i = 1; i <= steps; ++i) {
            const double t = double(i) / steps;
            move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, dt);
        }
    }
    // Every line logged so far, for a failing case's message.
    std::string allLines() {
        std::string out;
        for (const std::string& line : logged("")) out += line + "\n";
        return out;
    }
    const AppearanceConfig& look() const { return ConfigManager::shared().config().appearance; }
    double orbit() const { return ring->ringGeometry().ringFrame()->orbit; }
    double hubR() const { return look().hubSize / 2 + 4; }
    double hitR() const { return look().pillSize / 2 + 6; }
    double arcR() const { return orbit() + hitR() + 8; }
    // A point `r` from the hub at the ring-frame angle `deg`.
    Point at(double deg, double r) const {
        const double a = deg * M_PI / 180;
        return {hub().x + r * std::cos(a), hub().y - r * std::sin(a)};
    }
    // Seat angle of root pill `i` of eight: −90° up, clockwise.
    static double seat(int i) { return -90 + 45.0 * i; }
    static SliceConfig folder(std::string label, int children = 3) {
        SliceConfig f = pill(std::move(label));
        f.actionType = "submenu";
        f.children = pills(children, "c");
        return f;
    }
    static SliceConfig kind(std::string label, std::string actionType) {
        SliceConfig p = pill(std::move(label));
        p.actionType = std::move(actionType);
        return p;
    }
    static void style(SelectionStyle s) {
        editConfig([s](RadialConfig& c) { c.selectionStyle = s; });
    }
    static void stage(TriggerStage s) {
        editConfig([s](RadialConfig& c) { c.triggerStage = s; });
    }
};

}  // namespace kestramond::testing
