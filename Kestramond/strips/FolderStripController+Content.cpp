// Content changes: removed pills pop out, the strip changes length keeping its latched edge and
// clear of the others, new pills pop in; a newer change (`lengthSerial`) stops an older one.

#include <algorithm>
#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/strips/StripText.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

using platform::Point;
using platform::Rect;
using platform::Size;
namespace ui = platform::ui;

namespace {

// A set keeps neither order nor duplicates, so two folders with the same pills in another order
// look equal here, and changeContent then finds nothing removed or added.
std::set<platform::Uuid> stripContentIds(const SliceConfig& folder) {
    std::set<platform::Uuid> ids;
    for (const SliceConfig& pill : FolderStripModel::pills(folder)) ids.insert(pill.id);
    return ids;
}

// Neither curve outlasts the 0.24 s that runChange waits after the length phase or the 0.29 s
// after which changeLength trims the window. A longer curve needs both delays raised with it.
ui::Animation stripLengthCurve() {
    return platform::Workspace::shared().reduceMotion() ? ui::Animation::easeOut(0.12)
                                                       : ui::Animation::timingCurve(0.2, 0, 0, 1, 0.24);
}

}  // namespace

// Compares the two folders by pill id, lets FolderStrip::changeOrder pick the phases and hands
// them to runChange.
void FolderStripController::changeContent(Strip& strip, const SliceConfig& to) {
    const std::set<Id> before = stripContentIds(strip.model->folder.peek());
    const std::set<Id> after = stripContentIds(to);
    std::set<Id> removed, added;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                        std::inserter(removed, removed.end()));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::inserter(added, added.end()));
    // The count decides this, not the ids: one pill swapped for another fills both `removed` and
    // `added` but leaves the length alone.
    const bool lengthChanges =
        FolderStripModel::pillCount(strip.model->folder.peek()) != FolderStripModel::pillCount(to);
    // Raised before the branch below, so steps still queued from an earlier change drop out even
    // when this one is applied at once.
    const int serial = ++strip.lengthSerial;
    // A dragged or hidden strip takes the folder without phases. Both sets are emptied because an
    // interrupted change may have left ids in them, and its own clearing step no longer runs.
    if (strip.dragging || !strip.panel->isVisible()) {
        strip.model->leaving = std::set<Id>{};
        strip.model->arriving = std::set<Id>{};
        strip.model->folder = to;
        return;
    }
    runChange(this->strip(strip.id()),
              FolderStrip::changeOrder(!removed.empty(), !added.empty(), lengthChanges), to,
              removed, added, serial);
}

// Puts the folder in without animation. `arriving` is filled first and `leaving` emptied last, so
// new pills are marked when they enter and old ones stay marked until they are gone.
void FolderStripController::applyFolder(Strip& strip, const SliceConfig& to,
                                        const std::set<Id>& added) {
    // After a length phase the model already holds `to`, so the call from popIn ends here and
    // leaves `arriving` as that phase set it.
    if (strip.model->folder.peek() == to) return;
    ui::withTransaction({std::nullopt, true}, [&] {
        strip.model->arriving = added;
        strip.model->folder = to;
        strip.model->leaving = std::set<Id>{};
    });
}

// Runs the first phase and queues itself with the rest, so popOut, length and popIn in a row take
// 0.16 + 0.24 + 0.16 = 0.56 s. The sets and phases come by value because each queued step carries
// its own copies.
void FolderStripController::runChange(const StripRef& strip, std::vector<FolderStrip::Change> phases,
                                      const SliceConfig& to, std::set<Id> removed,
                                      std::set<Id> added, int serial) {
    // Checked again at each step: a newer change, or a panel hidden in the meantime, ends the
    // chain here.
    if (!strip || serial != strip->lengthSerial || !strip->panel->isVisible()) return;
    // Also reached after the last phase. If neither length nor popIn ran, this is where the folder
    // is finally set.
    if (phases.empty()) return applyFolder(*strip, to, added);
    const FolderStrip::Change phase = phases.front();
    phases.erase(phases.begin());
    // Weak references keep a queued step from holding the strip alive, and `alive_` is tested
    // before shared() is used.
    std::weak_ptr<Strip> weak = strip;
    std::weak_ptr<int> alive = alive_;
    // Copies `phases` after the erase above, so the queued call starts with the following phase.
    const auto next = [=](double after) {
        platform::MainQueue::asyncAfter(after, [=] {
            if (alive.lock())
                if (auto held = weak.lock()) shared().runChange(held, phases, to, removed, added, serial);
        });
    };
    switch (phase) {
        case FolderStrip::Change::popOut:
            // The folder still holds these pills; they are only marked, and the wait matches the
            // animation.
            ui::withAnimation(ui::Animation::easeOut(0.16),
                              [&] { strip->model->leaving = removed; });
            next(0.16);
            return;
        case FolderStrip::Change::length:
            // Marked before changeLength brings in the new folder, so added pills are not shown as
            // settled first.
            strip->model->arriving = added;
            changeLength(*strip, to);
            // Emptied only once the new folder is in; earlier, the removed pills would lose their
            // mark while still in the strip.
            strip->model->leaving = std::set<Id>{};
            next(0.24);
            return;
        case FolderStrip::Change::popIn:
            applyFolder(*strip, to, added);
            // Left to a later turn of the main queue, so the marked state is in place before the
            // animation away from it begins.
            platform::MainQueue::async([weak, serial] {
                if (auto held = weak.lock(); held && held->lengthSerial == serial)
                    ui::withAnimation(ui::Animation::easeOut(0.16),
                                      [&] { held->model->arriving = std::set<Id>{}; });
            });
            next(0.16);
            return;
    }
}

// Grows the window over both the old and the new place, slides the capsule inside it through
// `inset`, and trims the window once the curve is over.
void FolderStripController::changeLength(Strip& strip, const SliceConfig& to) {
    const FolderStrip::Metrics m = metrics();
    const double h = m.headroom();
    const Orientation o = strip.model->orientation.peek();
    const int n = FolderStripModel::pillCount(to);
    const Size content = m.size(n, o);
    const Size window{content.width + 2 * h, content.height + 2 * h};
    if (strip.panel->frame().size == window) {
        ui::withAnimation(stripLengthCurve(), [&] { strip.model->folder = to; });
        return;
    }
    // Measured before the folder changes, since drawnCapsule works from the model's pill count.
    const Rect old = drawnCapsule(strip);
    const int k = std::max(n, 1);
    const double length = m.run(k), thickness = m.capsuleHeight();
    const bool vertical = FolderStrip::isVertical(o);
    const Size wanted = vertical ? Size{thickness, length} : Size{length, thickness};
    const std::vector<Rect> taken = claims(strip.id());
    const Rect fresh = FolderStrip::resized(old, wanted,
                                            screenNearest(capsuleOnScreen(strip)).visibleFrame,
                                            taken);
    const Point cNew = m.capsuleCentre(n, o);
    // Solves capsuleOnScreen for the window origin. Across: fresh middle 500, window 240, content
    // 200, capsule centre 100 gives 500 - 20 - 100 = 380.
    const Point origin{fresh.midX() - (window.width - content.width) / 2 - cNew.x,
                       fresh.midY() - (window.height - content.height) / 2 - cNew.y};
    const Rect target{origin, window};
    const Rect u0 = strip.panel->frame().unionWith(target);
    const Rect u{std::round(u0.minX()), std::round(u0.minY()), std::ceil(u0.width()),
                 std::ceil(u0.height())};
    setFrame(strip, u);
    const int nOld = pillCount(strip);
    const Point cOld = m.capsuleCentre(nOld, o);
    const Size contentOld = m.size(nOld, o);
    const Rect f = strip.panel->frame();
    // Holds the old capsule still while the window grows around it. `inset.height` counts down
    // from the top while the screen's y goes up, hence the subtraction from the frame height.
    ui::withTransaction({std::nullopt, true}, [&] {
        strip.model->inset = Size{old.midX() - f.minX() - cOld.x,
                                  f.height() - (old.midY() - f.minY()) - (contentOld.height - cOld.y)};
    });
    ui::withAnimation(stripLengthCurve(), [&] {
        strip.model->folder = to;
        strip.model->inset = Size{fresh.midX() - f.minX() - cNew.x,
                                  f.height() - (fresh.midY() - f.minY()) - (content.height - cNew.y)};
    });
    const int serial = strip.lengthSerial;
    std::weak_ptr<Strip> weak = this->strip(strip.id());
    std::weak_ptr<int> alive = alive_;
    // A newer change, a hidden panel or a drag begun in the meantime leaves the window as it is.
    platform::MainQueue::asyncAfter(0.29, [alive, weak, serial, origin, window] {
        const auto held = weak.lock();
        if (!alive.lock() || !held || held->lengthSerial != serial ||
            !held->panel->isVisible() || held->dragging)
            return;
        FolderStripController& self = shared();
        const FolderStrip::Metrics metric = metrics();
        const Size now = metric.size(pillCount(*held), held->model->orientation.peek());
        self.setFrame(*held, {{std::round(origin.x), std::round(origin.y)}, window});
        ui::withTransaction({std::nullopt, true}, [&] {
            held->model->inset =
                Size{(window.width - now.width) / 2, (window.height - now.height) / 2};
        });
    });
    DebugLog::write("[STRIPLAND] " + strip.label() + " changes length " + stripRect(old) + " → " +
                    stripRect(fresh));
}

// Each rectangle is a visible capsule grown by 10 points a side, the gap strips keep; x from 100
// to 300 becomes 90 to 310. Callers that need the bare capsule inset it by 10 again. The strip
// named by `displaced_` counts at its `to` place, not where it is drawn.
std::vector<Rect> FolderStripController::claims(const std::optional<Id>& except) const {
    std::vector<Rect> out;
    for (const StripRef& s : visibleStrips()) {
        if (except && s->id() == *except) continue;
        const Rect r = displaced_ && displaced_->id == s->id() ? displaced_->to : drawnCapsule(*s);
        out.push_back(r.insetBy(-10, -10));
    }
    return out;
}

}  // namespace kestramond
