#include "Kestramond/view/ClockReaders.h"

namespace kestramond {

platform::ui::View HoverBubbleWatch::body(platform::ui::Context&) const {
    const std::optional<int> contact = model->hoveredPillContact();
    const std::optional<int> petal = model->satelliteHovered();
    auto onContactNow = onContact;
    auto onPetalNow = onPetal;
    return platform::ui::ColorView(platform::ui::Color::clear)
        .frame(0, 0)
        .allowsHitTesting(false)
        .onChange(contact,
                  [onContactNow, contact] {
                      if (onContactNow) onContactNow(contact);
                  })
        .onChange(petal, [onPetalNow, petal] {
            if (onPetalNow) onPetalNow(petal);
        });
}

platform::ui::View SpunDialScale::body(platform::ui::Context& ctx) const {
    ctx.observe(*dial);
    return DialScaleFace{diameter,
                         dial->renderDeg(),
                         dial->lit(),
                         dial->trail(),
                         true,
                         platform::ui::Color::white(1),
                         1};
}

platform::ui::View MenuDialShownFace::body(platform::ui::Context& ctx) const {
    ctx.observe(*dial);
    const bool shown = dial->hovering() || dial->active();
    return platform::ui::View(DialFace{dial, [] {}})
        .scaleEffect(scale)
        .opacity(shown ? 1 : 0)
        .animation(platform::ui::Animation::easeOut(0.15), shown)
        .allowsHitTesting(false);
}

}  // namespace kestramond
