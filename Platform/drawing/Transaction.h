#pragma once

// Layer transactions: a scope that groups layer changes. Settings (actions disabled, duration,
// timing, completion) apply to the implicit animations of changes made inside; an inner scope
// inherits what it does not set. A commit tells the windows to display again. Main thread only.
//
//     {
//         drawing::Transaction t;
//         drawing::Transaction::setDisableActions(true);
//         layer->opacity = 0;  // no implicit animation
//     }  // committed here

#include <cstdint>
#include <functional>

#include "Platform/drawing/LayerAnimation.h"

namespace platform::drawing {

class Transaction {
public:
    Transaction() { begin(); }
    ~Transaction() { commit(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    static void begin();
    // Ends the innermost transaction; the outermost commit runs the commit observers. A commit
    // without a begin does nothing.
    static void commit();
    // Open transactions (0 outside any).
    static int depth();

    static bool disableActions();
    static void setDisableActions(bool disable);
    static double animationDuration();  // 0.25 s unless set
    static void setAnimationDuration(double seconds);
    static TimingFunction animationTimingFunction();  // the default curve unless set
    static void setAnimationTimingFunction(TimingFunction timing);
    // Runs on the main run loop once every animation added inside this transaction has ended
    // (by the clock); right after the commit when none was added.
    static void setCompletionBlock(std::function<void()> completion);

    // Outermost commits so far (and changes made outside any transaction, each counted as one).
    static std::uint64_t commits();
    // Called after every outermost commit; the windows mark themselves for display here.
    using ObserverId = std::uint64_t;
    static ObserverId addCommitObserver(std::function<void()> observer);
    static void removeCommitObserver(ObserverId id);

    // For layers: an animation ending at `endTime` was added; a change was made.
    static void noteAnimation(double endTime);
    static void noteChange();
};

}  // namespace platform::drawing
