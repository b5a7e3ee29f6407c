#pragma once

// A canvas that also draws views: each symbol view, named by an integer tag, is laid out at its
// ideal size at its first use in a redraw and can then be drawn any number of times, anywhere,
// through the canvas's transforms (a key cap pressed and shrunk inside a drawing). A symbol the
// drawing puts down from kept pixels is never laid out.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/ui/View.h"

namespace platform::ui {

class HostingView;

class CanvasSymbols {
public:
    CanvasSymbols(const std::vector<std::pair<int, View>>& symbols, const EnvironmentValues& env);
    ~CanvasSymbols();
    CanvasSymbols(const CanvasSymbols&) = delete;
    CanvasSymbols& operator=(const CanvasSymbols&) = delete;

    // Draws the view tagged `tag` at its ideal size with its centre on the context's origin;
    // nothing for a tag no symbol has.
    void draw(drawing::GraphicsContext& g, int tag) const;
    // The ideal size of the view tagged `tag`; none for a tag no symbol has.
    std::optional<Size> size(int tag) const;

private:
    struct Resolved {
        int tag = 0;
        std::shared_ptr<HostingView> host;
        Size size;
    };
    // The symbol's host, laid out at its first use; null for a tag no symbol has.
    const Resolved* resolve(int tag) const;

    std::vector<std::pair<int, View>> symbols_;
    EnvironmentValues env_;
    mutable std::vector<Resolved> resolved_;
};

using SymbolCanvasDraw = std::function<void(drawing::GraphicsContext&, Size, const CanvasSymbols&)>;

// A canvas drawn by `draw` with `symbols` resolved in the canvas's environment.
View Canvas(SymbolCanvasDraw draw, std::vector<std::pair<int, View>> symbols);

}  // namespace platform::ui
