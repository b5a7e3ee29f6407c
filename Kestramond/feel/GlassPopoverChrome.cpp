#include "Kestramond/feel/GlassPopoverChrome.h"

#include "Platform/drawing/Color.h"

namespace kestramond {

namespace ui = platform::ui;

ui::View GlassPopoverChrome::body(ui::Context&, ui::View content) const {
    const ui::RoundedRectangle shape{radius, platform::drawing::Corners::continuous};
    // The popover's own background stays clear: the content brings its glass, which the view kit
    // draws as its thinnest material.
    return content.padding(14)
        .background(ui::fill(shape, platform::drawing::Material::ultraThin))
        .padding(6);
}

}  // namespace kestramond
