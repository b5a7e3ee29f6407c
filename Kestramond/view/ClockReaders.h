#pragma once

// Small views that each subscribe to one or two clocks and hand everything to a content
// closure, so a clock's publication re-evaluates only that subtree; and four views that watch
// one source the same way. Content that does not read a clock belongs outside the reader.

#include <functional>
#include <optional>
#include <vector>

#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/PillChrome.h"
#include "Kestramond/view/clocks/AltRevealClock.h"
#include "Kestramond/view/clocks/ArrangeLayerRowStore.h"
#include "Kestramond/view/clocks/EmergenceClock.h"
#include "Kestramond/view/clocks/HandClock.h"
#include "Kestramond/view/clocks/HubLeanClock.h"
#include "Kestramond/view/clocks/MenuDialTurnClock.h"
#include "Kestramond/view/clocks/SwellClock.h"
#include "Kestramond/view/content/DialScaleFace.h"
#include "Kestramond/view/dials/DialFace.h"
#include "Kestramond/view/dials/DialModel.h"
#include "Platform/ui/View.h"

namespace kestramond {

using ReaderContent = std::function<platform::ui::View()>;

struct AltRevealReader {
    AltRevealClock* clock = nullptr;
    ReaderContent content;
    platform::ui::View body(platform::ui::Context& ctx) const {
        ctx.observe(*clock);
        return content();
    }
};

struct HandReader {
    HandClock* clock = nullptr;
    ReaderContent content;
    platform::ui::View body(platform::ui::Context& ctx) const {
        ctx.observe(*clock);
        return content();
    }
};

struct DialTurnReader {
    MenuDialTurnClock* clock = nullptr;
    ReaderContent content;
    platform::ui::View body(platform::ui::Context& ctx) const {
        ctx.observe(*clock);
        return content();
    }
};

struct LegReader {
    HandClock* hand = nullptr;
    AltRevealClock* reveal = nullptr;
    ReaderContent content;
    platform::ui::View body(platform::ui::Context& ctx) const {
        ctx.observe(*hand);
        ctx.observe(*reveal);
        return content();
    }
};

struct EmergenceReader {
    EmergenceClock* clock = nullptr;
    SwellCell* swell = nullptr;
    ReaderContent content;
    platform::ui::View body(platform::ui::Context& ctx) const {
        ctx.observe(*clock);
        ctx.observe(*swell);
        return content();
    }
};

struct ArrangeLayerRowReader {
    ArrangeLayerRowStore* store = nullptr;
    std::function<platform::ui::View(const std::vector<ArrangeLayerFace>&)> content;
    platform::ui::View body(platform::ui::Context& ctx) const {
        ctx.observe(*store);
        return content(store->layerFaces());
    }
};

// The hub tilt of a lean clock, without animation.
struct LeanTilt {
    HubLeanClock* clock = nullptr;
    bool enabled = true;
    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const {
        ctx.observe(*clock);
        const platform::Size tilt = clock->tilt();
        return content.modifier(HubTilt{tilt.width, tilt.height, false, enabled});
    }
};

// Invisible: reports later changes of the hovered pill contact and the hovered petal, at the
// end of the main loop's turn that made them (after the views' update), a value that came back
// within the turn not at all. It subscribes to the two itself instead of reading them in its
// body: a body read would make every hover change a pass over the ring's whole view tree.
struct HoverBubbleWatch {
    KestramondModel* model = nullptr;
    std::function<void(std::optional<int>)> onContact;
    std::function<void(std::optional<int>)> onPetal;
    platform::ui::View body(platform::ui::Context& ctx) const;

    // The subscriptions and the values last reported, held in the view's state.
    struct Reports;
};

// A spun dial's tick scale: majors only, lit in white.
struct SpunDialScale {
    DialModel* dial = nullptr;
    std::optional<double> diameter;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

// A menu dial's face, shown (fading in over 0.15 s) while the dial is hovered or active; never
// hit-testable.
struct MenuDialShownFace {
    DialModel* dial = nullptr;
    double scale = 1;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
