#pragma once

// What one dial face draws, wherever it is drawn (the dial panel, a screen corner, a dial pill
// turned on the ring). Every field is published: assigning it tells the face's views. The panel
// writes the pill's look and its hover and activity, the corner dials the corner look, the wheel
// the angle, the lit notch, its trail, the tick pulse and the diameter. Main thread.

#include <map>
#include <optional>
#include <string>

#include "Platform/drawing/Color.h"
#include "Platform/geometry/Size.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class DialModel : public platform::ui::ObservableObject {
public:
    template <class T>
    using P = platform::ui::Published<T>;

    P<std::string> icon{this, "dial.medium"};
    P<std::string> label{this, {}};
    P<double> renderDeg{this, 0};
    // 36 notches, 10 degrees apart.
    P<int> lit{this, 0};
    // Notches lit a moment ago and how bright they still are.
    P<std::map<int, double>> trail{this, {}};
    P<bool> hovering{this, false};
    P<double> appearScale{this, 1};
    P<double> tickScale{this, 1};
    // A level as a bare percentage, or the glyph of the last direction turned.
    P<std::optional<std::string>> centreText{this, std::nullopt};
    P<bool> active{this, false};
    P<std::optional<std::string>> appBadge{this, std::nullopt};
    P<std::optional<double>> faceDiameter{this, std::nullopt};
    // The side of the square window the face is drawn in, when it is not the dial panel's.
    P<std::optional<double>> windowSide{this, std::nullopt};
    // The centre content's offset from the face's centre, in face radii.
    P<platform::Size> contentOffset{this, {}};
    P<bool> parked{this, false};
    P<std::optional<double>> restDiameter{this, std::nullopt};
    P<double> maskTopInset{this, 0};
    P<double> faceRotation{this, 0};
    // The centre content's size as a share of the diameter; none: the face's own.
    P<std::optional<double>> readingFraction{this, std::nullopt};
    P<bool> showsMarker{this, true};
    P<bool> showsScale{this, true};
    P<std::optional<platform::drawing::Color>> contentTint{this, std::nullopt};
    P<bool> showsRim{this, true};

    // The look of a dial pill turned in place on the ring: parked, the pill's size, no rim.
    // Unchanged fields are left alone, so a second call tells no view.
    void wearMenuLook();

    // Assigns only a different value.
    template <class T>
    static void change(P<T>& field, const T& value) {
        if (!(field() == value)) field = value;
    }
};

}  // namespace kestramond
