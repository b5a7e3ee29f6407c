#include "Platform/ui/CanvasSymbols.h"

#include "Platform/drawing/Canvas.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {

CanvasSymbols::CanvasSymbols(const std::vector<std::pair<int, View>>& symbols,
                             const EnvironmentValues& env) {
    resolved_.reserve(symbols.size());
    for (const auto& [tag, view] : symbols) {
        auto host = std::make_shared<HostingView>(view);
        host->environment() = env;
        host->updateNow();
        resolved_.push_back({tag, host, host->contentSize()});
    }
}

CanvasSymbols::~CanvasSymbols() = default;

void CanvasSymbols::draw(drawing::GraphicsContext& g, int tag) const {
    for (const Resolved& r : resolved_) {
        if (r.tag != tag) continue;
        g.save();
        g.translate(-r.size.width / 2, -r.size.height / 2);
        r.host->drawContent(g);
        g.restore();
        return;
    }
}

std::optional<Size> CanvasSymbols::size(int tag) const {
    for (const Resolved& r : resolved_)
        if (r.tag == tag) return r.size;
    return std::nullopt;
}

namespace {

// Reads the environment where the canvas stands, so its symbols resolve as its siblings do.
struct CanvasSymbolsBody {
    SymbolCanvasDraw draw;
    std::vector<std::pair<int, View>> symbols;

    View body(Context& ctx) const {
        EnvironmentValues env = ctx.env();
        auto made = draw;
        auto views = symbols;
        return Canvas([made, views, env](drawing::GraphicsContext& g, Size size) {
            if (!made) return;
            const CanvasSymbols resolved(views, env);
            made(g, size, resolved);
        });
    }
};

}  // namespace

View Canvas(SymbolCanvasDraw draw, std::vector<std::pair<int, View>> symbols) {
    return View(CanvasSymbolsBody{std::move(draw), std::move(symbols)});
}

}  // namespace platform::ui
