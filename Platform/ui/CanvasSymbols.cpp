/*
 * Lets a canvas draw whole views by tag. Each redraw makes a CanvasSymbols with the environment of
 * the place where the canvas stands; draw and size both go through resolve, which lays a view out
 * in its own HostingView at first use and keeps it in resolved_ until that drawing ends. Nothing
 * carries over to the next redraw.
 */
#include "Platform/ui/CanvasSymbols.h"

#include "Platform/drawing/Canvas.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {

CanvasSymbols::CanvasSymbols(const std::vector<std::pair<int, View>>& symbols,
                             const EnvironmentValues& env)
    : symbols_(symbols), env_(env) {}

CanvasSymbols::~CanvasSymbols() = default;

// The pointer is good until another new tag is resolved, since push_back may move the elements. If
// two symbols share a tag, the first one is used.
const CanvasSymbols::Resolved* CanvasSymbols::resolve(int tag) const {
    for (const Resolved& r : resolved_)
        if (r.tag == tag) return &r;
    for (const auto& [at, view] : symbols_) {
        if (at != tag) continue;
        auto host = std::make_shared<HostingView>(view);
        host->environment() = env_;
        host->updateNow();
        const Size size = host->contentSize();
        resolved_.push_back({tag, std::move(host), size});
        return &resolved_.back();
    }
    return nullptr;
}

void CanvasSymbols::draw(drawing::GraphicsContext& g, int tag) const {
    const Resolved* r = resolve(tag);
    if (!r) return;
    g.save();
    g.translate(-r->size.width / 2, -r->size.height / 2);
    r->host->drawContent(g);
    g.restore();
}

std::optional<Size> CanvasSymbols::size(int tag) const {
    if (const Resolved* r = resolve(tag)) return r->size;
    return std::nullopt;
}

namespace {

// Reads the environment where the canvas stands, so its symbols resolve as its siblings do.
struct CanvasSymbolsBody {
    SymbolCanvasDraw draw;
    std::vector<std::pair<int, View>> symbols;

    View body(Context& ctx) const {
        // Copied now, because the drawing closure may run after this call, when ctx is no longer
        // at hand.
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
