/*
 * Enlarges a view briefly when a number changes, with one state flag driving both the swell and
 * the return.
 */
#include "Kestramond/strips/BounceOnChange.h"

#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace ui = platform::ui;

ui::View BounceOnChange::body(ui::Context& ctx, ui::View content) const {
    const ui::StateRef<bool> swell = ctx.state<bool>("swell", false);
    const ui::Animation animation = ctx.reduceMotion() ? ui::Animation::easeOut(0.12)
                                                       : ui::Animation::spring(0.36, 0.62, 0);
    return content.scaleEffect(swell.get() ? kSwell : 1)
        .animation(animation, swell.get())
        .onChange(trigger, [swell] {
            swell.set(true);
            // Each change schedules its own reset, so a second change within the delay is cut
            // short by the first one's.
            platform::MainQueue::asyncAfter(kSettleAfter, [swell] { swell.set(false); });
        });
}

}  // namespace kestramond
