// The goo band's hooks into the refresh cycle: handing each built picture to the band's goo
// renderer, and the goo ticks that advance a ring's goo and mark the bands that moved with it.

#include "Kestramond/view/layers/GooBand.h"
#include "Kestramond/view/layers/GooPictureStore.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "Platform/appkit/Screen.h"
#include "Platform/drawing/GooLayer.h"

namespace kestramond {

namespace {

// The live bands as the goo tick sees them, in a list refilled every frame (a tick within a tick
// takes a list of its own).
struct GooLiveEntries {
    std::vector<GooBand::Entry> kept;
    bool inUse = false;
};

GooLiveEntries& gooLiveEntryStore() {
    static auto* store = new GooLiveEntries;  // kept for the life of the process
    return *store;
}

void gooLiveEntries(std::vector<GooBand::Entry>& entries) {
    entries.clear();
    for (RingLayerView* band : RingLayerView::live()) {
        GooBand::Entry entry;
        entry.slot = band->slot;
        entry.content = band->content() ? &*band->content() : nullptr;
        entry.inWindow = band->window() != nullptr;
        entry.dirty = [band](const std::string& reason) { band->dirty(reason); };
        entries.push_back(std::move(entry));
    }
}

template <class Use>
void gooWithLiveEntries(Use use) {
    GooLiveEntries& store = gooLiveEntryStore();
    if (store.inUse) {
        std::vector<GooBand::Entry> own;
        gooLiveEntries(own);
        use(own);
        return;
    }
    store.inUse = true;
    gooLiveEntries(store.kept);
    use(store.kept);
    store.inUse = false;
}

}  // namespace

void RingLayerView::placeGoo(std::optional<GooFieldPicture> picture) {
    if (!content()) return;
    if (!gooRenderer) {
        gooRenderer = std::make_shared<platform::drawing::GooRenderer>();
        root->addSublayer(gooRenderer->layer());
    }
    platform::drawing::Layer& layer = *gooRenderer->layer();
    if (layer.hidden() != !picture) layer.hidden = !picture;
    if (!picture) return;
    const KestramondContent& c = *content();
    std::optional<double> windowScale;
    if (window()) windowScale = window()->backingScaleFactor();
    std::optional<double> screenScale;
    if (auto screen = platform::Screen::main()) screenScale = screen->backingScaleFactor;
    platform::drawing::GooRenderer::Frame frame =
        GooBand::frame(std::move(*picture), c.gooExtent(), ringOffset(c), windowScale, screenScale,
                       scheme, c.model && c.model->isOffscreenCopy);
    gooRenderer->render(frame);
    // The renderer keeps a copy of its own: the paths go back for the next frame's picture.
    GooPictureStore::recycle(std::move(frame.picture));
}

void RingLayerView::releaseDrawing() {
    NativeView::releaseDrawing();
    if (gooRenderer) gooRenderer->releaseDrawables();
}

void RingLayerView::releaseSpareDrawing() {
    NativeView::releaseSpareDrawing();
    if (gooRenderer) gooRenderer->releaseDrawables();
}

void RingLayerView::tickGooFields(double now) {
    if (live().empty()) return;
    gooWithLiveEntries([now](const std::vector<GooBand::Entry>& entries) {
        GooBand::tickGooFields(now, entries);
    });
}

void RingLayerView::tickGoo(const KestramondContent& content, double now) {
    gooWithLiveEntries([&content, now](const std::vector<GooBand::Entry>& entries) {
        GooBand::tickRing(content, now, entries);
    });
}

}  // namespace kestramond
