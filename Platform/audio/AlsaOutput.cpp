/*
 * Mixes any number of sounds in software and plays them through one ALSA device from a thread of
 * its own. Callers only add, remove or look up voices under mutex_; the first sound that qualifies
 * starts the thread, which loads libasound, opens the device and then mixes and writes block after
 * block. With no voices left it lets the device play out and sleeps on wake_. A failure is final:
 * it is reported, the voices are dropped and later sounds are ignored.
 */
#include "Platform/audio/AlsaOutput.h"

#include <alsa/asoundlib.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Platform/foundation/Files.h"
#include "Platform/runtime/SharedLibrary.h"

namespace platform {

namespace {

// libasound, opened by the output's thread at the first sound: a program that never sounds maps
// neither it nor its configuration.
struct AlsaOutputAsound {
    // Held so that the library stays mapped as long as the function pointers below are in use.
    std::unique_ptr<SharedLibrary> library;
    decltype(::snd_lib_error_set_handler)* errorSetHandler = nullptr;
    decltype(::snd_pcm_open)* pcmOpen = nullptr;
    decltype(::snd_pcm_set_params)* pcmSetParams = nullptr;
    decltype(::snd_pcm_close)* pcmClose = nullptr;
    decltype(::snd_pcm_drain)* pcmDrain = nullptr;
    decltype(::snd_pcm_prepare)* pcmPrepare = nullptr;
    decltype(::snd_pcm_writei)* pcmWritei = nullptr;
    decltype(::snd_pcm_recover)* pcmRecover = nullptr;
    decltype(::snd_strerror)* strerror = nullptr;
    decltype(::snd_config_update_free_global)* configFreeGlobal = nullptr;

    // Null with the reason in `why` when the library or one of its functions is missing.
    static const AlsaOutputAsound* shared(std::string& why) {
        static std::string failure;
        // Loading is tried once per process, and a failure is kept for later callers. The object
        // is released and never freed, so its pointers stay valid until the process ends.
        static const AlsaOutputAsound* const asound = [] {
            auto a = std::make_unique<AlsaOutputAsound>();
            auto opened = SharedLibrary::open("libasound.so.2", failure);
            const bool bound =
                opened && opened->bind(a->errorSetHandler, "snd_lib_error_set_handler", failure) &&
                opened->bind(a->pcmOpen, "snd_pcm_open", failure) &&
                opened->bind(a->pcmSetParams, "snd_pcm_set_params", failure) &&
                opened->bind(a->pcmClose, "snd_pcm_close", failure) &&
                opened->bind(a->pcmDrain, "snd_pcm_drain", failure) &&
                opened->bind(a->pcmPrepare, "snd_pcm_prepare", failure) &&
                opened->bind(a->pcmWritei, "snd_pcm_writei", failure) &&
                opened->bind(a->pcmRecover, "snd_pcm_recover", failure) &&
                opened->bind(a->strerror, "snd_strerror", failure) &&
                opened->bind(a->configFreeGlobal, "snd_config_update_free_global", failure);
            if (!bound) return static_cast<AlsaOutputAsound*>(nullptr);
            a->library = std::move(opened);
            return a.release();
        }();
        if (!asound) why = failure;
        return asound;
    }
};

// Frames mixed and written per pass; with two 16-bit channels a block is 512 * 2 * 2 = 2048 bytes.
constexpr int kAlsaPeriodFrames = 512;
// The buffering asked of ALSA, 40 ms: more delays a new sound further, less leaves the thread less
// time to deliver the next block.
constexpr unsigned kAlsaLatencyMicros = 40000;

// ALSA prints its errors on stderr unless told otherwise; the output reports its own failure.
void alsaOutputQuiet(const char*, int, const char*, int, const char*, ...) {}

// `wave` gets the time in seconds and returns the sample. Rate and channel count are not set here,
// so PcmBuffer's defaults apply.
std::shared_ptr<const PcmBuffer> alsaOutputRender(double seconds,
                                                    const std::function<double(double)>& wave) {
    auto buffer = std::make_shared<PcmBuffer>();
    const auto n = static_cast<std::size_t>(seconds * AlsaOutput::kRate);
    buffer->samples.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        buffer->samples[i] = static_cast<float>(wave(static_cast<double>(i) / AlsaOutput::kRate));
    return buffer;
}

}  // namespace

AlsaOutput::~AlsaOutput() {
    {
        // Set under the lock, so the thread cannot miss it between checking its condition and
        // going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The thread uses this object's members, so it must have ended before they are destroyed. It
    // was never started if no sound qualified.
    if (thread_.joinable()) thread_.join();
}

void AlsaOutput::start(std::uint64_t voice, std::shared_ptr<const PcmBuffer> buffer,
                       std::string_view, float volume, double offset) {
    if (!buffer || buffer->frames() == 0) return;
    {
        std::lock_guard lock(mutex_);
        if (failed_) return;
        // Until an audible sound has opened the device, a silent one (the players' warm-up) is
        // not played: behind ALSA's default device a desktop's sound server would be dialled,
        // and its client libraries mapped, for a sound nobody hears.
        if (!started_ && !(volume > 0)) return;
        // Buffer frames to advance per output frame: a buffer at twice the output's rate steps by
        // 2. A voice id already in use is replaced and plays from its new offset; a negative
        // offset counts as 0.
        const double step = buffer->sampleRate / kRate;
        voices_[voice] = Voice{buffer, std::max(0.0, offset) * buffer->sampleRate, step, volume};
        // started_ is never cleared, so there is one thread at most, even after a failure.
        if (!started_) {
            started_ = true;
            thread_ = std::thread([this] { run(); });
        }
    }
    wake_.notify_one();
}

// An unknown or finished voice is ignored. Blocks already handed to ALSA still play.
void AlsaOutput::stop(std::uint64_t voice) {
    std::lock_guard lock(mutex_);
    voices_.erase(voice);
}

// Counts what has been mixed, which runs ahead of what is heard by the device's buffering. A voice
// that has played out is erased, so it has no position.
std::optional<double> AlsaOutput::position(std::uint64_t voice) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(voice);
    if (it == voices_.end()) return std::nullopt;
    return it->second.frame / it->second.buffer->sampleRate;
}

// These names must match the ones systemTone() knows, or a sound promised here would stay silent.
bool AlsaOutput::hasSystemSound(std::string_view name) const {
    // Without rendering it: a tone's samples are made when it first plays.
    return name == "Pop" || name == "Submarine";
}

void AlsaOutput::playSystemSound(std::uint64_t voice, std::string_view name, float volume) {
    if (auto tone = systemTone(name)) start(voice, tone, name, volume, 0);
}

std::optional<std::filesystem::path> AlsaOutput::systemFile(std::string_view systemPath) const {
    std::filesystem::path path(systemPath);
    if (Files::exists(path)) return path;
    return std::nullopt;
}

// Each tone is rendered at its first use and then shared by all voices that play it; an unknown
// name gives null.
std::shared_ptr<const PcmBuffer> AlsaOutput::systemTone(std::string_view name) {
    constexpr double kTau = 2 * std::numbers::pi;
    if (name == "Pop") {
        static const auto pop = alsaOutputRender(0.08, [](double t) {
            // The factor falls from 900 to 700 over the 0.08 s. The decay ends near exp(-4.4),
            // about 0.012, and the 2 ms rise keeps the start from clicking.
            const double f = 900 - 2500 * t;
            return 0.8 * std::exp(-t * 55) * std::min(t / 0.002, 1.0) * std::sin(kTau * f * t);
        });
        return pop;
    }
    if (name == "Submarine") {
        static const auto submarine = alsaOutputRender(1.2, [](double t) {
            const double ping = std::sin(kTau * 1180 * t) + 0.35 * std::sin(kTau * 2360 * t);
            // The echo begins at 0.25 s with its own sine at phase zero, so it joins without a
            // jump.
            const double echo =
                t > 0.25 ? 0.35 * std::exp(-(t - 0.25) * 4) * std::sin(kTau * 1180 * (t - 0.25))
                         : 0.0;
            return 0.55 * (std::exp(-t * 4) * std::min(t / 0.01, 1.0) * ping + echo);
        });
        return submarine;
    }
    return nullptr;
}

// The caller must hold mutex_ and pass a zeroed stereo block, since voices are added to what is
// there. A voice that ends inside the block leaves the rest untouched and is erased.
void AlsaOutput::mixLocked(float* mix, int frames) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const PcmBuffer& b = *v.buffer;
        const auto total = static_cast<double>(b.frames());
        const auto channels = static_cast<std::size_t>(b.channels);
        for (int i = 0; i < frames && v.frame < total; ++i, v.frame += v.step) {
            const auto at = static_cast<std::size_t>(v.frame);
            // The last frame has no successor and is blended with itself, so nothing is read past
            // the end.
            const std::size_t next = std::min(at + 1, b.frames() - 1);
            const auto t = static_cast<float>(v.frame - static_cast<double>(at));
            auto sample = [&](std::size_t frame, std::size_t channel) {
                // A mono buffer feeds both sides; of more than two channels only the first two are
                // heard.
                return b.sample(frame * channels + std::min(channel, channels - 1));
            };
            for (std::size_t c = 0; c < 2; ++c) {
                // Linear interpolation: at frame 10.25 the result is three quarters of frame 10
                // and one quarter of frame 11.
                const float s = sample(at, c) + (sample(next, c) - sample(at, c)) * t;
                mix[static_cast<std::size_t>(i) * 2 + c] += s * v.volume;
            }
        }
        it = v.frame >= total ? voices_.erase(it) : std::next(it);
    }
}

void AlsaOutput::run() {
    pthread_setname_np(pthread_self(), "AlsaOutput");
    // failed_ is set and the voices cleared in one locked step, so no voice is left waiting; the
    // report is made after the lock is released.
    auto fail = [this](const std::string& message) {
        {
            std::lock_guard lock(mutex_);
            failed_ = true;
            voices_.clear();
        }
        reportFailure(message);
    };
    std::string why;
    const AlsaOutputAsound* alsa = AlsaOutputAsound::shared(why);
    if (!alsa) {
        fail("the audio output cannot load ALSA (" + why + "); sounds stay silent");
        return;
    }
    alsa->errorSetHandler(alsaOutputQuiet);
    snd_pcm_t* pcm = nullptr;
    int error = alsa->pcmOpen(&pcm, kDevice, SND_PCM_STREAM_PLAYBACK, 0);
    if (error >= 0)
        error = alsa->pcmSetParams(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                                   kRate, 1, kAlsaLatencyMicros);
    // The device is open (or never will be): the parsed configuration files are not read again
    // while it stays so, and cost the idle program their tree.
    alsa->configFreeGlobal();
    if (error < 0) {
        if (pcm) alsa->pcmClose(pcm);
        fail(std::string("the audio output \"") + kDevice + "\" does not open (" +
             alsa->strerror(error) + "); sounds stay silent");
        return;
    }
    std::vector<float> mix(kAlsaPeriodFrames * 2);
    std::vector<std::int16_t> out(kAlsaPeriodFrames * 2);
    bool draining = false;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (voices_.empty() && !stopping_) {
                // Draining blocks until the device has played out, and start() or stop() must not
                // wait for that.
                lock.unlock();
                // Let what was written play out before waiting for the next sound.
                if (!draining) {
                    alsa->pcmDrain(pcm);
                    draining = true;
                }
                lock.lock();
                // The condition is checked before sleeping, so a voice added while draining is
                // picked up at once.
                wake_.wait(lock, [&] { return stopping_ || !voices_.empty(); });
            }
            // Stopping cuts sounds short: nothing more is mixed and the device is not drained.
            if (stopping_) break;
            std::fill(mix.begin(), mix.end(), 0.0f);
            mixLocked(mix.data(), kAlsaPeriodFrames);
        }
        if (draining) {
            // A drained device accepts no data until it is prepared again.
            alsa->pcmPrepare(pcm);
            draining = false;
        }
        // Voices add up and can pass full scale: 0.8 + 0.8 = 1.6 is held at 1 and becomes 32767,
        // where a plain conversion would overflow 16 bits.
        for (std::size_t i = 0; i < mix.size(); ++i)
            out[i] =
                static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767));
        // Written without the lock, as this blocks while the device's buffer is full; that wait
        // also paces the loop.
        snd_pcm_sframes_t written = alsa->pcmWritei(pcm, out.data(), kAlsaPeriodFrames);
        // After an underrun or a suspend, recovery makes the device ready and the loop goes on
        // with the next block; only an error it cannot mend ends the output.
        if (written < 0) written = alsa->pcmRecover(pcm, static_cast<int>(written), 1);
        if (written < 0) {
            fail(std::string("the audio output stopped (") +
                 alsa->strerror(static_cast<int>(written)) + "); sounds stay silent");
            break;
        }
    }
    alsa->pcmClose(pcm);
}

}  // namespace platform
