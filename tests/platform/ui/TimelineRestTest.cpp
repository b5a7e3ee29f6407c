#include <gtest/gtest.h>

#include <memory>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/TimelineView.h"

namespace platform::ui {
namespace {

class TimelineRestTest : public testing::PlatformFixture {};

// This test verifies that a timeline rests while it is scrolled out of its scroll view: a
// 100-point timeline at the head of a 200-point viewport makes its content while any row of it
// shows, never once the content has scrolled past it, and plays on when scrolled
// back; a timeline in view beside it keeps playing throughout.
TEST_F(TimelineRestTest, AScrolledOutTimelineRests) {
    auto made = std::make_shared<int>(0);
    auto besideMade = std::make_shared<int>(0);
    const auto timeline = [](std::shared_ptr<int> count) {
        return TimelineView(TimelineSchedule::animation(1.0 / 30), [count](Date) {
            ++*count;
            return ColorView(Color::rgb(0.2, 0.4, 0.8)).frame(100, 100);
        });
    };
    HostingView host{HStack(
        {ScrollView(VStack({timeline(made), ColorView(Color::gray).frame(100, 1000)}, 0),
                    Axis::vertical, false)
             .frame(100, 200),
         timeline(besideMade)},
        0)};
    host.setFrame({0, 0, 200, 200});
    host.updateNow();
    const auto inASecond = [&](const std::shared_ptr<int>& count) {
        host.updateNow();
        runUntilIdle();
        const int before = *count;
        advance(1);
        return *count - before;
    };

    struct Step {
        double scrollBy;
        bool plays;
        const char* what;
    } steps[] = {
        {0, true, "in view"},
        {99, true, "a row of it shows"},
        {2, false, "scrolled past"},
        {400, false, "further down"},
        {-450, true, "scrolled back"},
    };
    for (const Step& s : steps) {
        if (s.scrollBy != 0) {
            EXPECT_TRUE(host.scrollWheel({50, 100}, 0, s.scrollBy)) << s.what;
        }
        const int frames = inASecond(made);
        EXPECT_EQ(frames > 0, s.plays) << s.what << ": " << frames << " frames";
        EXPECT_GT(inASecond(besideMade), 0) << s.what << ": the one beside it";
    }
}

}  // namespace
}  // namespace platform::ui
