/*
 * Checks which observers a posted notification reaches, in what order and when. The tests register
 * lambdas that append to one log, post by name, then compare the whole log, so a missing, extra or
 * reordered call fails. Default delivery happens inside post, while main-queue delivery waits for
 * runUntilIdle.
 */
#include "Platform/foundation/NotificationCenter.h"

#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::Notification;
using platform::NotificationCenter;

class NotificationCenterTest : public platform::testing::PlatformFixture {
protected:
    NotificationCenter& center = NotificationCenter::default_();
    // The lambdas hold this by reference, so no observer may be called once its test has ended.
    std::vector<std::string> log;
};

TEST_F(NotificationCenterTest, ObserversGetTheirNameOrEverythingWithUserInfo) {
    center.addObserver("KestramondConfigDidChange", [&](const Notification& n) {
        log.push_back("config " + std::to_string(n.value<std::int64_t>("generation").value_or(-1)));
    });
    center.addObserver("", [&](const Notification& n) { log.push_back("any " + n.name); });
    center.post("KestramondConfigDidChange", {{"generation", std::int64_t{7}}});
    center.post("KestramondMenuDidShow");
    EXPECT_EQ(log, (std::vector<std::string>{"config 7", "any KestramondConfigDidChange",
                                             "any KestramondMenuDidShow"}));
}

TEST_F(NotificationCenterTest, AnObserverRemovedDuringAPostIsSkipped) {
    NotificationCenter::Token second = 0;
    center.addObserver("n", [&](const Notification&) {
        log.push_back("first");
        // Captured by reference, since the token is only known after this observer is registered.
        // The second post removes the same token again, which must do no harm.
        center.removeObserver(second);
    });
    second = center.addObserver("n", [&](const Notification&) { log.push_back("second"); });
    center.post("n");
    center.post("n");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first"}));
}

TEST_F(NotificationCenterTest, MainQueueObserversRunLaterUnlessRemovedFirst) {
    center.addObserver("launched", [&](const Notification&) { log.push_back("main queue"); },
                       NotificationCenter::Delivery::mainQueue);
    auto removed = center.addObserver(
        "launched", [&](const Notification&) { log.push_back("removed"); },
        NotificationCenter::Delivery::mainQueue);
    center.post("launched");
    EXPECT_TRUE(log.empty());
    // The post has already happened, so this must cancel a delivery that is still pending.
    center.removeObserver(removed);
    runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"main queue"});
}

}  // namespace
