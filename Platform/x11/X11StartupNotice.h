#pragma once

// Launch feedback shared with the rest of the desktop (a busy pointer, a task bar's placeholder,
// the window manager's focus rules): a launcher broadcasts "new: ID=... NAME=... SCREEN=0 ..."
// when it starts an app, and "remove: ID=..." once the launch is over; the app names the same id
// on its windows (`_NET_STARTUP_ID`, from `DESKTOP_STARTUP_ID`). A message travels to the root
// window as client messages of 20 bytes each, `_NET_STARTUP_INFO_BEGIN` first and
// `_NET_STARTUP_INFO` after, the text ending with a zero byte, every piece naming one window of
// the sender's so listeners can tell concurrent messages apart.

#include <xcb/xcb.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::x11 {

class Connection;

// One message's text: `kind` ("new", "change", "remove") and its keys in order, values quoted
// where they hold a space, a quote or a backslash.
std::string startupMessage(const std::string& kind,
                           const std::vector<std::pair<std::string, std::string>>& fields);
// A message's kind and keys; none when it is malformed.
struct StartupMessage {
    std::string kind;
    std::map<std::string, std::string> fields;
};
std::optional<StartupMessage> parseStartupMessage(const std::string& text);

// Broadcasts `text` on the connection's screen (sent, not waited for).
void sendStartupMessage(Connection& connection, const std::string& text);

// Puts messages back together from the client messages a listener receives.
class StartupMessageReader {
public:
    // The whole text once `event` ends a message; none before (or for other client messages).
    std::optional<std::string> take(Connection& connection,
                                    const xcb_client_message_event_t& event);

private:
    std::map<xcb_window_t, std::string> partial_;
};

}  // namespace platform::x11
