#pragma once

// The motion of one dial face: turns add up to a target angle that the drawn angle rolls toward
// frame by frame, the notch the face has reached is lit and the notches it left fade, each notch
// pulses the tick scale, and the face's diameter springs toward a target size. It runs on a frame
// beat only while something moves, and does nothing once its model is gone. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Kestramond/view/FrameBeat.h"
#include "Kestramond/view/dials/DialModel.h"

namespace platform::ui {
class NativeView;
}

namespace kestramond {

class DialWheel {
public:
    DialWheel();
    DialWheel(std::weak_ptr<DialModel> model, double targetDeg, std::string beatLabel,
              std::function<platform::ui::NativeView*()> host, std::optional<double> targetD,
              double velD);
    DialWheel(const DialWheel&) = delete;
    DialWheel& operator=(const DialWheel&) = delete;

    // Adds a signed angle in degrees to the target and starts the beat.
    void turn(double degrees);
    // The per-notch pulse of the tick scale.
    void kick();
    // Springs the face's diameter toward `diameter`.
    void growFace(double diameter);
    // The face at rest at angle 0, at once.
    void reset();
    void stop();

    // One frame of `dt` seconds; answers whether anything still moves.
    bool step(double dt);

    std::weak_ptr<DialModel> model;
    double targetDeg = 0;
    FrameBeat beat;
    // The view whose display link drives the beat; none when there is none.
    std::function<platform::ui::NativeView*()> host;
    std::optional<double> targetD;
    double velD = 0;

private:
    void startBeat();
};

}  // namespace kestramond
