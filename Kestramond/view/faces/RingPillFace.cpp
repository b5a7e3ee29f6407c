#include "Kestramond/view/faces/RingPillFace.h"

#include "Kestramond/view/Motion.h"

namespace kestramond {

namespace ui = platform::ui;

ui::Animation RingPillFace::crossFade() {
    return Motion::spring(0.34, 0.68);
}

ui::View RingPillFace::body(ui::Context&) const {
    ui::View faces = ui::ZStack({
        ui::View(primary).opacity(showsAlt ? 0 : 1),
        alternate ? ui::View(*alternate).opacity(showsAlt ? 1 : 0) : ui::View{},
    });
    // The dimming sits outside the animated part: it changes at once unless the holder animates.
    return faces.animation(crossFade(), altLayerActive)
        .frame(pillSize, pillSize)
        .opacity(dimmed ? kDimmedOpacity : 1);
}

}  // namespace kestramond
