#pragma once

// The description a piece's bitmap is rendered from: any equatable value, type-erased. Two specs
// are equal when they wrap the same type and equal values; a cached bitmap stays valid while its
// spec does. A spec type may also describe its fields (`SpecMirror mirror() const`), which the
// developer diagnostics use to name what changed.

#include <charconv>
#include <concepts>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kestramond {

// A value's printed form and its labelled fields, for naming where two values differ.
struct SpecMirror {
    struct Field;
    std::string printed;
    std::vector<Field> fields;

    // A record of these fields, printed as "(label: value, ...)".
    static SpecMirror record(std::vector<Field> fields);
    static SpecMirror leaf(std::string printed);
};

struct SpecMirror::Field {
    std::string label;
    SpecMirror value;
};

// Out of the class: `Field` must be complete where the vector is made.
inline SpecMirror SpecMirror::leaf(std::string printed) { return {std::move(printed), {}}; }

template <class T>
SpecMirror mirrorOf(const T& value) {
    if constexpr (requires {
                      { value.mirror() } -> std::convertible_to<SpecMirror>;
                  }) {
        return value.mirror();
    } else if constexpr (std::is_same_v<T, bool>) {
        return SpecMirror::leaf(value ? "true" : "false");
    } else if constexpr (std::is_arithmetic_v<T>) {
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return SpecMirror::leaf(std::string(buffer, result.ptr));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return SpecMirror::leaf(std::string(std::string_view(value)));
    } else {
        return SpecMirror::leaf(typeid(T).name());
    }
}

// The storage of spec holders: a block given back by a spec that ended is kept (up to
// `kKept` per type) for the next spec of that type, so a piece described again and again
// allocates no holder. Any thread may give a block back.
template <class U>
struct SpriteSpecBlocks {
    using value_type = U;
    static constexpr std::size_t kKept = 64;

    SpriteSpecBlocks() = default;
    template <class V>
    SpriteSpecBlocks(const SpriteSpecBlocks<V>&) noexcept {}  // NOLINT: rebinding

    U* allocate(std::size_t n) {
        if (n == 1) {
            Spare& spare = kept();
            std::lock_guard guard(spare.mutex);
            if (!spare.blocks.empty()) {
                void* block = spare.blocks.back();
                spare.blocks.pop_back();
                return static_cast<U*>(block);
            }
        }
        return std::allocator<U>().allocate(n);
    }
    void deallocate(U* p, std::size_t n) noexcept {
        if (n == 1) {
            Spare& spare = kept();
            std::lock_guard guard(spare.mutex);
            if (spare.blocks.size() < kKept) {
                spare.blocks.push_back(p);
                return;
            }
        }
        std::allocator<U>().deallocate(p, n);
    }
    template <class V>
    bool operator==(const SpriteSpecBlocks<V>&) const noexcept {
        return true;
    }

private:
    struct Spare {
        std::mutex mutex;
        std::vector<void*> blocks;
    };
    static Spare& kept() {
        static Spare* spare = [] {
            auto* made = new Spare;  // kept for the life of the process
            made->blocks.reserve(kKept);
            return made;
        }();
        return *spare;
    }
};

class SpriteSpec {
public:
    template <class T>
    requires std::equality_comparable<T> &&
        (!std::is_same_v<std::decay_t<T>, SpriteSpec>)explicit SpriteSpec(T value)
        : holder_(
              std::allocate_shared<Holder<T>>(SpriteSpecBlocks<Holder<T>>(), std::move(value))) {}

    // A spec of a T that `fill(T&)` writes whole. Inside a `Refill` scope whose spare spec holds
    // a T no other spec shares, the spare's value is written over, keeping its storage, and the
    // spare becomes this spec; otherwise a new T is filled.
    template <class T, class Fill>
    static SpriteSpec filled(Fill&& fill) {
        std::optional<SpriteSpec>* spare = std::exchange(refillSpare(), nullptr);
        if (spare && *spare && (*spare)->holder_.use_count() == 1 &&
            (*spare)->holder_->type() == typeid(T)) {
            // Made as a non-const Holder<T> and shared with no other spec.
            auto& holder =
                const_cast<Holder<T>&>(static_cast<const Holder<T>&>(*(*spare)->holder_));
            fill(holder.value);
            SpriteSpec out = std::move(**spare);
            spare->reset();
            return out;
        }
        auto made = std::allocate_shared<Holder<T>>(SpriteSpecBlocks<Holder<T>>(), T{});
        fill(made->value);
        made->refillable = true;
        return SpriteSpec(std::shared_ptr<const Base>(std::move(made)));
    }
    // Within its life, the first `filled` spec made on this thread may write over `spare` (none:
    // no spare). Scopes nest.
    class Refill {
    public:
        explicit Refill(std::optional<SpriteSpec>* spare)
            : outer_(std::exchange(refillSpare(), spare)) {}
        ~Refill() { refillSpare() = outer_; }
        Refill(const Refill&) = delete;
        Refill& operator=(const Refill&) = delete;

    private:
        std::optional<SpriteSpec>* outer_;
    };
    // Whether this spec was made by `filled`.
    bool refillable() const { return holder_->refillable; }
    // A spec of its own holding an equal value: a spare for a later `filled` to write over.
    SpriteSpec copy() const { return SpriteSpec(holder_->copy()); }

    // The left spec's test given the right one's value.
    bool operator==(const SpriteSpec& other) const { return holder_->accepts(*other.holder_); }

    // The wrapped value when it is a T.
    template <class T>
    const T* value() const {
        if (holder_->type() != typeid(T)) return nullptr;
        return &static_cast<const Holder<T>&>(*holder_).value;
    }
    const std::type_info& type() const { return holder_->type(); }
    SpecMirror mirror() const { return holder_->mirror(); }

private:
    struct Base {
        virtual ~Base() = default;
        virtual const std::type_info& type() const = 0;
        virtual bool accepts(const Base& other) const = 0;
        virtual SpecMirror mirror() const = 0;
        virtual std::shared_ptr<const Base> copy() const = 0;
        bool refillable = false;
    };
    template <class T>
    struct Holder final : Base {
        explicit Holder(T v) : value(std::move(v)) {}
        const std::type_info& type() const override { return typeid(T); }
        bool accepts(const Base& other) const override {
            return other.type() == typeid(T) && static_cast<const Holder<T>&>(other).value == value;
        }
        SpecMirror mirror() const override { return mirrorOf(value); }
        std::shared_ptr<const Base> copy() const override {
            auto made = std::allocate_shared<Holder<T>>(SpriteSpecBlocks<Holder<T>>(), value);
            made->refillable = refillable;
            return made;
        }
        T value;
    };
    explicit SpriteSpec(std::shared_ptr<const Base> holder) : holder_(std::move(holder)) {}
    static std::optional<SpriteSpec>*& refillSpare() {
        static thread_local std::optional<SpriteSpec>* spare = nullptr;
        return spare;
    }
    std::shared_ptr<const Base> holder_;
};

// Where two values first differ: the dotted path of field labels ("?" for an unlabelled field),
// then "=" and the first 24 characters of both leaf values ("a.b=1→2"); "same" when nothing
// differs. Values compare by their printed form; at most four levels are descended.
std::string specFirstDiff(const SpecMirror& a, const SpecMirror& b);

// The fields of two values whose printed forms differ, paired in order, as "label=old→new"
// joined by spaces; "type" when the two have different numbers of fields.
std::string specFieldChanges(const SpecMirror& a, const SpecMirror& b);

}  // namespace kestramond
