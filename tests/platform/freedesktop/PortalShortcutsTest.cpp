// The chords of the trigger lanes in the global shortcuts' notation.
#include <gtest/gtest.h>

#include <string>

#include "Platform/freedesktop/PortalShortcuts.h"

namespace platform::freedesktop {
namespace {

// This test verifies the preferred triggers: modifiers in the notation's words (Command is the
// logo key), letters and digits as they are, named keys by their key symbols, function keys;
// nothing for a double tap, a key without a name there, a modifier alone or two keys.
TEST(PortalShortcutsTest, ChordsInTheShortcutsNotation) {
    const struct {
        const char* chord;
        const char* trigger;
    } cases[] = {
        {"ctrl+alt+shift+cmd+tab", "CTRL+ALT+SHIFT+LOGO+Tab"},
        {"cmd+shift+k", "LOGO+SHIFT+k"},
        {"opt+space", "ALT+space"},
        {"Control+Return", "CTRL+Return"},
        {"super+pageup", "LOGO+Page_Up"},
        {"ctrl+delete", "CTRL+BackSpace"},
        {"f13", "F13"},
        {"alt+7", "ALT+7"},
        {"cmd+k x2", ""},
        {"cmd+é", ""},
        {"cmd+", ""},
        {"ctrl", ""},
        {"a+b", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PortalShortcuts::trigger(c.chord), c.trigger) << c.chord;
}

}  // namespace
}  // namespace platform::freedesktop
