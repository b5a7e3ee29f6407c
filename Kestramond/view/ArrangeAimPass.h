#pragma once

// The bridge from the view model to the arrange motion while arrange mode is on: this frame's
// aims of every row, the link glyphs of the root ring and of the open folder aimed or pinned,
// and every ring band told to re-pose. Runs at most once a frame from the frame clock, and
// early when a sprite builder needs fresh glyph angles. Main thread only.

namespace kestramond {

class ArrangeMotion;
class KestramondModel;

struct ArrangeAimPass {
    // Something the last pass read changed, or the motion was reset: the aims are stale.
    static inline bool dirty = true;

    static void run(const KestramondModel& model);
    // Runs the pass now when it is stale, for the live controller's own model only.
    static void ensure(const KestramondModel& model);
    // The open ring's live model, which alone `ensure` aims; the app shell fills it in at
    // start-up (none before).
    static inline const KestramondModel* (*liveModel)() = []() -> const KestramondModel* {
        return nullptr;
    };
    static void markDirty();
    // The link glyphs.
    static void aimMarks(const KestramondModel& model, ArrangeMotion& motion);
};

}  // namespace kestramond
