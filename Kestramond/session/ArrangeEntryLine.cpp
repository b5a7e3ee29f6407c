#include "Kestramond/session/ArrangeEntryLine.h"

namespace kestramond {

namespace {

constexpr double kArrangeEntryLateGap = 25;
constexpr double kArrangeEntrySpan = 1;

}  // namespace

void ArrangeEntryLine::tick(double at, double gap) {
    for (Channel* channel : {&entry, &pickup}) {
        if (channel->sealed || channel->at > at) continue;
        if (channel->frame == 0) channel->frame = gap;
        if (gap > kArrangeEntryLateGap) ++channel->late;
        if (at - channel->at > kArrangeEntrySpan) channel->sealed = true;
    }
}

}  // namespace kestramond
