// Numbering the visible strips along the screen edges, recording where each sits after it moved,
// and flashing an open strip (above the ring's veil while the ring is open).

#include <algorithm>
#include <cmath>

#include "Kestramond/cues/StripRing.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/strips/StripText.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

// Numbers the visible strips from 1 in the order numbersBefore() gives; the stable sort leaves
// ties in the order of visibleStrips().
void FolderStripController::renumber() {
    std::vector<StripRef> shown = visibleStrips();
    std::stable_sort(shown.begin(), shown.end(),
                     [](const StripRef& a, const StripRef& b) { return numbersBefore(*a, *b); });
    std::string text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i]->model->badge = static_cast<int>(i + 1);
        if (i) text += ' ';
        text += std::to_string(i + 1) + "=" + shown[i]->label();
    }
    // The badges are already set by now; only the log line, such as "1=Docs 2=Mail", is held back
    // when nothing changed.
    if (text == numberingSeen_) return;
    numberingSeen_ = text;
    DebugLog::write("[STRIPS] " + text);
}

void FolderStripController::arrange() {
    for (const StripRef& s : visibleStrips()) {
        const platform::Rect d = drawnCapsule(*s);
        // Rounded so that shifts too small to change a whole number are not logged: a centre at
        // (400.4, 30) with width 200 gives "400-30-200".
        const std::string key = stripText("%.0f-%.0f-%.0f", std::round(d.midX()),
                                          std::round(d.midY()), std::round(d.width()));
        std::string& seen = placeSeen_[s->id()];
        if (seen == key) continue;
        seen = key;
        DebugLog::write(stripText("[STRIPPLACE] %s capsule %s | win %s", s->label().c_str(),
                                  stripRect(d).c_str(), stripRect(s->panel->frame()).c_str()));
    }
    // Runs even when no strip was logged as moved.
    saveSession();
    renumber();
}

// Without a veil the strip is marked in place for 1.04 s. With one it must first be lifted above
// the veil window, or the flash would be hidden.
void FolderStripController::flash(const Id& id) {
    const StripRef s = strip(id);
    if (!s || !s->panel->isVisible()) return;
    // The delayed steps hold the strip weakly, so a flash neither keeps a closed strip alive nor
    // touches one that is gone.
    std::weak_ptr<Strip> weak = s;
    StripRing* ring = StripRing::current();
    const std::optional<int> veil = ring ? ring->stripVeilWindow() : std::nullopt;
    if (!veil) {
        s->model->marked = true;
        s->model->popAll = s->model->popAll.peek() + 1;
        platform::MainQueue::asyncAfter(0.9 + 0.14, [weak] {
            if (auto held = weak.lock()) held->model->marked = false;
        });
        return;
    }
    // Lifted above the veil for a moment: out, up at 101 and in, hold, out, back and in.
    const platform::CubicBezier curve{0.25, 0.1, 0.25, 1};
    // Read before the lift, because the last step puts the strip back on this level.
    const platform::WindowLevel level = s->panel->level();
    const int above = *veil;
    // Each stage starts when the one before it ends, and the level changes only at alpha 0, so the
    // jump is not seen. Fading out, fading in, holding and fading out take 0.14 + 0.14 + 0.9 +
    // 0.14 = 1.32 s before the old level returns.
    s->panel->animateAlpha(0, 0.14, curve, [weak, level, above, curve] {
        const auto held = weak.lock();
        if (!held) return;
        held->panel->setLevel(kLevelAboveVeil);
        held->panel->order(platform::WindowOrderingMode::above, above);
        held->model->marked = true;
        held->panel->animateAlpha(1, 0.14, curve, [weak, level, curve] {
            const auto lifted = weak.lock();
            if (!lifted) return;
            lifted->model->popAll = lifted->model->popAll.peek() + 1;
            platform::MainQueue::asyncAfter(0.9, [weak, level, curve] {
                const auto shown = weak.lock();
                if (!shown) return;
                shown->panel->animateAlpha(0, 0.14, curve, [weak, level, curve] {
                    const auto back = weak.lock();
                    if (!back) return;
                    back->model->marked = false;
                    back->panel->setLevel(level);
                    back->panel->animateAlpha(1, 0.14, curve);
                });
            });
        });
    });
}

}  // namespace kestramond
