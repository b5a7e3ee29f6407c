/*
 * Registers global shortcuts with the desktop portal and passes presses and releases to a handler.
 * start() connects, checks the portal, subscribes to its signals and puts the bus on the main run
 * loop. bind() then sets off a chain without waiting for it: createSession asks for a session,
 * onResponse stores its handle and calls bindShortcuts, and the second response settles bound_.
 * busy_ marks a request in flight; a set given to bind() meanwhile waits in wanted_. onShortcut
 * accepts signals for the current session alone.
 */
#include "Platform/freedesktop/PortalShortcuts.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <map>

#include "Platform/foundation/Console.h"

namespace platform::freedesktop {

namespace {

constexpr const char* kShortcutsRequest = "org.freedesktop.portal.Request";
constexpr const char* kShortcutsSession = "org.freedesktop.portal.Session";
constexpr const char* kShortcutsBusDriver = "org.freedesktop.DBus";
// In microseconds: ten seconds.
constexpr std::uint64_t kShortcutsCallTimeout = 10'000'000;

// The request object the portal makes for sender `unique` (":1.42") and `token`.
std::string shortcutsRequestPath(std::string_view unique, std::string_view token) {
    // The colon and the dots of a unique name cannot stand in an object path, so ":1.42" becomes
    // "1_42".
    std::string sender(unique.substr(!unique.empty() && unique.front() == ':' ? 1 : 0));
    for (char& c : sender)
        if (c == '.') c = '_';
    return "/org/freedesktop/portal/desktop/request/" + sender + "/" + std::string(token);
}

// Appends one entry with a string in its variant; the container open at that point must be an
// a{sv}.
bool shortcutsOption(sd_bus_message* m, const char* key, const std::string& value) {
    return sd_bus_message_append(m, "{sv}", key, "s", value.c_str()) >= 0;
}

}  // namespace

// Splits the chord at its plus signs, ignoring case, and writes the modifiers in the order given,
// then the key: "Cmd+Shift+f5" gives "LOGO+SHIFT+F5". A chord it cannot express gives an empty
// string. Spaces are not trimmed, so "ctrl + a" is refused.
std::string PortalShortcuts::trigger(std::string_view chord) {
    if (chord.ends_with(" x2") || chord.ends_with(" X2")) return {};
    static const std::map<std::string, std::string> modifiers{
        {"ctrl", "CTRL"}, {"control", "CTRL"}, {"alt", "ALT"},    {"opt", "ALT"},
        {"option", "ALT"}, {"shift", "SHIFT"}, {"cmd", "LOGO"},   {"command", "LOGO"},
        {"super", "LOGO"}, {"gui", "LOGO"}};
    static const std::map<std::string, std::string> keys{
        {"space", "space"},   {"tab", "Tab"},          {"return", "Return"},
        {"enter", "Return"},  {"escape", "Escape"},    {"esc", "Escape"},
        {"delete", "BackSpace"}, {"backspace", "BackSpace"}, {"forwarddelete", "Delete"},
        {"left", "Left"},     {"right", "Right"},      {"up", "Up"},
        {"down", "Down"},     {"home", "Home"},        {"end", "End"},
        {"pageup", "Page_Up"}, {"pagedown", "Page_Down"}};
    std::string out, key;
    std::size_t start = 0;
    // The last part sets start to size + 1, which ends the loop. The equal case lets a chord that
    // ends in a plus run once more, with an empty part.
    while (start <= chord.size()) {
        const std::size_t plus = std::min(chord.find('+', start), chord.size());
        std::string part(chord.substr(start, plus - start));
        for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        start = plus + 1;
        // Empty parts are passed over: "ctrl++a" gives "CTRL+a".
        if (part.empty()) continue;
        // A modifier's name counts as one only with a plus after it, so "ctrl" alone falls through
        // to the key tests and is refused.
        if (auto m = modifiers.find(part); m != modifiers.end() && plus < chord.size()) {
            out += m->second + "+";
            continue;
        }
        // One key per chord: "a+b" gives an empty string.
        if (!key.empty()) return {};
        if (auto k = keys.find(part); k != keys.end()) {
            key = k->second;
        } else if (part.size() == 1 && std::isalnum(static_cast<unsigned char>(part[0]))) {
            // Tested before the function keys, so a lone "f" is the letter.
            key = part;
        } else if (part.size() >= 2 && part[0] == 'f' &&
                   part.find_first_not_of("0123456789", 1) == std::string::npos) {
            // Going through the number drops leading zeros: "f05" gives "F5", while "f0" and "f36"
            // are refused.
            const int n = std::stoi(part.substr(1));
            if (n < 1 || n > 35) return {};
            key = "F" + std::to_string(n);
        } else {
            return {};
        }
    }
    // Reached without a key by a chord such as "ctrl+".
    if (key.empty()) return {};
    return out + key;
}

// Gives null when start() fails; the destructor then releases whatever start() had already set up.
std::unique_ptr<PortalShortcuts> PortalShortcuts::open(Handler handler) {
    std::unique_ptr<PortalShortcuts> made(new PortalShortcuts(std::move(handler)));
    if (!made->start()) return nullptr;
    return made;
}

// Its calls wait for their replies, within the timeout set below. The early returns release just
// their own reply and error and leave the connection and slots to the destructor.
bool PortalShortcuts::start() {
    if (sd_bus_open_user(&bus_) < 0 || !bus_) {
        bus_ = nullptr;
        return false;
    }
    sd_bus_set_method_call_timeout(bus_, kShortcutsCallTimeout);
    // Whether a portal offers global shortcuts: its version answers.
    sd_bus_error error{};
    const int r = sd_bus_get_property_trivial(bus_, kService, kPath, kInterface, "version", &error,
                                              'u', &version_);
    sd_bus_error_free(&error);
    if (r < 0 || version_ < 1) return false;
    sd_bus_message* reply = nullptr;
    const char* owner = nullptr;
    // The same variable serves a second call, so it goes back to the unset state first.
    error = sd_bus_error{};
    if (sd_bus_call_method(bus_, kShortcutsBusDriver, "/org/freedesktop/DBus", kShortcutsBusDriver,
                           "GetNameOwner", &error, &reply, "s", kService) < 0 ||
        sd_bus_message_read(reply, "s", &owner) < 0 || !owner) {
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        return false;
    }
    // Copied before the reply is released, as the pointer leads into that message.
    owner_ = owner;
    sd_bus_message_unref(reply);
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus_, &unique) < 0 || !unique) return false;
    unique_ = unique;
    // Matched without a path, since every request has a new one; onResponse compares it with the
    // two paths it waits for.
    if (sd_bus_match_signal(bus_, &responseSlot_, kService, nullptr, kShortcutsRequest, "Response",
                            onResponse, this) < 0 ||
        sd_bus_match_signal(bus_, &activatedSlot_, kService, kPath, kInterface, "Activated",
                            onShortcut, this) < 0 ||
        sd_bus_match_signal(bus_, &deactivatedSlot_, kService, kPath, kInterface, "Deactivated",
                            onShortcut, this) < 0)
        return false;
    source_ = RunLoop::main().addFdSource(sd_bus_get_fd(bus_), [this] { process(); });
    // Tells the destructor that source_ holds a real id.
    hasSource_ = true;
    return true;
}

// The source goes first, so process() no longer runs, then the slots, so no handler is called with
// this object. The session is closed without waiting for a reply, and the final flush sends that
// message before the connection ends.
PortalShortcuts::~PortalShortcuts() {
    if (hasSource_) RunLoop::main().removeFdSource(source_);
    sd_bus_slot_unref(responseSlot_);
    sd_bus_slot_unref(activatedSlot_);
    sd_bus_slot_unref(deactivatedSlot_);
    if (bus_ && !session_.empty())
        sd_bus_call_method_async(bus_, nullptr, kService, session_.c_str(), kShortcutsSession,
                                 "Close", nullptr, nullptr, "");
    if (bus_) sd_bus_flush_close_unref(bus_);
}

void PortalShortcuts::process() {
    // sd_bus_process handles at most one message a call and returns 0 when none is left; an error,
    // being negative, ends the loop too.
    while (bus_ && sd_bus_process(bus_, nullptr) > 0) {
    }
}

// The counter gives each request its own token and so its own path, which keeps a late answer from
// passing for a newer one.
std::string PortalShortcuts::nextToken() {
    return "kestramond" + std::to_string(::getpid()) + "_shortcuts" + std::to_string(++serial_);
}

void PortalShortcuts::bind(std::vector<Shortcut> shortcuts) {
    // The same set is left alone while it is bound or on its way. After a failure neither flag is
    // set, so the same set may be tried again.
    if (shortcuts == wanted_ && (busy_ || bound_)) return;
    // Stored before the busy test, so a set that comes during a request is remembered.
    wanted_ = std::move(shortcuts);
    if (busy_) return;  // taken up once the answer in flight comes
    // Shortcuts are bound once to a session: a new set goes to a new one.
    if (!session_.empty()) {
        sd_bus_call_method_async(bus_, nullptr, kService, session_.c_str(), kShortcutsSession,
                                 "Close", nullptr, nullptr, "");
        session_.clear();
    }
    bound_ = false;
    createSession();
}

void PortalShortcuts::createSession() {
    const std::string token = nextToken();
    sd_bus_message* call = nullptr;
    // After the first failure the rest of the chain is skipped and `built` stays false.
    bool built = sd_bus_message_new_method_call(bus_, &call, kService, kPath, kInterface,
                                                "CreateSession") >= 0 &&
                 sd_bus_message_open_container(call, 'a', "{sv}") >= 0 &&
                 shortcutsOption(call, "handle_token", token) &&
                 shortcutsOption(call, "session_handle_token", token) &&
                 sd_bus_message_close_container(call) >= 0;
    // Heard by its path before the reply, so an answer that comes at once is not missed.
    createRequest_ = shortcutsRequestPath(unique_, token);
    built = built && sd_bus_call_async(bus_, nullptr, call, nullptr, nullptr, 0) >= 0;
    // The bus holds its own reference to a queued message, so this one can go. It is null if the
    // message could not be made, which unref accepts.
    sd_bus_message_unref(call);
    // Stays false when nothing was sent, so that a later bind() is not held back by an answer that
    // cannot come.
    busy_ = built;
    if (!built) Console::write("Kestramond: The portal's global shortcuts could not be asked for a session.");
    // May run onResponse at once, and through it bindShortcuts, so createRequest_ and busy_ have
    // to be set by now.
    process();
}

// Sends wanted_ as it stands now, so a set that replaced the first one while the session was being
// made goes out directly. It needs session_ filled in.
void PortalShortcuts::bindShortcuts() {
    const std::string token = nextToken();
    sd_bus_message* call = nullptr;
    bool built = sd_bus_message_new_method_call(bus_, &call, kService, kPath, kInterface,
                                                "BindShortcuts") >= 0 &&
                 sd_bus_message_append(call, "o", session_.c_str()) >= 0 &&
                 sd_bus_message_open_container(call, 'a', "(sa{sv})") >= 0;
    for (const Shortcut& s : wanted_) {
        // Each shortcut is a struct of its id and a dictionary of options. An empty trigger is
        // left out, so the portal gets no preferred key for it. The two closes at the end are for
        // the dictionary and the struct.
        built = built && sd_bus_message_open_container(call, 'r', "sa{sv}") >= 0 &&
                sd_bus_message_append(call, "s", s.id.c_str()) >= 0 &&
                sd_bus_message_open_container(call, 'a', "{sv}") >= 0 &&
                shortcutsOption(call, "description", s.description) &&
                (s.trigger.empty() || shortcutsOption(call, "preferred_trigger", s.trigger)) &&
                sd_bus_message_close_container(call) >= 0 && sd_bus_message_close_container(call) >= 0;
    }
    // No window of ours to name as the dialog's parent.
    built = built && sd_bus_message_close_container(call) >= 0 &&
            sd_bus_message_append(call, "s", "") >= 0 &&
            sd_bus_message_open_container(call, 'a', "{sv}") >= 0 &&
            shortcutsOption(call, "handle_token", token) && sd_bus_message_close_container(call) >= 0;
    bindRequest_ = shortcutsRequestPath(unique_, token);
    built = built && sd_bus_call_async(bus_, nullptr, call, nullptr, nullptr, 0) >= 0;
    sd_bus_message_unref(call);
    // Kept to compare with wanted_ when the answer comes, which shows whether the set changed in
    // between.
    sent_ = wanted_;
    busy_ = built;
    if (!built) Console::write("Kestramond: The portal's global shortcuts could not be bound.");
}

// Serves both requests and tells them apart by path. For a new session it looks up the handle and
// goes on to bind; for a bind it records the outcome and takes up a set that changed meanwhile.
int PortalShortcuts::onResponse(sd_bus_message* signal, void* data, sd_bus_error*) {
    auto& me = *static_cast<PortalShortcuts*>(data);
    const char* sender = sd_bus_message_get_sender(signal);
    const char* path = sd_bus_message_get_path(signal);
    // Only the portal speaks for its requests.
    if (!sender || me.owner_ != sender || !path) return 0;
    // A path is emptied once answered, and an empty one matches no signal, as object paths begin
    // with a slash. A repeated answer is therefore ignored.
    const bool created = me.createRequest_ == path, took = me.bindRequest_ == path;
    if (!created && !took) return 0;
    std::uint32_t response = 2;
    // An unreadable code counts as a refusal.
    if (sd_bus_message_read(signal, "u", &response) < 0) response = 2;
    std::string session;
    if (created && response == 0 && sd_bus_message_enter_container(signal, 'a', "{sv}") >= 0) {
        while (sd_bus_message_enter_container(signal, 'e', "sv") > 0) {
            const char* key = nullptr;
            const char* contents = nullptr;
            char type = 0;
            // Peeking gives the signature inside the variant without moving on, so the variant can
            // be entered with the type it really has.
            if (sd_bus_message_read(signal, "s", &key) < 0 ||
                sd_bus_message_peek_type(signal, &type, &contents) < 0)
                break;
            // A string by the portal's word, an object path by some.
            if (std::strcmp(key, "session_handle") == 0 && (contents[0] == 's' || contents[0] == 'o') &&
                sd_bus_message_enter_container(signal, 'v', contents) >= 0) {
                const char* value = nullptr;
                // Copied into `session`, since the value points into the message.
                if (sd_bus_message_read_basic(signal, contents[0], &value) >= 0 && value) session = value;
                sd_bus_message_exit_container(signal);
            } else if (sd_bus_message_skip(signal, "v") < 0) {
                break;
            }
            sd_bus_message_exit_container(signal);
        }
    }
    // Cleared before the steps below, because bindShortcuts sets it anew and bind() would
    // otherwise just store the set and return.
    me.busy_ = false;
    if (created) {
        me.createRequest_.clear();
        // Covers a refusal as well as an answer without a handle.
        if (session.empty()) {
            Console::write("Kestramond: The portal gave no global shortcuts session; bind "
                           "\"Kestramond --trigger LANE\" in the desktop's own shortcuts instead.");
            return 0;
        }
        me.session_ = session;
        me.bindShortcuts();
        return 0;
    }
    me.bindRequest_.clear();
    me.bound_ = response == 0;
    if (!me.bound_)
        Console::write("Kestramond: The portal did not bind the global shortcuts; bind "
                       "\"Kestramond --trigger LANE\" in the desktop's own shortcuts instead.");
    // A set asked for meanwhile goes to a new session.
    if (me.wanted_ != me.sent_) {
        // Moved out and cleared first, because bind() compares its argument with wanted_ and
        // returns at once for an equal set while bound_ is true.
        std::vector<Shortcut> wanted = std::move(me.wanted_);
        me.wanted_.clear();
        me.bind(std::move(wanted));
    }
    return 0;
}

// Handles both the press and the release signal.
int PortalShortcuts::onShortcut(sd_bus_message* signal, void* data, sd_bus_error*) {
    auto& me = *static_cast<PortalShortcuts*>(data);
    const char* sender = sd_bus_message_get_sender(signal);
    if (!sender || me.owner_ != sender || me.session_.empty()) return 0;
    const char* session = nullptr;
    const char* id = nullptr;
    // Reads the session and the shortcut's id; what follows them in the signal is not needed.
    if (sd_bus_message_read(signal, "os", &session, &id) < 0 || !session || !id) return 0;
    // Drops a late signal from a session that bind() has since replaced.
    if (me.session_ != session) return 0;
    // The signal's own name tells the two apart: "Activated" is a press, and the other one
    // matched, "Deactivated", a release.
    const bool pressed = std::strcmp(sd_bus_message_get_member(signal), "Activated") == 0;
    if (me.handler_) me.handler_(id, pressed);
    return 0;
}

}  // namespace platform::freedesktop
