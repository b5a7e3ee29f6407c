/*
 * Sends the entrance mode notification with different payloads and senders, then checks the mode
 * in use, the stored default and the log line together. An accepted value changes all three, a
 * refused one only adds a log line, and one from another user leaves no trace.
 */
#include <unistd.h>

#include "Kestramond/menu/EntranceMode.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "ShellFixture.h"

namespace kestramond {
namespace {

using EntranceModeTest = testing::ShellFixture;

// This test verifies that the developer toggle's value is checked before it is stored or named,
// and that only this user's programs can send it.
TEST_F(EntranceModeTest, RequestsAreRangeCheckedAndComeOnlyFromThisUser) {
    // Text that is no number, or too large for an integer, reads as 0 and is accepted as mode 0.
    // In contrast, 3 and -1 do parse and are refused for being out of range.
    struct Case {
        const char* name;
        platform::UserInfo info;
        uid_t sender;
        int modeAfter;
        const char* line;
    } cases[] = {
        {"static", {{"to", std::string("1")}}, ::getuid(), 1, "[STATIC] entrance mode 1 = static"},
        {"crisp", {{"to", std::string("2")}}, ::getuid(), 2, "[STATIC] entrance mode 2 = crisp"},
        {"absent reads as 0", {}, ::getuid(), 0, "[STATIC] entrance mode 0 = goo"},
        {"not a number reads as 0", {{"to", std::string("x1")}}, ::getuid(), 0,
         "[STATIC] entrance mode 0 = goo"},
        {"past the modes", {{"to", std::string("3")}}, ::getuid(), 0,
         "[STATIC] entrance mode refused — not a known mode"},
        {"negative", {{"to", std::string("-1")}}, ::getuid(), 0,
         "[STATIC] entrance mode refused — not a known mode"},
        {"huge", {{"to", std::string("99999999999999999999")}}, ::getuid(), 0,
         "[STATIC] entrance mode 0 = goo"},
        {"another user", {{"to", std::string("2")}}, ::getuid() + 1, 0, nullptr},
    };
    RadialMenuController controller;
    auto& center = platform::DistributedNotificationCenter::default_();
    for (const auto& c : cases) {
        // Both the stored value and the mode in use go back to 0, so a refused request can be seen
        // to change neither.
        platform::UserDefaults::standard().set(EntranceMode::kDefaultsKey, std::int64_t{0});
        center.deliver({EntranceMode::kNotification, {{"to", std::string("0")}}}, ::getuid());
        // Lets the reset finish first, so its own log line is already in the count taken next.
        runUntilIdle();
        std::size_t before = logLines().size();
        center.deliver({EntranceMode::kNotification, c.info}, c.sender);
        auto lines = logLines();
        EXPECT_EQ(RadialMenuController::entranceMode(), c.modeAfter) << c.name;
        EXPECT_EQ(platform::UserDefaults::standard().integer(EntranceMode::kDefaultsKey), c.modeAfter)
            << c.name;
        if (c.line) {
            ASSERT_EQ(lines.size(), before + 1) << c.name;
            EXPECT_EQ(lines.back(), c.line) << c.name;
        } else {
            EXPECT_EQ(lines.size(), before) << c.name;
        }
    }
}

}  // namespace
}  // namespace kestramond
