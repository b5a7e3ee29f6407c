/*
 * Keeps a table of the session's MPRIS players and sends playback commands to the best of them. On
 * connection the bus thread subscribes to changes and lists the players present; after that,
 * signals add, remove and update entries. A command is a job that picks its player from the table
 * when it runs, then calls it and reports a failure through the notice. Since callers' threads
 * also read the table, a mutex guards it, and it is not held during bus calls.
 */
#include "Platform/linux/LinuxMedia.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <vector>

namespace platform::linux {

namespace {

constexpr const char* kMediaPrefix = "org.mpris.MediaPlayer2.";
constexpr const char* kMediaPath = "/org/mpris/MediaPlayer2";
constexpr const char* kMediaPlayer = "org.mpris.MediaPlayer2.Player";
constexpr const char* kMediaOwnerMatch =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0namespace='org.mpris.MediaPlayer2'";
constexpr const char* kMediaPropertiesMatch =
    "type='signal',path='/org/mpris/MediaPlayer2',interface='org.freedesktop.DBus.Properties',"
    "member='PropertiesChanged',arg0='org.mpris.MediaPlayer2.Player'";

bool mediaIsPlayer(const char* name) {
    // The prefix ends in a dot, so the bare name `org.mpris.MediaPlayer2`, which the namespace
    // match also lets through, is not taken for a player.
    return name && std::strncmp(name, kMediaPrefix, std::strlen(kMediaPrefix)) == 0;
}

// The PlaybackStatus of a changed-properties array, if it holds one.
std::optional<std::string> mediaReadStatus(sd_bus_message* message) {
    // The message must already stand at the array, with the interface name before it read.
    std::optional<std::string> found;
    if (sd_bus_message_enter_container(message, 'a', "{sv}") < 0) return found;
    while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read_basic(message, 's', &key) < 0) break;
        if (key && std::strcmp(key, "PlaybackStatus") == 0 &&
            sd_bus_message_enter_container(message, 'v', "s") > 0) {
            const char* value = nullptr;
            // `value` points into the message, so the text is copied out here.
            if (sd_bus_message_read_basic(message, 's', &value) >= 0 && value) found = value;
            sd_bus_message_exit_container(message);
        } else if (sd_bus_message_skip(message, "v") < 0) {
            break;
        }
        // sd-bus leaves a container only once it is read to its end, which is why values of other
        // keys are skipped rather than ignored.
        sd_bus_message_exit_container(message);
    }
    sd_bus_message_exit_container(message);
    return found;
}

}  // namespace

// The table and its order of activity. The bus thread changes it; commands and queries read it.
struct LinuxMedia::State {
    struct Player {
        // The connection's own name, such as ":1.42". Signals carry this as their sender, not the
        // well-known name the table is keyed by.
        std::string unique;
        std::string status;
        std::uint64_t active = 0;  // larger: active later
    };
    std::mutex mutex;
    bool read = false;  // the players were listed on the current connection
    std::map<std::string, Player> players;  // by well-known name; guarded by `mutex`
    // A counter, not a time: each rise marks a later activity, so two entries never tie. Guarded
    // by `mutex` too.
    std::uint64_t clock = 0;

    // Bus thread.
    void add(sd_bus* bus, const std::string& name, const std::string& unique) {
        // Stands if the player does not give its status. The question is asked before the lock is
        // taken, so a slow player does not hold up threads reading the table.
        std::string status = "Stopped";
        char* value = nullptr;
        sd_bus_error error{};
        if (sd_bus_get_property_string(bus, name.c_str(), kMediaPath, kMediaPlayer,
                                       "PlaybackStatus", &error, &value) >= 0 &&
            value)
            status = value;
        std::free(value);
        sd_bus_error_free(&error);
        std::lock_guard lock(mutex);
        // Replaces an entry of the same name, and counts as the latest activity.
        players[name] = {unique, status, ++clock};
    }

    static int onOwner(sd_bus_message* message, void* user, sd_bus_error*) {
        auto& state = *static_cast<State*>(user);
        const char *name = nullptr, *before = nullptr, *after = nullptr;
        if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0 ||
            !mediaIsPlayer(name))
            return 0;
        // The signal carries the name, its old owner and its new one; an empty new owner means the
        // name is gone. A direct handover to another owner reads the player afresh.
        if (after && *after) {
            state.add(sd_bus_message_get_bus(message), name, after);
        } else {
            std::lock_guard lock(state.mutex);
            state.players.erase(name);
        }
        return 0;
    }

    static int onProperties(sd_bus_message* message, void* user, sd_bus_error*) {
        auto& state = *static_cast<State*>(user);
        const char* interface = nullptr;
        if (sd_bus_message_read_basic(message, 's', &interface) < 0) return 0;
        const auto status = mediaReadStatus(message);
        const char* sender = sd_bus_message_get_sender(message);
        // Other property changes, such as a new track's metadata, carry no status and leave the
        // table alone.
        if (!status || !sender) return 0;
        std::lock_guard lock(state.mutex);
        // There is no stop at the first match, because one connection may own several player
        // names.
        for (auto& [name, player] : state.players)
            if (player.unique == sender) {
                // Only the step into "Playing" counts as activity. A repeated "Playing" or a pause
                // leaves the order as it was.
                if (*status == "Playing" && player.status != "Playing")
                    player.active = ++state.clock;
                player.status = *status;
            }
        return 0;
    }

    void list(sd_bus* bus) {
        {
            std::lock_guard lock(mutex);
            // Entries from an earlier connection may name players that have left since.
            players.clear();
        }
        // Subscribed before listing, so a player that appears meanwhile is not missed; if it is
        // seen both ways, the second `add` replaces the first.
        sd_bus_add_match(bus, nullptr, kMediaOwnerMatch, &State::onOwner, this);
        sd_bus_add_match(bus, nullptr, kMediaPropertiesMatch, &State::onProperties, this);
        // sd-bus hands over both the array and each string in it, so each name is freed and then
        // the array.
        char** names = nullptr;
        if (sd_bus_list_names(bus, &names, nullptr) >= 0 && names) {
            for (char** name = names; *name; ++name) {
                if (mediaIsPlayer(*name))
                    if (auto unique = Bus::owner(bus, *name)) add(bus, *name, *unique);
                std::free(*name);
            }
            std::free(names);
        }
        std::lock_guard lock(mutex);
        read = true;
    }

    std::optional<std::string> choose() {
        std::lock_guard lock(mutex);
        const Player* best = nullptr;
        const std::string* bestName = nullptr;
        for (const auto& [name, player] : players) {
            // Playing beats not playing, and then the later activity wins. Take A playing at 2, B
            // paused at 5 and C playing at 4: A is taken first, B does not replace it, and C does,
            // as 4 > 2. Were all three paused, B would win.
            const bool better =
                !best || (player.status == "Playing") > (best->status == "Playing") ||
                ((player.status == "Playing") == (best->status == "Playing") &&
                 player.active > best->active);
            if (better) {
                best = &player;
                bestName = &name;
            }
        }
        if (!bestName) return std::nullopt;
        // Returned as a copy, since the entry may be erased once the lock is released.
        return *bestName;
    }
};

LinuxMedia::LinuxMedia(Notice notice)
    : notice_(std::move(notice)), state_(std::make_shared<State>()) {
    // The raw pointer lasts long enough because `bus_` is destroyed before `state_`.
    bus_.onConnect([state = state_.get()](sd_bus* bus) { state->list(bus); });
}

LinuxMedia::~LinuxMedia() = default;

void LinuxMedia::send(Command command) {
    const char* member = command == Command::playPause ? "PlayPause"
                         : command == Command::next    ? "Next"
                                                       : "Previous";
    call(member, std::nullopt);
}

void LinuxMedia::seek(double seconds) {
    // MPRIS takes the offset in microseconds: 10 seconds is 10000000, and -2.5 is -2500000.
    call("Seek", static_cast<std::int64_t>(seconds * 1e6));
}

void LinuxMedia::call(const char* member, std::optional<std::int64_t> offset) {
    // The player is chosen inside the job, so the command follows changes handled while it was
    // queued. `member` is kept as a bare pointer, so callers must pass string literals.
    bus_.post([this, member, offset](sd_bus* bus) {
        const auto player = bus ? state_->choose() : std::nullopt;
        if (!player) {
            if (notice_) notice_(kNoPlayer);
            return;
        }
        sd_bus_error error{};
        sd_bus_message* reply = nullptr;
        const int r = offset ? sd_bus_call_method(bus, player->c_str(), kMediaPath, kMediaPlayer,
                                                  member, &error, &reply, "x", *offset)
                             : sd_bus_call_method(bus, player->c_str(), kMediaPath, kMediaPlayer,
                                                  member, &error, &reply, "");
        if (r < 0 && notice_)
            notice_("The media player did not answer: " + busErrorText(r, &error));
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
    });
}

std::optional<std::string> LinuxMedia::chosen(double seconds) {
    // The empty job serves as a wait for the bus thread. If the time runs out, the answer comes
    // from what the table holds by then.
    bus_.run([](sd_bus*) {}, seconds);
    return state_->choose();
}

std::optional<std::string> LinuxMedia::status(const std::string& player) {
    // Does not wait for the bus; a name not in the table gives nothing.
    std::lock_guard lock(state_->mutex);
    auto found = state_->players.find(player);
    if (found == state_->players.end()) return std::nullopt;
    return found->second.status;
}

}  // namespace platform::linux
