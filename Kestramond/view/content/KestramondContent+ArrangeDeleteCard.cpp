// The card that asks before an arranged pill is deleted, drawn over the hub. It takes no
// clicks: the controller answers a click while the question stands, against the same
// geometry (two 92-point buttons 12 points apart, centred under the message).

#include "Kestramond/view/content/KestramondContent.h"

namespace kestramond {

namespace ui = platform::ui;
using Font = platform::drawing::Font;
using FontWeight = platform::drawing::FontWeight;

// An empty label gives "Delete this pill?", while the label Mail gives “Mail” in curly quotes
// between the same words.
std::string KestramondContent::arrangeDeleteMessage(const std::string& label) {
    const std::string what = label.empty() ? "this pill" : "\u201C" + label + "\u201D";
    return "Delete " + what + "?";
}

// Only a picture of a button, with no action attached. The fixed 92 by 30 frame is part of the
// geometry the controller tests, so the size may not follow the title.
ui::View KestramondContent::confirmCardButton(const std::string& title, bool destructive) const {
    return ui::Text(title)
        .font(Font::system(12, FontWeight::semibold))
        .foreground(destructive ? ui::Color::white(1) : ui::Color::label)
        .frame(92, 30)
        .background(ui::fill(ui::RoundedRectangle{8, ui::Corners::continuous},
                             destructive ? ui::Color::red.opacity(0.9)
                                         : ui::Color::systemGray.opacity(0.35)));
}

// Builds the question with its two buttons as one card in the middle of the canvas. The width is
// fixed at 240 and the height is left open, so a message of two lines makes the card taller.
ui::View KestramondContent::arrangeDeleteCard(const KestramondModel::ArrangeDeleteAsk& ask) const {
    if (!model) return {};
    // The canvas is twice this value wide, so placing the card at (k, k) centres it on the hub.
    const double k = RingCapture::modelFrameCenter(*model);
    const double side = canvasSide();
    const ui::RoundedRectangle shape{16, ui::Corners::continuous};
    ui::StrokeStyle line;
    line.lineWidth = 1;
    // The button row is 92 + 12 + 92 = 196 wide and fits the 208 that remain of 240 after the side
    // padding of 16. Check that sum before changing any of these sizes.
    return ui::VStack({ui::Text(arrangeDeleteMessage(ask.label))
                           .font(Font::system(13, FontWeight::medium))
                           .foreground(ui::Color::label)
                           .lineLimit(2)
                           .multilineTextAlignment(ui::TextAlignment::center),
                       ui::HStack({confirmCardButton("Cancel", false),
                                   confirmCardButton("Delete", true)},
                                  12)},
                      10)
        .padding(platform::EdgeInsets{14, 16, 14, 16})
        .frame(240, std::nullopt)
        .background(ui::ZStack({ui::fill(shape, platform::drawing::Material::regular),
                                ui::strokeBorder(shape, ui::Color::separator, line)}))
        .position(k, k)
        .frame(side, side)
        .allowsHitTesting(false)
        .transition(ui::Transition::opacityOnly())
        .zIndex(60)
        .tag("arrangeDeleteCard");
}

}  // namespace kestramond
