// The step scenarios' longer actions: carry a plain pill to its neighbour's place (or roam twice
// around the ring), carry it back and drop it, and scroll the pill library's tallest list under a
// frame beat while counting how its glass views are culled.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/diagnostics/PerfRun.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/GrainView.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/FrameBeat.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/VisualEffectView.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// The index counts in the resolved rows, the same numbering carryToNeighbour passes to
// pillScreenPoint. Out of range answers false, so a caller may probe any index. Folders are
// refused along with faceless rows.
bool perfCarryPlain(const RadialMenuController& c, int index) {
    const std::vector<SliceConfig> rows = c.ringComposition().resolvedSlices(false);
    if (index < 0 || index >= static_cast<int>(rows.size())) return false;
    // The blank rows arranging seats on free seats are no pills to carry.
    const SliceConfig& row = rows[static_cast<std::size_t>(index)];
    return !row.isFaceless() && row.actionType != std::optional<std::string>("submenu");
}

// The separator goes in only once there is text before it, so one part stands alone and an empty
// list gives an empty string.
std::string perfCarryJoin(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += " \u00b7 ";
        out += part;
    }
    return out;
}

// Keeps the order orderedWindows gives and leaves out null and invisible windows, so the two
// censuses list their windows in the same order.
std::vector<platform::Window*> perfCarryVisibleWindows() {
    std::vector<platform::Window*> out;
    for (platform::Window* w : platform::Application::shared().orderedWindows())
        if (w && w->isVisible()) out.push_back(w);
    return out;
}

// Starts at the parent, so a scroll view passed in is not its own answer. The nearest one wins
// when scroll views are nested, and a view outside any gives null.
platform::ScrollView* perfCarryEnclosingScroll(const platform::ui::NativeView& view) {
    for (platform::ui::NativeView* v = view.superview(); v; v = v->superview())
        if (auto* scroll = dynamic_cast<platform::ScrollView*>(v)) return scroll;
    return nullptr;
}

bool perfCarryOutOfView(const platform::ui::NativeView& view) {
    const platform::Rect r = view.visibleRectInWindow();
    return r.isNull() || r.isEmpty();
}

// Where the glass view's bounds stand against the clip: 0 when they meet, else the distance.
double perfCarryClipGap(const platform::ui::NativeView& glass, const platform::ScrollView& scroll) {
    const platform::ui::NativeView* doc = scroll.documentView();
    const platform::Rect inWindow = glass.convertToWindow(glass.bounds());
    platform::Rect v = inWindow;
    if (doc) {
        // Two opposite corners are converted and then sorted, because a document with the other
        // vertical direction swaps them. Corners at y 100 and 60 become a rectangle from 60 with
        // height 40, where a plain subtraction would give a negative height.
        const platform::Point a = doc->convertFromWindow({inWindow.minX(), inWindow.minY()});
        const platform::Point b = doc->convertFromWindow({inWindow.maxX(), inWindow.maxY()});
        v = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    const platform::Rect c = scroll.clipBounds();
    if (v.intersects(c)) return 0;
    // The distance is vertical. With the clip from 100 to 400, glass from 430 to 460 gives 30, and
    // glass from 50 to 80 gives 20.
    return v.minY() > c.maxY() ? v.minY() - c.maxY() : c.minY() - v.maxY();
}

// Everything the library scroll keeps for one run of its frame beat.
struct PerfCarryScroll {
    // Plain pointers to views the panel holds; this struct does not keep them alive.
    platform::ui::NativeView* content = nullptr;
    platform::ScrollView* scroll = nullptr;
    double range = 0;
    double elapsed = 0;
    int frames = 0;
    // The highest count so far of glass views switched off while their place was in view.
    int worstOff = 0;
    // One entry for each frame: how many glass views were on although nothing of them could be
    // seen.
    std::vector<int> outOfView;
    // Points at the scratch's scrollDone and shares ownership of the whole scratch; see
    // scrollLibrary.
    std::shared_ptr<bool> done;
};

// One tick of the beat: move the clip, count the glass views in the wrong state, and log.
// Returning true asks for another frame and false ends the run.
bool perfCarryScrollFrame(PerfCarryScroll& s, double dt) {
    s.elapsed += dt;
    ++s.frames;
    // Half a sine wave: down to the full range at 0.7 s and back to the start at 1.4 s. With a
    // range of 800, y is about 566 at 0.35 s and 800 at 0.7 s. The cap at 1 keeps a late last
    // frame from giving a negative y.
    const double y = s.range * std::sin(std::min(s.elapsed / 1.4, 1.0) * M_PI);
    const platform::ui::NativeView* doc = s.scroll->documentView();
    // An unflipped document has its origin at the bottom, so the offset is mirrored. At y 0 it
    // scrolls to the full range, which is the top of the list, and both kinds of document start
    // from the same place.
    s.scroll->scrollClip({0, !doc || doc->isFlipped() ? y : s.range - y});
    s.scroll->reflectScrolledClipView();
    // Gathered again for each frame, so views added or removed during the scroll are counted as
    // they stand now.
    const std::vector<platform::VisualEffectView*> glass =
        PerfRun::all<platform::VisualEffectView>(s.content);
    const platform::Rect contentInWindow = s.content->convertToWindow(s.content->bounds());
    int off = 0;
    for (const platform::VisualEffectView* g : glass) {
        // Counts views that are hidden themselves although they overlap the content and their
        // parent can be seen. The parent's visible rectangle is used because the glass view itself
        // is hidden.
        if (!g->isHidden() || !g->superview()) continue;
        if (!g->convertToWindow(g->bounds()).intersects(contentInWindow)) continue;
        if (perfCarryOutOfView(*g->superview())) continue;
        ++off;
    }
    // Detail is logged for the first frame and for each new worst one, which keeps the log short.
    // The comparison has to come before worstOff is raised below, or no frame could count as a new
    // worst.
    if (off > s.worstOff || s.frames == 1) {
        std::string line = "[GLASSCULL] frame " + std::to_string(s.frames) +
                           " y=" + std::to_string(static_cast<long>(y)) + " off-in-view " +
                           std::to_string(off) + ":";
        for (const platform::VisualEffectView* g : glass) {
            line += " ";
            // The mark goes before a glass view whose nearest scroll view is not the measured one.
            // The number after it is the clip gap, so "35off" is a hidden view 35 points outside
            // the clip and "0off" one that meets it.
            if (perfCarryEnclosingScroll(*g) != s.scroll) line += "\u00acs";
            line += std::to_string(static_cast<long>(perfCarryClipGap(*g, *s.scroll)));
            line += g->isHidden() ? "off" : "on";
        }
        DebugLog::write(line);
    }
    s.worstOff = std::max(s.worstOff, off);
    int shownOut = 0;
    for (const platform::VisualEffectView* g : glass)
        if (!g->isHiddenOrHasHiddenAncestor() && perfCarryOutOfView(*g)) ++shownOut;
    s.outOfView.push_back(shownOut);
    if (s.elapsed < 1.4) return true;
    // At least one entry exists, as this frame has just added its own, so both iterators can be
    // dereferenced.
    const auto [least, most] = std::minmax_element(s.outOfView.begin(), s.outOfView.end());
    DebugLog::write("[GLASSCULL] " + std::to_string(s.frames) + " frames over " +
                    std::to_string(static_cast<long>(s.range)) +
                    " pt: on screen but OFF (worst frame) " + std::to_string(s.worstOff) +
                    " \u00b7 on but out of view per frame min " + std::to_string(*least) + " max " +
                    std::to_string(*most) + " \u00b7 glass views " + std::to_string(glass.size()));
    *s.done = true;
    return false;
}

}  // namespace

// Goes through the layer tree depth first and counts the given layer too. A match depends only on
// the class name containing "Backdrop", and null sublayers are skipped.
int PerfRun::backdrops(const platform::drawing::Layer& layer) {
    int count = layer.className().find("Backdrop") != std::string::npos ? 1 : 0;
    for (const auto& sub : layer.sublayers())
        if (sub) count += backdrops(*sub);
    return count;
}

std::string PerfRun::backdropCensus() {
    std::vector<std::string> entries;
    for (platform::Window* w : perfCarryVisibleWindows()) {
        platform::ui::NativeView* content = w->contentView();
        if (!content) continue;
        // Prefers the layer of the content view's parent, so backdrops that sit beside the content
        // in the window's frame are counted as well. Without such a layer the content's own is
        // used, and a window with neither is left out.
        const platform::drawing::Layer* layer =
            content->superview() && content->superview()->layer() ? content->superview()->layer()
                                                                  : content->layer();
        if (!layer) continue;
        if (const int count = backdrops(*layer); count > 0)
            entries.push_back(w->className() + " " + std::to_string(count));
    }
    return perfCarryJoin(entries);
}

std::string PerfRun::glassCensus() {
    std::vector<std::string> entries;
    for (platform::Window* w : perfCarryVisibleWindows()) {
        platform::ui::NativeView* content = w->contentView();
        if (!content) continue;
        const auto glass = all<platform::VisualEffectView>(content);
        if (glass.empty()) continue;
        int hidden = 0, outOfView = 0;
        for (const platform::VisualEffectView* g : glass) {
            // Hidden is tested first, so a hidden view is not counted as out of view too. The
            // three figures add up to the total: of 10 views with 3 hidden and 2 out of view, 5
            // are in view.
            if (g->isHiddenOrHasHiddenAncestor())
                ++hidden;
            else if (perfCarryOutOfView(*g))
                ++outOfView;
        }
        const int inView = static_cast<int>(glass.size()) - hidden - outOfView;
        entries.push_back(w->className() + " " + std::to_string(glass.size()) + ": " +
                          std::to_string(inView) + " in view, " + std::to_string(outOfView) +
                          " out of view, " + std::to_string(hidden) + " hidden");
    }
    return perfCarryJoin(entries);
}

// Starts the press and the carry, and leaves the press open for carryBackAndDrop to end. The paths
// through this function and its callbacks set carryDone, so the step waiting on it can go on even
// when nothing was carried.
void PerfRun::carryToNeighbour(RadialMenuController& controller,
                               const std::shared_ptr<StepScratch>& scratch) {
    const int n = static_cast<int>(controller.ringComposition().resolvedSlices(false).size());
    std::optional<int> pair;
    // Takes the first two plain pills in a row. For a folder followed by three plain pills the
    // pair is 1 and 2. The last and the first pill are not tried as neighbours.
    for (int i = 0; i + 1 < n && !pair; ++i)
        if (perfCarryPlain(controller, i) && perfCarryPlain(controller, i + 1)) pair = i;
    const std::optional<platform::Point> a =
        pair ? controller.ringGeometry().pillScreenPoint(*pair) : std::nullopt;
    const std::optional<platform::Point> b =
        pair ? controller.ringGeometry().pillScreenPoint(*pair + 1) : std::nullopt;
    // Leaves from untouched and begins no press.
    if (!a || !b) {
        DebugLog::write("[PERFRUN] arrange \u2014 no two neighbouring plain pills; no drag");
        scratch->carryDone = true;
        return;
    }
    const int i = *pair;
    const bool roam = scenario == "arrangeRoam";
    scratch->from = *a;
    // A roam ends where it began, so the way back starts from the same point. Otherwise it starts
    // from the neighbour's place.
    scratch->to = roam ? *a : *b;
    // Both censuses are logged before the press begins, so they show the ring before the drag
    // changes it.
    DebugLog::write([] { return "[PERFRUN] arrange backdrops: " + backdropCensus(); });
    DebugLog::write([] { return "[PERFRUN] arrange glass views: " + glassCensus(); });
    controller.arrangeDrag().beginEditPress(scratch->from);
    if (!roam) {
        carry(controller, scratch->from, scratch->to, 0.35, 0.45,
              [scratch] { scratch->carryDone = true; });
        return;
    }
    const int count = static_cast<int>(controller.ringComposition().resolvedSlices(false).size());
    const int m = count >= 2 ? count : 1;
    auto path = std::make_shared<std::vector<platform::Point>>();
    // Two full turns and the starting pill again. With 6 pills and a start at 1 that is 13 points,
    // pill 1 to pill 1. Pills without a screen point are left out, which shortens the path.
    for (int j = 0; j <= 2 * count; ++j)
        if (auto p = controller.ringGeometry().pillScreenPoint((i + j) % m)) path->push_back(*p);
    if (path->size() < 2) {
        scratch->carryDone = true;
        return;
    }
    // A named function is used because each leg's callback has to start the next one. The legs run
    // one after another, and the shared path keeps the points alive between the callbacks.
    struct Leg {
        static void run(RadialMenuController& c, std::shared_ptr<std::vector<platform::Point>> path,
                        std::size_t k, std::shared_ptr<StepScratch> scratch) {
            RadialMenuController* held = &c;
            carry(c, (*path)[k], (*path)[k + 1], 0.3, 0, [held, path, k, scratch] {
                // Another leg needs both k + 1 and k + 2 in the path. With 13 points k reaches 11,
                // where 13 is no longer below the size, and the roam is done.
                if (k + 2 < path->size())
                    run(*held, path, k + 1, scratch);
                else
                    scratch->carryDone = true;
            });
        }
    };
    Leg::run(controller, path, 0, scratch);
}

void PerfRun::carryBackAndDrop(RadialMenuController& controller,
                               const std::shared_ptr<StepScratch>& scratch) {
    // A starting point of (0, 0) stands for no drag, as after the early return in
    // carryToNeighbour, so there is no press to end.
    if (scratch->from.x == 0 && scratch->from.y == 0) {
        scratch->dropDone = true;
        return;
    }
    const std::weak_ptr<bool> alive = controller.weakSelf();
    RadialMenuController* c = &controller;
    carry(controller, scratch->to, scratch->from, 0.35, 0.15, [alive, c, scratch] {
        // The token is checked before the plain pointer is used, because the controller may go
        // away during the carry. dropDone is still set 0.4 s later in that case, so the waiting
        // step does not hang.
        if (!alive.expired()) (void)c->arrangeDrag().endEditPress(scratch->from);
        platform::MainQueue::asyncAfter(0.4, [scratch] { scratch->dropDone = true; });
    });
}

// Without a library panel or a scroll view it sets scrollDone at once. Otherwise the last frame of
// the beat sets it.
void PerfRun::scrollLibrary(const std::shared_ptr<StepScratch>& scratch) {
    platform::Panel* panel = PillLibraryPanel::shared().panel.get();
    platform::ui::NativeView* content = panel ? panel->contentView() : nullptr;
    if (!content) {
        DebugLog::write("[GLASSCULL] no library");
        scratch->scrollDone = true;
        return;
    }
    const std::vector<platform::ScrollView*> scrolls = all<platform::ScrollView>(content);
    if (scrolls.empty()) {
        DebugLog::write("[GLASSCULL] no scroll view");
        scratch->scrollDone = true;
        return;
    }
    platform::ScrollView* measured = scrolls.front();
    for (platform::ScrollView* candidate : scrolls) {
        const platform::ui::NativeView* doc = candidate->documentView();
        const platform::ui::NativeView* best = measured->documentView();
        // A list without a document counts as height 0, and only a taller one replaces the current
        // choice. For heights 300, 900 and 900 the second list is measured.
        if (doc && doc->frame().height() > (best ? best->frame().height() : 0))
            measured = candidate;
    }
    auto run = std::make_shared<PerfCarryScroll>();
    run->content = content;
    run->scroll = measured;
    run->range = scrollRange(*measured);
    // The aliasing constructor shares ownership of the scratch while pointing at its flag, so the
    // scratch lives as long as the run and the last frame can write to it.
    run->done = std::shared_ptr<bool>(scratch, &scratch->scrollDone);
    // The beat is kept in glassBeat so that it outlives this call. Its callback holds the run,
    // which in turn holds the scratch.
    glassBeat = std::make_shared<FrameBeat>("glass cull scroll");
    glassBeat->run(content, [run](double dt) { return perfCarryScrollFrame(*run, dt); });
}

}  // namespace kestramond
