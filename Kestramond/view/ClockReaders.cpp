/*
 * Turns hover changes and dial changes into view updates. The hover watch only sets a flag when
 * either source changes, then compares and reports at the end of the main loop's turn, through
 * handlers that each body pass renews. The two dial views instead observe their dial in the body,
 * so they are evaluated again when it publishes.
 */
#include "Kestramond/view/ClockReaders.h"

#include <memory>

#include "Platform/runtime/RunLoop.h"

namespace kestramond {

struct HoverBubbleWatch::Reports {
    KestramondModel* model = nullptr;
    std::weak_ptr<const int> life;  // the model's: one gone by the turn's end is left alone
    std::function<void(std::optional<int>)> onContact;
    std::function<void(std::optional<int>)> onPetal;
    std::optional<int> contact;
    std::optional<int> petal;
    bool pending = false;
    platform::ui::Cancellation contactChanges;
    platform::ui::Cancellation petalChanges;
    platform::RunLoop::Id turnEnd = 0;

    Reports() = default;
    // The subscriptions and the loop observer capture this, so the object must stay at one
    // address.
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;
    ~Reports() {
        if (turnEnd) platform::RunLoop::main().removeObserver(turnEnd);
    }

    void watch(KestramondModel* watched) {
        if (watched == model) return;
        const bool first = !model;
        model = watched;
        contactChanges = {};
        petalChanges = {};
        if (!model) return;
        life = model->lifeToken;
        if (first) {
            contact = model->hoveredPillContact.peek();
            petal = model->satelliteHovered.peek();
        }
        // A notification comes before the new value is stored: it is read at the turn's end.
        contactChanges = model->hoveredPillContact.subscribe([this] { pending = true; });
        petalChanges = model->satelliteHovered.subscribe([this] { pending = true; });
        // Kept for the watch's life, so a hover change allocates nothing; after the views.
        if (!turnEnd)
            turnEnd =
                platform::RunLoop::main().addBeforeWaitingObserver(1000001, [this] { report(); });
        // The first model only sets the baseline. A later one is compared with the values last
        // reported from the old model, so a difference between the two is reported.
        pending = !first;
    }

    // The handlers are the newest body's; none re-evaluates this view while it runs.
    void report() {
        // The life check has to come before the peeks, because model is a raw pointer.
        if (!pending || !model || life.expired()) return;
        // Cleared before the handlers run, so a change made by one of them is kept for a later
        // turn's end.
        pending = false;
        const std::optional<int> c = model->hoveredPillContact.peek();
        const std::optional<int> p = model->satelliteHovered.peek();
        // With contact 3 last reported, a turn that goes from 3 to none and back to 3 calls
        // nothing.
        if (c != contact) {
            contact = c;
            if (onContact) onContact(c);
        }
        if (p != petal) {
            petal = p;
            if (onPetal) onPetal(p);
        }
    }
};

platform::ui::View HoverBubbleWatch::body(platform::ui::Context& ctx) const {
    const std::shared_ptr<Reports> reports =
        ctx.state<std::shared_ptr<Reports>>("reports", std::make_shared<Reports>()).get();
    reports->onContact = onContact;
    reports->onPetal = onPetal;
    reports->watch(model);
    return platform::ui::ColorView(platform::ui::Color::clear).frame(0, 0).allowsHitTesting(false);
}

platform::ui::View SpunDialScale::body(platform::ui::Context& ctx) const {
    ctx.observe(*dial);
    return DialScaleFace{diameter,
                         dial->renderDeg(),
                         dial->lit(),
                         dial->trail(),
                         true,
                         platform::ui::Color::white(1),
                         1};
}

platform::ui::View MenuDialShownFace::body(platform::ui::Context& ctx) const {
    ctx.observe(*dial);
    const bool shown = dial->hovering() || dial->active();
    // The face stays in the tree at opacity 0 while hidden, which lets it fade both ways.
    return platform::ui::View(DialFace{dial, [] {}})
        .scaleEffect(scale)
        .opacity(shown ? 1 : 0)
        .animation(platform::ui::Animation::easeOut(0.15), shown)
        .allowsHitTesting(false);
}

}  // namespace kestramond
