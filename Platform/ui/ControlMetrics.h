#pragma once

// Our own sizes for the controls, by control size: the height of a push button, a field and a
// segmented control, the font of their labels, a switch's and a slider knob's size.

#include "Platform/ui/ControlTypes.h"

namespace platform::ui {

struct ControlMetrics {
    double height;        // push buttons, fields, pop-ups, segmented controls
    double fontSize;      // their labels
    double paddingH;      // a bordered label's side padding
    double cornerRadius;  // bordered faces
    double switchWidth, switchHeight;
    double knob;       // a slider's knob
    double checkbox;   // a checkbox's box
    double spinner;    // a spinner's side

    static constexpr ControlMetrics of(ControlSize size) {
        switch (size) {
            case ControlSize::mini:
                return {16, 9, 6, 4, 20, 12, 12, 10, 12};
            case ControlSize::small:
                return {19, 11, 8, 5, 26, 15, 16, 12, 16};
            case ControlSize::regular:
                return {22, 13, 10, 6, 38, 22, 20, 14, 32};
            case ControlSize::large:
                return {28, 15, 12, 7, 48, 28, 24, 16, 40};
        }
        return of(ControlSize::regular);
    }
};

}  // namespace platform::ui
