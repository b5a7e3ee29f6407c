#pragma once

// View-local state and bindings. `ctx.state<T>(key, initial)` gives a `StateRef<T>` that lives as
// long as the element's identity; a write that changes the value re-evaluates the element.
// A `Binding<T>` reads and writes a value someone else owns.

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace platform::ui {

template <class T>
class Binding {
public:
    Binding() = default;
    Binding(std::function<T()> get, std::function<void(T)> set)
        : get_(std::move(get)), set_(std::move(set)) {}
    explicit operator bool() const { return static_cast<bool>(get_); }
    T get() const { return get_ ? get_() : T{}; }
    void set(T value) const {
        if (set_) set_(std::move(value));
    }
    static Binding constant(T value) {
        return {[value] { return value; }, [](T) {}};
    }
    // Both ways through a conversion.
    template <class U>
    Binding<U> map(std::function<U(const T&)> to, std::function<T(const U&)> from) const {
        Binding self = *this;
        return {[self, to] { return to(self.get()); },
                [self, from](U value) { self.set(from(value)); }};
    }
    // The same value, each write rounded to the nearest whole number (a slider that stores
    // whole steps while it moves freely).
    Binding rounded() const
        requires std::is_floating_point_v<T>
    {
        Binding self = *this;
        return {[self] { return self.get(); }, [self](T value) { self.set(std::round(value)); }};
    }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
};

// The state values of one element, by name.
struct StateStore {
    std::map<std::string, std::shared_ptr<void>> values;
    std::function<void()> invalidate;
};

template <class T>
class StateRef {
public:
    StateRef(std::shared_ptr<StateStore> store, std::shared_ptr<T> value)
        : store_(std::move(store)), value_(std::move(value)) {}
    const T& get() const { return *value_; }
    void set(T value) const {
        if constexpr (requires(const T& a, const T& b) { a == b; }) {
            if (*value_ == value) return;
        }
        *value_ = std::move(value);
        if (store_->invalidate) store_->invalidate();
    }
    Binding<T> binding() const {
        StateRef self = *this;
        return {[self] { return self.get(); }, [self](T value) { self.set(std::move(value)); }};
    }

private:
    std::shared_ptr<StateStore> store_;
    std::shared_ptr<T> value_;
};

template <class T>
StateRef<T> stateIn(const std::shared_ptr<StateStore>& store, const std::string& key, T initial) {
    auto& slot = store->values[key];
    if (!slot) slot = std::make_shared<T>(std::move(initial));
    return StateRef<T>(store, std::static_pointer_cast<T>(slot));
}

// The same, with the first value made by `make()` only when the slot is empty (a value that is
// costly to make, or must be made once).
template <class T, class Make>
StateRef<T> stateInMade(const std::shared_ptr<StateStore>& store, const std::string& key,
                        Make&& make) {
    auto& slot = store->values[key];
    if (!slot) slot = std::make_shared<T>(make());
    return StateRef<T>(store, std::static_pointer_cast<T>(slot));
}

}  // namespace platform::ui
