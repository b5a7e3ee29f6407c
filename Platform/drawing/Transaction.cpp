/*
 * Keeps a stack of open transactions and calls the commit observers when the outermost one closes.
 * Setters write to the innermost frame; getters walk outwards until a frame has the value, then
 * fall back to a default. Each frame also records the latest end among the animations noted while
 * it was open, and commit() uses that to time the completion.
 */
#include "Platform/drawing/Transaction.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"

namespace platform::drawing {

namespace {

struct TransactionFrame {
    // An empty optional means not set here, so the getters go on to the enclosing frame.
    std::optional<bool> disableActions;
    std::optional<double> duration;
    std::optional<TimingFunction> timing;
    std::function<void()> completion;
    // Minus infinity means no animation was noted; commit() then hands the completion over without
    // a timer.
    double lastEnd = -std::numeric_limits<double>::infinity();
};

struct TransactionState {
    std::vector<TransactionFrame> stack;
    std::uint64_t commits = 0;
    Transaction::ObserverId nextObserver = 1;
    using Observer = std::pair<Transaction::ObserverId, std::shared_ptr<std::function<void()>>>;
    // Shared pointers keep a function alive while it runs, even if it removes itself from the
    // list.
    std::vector<Observer> observers;
    // The copy a commit calls the observers from, kept for the next commit.
    std::vector<Observer> calling;
};

TransactionState& transactionState() {
    static TransactionState state;
    // A static initializer, so the reset hook is registered once, on first use.
    static const bool resettable = [] {
        // Between tests, an open transaction left behind is dropped (observers stay).
        ResetHooks::add("platform.drawing.Transaction", [] { state.stack.clear(); });
        return true;
    }();
    (void)resettable;
    return state;
}

void transactionCommitted() {
    auto& s = transactionState();
    ++s.commits;
    // A copy: an observer may add or remove observers (a commit within one takes its own).
    auto observers = std::move(s.calling);
    // Assigning into the kept buffer reuses its capacity.
    observers = s.observers;
    // An observer removed during this loop is still called this time; one added waits for the next
    // commit.
    for (auto& entry : observers) (*entry.second)();
    observers.clear();
    // A commit made by an observer may have stored a buffer already; the larger one is kept.
    if (observers.capacity() > s.calling.capacity()) s.calling = std::move(observers);
}

}  // namespace

void Transaction::begin() {
    transactionState().stack.emplace_back();
}

void Transaction::commit() {
    auto& s = transactionState();
    if (s.stack.empty()) return;
    // The frame leaves the stack before anything else happens, so the code below sees the
    // enclosing transaction as the innermost.
    TransactionFrame frame = std::move(s.stack.back());
    s.stack.pop_back();
    if (!s.stack.empty()) s.stack.back().lastEnd = std::max(s.stack.back().lastEnd, frame.lastEnd);
    if (frame.completion) {
        const double now = Clock::shared().mediaTime();
        // Animations within a nanosecond of their end have ended (clock sums carry rounding).
        if (frame.lastEnd - LayerAnimation::kEpsilon > now)
            RunLoop::main().addTimer(frame.lastEnd - LayerAnimation::kEpsilon, 0,
                                     std::move(frame.completion));
        else
            RunLoop::main().perform(std::move(frame.completion));
    }
    // With two begins, the first commit leaves depth 1 and calls no observer; the second calls
    // them.
    if (s.stack.empty()) transactionCommitted();
}

int Transaction::depth() {
    return static_cast<int>(transactionState().stack.size());
}

bool Transaction::disableActions() {
    const auto& stack = transactionState().stack;
    // A frame set to false ends the search too, so an inner false overrides an outer true.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->disableActions) return *it->disableActions;
    return false;
}

void Transaction::setDisableActions(bool disable) {
    auto& stack = transactionState().stack;
    // Outside a transaction the value is dropped, as in the other setters.
    if (!stack.empty()) stack.back().disableActions = disable;
}

double Transaction::animationDuration() {
    const auto& stack = transactionState().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->duration) return *it->duration;
    return 0.25;
}

void Transaction::setAnimationDuration(double seconds) {
    auto& stack = transactionState().stack;
    if (!stack.empty()) stack.back().duration = seconds;
}

TimingFunction Transaction::animationTimingFunction() {
    const auto& stack = transactionState().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->timing) return *it->timing;
    return TimingFunction::defaultTiming();
}

void Transaction::setAnimationTimingFunction(TimingFunction timing) {
    auto& stack = transactionState().stack;
    if (!stack.empty()) stack.back().timing = timing;
}

// A second call in the same transaction replaces the first block. Inner transactions do not
// inherit it.
void Transaction::setCompletionBlock(std::function<void()> completion) {
    auto& stack = transactionState().stack;
    if (!stack.empty()) stack.back().completion = std::move(completion);
}

std::uint64_t Transaction::commits() {
    return transactionState().commits;
}

Transaction::ObserverId Transaction::addCommitObserver(std::function<void()> observer) {
    auto& s = transactionState();
    // Ids count up and are not reused, so removing an old id cannot hit a newer observer.
    const ObserverId id = s.nextObserver++;
    s.observers.emplace_back(id, std::make_shared<std::function<void()>>(std::move(observer)));
    return id;
}

void Transaction::removeCommitObserver(ObserverId id) {
    std::erase_if(transactionState().observers, [id](const auto& e) { return e.first == id; });
}

void Transaction::noteAnimation(double endTime) {
    // Each open frame takes the end time, so an outer completion also waits for animations added
    // in inner transactions.
    for (auto& frame : transactionState().stack) frame.lastEnd = std::max(frame.lastEnd, endTime);
}

void Transaction::noteChange() {
    // Inside a transaction nothing happens here, because the outermost commit will tell the
    // observers.
    if (transactionState().stack.empty()) transactionCommitted();
}

}  // namespace platform::drawing
