#pragma once

// A native view inside a view tree. The host makes it once per identity (`makeView`), adds it
// as its own subview, updates it at every evaluation of its parent (`updateView`; an equatable
// value equal to the last skips), gives it the frame layout chose, and draws it in the tree's
// z order. The update context carries the update's transaction and environment.
//
//     struct Band {
//         int slot;
//         std::shared_ptr<BandView> makeView(RepresentableContext&) const;
//         void updateView(BandView&, RepresentableContext&) const;
//     };
//     ZStack({Representable<Band>{{3}}, ...})

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "Platform/ui/Animation.h"
#include "Platform/ui/Environment.h"
#include "Platform/ui/NativeView.h"
#include "Platform/ui/View.h"

namespace platform::ui {

struct RepresentableContext {
    Transaction transaction;
    EnvironmentValues environment;
    bool disablesAnimations() const { return transaction.disablesAnimations; }
    // Whether the update runs inside an animation that is not disabled.
    bool animates() const { return transaction.animates(); }
    ColorScheme colorScheme() const { return environment.colorScheme; }
};

// The type-erased value the host keeps for a native-view node.
struct RepresentableBox {
    virtual ~RepresentableBox() = default;
    virtual const std::type_info& type() const = 0;
    virtual bool equatable() const = 0;
    virtual bool equals(const RepresentableBox& other) const = 0;
    virtual std::shared_ptr<NativeView> make(RepresentableContext& ctx) const = 0;
    virtual void update(NativeView& view, RepresentableContext& ctx) const = 0;
};

// A node holding `box` (the host's side of `Representable`).
View nativeViewNode(std::shared_ptr<const RepresentableBox> box);

template <class T>
struct Representable {
    T value;

    using ViewType = typename std::remove_cvref_t<decltype(std::declval<const T&>().makeView(
        std::declval<RepresentableContext&>()))>::element_type;

    struct Box final : RepresentableBox {
        T value;
        explicit Box(T v) : value(std::move(v)) {}
        const std::type_info& type() const override { return typeid(T); }
        bool equatable() const override { return std::equality_comparable<T>; }
        bool equals(const RepresentableBox& other) const override {
            if constexpr (std::equality_comparable<T>) {
                if (other.type() != typeid(T)) return false;
                return static_cast<const Box&>(other).value == value;
            } else {
                return false;
            }
        }
        std::shared_ptr<NativeView> make(RepresentableContext& ctx) const override {
            return value.makeView(ctx);
        }
        void update(NativeView& view, RepresentableContext& ctx) const override {
            value.updateView(static_cast<ViewType&>(view), ctx);
        }
    };

    // A component: with an equatable value, an equal value skips the update.
    View body(Context&) const { return nativeViewNode(std::make_shared<Box>(value)); }
    bool operator==(const Representable& o) const requires std::equality_comparable<T> {
        return value == o.value;
    }
};

}  // namespace platform::ui
