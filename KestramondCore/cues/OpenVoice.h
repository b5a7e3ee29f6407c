#pragma once

// The menu-opening voice's two small rules: the alternates' voice is the same sound a fifth up,
// and a repeat of the same kind within a beat stays silent.

namespace kestramond {

struct OpenVoice {
    static constexpr double alternateRatio = 1.5;

    // A frequency a fifth up for the alternates' voice; 0 (no partial, no sweep) stays 0.
    static double pitched(double value, bool alternate) {
        return alternate && value > 0 ? value * alternateRatio : value;
    }
    // Whether a voice `sinceLast` seconds after the previous one stays silent.
    static bool coalesces(double sinceLast, double beat, bool alternate, bool lastAlternate) {
        return sinceLast < beat && alternate == lastAlternate;
    }
};

}  // namespace kestramond
