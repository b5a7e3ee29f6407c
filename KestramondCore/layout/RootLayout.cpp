/*
 * Places the root pills for one frame, in row order. For each row it gathers the gestures whose id
 * matches, lets RingLayout choose a target, then scales that target by the emergence clock and
 * adds the reaction offset. The state is read and never changed, so one state gives one placement.
 */
#include "KestramondCore/layout/RootLayout.h"

namespace kestramond {

using platform::Point;

std::vector<RootPlaced> RootLayout::place(const RootState& state) {
    std::vector<RootPlaced> out;
    place(state, out);
    return out;
}

void RootLayout::place(const RootState& state, std::vector<RootPlaced>& out) {
    // Clearing first lets a caller reuse the same list each frame without old pills staying in it.
    out.clear();
    out.reserve(state.rows.size());
    for (const RootRow& row : state.rows) {
        std::optional<double> lean;
        if (state.lean && state.lean->id == row.id) lean = state.lean->t;
        std::optional<RingLayout::Tear> tear;
        if (state.tear && state.tear->id == row.id)
            tear = RingLayout::Tear{state.tear->bloomPoint, state.tear->t, state.tear->drift};
        std::optional<double> confirmOut;
        if (state.confirm && state.confirm->id == row.id) confirmOut = state.confirm->out;
        std::optional<Point> carry;
        if (auto it = state.carry.find(row.id); it != state.carry.end()) carry = it->second;
        std::optional<RootGlide> glide;
        if (auto it = state.glides.find(row.id); it != state.glides.end()) glide = it->second;

        // Several gestures may match one pill; rootTarget settles which wins.
        Point target = RingLayout::rootTarget(row.rest, lean, tear, confirmOut, carry, glide);

        // The fired pill stays out while its undo window is open, and while the ring departs the
        // pill whose reaction is live stays out as the others fold in.
        double clock = state.emerged;
        const FanReaction& reaction = state.reaction;
        if (reaction.undo && reaction.firedID && *reaction.firedID == row.id) clock = 1;
        if (state.departing && reaction.reacting(row.id)) clock = 1;

        // Measured from the target, not the rest point, so a reaction starts from where the pill
        // is heading.
        platform::Size offset =
            RingLayout::reactionOffset(reaction, state.pillSize, row.id, Point(), target);
        // The clock folds the target toward the hub but leaves the offset whole: target 100, clock
        // 0.5 and offset 34 draw at 84.
        Point drawn = target * clock + Point(offset.width, offset.height);
        out.push_back({row.id, row.rest, target, clock, drawn});
    }
}

}  // namespace kestramond
