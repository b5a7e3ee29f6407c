// Tracking records are pooled and reused, and the signals' lists keep their storage: these tests
// check what reuse could get wrong (a record handed out again while an old subscription still
// points at it, a handler run twice or lost, a record kept by a signal that went away).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/Observation.h"

namespace platform::ui {
namespace {

struct TrackedPair {
    Observed<int> a{0};
    Observed<int> b{0};
};

// Two bare signals, whose lists can be counted.
struct SignalPair {
    Signal a, b;
};

class TrackedClock : public ObservableObject {
public:
    Published<double> t{this, 0};
};

// Tracks `read` and counts its firings into `fired`.
void trackCounting(const std::function<void()>& read, int& fired) {
    withObservationTracking(read, [&fired] { ++fired; });
}

// This test verifies that a record fires once for its first change, whichever of its signals
// changes first and however many change after, and that a record reused for the next tracking
// hears only what that tracking read.
TEST(ObservationTrackingTest, EachTrackingFiresOnceForItsOwnReads) {
    struct Case {
        const char* name;
        bool readA, readB;
        std::vector<char> writes;  // which signal announces a change, in order
        int fired;
    };
    const Case cases[] = {
        {"a read, a changes twice", true, false, {'a', 'a'}, 1},
        {"a read, b changes", true, false, {'b', 'b'}, 0},
        {"both read, both change", true, true, {'b', 'a', 'b'}, 1},
        {"b read, a then b", false, true, {'a', 'b', 'a'}, 1},
    };
    SignalPair pair;
    // Several rounds, so later rounds run on records and list slots given back by earlier ones.
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", round " << round);
            int fired = 0;
            trackCounting(
                [&] {
                    if (c.readA) TrackingScope::record(pair.a);
                    if (c.readB) TrackingScope::record(pair.b);
                },
                fired);
            for (char w : c.writes) (w == 'a' ? pair.a : pair.b).notify();
            EXPECT_EQ(fired, c.fired);
            // An unfired record of this case must not hear the next case's writes: fire it now.
            pair.a.notify();
            pair.b.notify();
            EXPECT_EQ(fired, (c.readA || c.readB) ? 1 : 0);
            EXPECT_EQ(pair.a.subscriberCount() + pair.b.subscriberCount(), 0u)
                << "a fired tracking leaves nothing subscribed";
        }
    }
}

// This test verifies a handler that tracks again from inside the notification (as a view re-arms
// its watch when it hears a change): each later change fires the newest tracking exactly once,
// the lists do not grow, and a record freed inside the notification is not handed out twice.
TEST(ObservationTrackingTest, AHandlerThatTracksAgainHearsEachChangeOnce) {
    TrackedPair pair;
    TrackedClock clock;
    int fired = 0;
    std::function<void()> arm;
    arm = [&] {
        withObservationTracking(
            [&] {
                (void)pair.a();
                TrackingScope::record(clock.objectWillChange);
            },
            [&] {
                ++fired;
                arm();
            });
    };
    arm();
    for (int i = 1; i <= 20; ++i) {
        if (i % 2)
            pair.a = i;
        else
            clock.t = i;
        EXPECT_EQ(fired, i);
    }
    EXPECT_EQ(clock.objectWillChange.subscriberCount(), 1u) << "only the newest tracking";
}

// This test verifies the two orders of going away: a model freed before anything changed lets
// go of the handler (its captures are released, it never runs), and a handler that frees the
// model whose notification is running is safe; either way later trackings work.
TEST(ObservationTrackingTest, ASignalGoneFirstOrFreedByItsHandlerLeavesNothingDangling) {
    auto token = std::make_shared<int>(0);
    {
        auto pair = std::make_unique<TrackedPair>();
        withObservationTracking(
            [&] {
                (void)pair->a();
                (void)pair->b();
            },
            [token] { ++*token; });
        EXPECT_EQ(token.use_count(), 2);
        pair.reset();
        EXPECT_EQ(token.use_count(), 1) << "the handler went with the signals it watched";
        EXPECT_EQ(*token, 0);
    }
    {
        TrackedPair survivor;
        auto signal = std::make_unique<Signal>();
        int fired = 0;
        withObservationTracking(
            [&] {
                TrackingScope::record(*signal);
                (void)survivor.b();
            },
            [&] {
                ++fired;
                signal.reset();  // frees the signal now notifying
            });
        signal->notify();
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(signal, nullptr);
        survivor.b = 2;
        EXPECT_EQ(fired, 1);
        int again = 0;
        trackCounting([&] { (void)survivor.b(); }, again);
        survivor.b = 3;
        EXPECT_EQ(again, 1);
    }
}

// This test verifies that trackings nested in one another each keep their own reads: the inner
// one's records and its firing do not disturb the outer one's.
TEST(ObservationTrackingTest, NestedTrackingsKeepTheirOwnReads) {
    TrackedPair pair;
    int outer = 0, inner = 0;
    withObservationTracking(
        [&] {
            (void)pair.a();
            trackCounting([&] { (void)pair.b(); }, inner);
        },
        [&] { ++outer; });
    pair.b = 1;
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 0);
    pair.a = 1;
    EXPECT_EQ(outer, 1);
}

}  // namespace
}  // namespace platform::ui
