/*
 * Builds, parses, broadcasts and reassembles the text messages that desktops use for launch
 * feedback. Outgoing text comes from startupMessage() and is cut into client messages by
 * sendStartupMessage(). Incoming events go one at a time through StartupMessageReader::take(),
 * which keeps unfinished texts by sender window between calls, and parseStartupMessage() can split
 * a finished one again. Both ends rely on one rule: a piece without a zero byte means that more
 * follows.
 */
#include "Platform/x11/X11StartupNotice.h"

#include <algorithm>
#include <cstring>

#include "Platform/x11/X11Connection.h"

namespace platform::x11 {

namespace {

constexpr std::size_t kStartupPieceBytes = 20;
// What a listener keeps at most: messages under way, and the length of one.
constexpr std::size_t kStartupMaxPartial = 64;
constexpr std::size_t kStartupMaxBytes = 64 * 1024;

// An empty value is quoted as well, so that its key is followed by "" rather than by nothing.
bool startupNeedsQuotes(const std::string& value) {
    return value.empty() || value.find_first_of(" \"\\") != std::string::npos;
}

}  // namespace

std::string startupMessage(const std::string& kind,
                           const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string text = kind + ":";
    for (const auto& [key, value] : fields) {
        text += " " + key + "=";
        if (!startupNeedsQuotes(value)) {
            text += value;
            continue;
        }
        text += '"';
        for (char c : value) {
            if (c == '"' || c == '\\') text += '\\';
            text += c;
        }
        text += '"';
    }
    return text;
}

// Walks the text once, a key up to its equals sign and then a value up to a space outside quotes.
// A backslash takes the next character as it is, inside quotes or out. A kind with no fields is
// accepted; an empty kind, an empty key, an open quote or a backslash at the very end is not.
std::optional<StartupMessage> parseStartupMessage(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    StartupMessage message;
    message.kind = text.substr(0, colon);
    std::size_t at = colon + 1;
    for (;;) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) return message;
        const auto equals = text.find('=', at);
        if (equals == std::string::npos || equals == at) return std::nullopt;
        const std::string key = text.substr(at, equals - at);
        // A word without an equals sign runs into the next key, as in "A B=1", and makes the
        // message malformed.
        if (key.find(' ') != std::string::npos) return std::nullopt;
        at = equals + 1;
        std::string value;
        bool quoted = false;
        for (; at < text.size(); ++at) {
            const char c = text[at];
            if (c == '\\') {
                if (++at >= text.size()) return std::nullopt;
                value += text[at];
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ' ' && !quoted) {
                break;
            } else {
                value += c;
            }
        }
        if (quoted) return std::nullopt;
        // A key given twice keeps its last value.
        message.fields[key] = value;
    }
}

void sendStartupMessage(Connection& c, const std::string& text) {
    const xcb_atom_t begin = c.atom("_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = c.atom("_NET_STARTUP_INFO");
    if (!begin || !more) return;
    xcb_connection_t* raw = c.raw();
    // The window only names the message; it is never shown.
    const xcb_window_t sender = xcb_generate_id(raw);
    const std::uint32_t overrideRedirect = 1;
    xcb_create_window(raw, XCB_COPY_FROM_PARENT, sender, c.root(), -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    // The zero byte is part of what is cut up: 45 characters go out as pieces of 20, 20 and 6, and
    // exactly 20 as a full piece and one holding just the zero.
    const std::string whole = text + '\0';
    for (std::size_t at = 0; at < whole.size(); at += kStartupPieceBytes) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, whole.data() + at,
                    std::min(kStartupPieceBytes, whole.size() - at));
        xcb_send_event(raw, 0, c.root(), XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_destroy_window(raw, sender);
    c.flush();
}

std::optional<std::string> StartupMessageReader::take(Connection& c,
                                                      const xcb_client_message_event_t& event) {
    if (event.format != 8) return std::nullopt;
    const bool first = event.type == c.atom("_NET_STARTUP_INFO_BEGIN");
    if (!first && event.type != c.atom("_NET_STARTUP_INFO")) return std::nullopt;
    auto found = partial_.find(event.window);
    if (first) {
        // Senders that never finished are forgotten rather than kept for good.
        if (partial_.size() >= kStartupMaxPartial) partial_.clear();
        // A second beginning from the same window starts its text afresh.
        partial_[event.window].clear();
        found = partial_.find(event.window);
    } else if (found == partial_.end()) {
        return std::nullopt;  // its beginning was missed
    }
    const char* bytes = reinterpret_cast<const char*>(event.data.data8);
    const std::size_t length = strnlen(bytes, kStartupPieceBytes);
    found->second.append(bytes, length);
    if (found->second.size() > kStartupMaxBytes) {
        partial_.erase(found);
        return std::nullopt;
    }
    // A full piece holds no zero byte, so the text goes on.
    if (length == kStartupPieceBytes) return std::nullopt;
    std::string text = std::move(found->second);
    partial_.erase(found);
    return text;
}

}  // namespace platform::x11
