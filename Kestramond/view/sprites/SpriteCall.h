#pragma once

// The callable of a sprite piece. A closure of up to `kInline` bytes (a copy of the content view
// and a few numbers) lives inside the value, so a piece written again on every pass allocates
// nothing; a larger one is kept on the heap. Copyable and movable like `std::function`.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace kestramond {

template <class Signature>
class SpriteCall;

template <class R>
class SpriteCall<R()> {
public:
    static constexpr std::size_t kInline = 224;

    // Whether a callable of type F is kept inside the value.
    template <class F>
    static constexpr bool storesInline = sizeof(F) <= kInline &&
                                         alignof(F) <= alignof(std::max_align_t) &&
                                         std::is_nothrow_move_constructible_v<F>;

    SpriteCall() noexcept = default;
    SpriteCall(std::nullptr_t) noexcept {}  // NOLINT: as a std::function is made empty
    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, SpriteCall> && std::is_invocable_r_v<R, D&>)
    SpriteCall(F&& f) {  // NOLINT: implicit, as a std::function is made from a lambda
        emplace<D>(std::forward<F>(f));
    }
    SpriteCall(const SpriteCall& other) {
        if (other.ops_) other.ops_->copy(other, *this);
    }
    SpriteCall(SpriteCall&& other) noexcept {
        if (other.ops_) other.ops_->move(other, *this);
    }
    ~SpriteCall() { reset(); }

    SpriteCall& operator=(const SpriteCall& other) {
        if (this == &other) return *this;
        reset();
        if (other.ops_) other.ops_->copy(other, *this);
        return *this;
    }
    SpriteCall& operator=(SpriteCall&& other) noexcept {
        if (this == &other) return *this;
        reset();
        if (other.ops_) other.ops_->move(other, *this);
        return *this;
    }
    SpriteCall& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, SpriteCall> && std::is_invocable_r_v<R, D&>)
    SpriteCall& operator=(F&& f) {
        reset();
        emplace<D>(std::forward<F>(f));
        return *this;
    }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    R operator()() const {
        if (!ops_) throw std::bad_function_call();
        return ops_->call(*this);
    }
    // Drops the callable (and what it holds); an inline one frees nothing.
    void reset() noexcept {
        if (!ops_) return;
        const Ops* ops = ops_;
        ops_ = nullptr;
        ops->destroy(*this);
    }

private:
    struct Ops {
        R (*call)(const SpriteCall&);
        void (*copy)(const SpriteCall& from, SpriteCall& to);
        // Leaves `from` empty.
        void (*move)(SpriteCall& from, SpriteCall& to) noexcept;
        void (*destroy)(SpriteCall&) noexcept;
    };

    template <class D>
    static D* target(const SpriteCall& c) {
        void* at = const_cast<unsigned char*>(c.storage_);
        if constexpr (storesInline<D>)
            return std::launder(static_cast<D*>(at));
        else
            return *static_cast<D**>(at);
    }

    template <class D, class F>
    void emplace(F&& f) {
        if constexpr (storesInline<D>)
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
        else
            ::new (static_cast<void*>(storage_)) D*(new D(std::forward<F>(f)));
        ops_ = &opsOf<D>;
    }

    template <class D>
    static constexpr Ops opsOf = {
        [](const SpriteCall& c) -> R { return std::invoke(*target<D>(c)); },
        [](const SpriteCall& from, SpriteCall& to) {
            to.template emplace<D>(*target<D>(from));
        },
        [](SpriteCall& from, SpriteCall& to) noexcept {
            if constexpr (storesInline<D>) {
                ::new (static_cast<void*>(to.storage_)) D(std::move(*target<D>(from)));
                target<D>(from)->~D();
            } else {
                ::new (static_cast<void*>(to.storage_)) D*(target<D>(from));
            }
            to.ops_ = from.ops_;
            from.ops_ = nullptr;
        },
        [](SpriteCall& c) noexcept {
            if constexpr (storesInline<D>)
                target<D>(c)->~D();
            else
                delete target<D>(c);
        },
    };

    const Ops* ops_ = nullptr;
    alignas(std::max_align_t) unsigned char storage_[kInline];
};

}  // namespace kestramond
