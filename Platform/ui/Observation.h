#pragma once

// Observation for views. Two flavours, as the program's models use them:
// - `Observed<T>` members of a model: reading one inside a tracking scope (a view body) records
//   it; writing an equal value stores it silently (its hooks still run), a different value
//   notifies each tracker once.
// - `Published<T>` fields of an `ObservableObject` (the clocks): every assignment announces a
//   change on the object, before the value is stored, equal or not. A body subscribes to the
//   whole object with `ctx.observe(object)`; a plain read subscribes nothing.
// Main thread, except that a notification runs on the writing thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::ui {

// Ends a subscription when destroyed (or on `cancel`). Move-only.
class Cancellation {
public:
    Cancellation() = default;
    explicit Cancellation(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Cancellation(Cancellation&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Cancellation& operator=(Cancellation&& o) noexcept {
        if (this != &o) {
            cancel();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;
    ~Cancellation() { cancel(); }
    void cancel() {
        if (cancel_) std::exchange(cancel_, nullptr)();
    }

private:
    std::function<void()> cancel_;
};

// A list of callbacks that `notify` calls in order. Subscribing a callback allocates; notifying
// does not, and neither does a tracking scope's subscription once the list has room.
class Signal {
public:
    Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Cancellation subscribe(std::function<void()> callback);
    void notify() const;
    std::size_t subscriberCount() const;
    // Notifications of every signal so far, on any thread: what was written since a moment is
    // known by comparing two counts.
    static std::uint64_t notifications();

    struct State;

private:
    friend void withObservationTracking(const std::function<void()>&, std::function<void()>);
    std::shared_ptr<State> state_;
};

// The reads of one evaluation: the signals read, in a preallocated buffer.
class TrackingScope {
public:
    TrackingScope();
    ~TrackingScope();
    TrackingScope(const TrackingScope&) = delete;
    TrackingScope& operator=(const TrackingScope&) = delete;

    const std::vector<const Signal*>& signals() const { return signals_; }
    static void record(const Signal& signal);

private:
    std::vector<const Signal*> signals_;
    TrackingScope* outer_;
};

// Runs `apply`, then calls `onChange` once, on the writing thread, at the first change of
// anything `apply` read. One-shot. The record of the reads is pooled: tracking again and again
// allocates nothing once the pool and the signals' lists have grown.
void withObservationTracking(const std::function<void()>& apply, std::function<void()> onChange);

// A tracked property of a model.
template <class T>
class Observed {
public:
    Observed() = default;
    explicit Observed(T value) : value_(std::move(value)) {}
    Observed(const Observed&) = delete;
    Observed& operator=(const Observed&) = delete;

    const T& operator()() const {
        TrackingScope::record(signal_);
        return value_;
    }
    const T& get() const { return (*this)(); }
    // The value without recording a read.
    const T& peek() const { return value_; }

    Observed& operator=(const T& value) {
        set(value);
        return *this;
    }
    void set(const T& value) {
        if (willSet) willSet(value);
        if (value_ == value) {
            if (didSet) {
                T old = value_;
                value_ = value;
                didSet(old);
            } else {
                value_ = value;
            }
            return;
        }
        signal_.notify();
        T old = std::exchange(value_, value);
        if (didSet) didSet(old);
    }
    Cancellation subscribe(std::function<void()> callback) {
        return signal_.subscribe(std::move(callback));
    }
    // Tells the readers the value changed though it is the same (a redraw with a new look).
    void touch() { signal_.notify(); }

    std::function<void(const T&)> willSet;
    std::function<void(const T&)> didSet;

private:
    T value_{};
    Signal signal_;
};

class ObservableObject {
public:
    ObservableObject() = default;
    ObservableObject(const ObservableObject&) = delete;
    ObservableObject& operator=(const ObservableObject&) = delete;
    virtual ~ObservableObject() = default;

    // Announced before every assignment of a published field.
    Signal objectWillChange;
    Cancellation subscribe(std::function<void()> callback) {
        return objectWillChange.subscribe(std::move(callback));
    }
};

template <class T>
class Published {
public:
    explicit Published(ObservableObject* owner, T value = T{})
        : owner_(owner), value_(std::move(value)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& operator()() const { return value_; }
    const T& get() const { return value_; }

    Published& operator=(const T& value) {
        owner_->objectWillChange.notify();
        signal_.notify();
        value_ = value;
        return *this;
    }
    Published& operator=(T&& value) {
        owner_->objectWillChange.notify();
        signal_.notify();
        value_ = std::move(value);
        return *this;
    }
    // Changes the stored value in place; announces once.
    template <class F>
    void modify(F&& change) {
        owner_->objectWillChange.notify();
        signal_.notify();
        change(value_);
    }
    // Called at every assignment of this field alone.
    Cancellation sink(std::function<void()> callback) {
        return signal_.subscribe(std::move(callback));
    }

private:
    ObservableObject* owner_;
    T value_;
    Signal signal_;
};

}  // namespace platform::ui
