/*
 * Advances the goo physics of the rings behind the live band views, marks the bands affected by
 * what moved, and packs a picture into a renderer frame. tickGooFields picks the models and calls
 * tickRing once for each; tickRing compares the goo state before and after the tick, then calls
 * the dirty callbacks of bands on the same model. The scratch statics in both have no lock, so the
 * calls must stay on one thread.
 */
#include "Kestramond/view/layers/GooBand.h"

#include <algorithm>
#include <utility>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

GooPoseKey::Change GooBand::tickRing(const KestramondContent& content, double now,
                                     const std::vector<Entry>& live) {
    // Every frame of a busy ring: the two snapshots keep their storage.
    static auto* kept = new std::pair<GooPoseKey, GooPoseKey>;  // kept for the process's life
    static bool keptInUse = false;
    std::pair<GooPoseKey, GooPoseKey> own;
    // A call made from inside tickGoo or a dirty callback finds the flag set and works in its own
    // pair, so the outer call's snapshots stay intact.
    auto& keys = keptInUse ? own : *kept;
    // The flag is raised only after keys is chosen. The destructor puts back the earlier value: a
    // nested call restores true, the outermost false.
    struct InUse {
        bool& flag;
        bool was;
        ~InUse() { flag = was; }
    } inUse{keptInUse, std::exchange(keptInUse, true)};
    GooPoseKey& before = keys.first;
    GooPoseKey& after = keys.second;
    // The tick changes both states in place, so the old pose has to be copied first.
    before.assign(*content.gooState, *content.satGooState);
    content.tickGoo(now);
    after.assign(*content.gooState, *content.satGooState);
    const GooPoseKey::Change change = GooPoseKey::change(before, after);
    if (change.any() && AppPaths::isDevBuild())
        lastOtherTrigger = platform::Clock::shared().mediaTime();
    for (const Entry& band : live) {
        // Bands match by model pointer, not by content, so several views over one model are all
        // considered.
        if (!band.content || band.content->model != content.model) continue;
        std::string reason;
        if (GooPoseKey::marks(band.slot, change, reason) && band.dirty) band.dirty(reason);
    }
    return change;
}

void GooBand::tickGooFields(double now, const std::vector<Entry>& live) {
    // Rings ticked this frame; a ring ticks once (a short list: one ring or two).
    static auto* kept = new std::vector<const KestramondModel*>;  // kept for the process's life
    std::vector<const KestramondModel*> own;
    // A non-empty kept list means an outer call is still looping over it, so a nested call takes
    // its own.
    std::vector<const KestramondModel*>& ticked = kept->empty() ? *kept : own;
    struct Clear {
        std::vector<const KestramondModel*>& list;
        // Emptying the list keeps its capacity and also frees it for the next frame, since
        // emptiness is the in-use test.
        ~Clear() { list.clear(); }
    } clear{ticked};
    for (const Entry& band : live) {
        if (band.slot.kind != RingBandSlot::Kind::gooField || !band.inWindow || !band.content ||
            !band.content->model)
            continue;
        const KestramondModel* model = band.content->model;
        if (!model->gooBusy() || std::find(ticked.begin(), ticked.end(), model) != ticked.end())
            continue;
        // The push has to come before tickRing: it makes kept non-empty before any callback can
        // call back in. With two bands on one model, the first ticks it and the second finds it
        // here.
        ticked.push_back(model);
        // The whole list goes along, so bands of other kinds, and those outside a window, can be
        // marked too.
        tickRing(*band.content, now, live);
    }
}

platform::drawing::GooRenderer::Frame GooBand::frame(
    platform::drawing::GooFieldPicture picture, const platform::Rect& extent,
    platform::Point offset, std::optional<double> windowScale, std::optional<double> screenScale,
    platform::drawing::ColorScheme scheme, bool offscreenCopy) {
    platform::drawing::GooRenderer::Frame f;
    f.picture = std::move(picture);
    f.extent = extent;
    f.offset = offset;
    f.scale = windowScale ? *windowScale : screenScale ? *screenScale : 2;
    // Read from f.picture, because the parameter was moved from above.
    f.ink = f.picture.ink.resolved(scheme);
    if (f.picture.cap) f.capColour = f.picture.cap->colour.resolved(scheme);
    f.neverBlocks = !offscreenCopy;
    return f;
}

void GooBand::installRendererHooks() {
    auto& hooks = platform::drawing::GooRenderer::hooks();
    hooks.now = [] { return platform::Clock::shared().mediaTime(); };
    hooks.developer = [] { return AppPaths::isDevBuild(); };
    hooks.log = [](const std::string& line) { DebugLog::write(line); };
    hooks.account = [](double ms) {
        FrameMeter::shared().gooMs += ms;
        ++FrameMeter::shared().gooFrames;
    };
    hooks.onMain = [](std::function<void()> block) {
        platform::MainQueue::async(std::move(block));
    };
}

}  // namespace kestramond
