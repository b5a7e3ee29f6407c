// The app an app-volume dial turns: the pill's own, else the app under the pointer, else the
// ring's app on a context or window ring only.

#include "../menu/OpenRingFixture.h"
#include "Kestramond/arrange/carry/RingCarry.h"

namespace kestramond::testing {
namespace {

class DialAppTest : public OpenRingFixture {};

TEST_F(DialAppTest, OwnAppThenPointerAppThenTheContextRingsApp) {
    struct Case {
        std::optional<std::string> own, pointer;
        TriggerStep::Lane lane;
        std::optional<std::string> turns;
    };
    using L = TriggerStep::Lane;
    const Case cases[] = {
        {"com.a.Own", "com.a.Under", L::context, "com.a.Own"},
        {"", "com.a.Under", L::context, "com.a.Under"},
        {std::nullopt, "", L::context, "com.a.Ring"},
        {std::nullopt, "", L::window, "com.a.Ring"},
        {std::nullopt, std::nullopt, L::main, std::nullopt},
        {"", "com.a.Under", L::main, "com.a.Under"},
    };
    ring->stateForTesting().contextualBundleId = "com.a.Ring";
    for (const Case& c : cases) {
        SliceConfig dial = pill("Volume");
        dial.actionType = "dial";
        dial.bundleId = c.own;
        model->pointerApp = c.pointer;
        ring->stateForTesting().lane = c.lane;
        EXPECT_EQ(ring->ringCarry().dialApp(dial.bundleId), c.turns);
    }
}

}  // namespace
}  // namespace kestramond::testing
