#pragma once

// The goo bridges' physics records, owned by the ring content view and advanced by the goo
// spring step each frame. Plain mutable state: nothing is published.

#include <map>
#include <set>
#include <utility>

namespace kestramond {

class GooBridge {
public:
    double angle = 0;
    double len = 0;
    double shown = 0;
    double shownVel = 0;
    int targetIndex = -1;
    double buried = 0;
    double tipToCenter = 0;
    bool fastBreak = false;
};

class GooSpringState {
public:
    std::set<int> soloLatched;
    GooBridge active;
    GooBridge fading;
    // Per pill index: the swell spring's position and velocity.
    std::map<int, std::pair<double, double>> hoverSwell;
    bool hoverSwellBusy = false;
    bool swellWasMoving = false;
    double chargePublished = 1.0;
    int chargePublishedIndex = -1;
    double present = 0;
    double presentVel = 0;
    double blurNow = 7.0;
    double charge = 0;
    double chargeVel = 0;
    int chargeIndex = -1;
    double chargeFull = 1.0;
    double lastTime = 0;
};

}  // namespace kestramond
