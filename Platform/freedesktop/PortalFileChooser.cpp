/*
 * Asks the desktop portal for files and waits for the answer while the main run loop turns.
 * choose() opens its own bus connection, checks that the portal answers, subscribes to the
 * response and to owner changes, then builds and sends the call. The two signal handlers write
 * into a PortalWait on its stack, which the waiting loop tests after handling the bus's messages.
 * The small structs release their sd-bus objects on whichever path choose() returns, and the URIs
 * of a successful answer are turned into local paths at the end.
 */
#include "Platform/freedesktop/PortalFileChooser.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Platform/appkit/Application.h"
#include "Platform/foundation/Url.h"
#include "Platform/freedesktop/FileFilters.h"
#include "Platform/freedesktop/UriList.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"

namespace platform::freedesktop {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPortalRequest = "org.freedesktop.portal.Request";
constexpr const char* kPortalBusDriver = "org.freedesktop.DBus";
// How long one turn of the wait for the answer lasts at most.
constexpr double kPortalTurn = 0.25;
// The most files taken from one answer.
constexpr std::size_t kPortalMaxFiles = 1000;

// sd-bus takes its timeouts in microseconds: 10 seconds become 10,000,000. The argument must not
// be negative, as the result is unsigned.
std::uint64_t portalMicroseconds(double seconds) {
    return static_cast<std::uint64_t>(seconds * 1e6);
}

// Sends what is still queued, then closes the connection. choose() declares it first, so it is
// destroyed last, after the slots and messages that belong to the bus.
struct PortalBus {
    sd_bus* bus = nullptr;
    ~PortalBus() {
        if (bus) sd_bus_flush_close_unref(bus);
    }
};

// Dropping the slot removes its signal match. In choose() the slots are declared after the
// PortalWait their handlers point to, so the matches end before that object does.
struct PortalSlot {
    sd_bus_slot* slot = nullptr;
    ~PortalSlot() { sd_bus_slot_unref(slot); }
};

struct PortalMessage {
    sd_bus_message* message = nullptr;
    ~PortalMessage() { sd_bus_message_unref(message); }
};

// Starts zeroed, which is sd-bus's unset state, so freeing it is right whether or not a call
// filled it in.
struct PortalError {
    sd_bus_error error{};
    ~PortalError() { sd_bus_error_free(&error); }
};

// What the wait hears: the answer, or why it ends without one.
struct PortalWait {
    std::string portalOwner;  // the unique name that owns the portal's service
    // First the predicted path, then the handle the portal returns, if it returns one.
    std::string request;      // the request object's path
    bool answered = false;
    // The service's name has left the owner that took the request, so the wait ends without an
    // answer.
    bool gone = false;
    // 0 is the one value taken as a choice; starting at 2 keeps an unanswered wait from looking
    // like one.
    std::uint32_t response = 2;
    std::vector<std::string> uris;
};

// Reads a response code and a dictionary, of which it keeps the "uris" entry. A signal whose code
// cannot be read leaves the wait going; a dictionary that breaks off still counts as an answer,
// with the URIs read so far. The test of `answered` makes the first accepted answer final.
int portalOnResponse(sd_bus_message* signal, void* data, sd_bus_error*) {
    auto& wait = *static_cast<PortalWait*>(data);
    const char* sender = sd_bus_message_get_sender(signal);
    const char* path = sd_bus_message_get_path(signal);
    // Only the portal speaks for its requests.
    if (!sender || wait.portalOwner != sender || !path || wait.request != path || wait.answered)
        return 0;
    std::uint32_t response = 2;
    if (sd_bus_message_read(signal, "u", &response) < 0) return 0;
    std::vector<std::string> uris;
    if (sd_bus_message_enter_container(signal, 'a', "{sv}") >= 0) {
        // Entering gives 0 at the end of the array and a negative value on error; both end the
        // loop.
        while (sd_bus_message_enter_container(signal, 'e', "sv") > 0) {
            const char* key = nullptr;
            if (sd_bus_message_read(signal, "s", &key) < 0 || !key) break;
            if (std::strcmp(key, "uris") == 0 &&
                sd_bus_message_enter_container(signal, 'v', "as") > 0) {
                char** list = nullptr;
                // sd-bus hands over the array and its strings, and the caller has to free both.
                if (sd_bus_message_read_strv(signal, &list) >= 0 && list) {
                    for (char** s = list; *s && uris.size() < kPortalMaxFiles; ++s) uris.emplace_back(*s);
                    // Runs over the whole list, since strings beyond the kPortalMaxFiles cap were
                    // allocated too.
                    for (char** s = list; *s; ++s) std::free(*s);
                    std::free(list);
                }
                sd_bus_message_exit_container(signal);
            } else if (sd_bus_message_skip(signal, "v") < 0) {
                break;
            }
            // The entry has to be left before the next one can be entered.
            sd_bus_message_exit_container(signal);
        }
    }
    wait.response = response;
    wait.uris = std::move(uris);
    wait.answered = true;
    return 0;
}

// The signal carries the name, its old owner and its new one. All three are read to match the
// signature, though the old one plays no part.
int portalOnOwner(sd_bus_message* signal, void* data, sd_bus_error*) {
    auto& wait = *static_cast<PortalWait*>(data);
    const char* sender = sd_bus_message_get_sender(signal);
    if (!sender || std::strcmp(sender, kPortalBusDriver) != 0) return 0;
    const char* name = nullptr;
    const char* before = nullptr;
    const char* now = nullptr;
    if (sd_bus_message_read(signal, "sss", &name, &before, &now) < 0 || !name ||
        std::strcmp(name, PortalFileChooser::kService) != 0)
        return 0;
    // With portalOwner ":1.42", a new owner "" (the service left) or ":1.57" (another took over)
    // ends the wait, while ":1.42" leaves it going.
    if (!now || wait.portalOwner != now) wait.gone = true;
    return 0;
}

// Appends `key` and a variant of a string, or of a boolean.
bool portalOption(sd_bus_message* m, const char* key, const char* value) {
    // Containers close innermost first: the variant, then the entry. A failure part way leaves
    // them open, which is acceptable because choose() then drops the whole message.
    return sd_bus_message_open_container(m, 'e', "sv") >= 0 &&
           sd_bus_message_append_basic(m, 's', key) >= 0 &&
           sd_bus_message_open_container(m, 'v', "s") >= 0 &&
           sd_bus_message_append_basic(m, 's', value) >= 0 &&
           sd_bus_message_close_container(m) >= 0 && sd_bus_message_close_container(m) >= 0;
}

bool portalFlag(sd_bus_message* m, const char* key, bool on) {
    // sd-bus reads a boolean through a pointer to int, so the address of a bool would not do.
    const int value = on ? 1 : 0;
    return sd_bus_message_open_container(m, 'e', "sv") >= 0 &&
           sd_bus_message_append_basic(m, 's', key) >= 0 &&
           sd_bus_message_open_container(m, 'v', "b") >= 0 &&
           sd_bus_message_append_basic(m, 'b', &value) >= 0 &&
           sd_bus_message_close_container(m) >= 0 && sd_bus_message_close_container(m) >= 0;
}

// One filter as the portal takes it: (name, [(0, glob) | (1, MIME type)]).
bool portalFilter(sd_bus_message* m, const FileFilter& filter) {
    if (sd_bus_message_open_container(m, 'r', "sa(us)") < 0 ||
        sd_bus_message_append_basic(m, 's', filter.name.c_str()) < 0 ||
        sd_bus_message_open_container(m, 'a', "(us)") < 0)
        return false;
    for (const auto& p : filter.patterns)
        if (sd_bus_message_append(m, "(us)", 0u, p.c_str()) < 0) return false;
    for (const auto& t : filter.mimeTypes)
        if (sd_bus_message_append(m, "(us)", 1u, t.c_str()) < 0) return false;
    return sd_bus_message_close_container(m) >= 0 && sd_bus_message_close_container(m) >= 0;
}

// Writes two entries, "filters" with the whole list and "current_filter" with a full copy of its
// first element. The list must not be empty, since its front is read.
bool portalFilters(sd_bus_message* m, const std::vector<FileFilter>& filters) {
    if (sd_bus_message_open_container(m, 'e', "sv") < 0 ||
        sd_bus_message_append_basic(m, 's', "filters") < 0 ||
        sd_bus_message_open_container(m, 'v', "a(sa(us))") < 0 ||
        sd_bus_message_open_container(m, 'a', "(sa(us))") < 0)
        return false;
    for (const auto& f : filters)
        if (!portalFilter(m, f)) return false;
    // Three closes for the array, the variant and the entry; the structs were closed by
    // portalFilter.
    if (sd_bus_message_close_container(m) < 0 || sd_bus_message_close_container(m) < 0 ||
        sd_bus_message_close_container(m) < 0)
        return false;
    // The first filter is the one in force.
    return sd_bus_message_open_container(m, 'e', "sv") >= 0 &&
           sd_bus_message_append_basic(m, 's', "current_filter") >= 0 &&
           sd_bus_message_open_container(m, 'v', "(sa(us))") >= 0 && portalFilter(m, filters.front()) &&
           sd_bus_message_close_container(m) >= 0 && sd_bus_message_close_container(m) >= 0;
}

// A path as the portal takes folders: bytes ending in a zero.
bool portalFolder(sd_bus_message* m, const fs::path& folder) {
    // The size plus one takes in the terminator that c_str() guarantees: "/tmp" goes out as five
    // bytes.
    const std::string& bytes = folder.native();
    return sd_bus_message_open_container(m, 'e', "sv") >= 0 &&
           sd_bus_message_append_basic(m, 's', "current_folder") >= 0 &&
           sd_bus_message_open_container(m, 'v', "ay") >= 0 &&
           sd_bus_message_append_array(m, 'y', bytes.c_str(), bytes.size() + 1) >= 0 &&
           sd_bus_message_close_container(m) >= 0 && sd_bus_message_close_container(m) >= 0;
}

}  // namespace

// The number is hexadecimal without a prefix: window 0x3a00007 gives "x11:3a00007". Eight digits
// at most, so the longest text takes 13 bytes with its terminator.
std::string PortalFileChooser::x11Parent(std::uint32_t window) {
    char text[24];
    std::snprintf(text, sizeof text, "x11:%x", window);
    return text;
}

// Drops the leading colon and turns dots into underscores, as an object path allows neither:
// ":1.42" with token "t1" gives "/org/freedesktop/portal/desktop/request/1_42/t1".
std::string PortalFileChooser::requestPath(std::string_view uniqueName, std::string_view token) {
    std::string sender(uniqueName.substr(uniqueName.empty() || uniqueName.front() != ':' ? 0 : 1));
    for (char& c : sender)
        if (c == '.') c = '_';
    return "/org/freedesktop/portal/desktop/request/" + sender + "/" + std::string(token);
}

// Joins the URIs into one list with CRLF line ends and lets localFileUris sort out the local ones,
// at most kPortalMaxFiles of them.
std::vector<fs::path> PortalFileChooser::localPaths(const std::vector<std::string>& uris) {
    std::string list;
    for (const auto& u : uris) list += u + "\r\n";
    char host[256] = {};
    // One byte less than the buffer keeps its last zero, since a truncated host name may come
    // without a terminator. On failure the name is empty.
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = 0;
    std::vector<fs::path> paths;
    for (const std::string& uri : localFileUris(list, host, kPortalMaxFiles)) {
        auto path = url::filePath(uri);
        // A decoded zero byte would cut the path short in a C call and so name a different file.
        if (path && path->native().find('\0') == std::string::npos) paths.push_back(*path);
    }
    return paths;
}

// The outer optional is empty on failures up to and including the sending of the call. Once the
// portal has replied to it, the result is the chosen files or an inner none, so the caller does
// not open a second panel after a dialog may have shown.
std::optional<std::optional<std::vector<fs::path>>> PortalFileChooser::choose(
    SavePanel& panel, bool open, const std::string& parent) {
    PortalBus b;
    if (sd_bus_open_user(&b.bus) < 0 || !b.bus) {
        b.bus = nullptr;
        return std::nullopt;
    }
    sd_bus* bus = b.bus;
    // Bounds the calls on this connection that name no timeout of their own, so a silent portal
    // cannot hold the main thread for long.
    sd_bus_set_method_call_timeout(bus, portalMicroseconds(kCallDeadline));
    // Whether a portal offers the file chooser: its version answers (and starts it where the
    // bus starts services).
    {
        PortalError error;
        std::uint32_t version = 0;
        if (sd_bus_get_property_trivial(bus, kService, kPath, kInterface, "version", &error.error,
                                        'u', &version) < 0)
            return std::nullopt;
    }
    PortalWait wait;
    {
        PortalError error;
        PortalMessage reply;
        const char* owner = nullptr;
        // Signals carry the sender's unique name, not the service's well-known one, so the
        // handlers need this to compare with. It is asked after the version, whose call may have
        // started the service.
        if (sd_bus_call_method(bus, kPortalBusDriver, "/org/freedesktop/DBus", kPortalBusDriver,
                               "GetNameOwner", &error.error, &reply.message, "s", kService) < 0 ||
            sd_bus_message_read(reply.message, "s", &owner) < 0 || !owner)
            return std::nullopt;
        wait.portalOwner = owner;
    }
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus, &unique) < 0 || !unique) return std::nullopt;
    // The process id and the counter set the request apart from those of other processes and from
    // earlier ones: process 4711 starts with "kestramond4711_1".
    const std::string token =
        "kestramond" + std::to_string(::getpid()) + "_" + std::to_string(++serial_);
    wait.request = requestPath(unique, token);

    // Heard before the call, so an answer that comes at once is not missed.
    PortalSlot response, owner;
    // No path is given in the match, because the portal may return another handle than the
    // predicted one; portalOnResponse compares the path instead.
    if (sd_bus_match_signal(bus, &response.slot, kService, nullptr, kPortalRequest, "Response",
                            portalOnResponse, &wait) < 0 ||
        sd_bus_match_signal(bus, &owner.slot, kPortalBusDriver, "/org/freedesktop/DBus",
                            kPortalBusDriver, "NameOwnerChanged", portalOnOwner, &wait) < 0)
        return std::nullopt;

    // Null when the panel is not an OpenPanel; "multiple" and "directory" are then left out.
    const auto* opening = dynamic_cast<const OpenPanel*>(&panel);
    const std::vector<FileFilter> filters = fileFiltersFor(panel.allowedContentTypes);
    const std::string title =
        panel.title().empty() ? std::string(open ? "Open" : "Save") : panel.title();
    PortalMessage call;
    sd_bus_message* m = nullptr;
    if (sd_bus_message_new_method_call(bus, &call.message, kService, kPath, kInterface,
                                       open ? "OpenFile" : "SaveFile") < 0)
        return std::nullopt;
    m = call.message;
    bool built = sd_bus_message_append(m, "ss", parent.c_str(), title.c_str()) >= 0 &&
                 sd_bus_message_open_container(m, 'a', "{sv}") >= 0 &&
                 portalOption(m, "handle_token", token.c_str()) &&
                 portalOption(m, "accept_label", open ? "Open" : "Save") &&
                 portalFlag(m, "modal", true);
    if (open && opening) {
        // The portal's dialog picks either files or folders, so a panel that accepts both is shown
        // as a file dialog.
        built = built && portalFlag(m, "multiple", opening->allowsMultipleSelection) &&
                portalFlag(m, "directory",
                           opening->canChooseDirectories && !opening->canChooseFiles);
    }
    // Every file is offered anyway where the panel takes no type.
    if (!panel.allowedContentTypes.empty()) built = built && portalFilters(m, filters);
    if (!open) built = built && portalOption(m, "current_name", panel.nameFieldStringValue.c_str());
    // A relative folder would mean nothing to the portal, which runs in a process with its own
    // working directory.
    if (panel.directoryURL && panel.directoryURL->is_absolute())
        built = built && portalFolder(m, *panel.directoryURL);
    built = built && sd_bus_message_close_container(m) >= 0;
    if (!built) return std::nullopt;

    // The program's own window for the panel stays hidden: the portal's dialog stands for it.
    panel.orderOut();
    {
        PortalError error;
        PortalMessage reply;
        if (sd_bus_call(bus, m, portalMicroseconds(kCallDeadline), &error.error, &reply.message) < 0)
            return std::nullopt;
        const char* handle = nullptr;
        // sd_bus_call queues signals that arrive while it waits and does not dispatch them, so the
        // new path is in place before portalOnResponse sees an answer.
        if (sd_bus_message_read(reply.message, "o", &handle) >= 0 && handle) wait.request = handle;
    }
    ++asked_;
    choosing_ = true;
    // Wakes runOnce when the bus has something to read, so an answer is handled without waiting
    // out the turn.
    const RunLoop::Id source =
        RunLoop::main().addFdSource(sd_bus_get_fd(bus), [bus] {
            while (sd_bus_process(bus, nullptr) > 0) {
            }
        });
    auto& app = Application::shared();
    const double deadline = Clock::shared().uptime() + answerDeadline_;
    for (;;) {
        // Needed beside the source: a signal read off the socket during the blocking call sits in
        // sd-bus's queue, and the descriptor does not report it again.
        while (sd_bus_process(bus, nullptr) > 0) {
        }
        sd_bus_flush(bus);
        if (wait.answered || wait.gone || !sd_bus_is_open(bus)) break;
        if (app.isTerminating() || Clock::shared().uptime() > deadline) {
            // The dialog goes with its request.
            PortalError error;
            // The result is ignored, as the choice counts as cancelled either way.
            sd_bus_call_method(bus, kService, wait.request.c_str(), kPortalRequest, "Close",
                               &error.error, nullptr, "");
            break;
        }
        // The bounded turn brings the loop back to the quit and deadline tests even when nothing
        // happens on the bus.
        RunLoop::main().runOnce(kPortalTurn);
    }
    // The source holds the raw bus pointer, so it goes before the connection is closed on return.
    RunLoop::main().removeFdSource(source);
    choosing_ = false;
    if (!wait.answered || wait.response != 0) return std::optional<std::vector<fs::path>>();
    std::vector<fs::path> chosen = localPaths(wait.uris);
    // An answer that names no usable local file counts as Cancel, so an inner list that is present
    // holds at least one path.
    if (chosen.empty()) return std::optional<std::vector<fs::path>>();
    return std::optional<std::vector<fs::path>>(std::move(chosen));
}

}  // namespace platform::freedesktop
