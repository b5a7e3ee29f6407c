#pragma once

// One gesture film drawn as a card: the hand pane (key caps, direction keys or a trackpad with
// finger dots) beside the screen pane (a miniature desktop with the ring and the pointer), above
// a caption line that lights the current step. The film model decides everything that moves;
// the card only draws the model's frame for a film time. A fixed time draws one still frame;
// otherwise the film runs on the clock from `origin` and redraws every display frame.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/guides/GestureDemo.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/foundation/Date.h"
#include "Platform/geometry/Size.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct GestureDemoView {
    // What the hyper key's cap shows.
    struct HyperCap {
        std::string glyph;
        std::string name;
        bool operator==(const HyperCap&) const = default;
    };

    static constexpr platform::Size size{440, 180};
    static constexpr platform::drawing::Color otherRingTint =
        platform::drawing::Color::rgb(0.62, 0.82, 1.0, 1);
    // Both panes draw in a space this many units wide, whatever the card's width.
    static constexpr double referencePaneW = (440 - 42) * 0.5;
    // Where films without an origin count their time from: the first time any film asks.
    static platform::Date start();

    GestureDemo demo;
    std::string keyId = "control";
    std::vector<std::string> dirLabels;  // up, left, down, right
    HyperCap hyperCap;
    std::string shortcutText;
    std::optional<double> fixedTime;
    std::optional<platform::Date> origin;
    double width = size.width;

    bool operator==(const GestureDemoView&) const = default;
    platform::ui::View body(platform::ui::Context& ctx) const;

    // The panes' size at a card width (each pane; the card is `paneHeight` + 56 high).
    static double paneWidth(double width) { return (width - 42) * 0.5; }
    static double paneHeight(double width);
    // The film's step texts with the trigger's and the hyper key's glyphs put in.
    std::string stepText(int index) const;
    // The film at one film time: both panes and the caption line.
    platform::ui::View film(double t) const;
    // The cap the hand pane shows for one of the film's caps, pressed by `pressed` (0 to 1).
    platform::ui::View capView(const GestureDemo::Cap& cap, double pressed) const;

    // How much a cap pressed by `pressed` (0 to 1) shrinks the cap: 3.5 % when fully down.
    static double capScale(double pressed) { return 1 - 0.035 * pressed; }
    // Draws one cap symbol of the hand pane (tags 0 and 5 the caps, 1 to 4 the direction keys)
    // centred on the context's origin.
    using SymbolDraw = std::function<void(platform::drawing::GraphicsContext&, int tag)>;
    // The panes' drawings into a pane of `pane` points, for one frame of `demo`.
    static void drawHand(platform::drawing::GraphicsContext& g, platform::Size pane,
                         const GestureDemo& demo, const GestureDemo::Frame& frame,
                         const SymbolDraw& symbol);
    static void drawScreen(platform::drawing::GraphicsContext& g, platform::Size pane,
                           const GestureDemo& demo, const GestureDemo::Frame& frame);
};

}  // namespace kestramond
