#pragma once

// Stand-in for the dial wheel until the dials are built: the fields that spin a dial face toward
// a target angle, driven by a frame beat. It does not spin here.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Kestramond/diagnostics/FrameBeat.h"
#include "Kestramond/dials/DialModel.h"
#include "Platform/ui/NativeView.h"

namespace kestramond {

class DialWheel {
public:
    DialWheel(std::weak_ptr<DialModel> model, double targetDeg, std::string beatLabel,
              std::function<platform::ui::NativeView*()> host, std::optional<double> targetD,
              double velD)
        : model(std::move(model)),
          targetDeg(targetDeg),
          beat(std::move(beatLabel)),
          host(std::move(host)),
          targetD(targetD),
          velD(velD) {}

    std::weak_ptr<DialModel> model;
    double targetDeg = 0;
    FrameBeat beat;
    // The view whose display link drives the beat; none when there is none.
    std::function<platform::ui::NativeView*()> host;
    std::optional<double> targetD;
    double velD = 0;
};

}  // namespace kestramond
