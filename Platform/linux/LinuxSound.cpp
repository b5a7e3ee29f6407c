/*
 * Controls the sound server through libpulse, loaded at run time, and answers the audio port from
 * a cache of the default sink, the default source and the playing streams. A call first makes sure
 * of a connection, dialling and waiting if need be; libpulse's own thread fills the cache and
 * reads it again after each subscribed event it handles. Changes go into the cache first and then
 * to the server. A process tap captures no sound here: its IO block is run on a test frame, and
 * the gain it answers becomes the streams' volume. Two locks guard all this, the main loop's first
 * and `mutex` second.
 */
#include "Platform/linux/LinuxSound.h"

#include <pulse/pulseaudio.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Platform/foundation/Console.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SharedLibrary.h"

namespace platform::linux {

// libpulse, opened at the first use: a program that never asks the sound server maps none of it.
// (Outside the anonymous namespace: the server's state, a type of the class, holds it.)
struct SoundPulse {
    // Held for as long as the function pointers below, which point into it.
    std::unique_ptr<SharedLibrary> library;
    // `decltype` takes the signature from the header without linking to the function, so a pointer
    // bound by name still has its calls checked by the compiler.
    decltype(::pa_threaded_mainloop_new)* loopNew = nullptr;
    decltype(::pa_threaded_mainloop_free)* loopFree = nullptr;
    decltype(::pa_threaded_mainloop_start)* loopStart = nullptr;
    decltype(::pa_threaded_mainloop_stop)* loopStop = nullptr;
    decltype(::pa_threaded_mainloop_lock)* lock = nullptr;
    decltype(::pa_threaded_mainloop_unlock)* unlock = nullptr;
    decltype(::pa_threaded_mainloop_get_api)* api = nullptr;
    decltype(::pa_context_new)* contextNew = nullptr;
    decltype(::pa_context_unref)* contextUnref = nullptr;
    decltype(::pa_context_connect)* connect = nullptr;
    decltype(::pa_context_disconnect)* disconnect = nullptr;
    decltype(::pa_context_set_state_callback)* setStateCallback = nullptr;
    decltype(::pa_context_get_state)* state = nullptr;
    decltype(::pa_context_set_subscribe_callback)* setSubscribeCallback = nullptr;
    decltype(::pa_context_subscribe)* subscribe = nullptr;
    decltype(::pa_context_get_server_info)* serverInfo = nullptr;
    decltype(::pa_context_get_sink_info_by_name)* sinkByName = nullptr;
    decltype(::pa_context_get_sink_info_by_index)* sinkByIndex = nullptr;
    decltype(::pa_context_get_source_info_by_name)* sourceByName = nullptr;
    decltype(::pa_context_get_sink_input_info_list)* inputList = nullptr;
    decltype(::pa_context_get_sink_input_info)* inputInfo = nullptr;
    decltype(::pa_context_set_sink_volume_by_index)* setSinkVolume = nullptr;
    decltype(::pa_context_set_sink_mute_by_index)* setSinkMute = nullptr;
    decltype(::pa_context_set_source_mute_by_name)* setSourceMute = nullptr;
    decltype(::pa_context_set_sink_input_volume)* setInputVolume = nullptr;
    decltype(::pa_operation_unref)* operationUnref = nullptr;
    decltype(::pa_proplist_gets)* propGets = nullptr;
    decltype(::pa_cvolume_max)* volumeMax = nullptr;
    decltype(::pa_cvolume_scale)* volumeScale = nullptr;
    decltype(::pa_cvolume_set)* volumeSet = nullptr;
    decltype(::pa_sw_volume_from_linear)* fromLinear = nullptr;

    // Null with the reason in `why` when the library or one of its functions is missing.
    static const SoundPulse* shared(std::string& why) {
        // Written while `pulse` is initialised, which the language does once even with several
        // threads arriving, and just read afterwards. A failed load is therefore remembered for
        // the process and not tried again.
        static std::string failure;
        static const SoundPulse* const pulse = [] {
            auto p = std::make_unique<SoundPulse>();
            auto opened = SharedLibrary::open("libpulse.so.0", failure);
            // The chain stops at the first function that is missing, so no later bind can replace
            // the reason it left.
            const bool bound =
                opened && opened->bind(p->loopNew, "pa_threaded_mainloop_new", failure) &&
                opened->bind(p->loopFree, "pa_threaded_mainloop_free", failure) &&
                opened->bind(p->loopStart, "pa_threaded_mainloop_start", failure) &&
                opened->bind(p->loopStop, "pa_threaded_mainloop_stop", failure) &&
                opened->bind(p->lock, "pa_threaded_mainloop_lock", failure) &&
                opened->bind(p->unlock, "pa_threaded_mainloop_unlock", failure) &&
                opened->bind(p->api, "pa_threaded_mainloop_get_api", failure) &&
                opened->bind(p->contextNew, "pa_context_new", failure) &&
                opened->bind(p->contextUnref, "pa_context_unref", failure) &&
                opened->bind(p->connect, "pa_context_connect", failure) &&
                opened->bind(p->disconnect, "pa_context_disconnect", failure) &&
                opened->bind(p->setStateCallback, "pa_context_set_state_callback", failure) &&
                opened->bind(p->state, "pa_context_get_state", failure) &&
                opened->bind(p->setSubscribeCallback, "pa_context_set_subscribe_callback",
                             failure) &&
                opened->bind(p->subscribe, "pa_context_subscribe", failure) &&
                opened->bind(p->serverInfo, "pa_context_get_server_info", failure) &&
                opened->bind(p->sinkByName, "pa_context_get_sink_info_by_name", failure) &&
                opened->bind(p->sinkByIndex, "pa_context_get_sink_info_by_index", failure) &&
                opened->bind(p->sourceByName, "pa_context_get_source_info_by_name", failure) &&
                opened->bind(p->inputList, "pa_context_get_sink_input_info_list", failure) &&
                opened->bind(p->inputInfo, "pa_context_get_sink_input_info", failure) &&
                opened->bind(p->setSinkVolume, "pa_context_set_sink_volume_by_index", failure) &&
                opened->bind(p->setSinkMute, "pa_context_set_sink_mute_by_index", failure) &&
                opened->bind(p->setSourceMute, "pa_context_set_source_mute_by_name", failure) &&
                opened->bind(p->setInputVolume, "pa_context_set_sink_input_volume", failure) &&
                opened->bind(p->operationUnref, "pa_operation_unref", failure) &&
                opened->bind(p->propGets, "pa_proplist_gets", failure) &&
                opened->bind(p->volumeMax, "pa_cvolume_max", failure) &&
                opened->bind(p->volumeScale, "pa_cvolume_scale", failure) &&
                opened->bind(p->volumeSet, "pa_cvolume_set", failure) &&
                opened->bind(p->fromLinear, "pa_sw_volume_from_linear", failure);
            if (!bound) return static_cast<SoundPulse*>(nullptr);
            p->library = std::move(opened);
            // Handed over for the rest of the process: a server keeps this pointer in `pa` and may
            // use it until its own end.
            return p.release();
        }();
        if (!pulse) why = failure;
        return pulse;
    }
};

namespace {

// The time between two cycles of the running IO blocks, so a gain that changes in a block reaches
// its streams about a tenth of a second later at the latest.
constexpr double kSoundProbeSeconds = 0.1;
// A server that answered and went is dialled again after 1 s, then after pauses doubling to 30 s.
constexpr double kSoundFirstPause = 1;
constexpr double kSoundLongestPause = 30;
// Asked while there is no server: dialled again at most this often...
constexpr double kSoundAskPause = 1;
// ...and a dial that has neither connected nor failed by this time is given up.
constexpr double kSoundGiveUpSeconds = 5;
// Ids count up from bases far apart: 0x10000000 taps, over 268 million, would have to be made
// before a tap's id met an aggregate's.
constexpr AudioObjectID kSoundTapBase = 0x50000000;
constexpr AudioObjectID kSoundAggregateBase = 0x60000000;
// The channel count of the test frame, and the one `streamFormat` reports whatever the sink really
// has.
constexpr int kSoundChannels = 2;

using SoundSteady = std::chrono::steady_clock;

double soundSeconds(SoundSteady::duration span) {
    return std::chrono::duration<double>(span).count();
}

SoundSteady::duration soundDuration(double seconds) {
    return std::chrono::duration_cast<SoundSteady::duration>(std::chrono::duration<double>(seconds));
}

// A libpulse timer takes a wall-clock time, not a delay. The microseconds are added first and then
// carried: 0.1 s after a `tv_usec` of 950000 makes 1050000, which is one more second and 50000.
timeval soundAfter(double seconds) {
    timeval now{};
    ::gettimeofday(&now, nullptr);
    const auto micros = static_cast<long long>(seconds * 1e6) + now.tv_usec;
    now.tv_sec += static_cast<time_t>(micros / 1'000'000);
    now.tv_usec = static_cast<suseconds_t>(micros % 1'000'000);
    return now;
}

// The loudest channel counts, with `PA_VOLUME_NORM` (65536) as 1: channels at 32768 and 16384 read
// as 0.5. A sink amplified beyond that reads as 1, though the cached volume keeps its true value.
double soundLevel(const SoundPulse& pa, const pa_cvolume& volume) {
    return std::min(1.0, static_cast<double>(pa.volumeMax(&volume)) / PA_VOLUME_NORM);
}

// `volume` with its loudest channel at `level` (0 to 1) and the others in proportion; from
// silence, where there is no balance to keep, every channel at `level`.
pa_cvolume soundVolumeAt(const SoundPulse& pa, pa_cvolume volume, double level) {
    // Level 0.5 gives 32768. Channels at 65536 and 32768 then become 32768 and 16384, so the
    // balance stays. From silence the count is raised to at least 1, because libpulse refuses to
    // set a volume of no channels.
    const auto target = static_cast<pa_volume_t>(std::lround(level * PA_VOLUME_NORM));
    if (pa.volumeMax(&volume) == PA_VOLUME_MUTED)
        pa.volumeSet(&volume, std::max<unsigned>(volume.channels, 1), target);
    else
        pa.volumeScale(&volume, target);
    return volume;
}

}  // namespace

// All state shared between callers and libpulse's thread. The callbacks get a bare pointer to it,
// so `stop` has to end that thread before the object goes.
struct LinuxSound::Server {
    // The default sink as last read, with our own changes already in it. Towards the audio port
    // its device id is `index` + 1.
    struct Sink {
        std::uint32_t index = 0;
        std::string name;
        pa_cvolume volume{};
        bool mute = false;
    };
    // One playback stream, kept in `inputs` under its server index; the audio port knows it as
    // `kProcessBase` + index.
    struct Input {
        std::int32_t pid = 0;
        std::optional<std::string> app;
        bool corked = false;
        pa_cvolume volume{};
    };
    // A group of streams whose volume follows one gain.
    struct Tap {
        // Process object ids as the caller gave them. They may name streams that have ended or
        // never existed; `applyTap` passes over these.
        std::set<AudioObjectID> processes;
        std::string uuid;
        // The volume each tapped stream had before the tap set it.
        std::map<std::uint32_t, pa_cvolume> saved;
        // None until a cycle has run, and again after `deviceStop`; while it is none, `applyTap`
        // leaves the streams alone.
        std::optional<float> gain;
    };
    // An IO block bound to an aggregate device. It is run by `runCycles` while `started` is set.
    struct Proc {
        AudioObjectID device = 0;
        AudioIOBlock block;
        bool started = false;
    };

    // Set once, by `open`, before `ready` says so; read only after `ready` did.
    const SoundPulse* pa = nullptr;
    pa_threaded_mainloop* loop = nullptr;
    std::once_flag opened;
    std::atomic<bool> ready{false};  // libpulse is open and its main loop runs
    // The main loop's lock guards these.
    pa_context* context = nullptr;
    // Set exactly while a redial is waiting, which is what `redialDue` reports.
    pa_time_event* redial = nullptr;
    pa_time_event* probe = nullptr;
    double pause = kSoundFirstPause;

    std::mutex mutex;  // guards what follows; taken after the main loop's lock, never before
    std::condition_variable changed;
    bool dialling = false;  // a dial is under way: connecting, or reading the first state
    bool answered = false;  // a server answered once: one that goes is dialled again unasked
    bool filled = false;    // connected, and the defaults and streams are read
    SoundSteady::time_point dialledAt;  // when the last dial began
    // Answers of the first reading still to come; 0 outside it.
    int filling = 0;
    std::string defaultSink, defaultSource;
    std::optional<Sink> sink;
    std::optional<double> reported;  // the default sink's volume as the server last told it
    int volumeWrites = 0, muteWrites = 0;  // our changes the server has not answered yet
    std::optional<bool> sourceMute;
    std::map<std::uint32_t, Input> inputs;
    // Kept when a server goes, like the taps, aggregates and procs: `forget` clears what the
    // server told, not what callers registered.
    std::map<AudioSystemProperty, std::vector<std::function<void()>>> listeners;
    std::map<AudioObjectID, Tap> taps;
    std::map<AudioObjectID, AudioObjectID> aggregates;  // aggregate → its tap
    std::map<AudioIOProcID, Proc> procs;
    AudioObjectID nextTap = kSoundTapBase, nextAggregate = kSoundAggregateBase;
    AudioIOProcID nextProc = 1;

    // ---- Any thread but the main loop's ----

    // Whether a server answers now. The first call opens libpulse; a call without a server dials
    // it (unless a dial is under way, or began less than `kSoundAskPause` ago) and waits for that
    // dial at most `kFirstSeconds` from its start.
    bool ensure() {
        // Callers arriving together wait here for the one opening. If it fails it is not repeated,
        // and each later call ends at the next line.
        std::call_once(opened, [this] { open(); });
        // Pairs with the release store in `open`: a thread that sees true also sees `pa` and
        // `loop`.
        if (!ready.load(std::memory_order_acquire)) return false;
        {
            // The usual case needs just this short lock. It is let go before the main loop's lock
            // is taken, since callbacks hold that one while they wait for `mutex`, and the
            // opposite order could deadlock.
            std::lock_guard lock(mutex);
            if (filled) return true;
        }
        pa->lock(loop);
        bool dial = false;
        {
            std::lock_guard lock(mutex);
            const double since = soundSeconds(SoundSteady::now() - dialledAt);
            // With a dial begun 2 s ago: if it is still connecting it is left alone until 5 s, and
            // if it has ended a new one starts, as 2 is past the 1 s pause.
            dial = !filled && (dialling ? since >= kSoundGiveUpSeconds : since >= kSoundAskPause);
        }
        if (dial) dialNow();
        pa->unlock(loop);
        std::unique_lock lock(mutex);
        // The limit counts from the dial's start and not from this call, so a caller who finds an
        // older dial under way waits just for the rest of the time, or not at all. A dial that
        // fails clears `dialling` and ends the wait early.
        changed.wait_until(lock, dialledAt + soundDuration(kFirstSeconds),
                           [&] { return filled || !dialling; });
        return filled;
    }

    // libpulse and its main loop, without a connection yet.
    void open() {
        std::string why;
        const SoundPulse* library = SoundPulse::shared(why);
        pa_threaded_mainloop* made = library ? library->loopNew() : nullptr;
        // A negative answer means that no thread was started, so the loop is freed without being
        // stopped.
        if (made && library->loopStart(made) < 0) {
            library->loopFree(made);
            made = nullptr;
        }
        if (!made) {
            Console::write("Kestramond: No sound server control: " +
                           (library ? std::string("libpulse's main loop did not start") : why) +
                           ".");
            return;
        }
        // Both are written before `ready` is set, because other threads read them without a lock
        // once they see it.
        pa = library;
        loop = made;
        ready.store(true, std::memory_order_release);
    }

    // Takes everything down in the order libpulse needs: the thread, then the timers and the
    // context that live in its loop, then the loop itself.
    void stop() {
        if (!ready.load(std::memory_order_acquire)) return;
        // Waits for the loop's thread to end, so it must be called without the loop's lock, which
        // that thread may need to finish. Afterwards no callback can run, and the rest needs no
        // lock.
        pa->loopStop(loop);
        pa_mainloop_api* api = pa->api(loop);
        if (redial) api->time_free(redial);
        if (probe) api->time_free(probe);
        redial = probe = nullptr;
        dropContext();
        pa->loopFree(loop);
        loop = nullptr;
        ready.store(false);
    }

    // Runs `body` with the main loop's lock; false (without running it) when there is no server.
    template <class Body>
    bool withServer(Body&& body) {
        // Comes before both locks, since it takes them itself and may wait for a dial.
        if (!ensure()) return false;
        pa->lock(loop);
        bool ran = false;
        {
            std::lock_guard lock(mutex);
            // Asked again because the server may have gone between `ensure` and the locks.
            if (filled && context) {
                // Runs with both locks held, so the body must not call anything that takes `mutex`
                // again, such as `notify` or `ensure`: the mutex is not recursive.
                body();
                ran = true;
            }
        }
        pa->unlock(loop);
        return ran;
    }

    // Runs `send` as `withServer` does: whether it sent its change (false without a server).
    template <class Send>
    bool sends(Send&& send) {
        // Stays false when the body did not run, so no server and nothing to change look the same
        // to the caller.
        bool sent = false;
        withServer([&] { sent = send(); });
        return sent;
    }

    // The main loop's lock, held while the loop runs (there is nothing to hold before libpulse
    // opened).
    class LoopHold {
    public:
        // The choice is made once and kept in `server_`, so the destructor unlocks exactly when
        // this locked, even if libpulse was opened in between.
        explicit LoopHold(Server& server)
            : server_(server.ready.load(std::memory_order_acquire) ? &server : nullptr) {
            if (server_) server_->pa->lock(server_->loop);
        }
        ~LoopHold() {
            if (server_) server_->pa->unlock(server_->loop);
        }
        LoopHold(const LoopHold&) = delete;
        LoopHold& operator=(const LoopHold&) = delete;

    private:
        Server* server_;
    };

    // The stream a process object stands for; null for another object. With `mutex` held.
    const Input* inputOf(AudioObjectID process) const {
        auto input = inputs.find(process - kProcessBase);
        // An id below the base is refused even if the subtraction happened to hit a stream's
        // index.
        if (process < kProcessBase || input == inputs.end()) return nullptr;
        return &input->second;
    }

    // The server has answered one of our volume changes, whether it succeeded or not. At 0
    // `onSink` takes the server's volume into the cache again. The check keeps the count from
    // going below 0 after `forget` has reset it.
    static void onVolumeWritten(pa_context*, int, void* user) {
        auto& s = *static_cast<Server*>(user);
        std::lock_guard lock(s.mutex);
        if (s.volumeWrites > 0) --s.volumeWrites;
    }
    static void onMuteWritten(pa_context*, int, void* user) {
        auto& s = *static_cast<Server*>(user);
        std::lock_guard lock(s.mutex);
        if (s.muteWrites > 0) --s.muteWrites;
    }

    // The sink's new volume and mute, sent (mutex held).
    void writeSink(const pa_cvolume& volume, std::optional<bool> mute) {
        // Cached before the server answers, so quick steps add up: two of 0.05 from 0.50 reach
        // 0.60 without waiting for a round trip.
        sink->volume = volume;
        ++volumeWrites;
        drop(pa->setSinkVolume(context, sink->index, &volume, &Server::onVolumeWritten, this));
        // Sent after the volume, so a sink that is unmuted along with it comes back at the new
        // level and not the old one. No value leaves the mute alone, and an unchanged one sends
        // nothing.
        if (mute && *mute != sink->mute) {
            sink->mute = *mute;
            ++muteWrites;
            drop(pa->setSinkMute(context, sink->index, *mute ? 1 : 0, &Server::onMuteWritten,
                                 this));
        }
    }

    // Gives up our reference to a request, which does not cancel it: its callback still comes.
    // Null means that the request could not be made.
    void drop(pa_operation* operation) {
        if (operation) pa->operationUnref(operation);
    }

    // Copies the blocks under `mutex` and posts them after letting it go, so this must be called
    // without it. The blocks run later on the main queue and may then call back into this class.
    void notify(std::initializer_list<AudioSystemProperty> properties) {
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard lock(mutex);
            for (auto property : properties)
                for (const auto& block : listeners[property]) calls.push_back(block);
        }
        for (auto& call : calls) MainQueue::async(std::move(call));
    }

    // ---- The main loop's thread (its lock held) ----

    // Drops the context, if any, without hearing from it again.
    void dropContext() {
        if (!context) return;
        // Cleared before the disconnect, which itself changes the state: `onState` would otherwise
        // hear it as a lost server and run `lost` in the middle of a new dial or of `stop`.
        pa->setStateCallback(context, nullptr, nullptr);
        pa->setSubscribeCallback(context, nullptr, nullptr);
        pa->disconnect(context);
        pa->contextUnref(context);
        context = nullptr;
    }

    // The cache of a server that is gone (mutex held).
    void forget() {
        filled = false;
        // Answers that still arrive for the old reading then find nothing to count in `filledOne`.
        filling = 0;
        sink.reset();
        reported.reset();
        volumeWrites = muteWrites = 0;
        sourceMute.reset();
        inputs.clear();
    }

    // Starts a fresh connection in place of whatever there was. Needs the main loop's lock, and
    // `mutex` free, as it takes that itself.
    void dialNow() {
        // This dial takes the place of the one that was waiting, which would otherwise cut it off
        // when its time came.
        if (redial) {
            pa->api(loop)->time_free(redial);
            redial = nullptr;
        }
        dropContext();
        {
            std::lock_guard lock(mutex);
            forget();
            // Set before connecting, so that a failure reported at once can clear it through
            // `lost`, and so that `ensure` has something to wait for.
            dialling = true;
            dialledAt = SoundSteady::now();
        }
        context = pa->contextNew(pa->api(loop), "Kestramond");
        if (!context) {
            lost();
            return;
        }
        pa->setStateCallback(context, &Server::onState, this);
        pa->setSubscribeCallback(context, &Server::onEvent, this);
        // The flag keeps libpulse from starting a server of its own when none runs. Connecting
        // goes on in the background; its outcome arrives in `onState`.
        if (pa->connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) lost();
    }

    void scheduleRedial() {
        // With one already waiting nothing changes, so a loss reported twice does not double the
        // pause twice.
        if (redial) return;
        const timeval at = soundAfter(pause);
        // The pauses run 1, 2, 4, 8, 16, 30 and then stay at 30 s, until a connection sets them
        // back to 1.
        pause = std::min(pause * 2, kSoundLongestPause);
        redial = pa->api(loop)->time_new(pa->api(loop), &at, &Server::onRedial, this);
    }

    // The dial ended without a server, or the server went. One that answered before is dialled
    // again after a pause that grows; one that never did is dialled again when next asked.
    void lost() {
        // The context is left in place for the next `dialNow` or `stop` to drop, because this can
        // run inside that context's own state callback.
        bool was = false, again = false;
        {
            std::lock_guard lock(mutex);
            was = filled;
            forget();
            dialling = false;
            again = answered;
            changed.notify_all();
        }
        // Listeners hear of a loss just when there was something to lose; a row of failed dials
        // stays silent.
        if (was)
            notify({AudioSystemProperty::processObjectList,
                    AudioSystemProperty::defaultOutputDevice});
        if (again) scheduleRedial();
    }

    static void onRedial(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* user) {
        auto& s = *static_cast<Server*>(user);
        // Freed and cleared before the dial, since `dialNow` would free a `redial` it still found
        // set.
        api->time_free(event);
        s.redial = nullptr;
        s.dialNow();
    }

    static void onState(pa_context* context, void* user) {
        auto& s = *static_cast<Server*>(user);
        switch (s.pa->state(context)) {
            case PA_CONTEXT_READY:
                s.pause = kSoundFirstPause;
                // Subscribed before the first reading is asked for, so a change that happens while
                // it is under way brings an event and is not missed.
                s.drop(s.pa->subscribe(
                    context,
                    static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK |
                                                        PA_SUBSCRIPTION_MASK_SOURCE |
                                                        PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                                        PA_SUBSCRIPTION_MASK_SERVER),
                    nullptr, nullptr));
                {
                    std::lock_guard lock(s.mutex);
                    // The 1 stands for the stream list. The server info adds 1 for a default sink
                    // and 1 for a default source: with both, the count goes to 3 and three answers
                    // bring it to 0. The info is asked for before the list, so its share is added
                    // before the list's answer can end the count.
                    s.filling = 1;
                }
                s.drop(s.pa->serverInfo(context, &Server::onServerInfo, &s));
                s.drop(s.pa->inputList(context, &Server::onInput, &s));
                break;
            // A disconnect of our own does not arrive here, as `dropContext` removes the callback
            // first.
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
                s.lost();
                break;
            default:
                break;
        }
    }

    // One answer of the first reading is in; the last one makes the cache whole.
    void filledOne() {
        std::lock_guard lock(mutex);
        // Readings made later, after events, end here too; with the count at 0 they change
        // nothing.
        if (filling > 0 && --filling == 0) {
            filled = true;
            dialling = false;
            answered = true;
            changed.notify_all();
        }
    }

    // Runs for the first reading, and again after a server event or the removal of a sink, when
    // the defaults may be different ones.
    static void onServerInfo(pa_context* context, const pa_server_info* info, void* user) {
        auto& s = *static_cast<Server*>(user);
        if (!info) return;
        const bool hasSink = info->default_sink_name && *info->default_sink_name;
        const bool hasSource = info->default_source_name && *info->default_source_name;
        {
            std::lock_guard lock(s.mutex);
            s.defaultSink = hasSink ? info->default_sink_name : "";
            s.defaultSource = hasSource ? info->default_source_name : "";
            // With a new default the old sink stays cached until `onSink` brings the other, so the
            // volume does not vanish in between.
            if (!hasSink) s.sink.reset();
            if (!hasSource) s.sourceMute.reset();
            // Counted before the two queries below are sent, and just during the first reading.
            if (s.filling > 0) s.filling += (hasSink ? 1 : 0) + (hasSource ? 1 : 0);
        }
        if (hasSink) s.drop(s.pa->sinkByName(context, info->default_sink_name, &Server::onSink, &s));
        if (hasSource)
            s.drop(s.pa->sourceByName(context, info->default_source_name, &Server::onSource, &s));
    }

    static void onSink(pa_context*, const pa_sink_info* info, int eol, void* user) {
        auto& s = *static_cast<Server*>(user);
        // libpulse calls this with a sink and `eol` 0, then once more with `eol` set and no sink.
        // An error sets `eol` as well, so a sink that vanished still counts as an answer and does
        // not hold up the first reading.
        if (eol) {
            s.filledOne();
            return;
        }
        if (!info) return;
        bool moved = false;
        {
            std::lock_guard lock(s.mutex);
            // Sink events come for all sinks, and the default may have changed since the question
            // was sent; a reading of another sink is dropped.
            if (!info->name || s.defaultSink != info->name) return;
            // Compared before the cache is replaced. A different index means another device, even
            // under the same name.
            moved = !s.sink || s.sink->index != info->index;
            // Taken as the server told it, even while a change of ours is pending and the cached
            // volume keeps our value.
            s.reported = soundLevel(*s.pa, info->volume);
            Sink fresh{info->index, info->name, info->volume, info->mute != 0};
            // A reading taken before our own change was made would undo it in the cache.
            if (!moved && s.volumeWrites > 0) fresh.volume = s.sink->volume;
            if (!moved && s.muteWrites > 0) fresh.mute = s.sink->mute;
            s.sink = std::move(fresh);
        }
        // Outside the block above, since `notify` takes `mutex` itself.
        if (moved) s.notify({AudioSystemProperty::defaultOutputDevice});
    }

    static void onSource(pa_context*, const pa_source_info* info, int eol, void* user) {
        auto& s = *static_cast<Server*>(user);
        if (eol) {
            s.filledOne();
            return;
        }
        if (!info) return;
        std::lock_guard lock(s.mutex);
        // An answer for a source that is no longer the default is ignored.
        if (info->name && s.defaultSource == info->name) s.sourceMute = info->mute != 0;
    }

    // Takes in one stream, from the first list or after an event for a single stream, and ends the
    // count when the list is done.
    static void onInput(pa_context*, const pa_sink_input_info* info, int eol, void* user) {
        auto& s = *static_cast<Server*>(user);
        if (eol) {
            s.filledOne();
            return;
        }
        if (!info) return;
        Input input;
        // The process id comes as text. Text that is no number gives 0, the same as a stream that
        // names no process.
        if (const char* pid = s.pa->propGets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID))
            input.pid = static_cast<std::int32_t>(std::strtol(pid, nullptr, 10));
        // The application id is preferred; the name of the program file stands in when there is
        // none, and with neither `app` stays empty.
        if (const char* id = s.pa->propGets(info->proplist, PA_PROP_APPLICATION_ID))
            input.app = id;
        else if (const char* binary =
                     s.pa->propGets(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY))
            input.app = binary;
        input.corked = info->corked != 0;
        // This may be a volume that a tap has set; the stream's own one is then in the tap's
        // `saved`.
        input.volume = info->volume;
        bool fresh = false;
        {
            std::lock_guard lock(s.mutex);
            // Looked up before the assignment creates the entry. Listeners hear of new streams
            // just here; a changed volume or a pause updates the cache silently.
            fresh = !s.inputs.count(info->index);
            s.inputs[info->index] = std::move(input);
        }
        if (fresh) s.notify({AudioSystemProperty::processObjectList});
    }

    // An event says what kind of object changed and its index, but not the new values, so most
    // lead to a query whose answer comes back through the callbacks above.
    static void onEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                        void* user) {
        auto& s = *static_cast<Server*>(user);
        // One number carries both parts: 0x22 is facility 2, a playback stream, with kind 0x20,
        // removed.
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        switch (facility) {
            case PA_SUBSCRIPTION_EVENT_SERVER:
                s.drop(s.pa->serverInfo(context, &Server::onServerInfo, &s));
                break;
            case PA_SUBSCRIPTION_EVENT_SINK:
                // A removed sink can no longer be read, so the server is asked for its defaults
                // instead, in case it was one of them.
                if (kind != PA_SUBSCRIPTION_EVENT_REMOVE)
                    s.drop(s.pa->sinkByIndex(context, index, &Server::onSink, &s));
                else
                    s.drop(s.pa->serverInfo(context, &Server::onServerInfo, &s));
                break;
            case PA_SUBSCRIPTION_EVENT_SOURCE: {
                std::string name;
                {
                    std::lock_guard lock(s.mutex);
                    // Copied so that the query goes out without `mutex`. The event's index is not
                    // used: whichever source changed, the default one is read again by name.
                    name = s.defaultSource;
                }
                if (!name.empty())
                    s.drop(s.pa->sourceByName(context, name.c_str(), &Server::onSource, &s));
                break;
            }
            case PA_SUBSCRIPTION_EVENT_SINK_INPUT:
                if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
                    {
                        std::lock_guard lock(s.mutex);
                        s.inputs.erase(index);
                        // A stream that has ended has no volume to get back, so its saved one must
                        // not linger under that index.
                        for (auto& [id, tap] : s.taps) tap.saved.erase(index);
                    }
                    s.notify({AudioSystemProperty::processObjectList});
                } else {
                    s.drop(s.pa->inputInfo(context, index, &Server::onInput, &s));
                }
                break;
            default:
                break;
        }
    }

    // Sets the tapped streams to the tap's gain (mutex held).
    void applyTap(Tap& tap) {
        if (!tap.gain || !context) return;
        // The gain multiplies samples, while the server's scale is cubic, so it is converted: a
        // gain of 0.125 becomes volume 0.5, which is 32768.
        const pa_volume_t volume = pa->fromLinear(std::clamp(static_cast<double>(*tap.gain), 0.0, 1.0));
        for (AudioObjectID process : tap.processes) {
            if (process < kProcessBase) continue;
            const std::uint32_t index = process - kProcessBase;
            auto input = inputs.find(index);
            if (input == inputs.end()) continue;
            // Saved the first time alone. On the next gain the cache holds the tap's own volume,
            // and saving that would lose the one the stream came with.
            if (!tap.saved.count(index)) tap.saved[index] = input->second.volume;
            pa_cvolume set = input->second.volume;
            pa->volumeSet(&set, std::max<unsigned>(set.channels, 1), volume);
            // Cached at once, as for the sink, without waiting for the server's event.
            input->second.volume = set;
            drop(pa->setInputVolume(context, index, &set, nullptr, nullptr));
        }
    }

    // Gives the streams no longer tapped their own volume back (mutex held).
    void restore(Tap& tap, const std::set<AudioObjectID>& keep) {
        // `keep` is the new set of processes, or empty to let go of all streams. The iterator
        // moves by the result of `erase`, which makes its old position invalid.
        for (auto it = tap.saved.begin(); it != tap.saved.end();) {
            if (keep.count(it->first + kProcessBase)) {
                ++it;
                continue;
            }
            // Without a connection, or for a stream that has ended, the saved volume is dropped
            // unsent.
            if (context && inputs.count(it->first)) {
                pa_cvolume back = it->second;
                inputs[it->first].volume = back;
                drop(pa->setInputVolume(context, it->first, &back, nullptr, nullptr));
            }
            it = tap.saved.erase(it);
        }
    }

    // Follows the device to its tap. Null when the aggregate or the tap has been destroyed, which
    // may happen in either order. With `mutex` held.
    Tap* tapOfDevice(AudioObjectID device) {
        auto aggregate = aggregates.find(device);
        if (aggregate == aggregates.end()) return nullptr;
        auto tap = taps.find(aggregate->second);
        return tap == taps.end() ? nullptr : &tap->second;
    }

    // One IO cycle of each running proc: a unit frame through its block, its tap set to the
    // answer (mutex held).
    bool runCycles() {
        // The answer says whether some proc is running, with or without a tap, and so whether the
        // probe goes on. The blocks run under `mutex` and must not call back into this class.
        bool any = false;
        for (auto& [id, proc] : procs) {
            if (!proc.started) continue;
            any = true;
            // Ones go in, so what comes out is the factor the block applies. A block that halves
            // its input answers 0.5, and its streams are set to 52016, the cube root of 0.5 times
            // 65536. A block that writes nothing leaves 0 and so silences them.
            float in[kSoundChannels] = {1, 1}, out[kSoundChannels] = {0, 0};
            AudioBuffer inBuffer{kSoundChannels, sizeof in, in};
            AudioBuffer outBuffer{kSoundChannels, sizeof out, out};
            AudioBufferList input{std::span<AudioBuffer>(&inBuffer, 1)};
            AudioBufferList output{std::span<AudioBuffer>(&outBuffer, 1)};
            if (proc.block) proc.block(input, output);
            // The first channel speaks for both. A result that is not a finite number counts as
            // full volume.
            const float gain = std::isfinite(out[0]) ? std::clamp(out[0], 0.0f, 1.0f) : 1.0f;
            Tap* tap = tapOfDevice(proc.device);
            if (!tap) continue;
            // Keeps a steady gain from sending a request at each cycle. A skipped difference is
            // not stored, so a slow drift is measured from the last gain sent and does get through
            // once it exceeds 0.0001.
            if (!tap->gain || std::fabs(*tap->gain - gain) > 1e-4f) {
                tap->gain = gain;
                applyTap(*tap);
            }
        }
        return any;
    }

    void armProbe() {
        // One timer serves all procs. Needs the main loop's lock, which guards `probe`.
        if (probe) return;
        const timeval at = soundAfter(kSoundProbeSeconds);
        probe = pa->api(loop)->time_new(pa->api(loop), &at, &Server::onProbe, this);
    }

    static void onProbe(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* user) {
        auto& s = *static_cast<Server*>(user);
        bool again = false;
        {
            std::lock_guard lock(s.mutex);
            again = s.runCycles();
        }
        // The same timer is set again while a proc runs. Otherwise it is freed and `probe`
        // cleared, so that the next `deviceStart` arms a new one.
        if (again) {
            const timeval at = soundAfter(kSoundProbeSeconds);
            api->time_restart(event, &at);
        } else {
            api->time_free(event);
            s.probe = nullptr;
        }
    }
};

LinuxSound::LinuxSound() : server_(std::make_shared<Server>()) {}

LinuxSound::~LinuxSound() {
    // Taken out of the port first, so that callers no longer find an object about to stop. A
    // different one installed since is left in place.
    if (installed_ && &AudioHardware::shared() == this) AudioHardware::install(nullptr);
    server_->stop();
}

void LinuxSound::install() {
    if (installed_) return;
    installed_ = true;
    // Read before installing, after which `shared` answers with this object.
    before_ = &AudioHardware::shared();
    AudioHardware::install(this);
}

// May open libpulse, dial and wait; `connected` is the question that does none of these.
bool LinuxSound::available() {
    return server_->ensure();
}

bool LinuxSound::redialDue() {
    Server& s = *server_;
    if (!s.ready.load(std::memory_order_acquire)) return false;
    // The timer belongs to the main loop's lock, so `mutex` would not do here.
    s.pa->lock(s.loop);
    const bool due = s.redial != nullptr;
    s.pa->unlock(s.loop);
    return due;
}

bool LinuxSound::connected() {
    if (!server_->ready.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(server_->mutex);
    return server_->filled;
}

std::optional<double> LinuxSound::volume() {
    if (!server_->ensure()) return std::nullopt;
    std::lock_guard lock(server_->mutex);
    // Tested even after `ensure`: the server may have gone since, or it may have no default sink.
    if (!server_->sink) return std::nullopt;
    return soundLevel(*server_->pa, server_->sink->volume);
}

std::optional<bool> LinuxSound::muted() {
    if (!server_->ensure()) return std::nullopt;
    std::lock_guard lock(server_->mutex);
    if (!server_->sink) return std::nullopt;
    return server_->sink->mute;
}

// Does not dial. It differs from `volume` while a change of ours is unanswered, and above all
// shows what the server itself made of it.
std::optional<double> LinuxSound::reportedVolume() {
    std::lock_guard lock(server_->mutex);
    return server_->reported;
}

std::optional<bool> LinuxSound::sourceMuted() {
    if (!server_->ensure()) return std::nullopt;
    std::lock_guard lock(server_->mutex);
    return server_->sourceMute;
}

// True means that the change was sent, not that the server has carried it out.
bool LinuxSound::setVolume(double level) {
    Server& s = *server_;
    return s.sends([&] {
        if (!s.sink) return false;
        // Infinite and undefined levels become silence. Clamping alone would let an undefined one
        // through to the rounding.
        const double clamped = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
        s.writeSink(soundVolumeAt(*s.pa, s.sink->volume, clamped), std::nullopt);
        return true;
    });
}

bool LinuxSound::stepVolume(double delta) {
    Server& s = *server_;
    return s.sends([&] {
        if (!s.sink) return false;
        // Starts from the level capped at 1, so a sink amplified to 150 % goes to 0.95 with a step
        // of -0.05.
        const double level = soundLevel(*s.pa, s.sink->volume) + delta;
        // The `false` unmutes: turning the dial in either direction makes a muted sink sound
        // again.
        s.writeSink(soundVolumeAt(*s.pa, s.sink->volume, std::clamp(level, 0.0, 1.0)), false);
        return true;
    });
}

bool LinuxSound::toggleMute() {
    Server& s = *server_;
    return s.sends([&] {
        if (!s.sink) return false;
        // Flipped in the cache first, so two quick presses cancel out. The pending count keeps an
        // older reading from undoing it there.
        s.sink->mute = !s.sink->mute;
        ++s.muteWrites;
        s.drop(s.pa->setSinkMute(s.context, s.sink->index, s.sink->mute ? 1 : 0,
                                 &Server::onMuteWritten, &s));
        return true;
    });
}

bool LinuxSound::toggleSourceMute() {
    Server& s = *server_;
    return s.sends([&] {
        // Nothing to flip while the state is unknown, as without a default source.
        if (!s.sourceMute || s.defaultSource.empty()) return false;
        s.sourceMute = !*s.sourceMute;
        s.drop(s.pa->setSourceMute(s.context, s.defaultSource.c_str(), *s.sourceMute ? 1 : 0,
                                   nullptr, nullptr));
        return true;
    });
}

// ---- AudioHardware ----

AudioStatus LinuxSound::processObjectList(std::vector<AudioObjectID>& objects) {
    if (!server_->ensure()) return kAudioHardwareNotRunningError;
    std::lock_guard lock(server_->mutex);
    objects.clear();
    // Paused streams are listed too; `processIsRunningOutput` tells them apart. The ids come in
    // rising order, as the map is sorted by index.
    for (const auto& [index, input] : server_->inputs) objects.push_back(kProcessBase + index);
    return kAudioHardwareNoError;
}

AudioStatus LinuxSound::defaultOutputDevice(AudioObjectID& device) {
    if (!server_->ensure()) return kAudioHardwareNotRunningError;
    std::lock_guard lock(server_->mutex);
    // Index 0 is a valid sink, so ids start one higher and stay clear of the unknown object.
    // Having no default sink is not an error: the answer is then the unknown id.
    device = server_->sink ? server_->sink->index + 1 : kAudioObjectUnknown;
    return kAudioHardwareNoError;
}

// Needs no server, and a listener added before the first connection stays through later ones. It
// hears of changes on the main queue and gets no call for the present state.
AudioStatus LinuxSound::addListener(AudioSystemProperty property, std::function<void()> block) {
    std::lock_guard lock(server_->mutex);
    server_->listeners[property].push_back(std::move(block));
    return kAudioHardwareNoError;
}

AudioStatus LinuxSound::processPID(AudioObjectID process, std::int32_t& pid) {
    if (!server_->ensure()) return kAudioHardwareNotRunningError;
    std::lock_guard lock(server_->mutex);
    const Server::Input* input = server_->inputOf(process);
    if (!input) return kAudioHardwareBadObjectError;
    pid = input->pid;
    return kAudioHardwareNoError;
}

AudioStatus LinuxSound::processBundleID(AudioObjectID process,
                                        std::optional<std::string>& bundleId) {
    if (!server_->ensure()) return kAudioHardwareNotRunningError;
    std::lock_guard lock(server_->mutex);
    const Server::Input* input = server_->inputOf(process);
    if (!input) return kAudioHardwareBadObjectError;
    bundleId = input->app;
    return kAudioHardwareNoError;
}

AudioStatus LinuxSound::processIsRunningOutput(AudioObjectID process, std::uint32_t& running) {
    if (!server_->ensure()) return kAudioHardwareNotRunningError;
    std::lock_guard lock(server_->mutex);
    const Server::Input* input = server_->inputOf(process);
    if (!input) return kAudioHardwareBadObjectError;
    running = input->corked ? 0 : 1;
    return kAudioHardwareNoError;
}

AudioStatus LinuxSound::deviceUID(AudioObjectID device, std::optional<std::string>& uid) {
    if (!server_->ensure()) return kAudioHardwareNotRunningError;
    std::lock_guard lock(server_->mutex);
    // Just the present default sink is known as a device, so an id kept from before the default
    // moved is refused.
    if (!server_->sink || device != server_->sink->index + 1) return kAudioHardwareBadObjectError;
    uid = server_->sink->name;
    return kAudioHardwareNoError;
}

// Answers from what is known already, without dialling: an aggregate is known even while no server
// runs.
AudioStatus LinuxSound::streamFormat(AudioObjectID device, AudioScope, AudioStreamFormat& format) {
    std::lock_guard lock(server_->mutex);
    const bool known = server_->aggregates.count(device) ||
                       (server_->sink && device == server_->sink->index + 1);
    if (!known) return kAudioHardwareBadObjectError;
    format = AudioStreamFormat::float32(kSoundChannels);
    return kAudioHardwareNoError;
}

// Converts in place: 1 gives 0 dB, 0.5 gives about -18.06 dB, and 0 or less gives minus infinity.
AudioStatus LinuxSound::volumeScalarToDecibels(AudioObjectID device, float& value) {
    std::lock_guard lock(server_->mutex);
    if (!server_->sink || device != server_->sink->index + 1) return kAudioHardwareBadObjectError;
    // The server's volumes are cubic: a scalar v scales the samples by v³.
    value = value <= 0 ? -std::numeric_limits<float>::infinity()
                       : static_cast<float>(60.0 * std::log10(static_cast<double>(value)));
    return kAudioHardwareNoError;
}

AudioStatus LinuxSound::virtualMainVolume(AudioObjectID device, float& volume) {
    if (!server_->ensure()) return kAudioHardwareNotRunningError;
    std::lock_guard lock(server_->mutex);
    if (!server_->sink || device != server_->sink->index + 1) return kAudioHardwareBadObjectError;
    volume = static_cast<float>(soundLevel(*server_->pa, server_->sink->volume));
    return kAudioHardwareNoError;
}

AudioStatus LinuxSound::setVirtualMainVolume(AudioObjectID device, float volume) {
    AudioObjectID current = kAudioObjectUnknown;
    // This dials and locks by itself, so no lock may be held here.
    if (AudioStatus status = defaultOutputDevice(current); status != kAudioHardwareNoError)
        return status;
    // The second test refuses the unknown id when there is no default sink, where the two would be
    // equal.
    if (device != current || current == kAudioObjectUnknown) return kAudioHardwareBadObjectError;
    return setVolume(volume) ? kAudioHardwareNoError : kAudioHardwareNotRunningError;
}

// Changes nothing audible yet: the tap has no gain until a proc on an aggregate over it runs.
AudioStatus LinuxSound::createProcessTap(const TapDescription& description, AudioObjectID& tap) {
    if (!server_->ensure()) return kAudioHardwareNotRunningError;
    std::lock_guard lock(server_->mutex);
    Server::Tap made;
    made.processes.insert(description.processes.begin(), description.processes.end());
    // The text by which `createAggregateDevice` finds this tap.
    made.uuid = description.uuid.toString();
    tap = server_->nextTap++;
    server_->taps[tap] = std::move(made);
    return kAudioHardwareNoError;
}

AudioStatus LinuxSound::setTapDescription(AudioObjectID tap, const TapDescription& description) {
    Server& s = *server_;
    AudioStatus status = kAudioHardwareNotRunningError;
    s.withServer([&] {
        auto found = s.taps.find(tap);
        if (found == s.taps.end()) {
            status = kAudioHardwareBadObjectError;
            return;
        }
        std::set<AudioObjectID> processes(description.processes.begin(),
                                          description.processes.end());
        // Going from streams A and B to B and C, A gets its volume back, B keeps the gain and its
        // saved volume, and C is saved and set by `applyTap`. This has to come before the move
        // below, which empties `processes`.
        s.restore(found->second, processes);
        found->second.processes = std::move(processes);
        s.applyTap(found->second);
        status = kAudioHardwareNoError;
    });
    return status;
}

AudioStatus LinuxSound::destroyProcessTap(AudioObjectID tap) {
    Server& s = *server_;
    bool gone = false;
    s.withServer([&] {
        auto found = s.taps.find(tap);
        if (found == s.taps.end()) return;
        // Before the erase, since the saved volumes live in the tap.
        s.restore(found->second, {});
        s.taps.erase(found);
        gone = true;
    });
    // Without a server there are no volumes to give back, but the tap must still go.
    if (!gone) {
        std::lock_guard lock(s.mutex);
        gone = s.taps.erase(tap) > 0;
    }
    return gone ? kAudioHardwareNoError : kAudioHardwareBadObjectError;
}

AudioStatus LinuxSound::createAggregateDevice(const Json& description, AudioObjectID& device) {
    std::lock_guard lock(server_->mutex);
    AudioObjectID tap = kAudioObjectUnknown;
    const auto taps = description.find(kAudioAggregateDeviceTapListKey);
    if (taps != description.end() && taps->is_array())
        for (const auto& entry : *taps) {
            const auto uid = entry.find(kAudioSubTapUIDKey);
            if (uid == entry.end() || !uid->is_string()) continue;
            // Taps are matched by their uuid text. When several entries match, the last one wins,
            // as an aggregate holds a single tap.
            for (const auto& [id, made] : server_->taps)
                if (made.uuid == uid->get<std::string>()) tap = id;
        }
    if (tap == kAudioObjectUnknown) return kAudioHardwareBadObjectError;
    device = server_->nextAggregate++;
    server_->aggregates[device] = tap;
    return kAudioHardwareNoError;
}

// Procs made on the device stay until they are destroyed themselves; `tapOfDevice` then finds no
// tap for them.
AudioStatus LinuxSound::destroyAggregateDevice(AudioObjectID device) {
    std::lock_guard lock(server_->mutex);
    return server_->aggregates.erase(device) ? kAudioHardwareNoError
                                             : kAudioHardwareBadObjectError;
}

AudioStatus LinuxSound::createIOProcIDWithBlock(AudioObjectID device, AudioIOBlock block,
                                                AudioIOProcID& proc) {
    std::lock_guard lock(server_->mutex);
    // An IO block can be bound to an aggregate alone; the default sink's own id is refused.
    if (!server_->aggregates.count(device)) return kAudioHardwareBadObjectError;
    proc = server_->nextProc++;
    server_->procs[proc] = {device, std::move(block), false};
    return kAudioHardwareNoError;
}

AudioStatus LinuxSound::destroyIOProcID(AudioObjectID, AudioIOProcID proc) {
    // The main loop's lock too: a cycle under way holds it, and the block must outlive it.
    Server& s = *server_;
    // Declared before the locks and so destroyed after they are released: whatever the block
    // captured may then call into this class as it goes.
    std::function<void(const AudioBufferList&, AudioBufferList&)> last;
    const Server::LoopHold hold(s);
    std::lock_guard lock(s.mutex);
    auto found = s.procs.find(proc);
    if (found == s.procs.end()) return kAudioHardwareBadObjectError;
    last = std::move(found->second.block);
    s.procs.erase(found);
    return kAudioHardwareNoError;
}

AudioStatus LinuxSound::deviceStart(AudioObjectID, AudioIOProcID proc) {
    Server& s = *server_;
    AudioStatus status = kAudioHardwareNotRunningError;
    s.withServer([&] {
        auto found = s.procs.find(proc);
        if (found == s.procs.end()) {
            status = kAudioHardwareBadObjectError;
            return;
        }
        found->second.started = true;
        // Run once right here, on the caller's thread, so the gain takes hold at once and not at
        // the first probe.
        s.runCycles();
        s.armProbe();
        status = kAudioHardwareNoError;
    });
    return status;
}

AudioStatus LinuxSound::deviceStop(AudioObjectID, AudioIOProcID proc) {
    Server& s = *server_;
    const Server::LoopHold hold(s);
    std::lock_guard lock(s.mutex);
    auto found = s.procs.find(proc);
    if (found == s.procs.end()) return kAudioHardwareBadObjectError;
    // The probe is not touched: at its next turn it finds no started proc, if this was the last,
    // and frees itself.
    found->second.started = false;
    // Nothing reads the tap any more: its streams play as they did.
    if (Server::Tap* tap = s.tapOfDevice(found->second.device)) {
        s.restore(*tap, {});
        // Cleared so that the next start applies its gain even if it equals the last one, which
        // `runCycles` would otherwise skip as unchanged.
        tap->gain.reset();
    }
    return kAudioHardwareNoError;
}

}  // namespace platform::linux
