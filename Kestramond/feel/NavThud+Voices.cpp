// The sound player's synthesised voices: decaying sine bursts rendered at launch, written as an
// in-memory WAV and handed to a player; the noise swoosh; and the loudness treatment every player
// shares: a headroom that lets the player volume go past 1 without clipping, and the lift that
// evens out the loudness of sound files.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "Kestramond/feel/NavThud.h"
#include "Kestramond/feel/NavThudStore.h"
#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/cues/OpenVoice.h"
#include "KestramondCore/cues/SoundHeadroom.h"
#include "Platform/audio/AudioFile.h"
#include "Platform/audio/AudioPlayer.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"

namespace kestramond {

namespace {

// Turns voices, described as lists of bursts, into ready players. Burst tables go through render
// to samples in double precision; pcmPlayer measures their peak, picks a headroom, converts to 16
// bits and prepares the player. Sound files take a parallel path in lifted, which scans the peak,
// derives a gain with liftFor and builds a player from the scaled samples. Both paths end by
// recording the headroom under the player's address in the shared store, where headroom finds it
// again at play time. A player that skips this step counts as having a headroom of 1.
constexpr double kVoicesFullScale = 32767 * 0.9;  // 10 % below full scale, before the headroom
constexpr double kVoicesAttack = 0.004;
// Target peak for lifted files. Together with the cap below, a file peaking at 0.05 gets a lift of
// 3, while one at 0.01 would need 15 and stops at 8.
constexpr double kVoicesLiftPeak = 0.15;
constexpr double kVoicesMaxLift = 8;
constexpr std::size_t kSwooshSamples = 11466;

// The raw pointer is only a key here and is never dereferenced. The lock is the one headroom
// takes, because recording and lookup may run on different threads.
void voicesRecordHeadroom(const platform::AudioPlayer* player, float headroom) {
    NavThudStore& store = navThudStore();
    std::lock_guard lock(store.extraLock);
    store.extraByPlayer[player] = headroom;
}

// A rendered sample as the voices store it: clipped to ±1 (not a number as 1), 10 % below full
// scale, lifted by the headroom, truncated to 16 bits.
std::int16_t voicesPcm16(double sample, float headroom) {
    // Not a number is replaced first because std::clamp would let it through and its cast to an
    // integer is undefined. With a headroom of 1, a sample of 1.0 becomes 29490.
    const double clipped = std::isnan(sample) ? 1.0 : std::clamp(sample, -1.0, 1.0);
    const double scaled = std::trunc(clipped * kVoicesFullScale * static_cast<double>(headroom));
    // A headroom above about 1.11 can push a full sample past the 16-bit range, so the value is
    // clamped again before the cast.
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

// Writes the lowest byte first, as WAV requires whatever the machine's own byte order: 16 in four
// bytes comes out as 10 00 00 00 in hex.
void voicesPutLE(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A file of ours that goes away with this object.
struct VoicesTemporary {
    // Stays empty until the file really exists, so a failed creation removes nothing. Cleanup sits
    // in the destructor so that every early return of the caller also closes and deletes the file.
    std::filesystem::path path;
    int fd = -1;
    ~VoicesTemporary() {
        if (fd >= 0) ::close(fd);
        if (!path.empty()) platform::Files::remove(path);
    }
};

// A sound file's samples times `gain`, as a file of the source's own kind would hold them.
NavThud::Player voicesLiftedPlayer(const std::filesystem::path& file, platform::AudioFile sound,
                                   float gain, std::string label) {
    platform::PcmBuffer& buffer = sound.buffer;
    if (sound.format == platform::AudioFile::kPlainWavFormat && !buffer.pcm16.empty()) {
        // A 16-bit WAV file: lifted in place as the library would write and read it back.
        for (std::int16_t& s : buffer.pcm16)
            s = platform::PcmBuffer::toPcm16(
                static_cast<float>(s) * platform::PcmBuffer::kPcm16Scale * gain);
        return std::make_shared<platform::AudioPlayer>(
            std::make_shared<const platform::PcmBuffer>(std::move(buffer)), std::move(label));
    }
    // Scaling below works on floats, so 16-bit samples are converted and the integer copy is
    // emptied, leaving the buffer with a single set of samples.
    if (!buffer.pcm16.empty()) {
        buffer.samples = buffer.floats();
        buffer.pcm16 = {};
    }
    for (float& s : buffer.samples) s *= gain;

    // Any other kind goes through a file of its own kind, made new and ours alone.
    auto folder = platform::Paths::privateTemporary();
    if (!folder) return nullptr;
    // Ending the temporary name with the source's file name keeps its extension. For "a.caf" the
    // suffix is "-a.caf", and mkstemps needs its length, 6, to find the XXXXXX in front of it.
    const std::string suffix = "-" + file.filename().string();
    std::string pattern = (*folder / ("kestramond-lifted-XXXXXX" + suffix)).string();
    VoicesTemporary temporary;
    temporary.fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (temporary.fd < 0) return nullptr;
    // mkstemps has filled in the XXXXXX inside pattern itself, so the path can only be taken from
    // it after the call.
    temporary.path = pattern;
    if (!platform::AudioFile::write(temporary.fd, buffer, sound.format)) return nullptr;
    // The whole file is read back into memory because temporary deletes it as soon as this
    // function returns.
    const auto bytes = platform::Files::read(temporary.path);
    if (!bytes) return nullptr;
    return platform::AudioPlayer::fromData(bytes.bytes, std::move(label));
}

}  // namespace

// Raises the base frequency, every partial and the sweep's end through the same function, so that
// the parts move together. Duration, decay, amplitude and start time stay as they are, and the
// original burst is untouched.
NavThud::Burst NavThud::Burst::pitched(bool alternate) const {
    if (!alternate) return *this;
    Burst out = *this;
    out.frequency = OpenVoice::pitched(frequency, true);
    for (Partial& p : out.partials) p.freq = OpenVoice::pitched(p.freq, true);
    if (out.sweepTo) out.sweepTo = OpenVoice::pitched(*out.sweepTo, true);
    return out;
}

const NavThud::Burst& NavThud::navBurst() {
    // The values are frequency, partials, sweep end, duration in seconds, decay rate, amplitude
    // and start time. Here the envelope has fallen to exp(-0.09 * 38), about 0.03, when the burst
    // ends, so the cut is barely audible.
    static const Burst burst{155, {}, std::nullopt, 0.09, 38, 1, 0};
    return burst;
}

const std::map<SoundVoice::Case, std::vector<NavThud::Burst>>& NavThud::openPresets() {
    // Allocated once and never destroyed, so the returned reference stays valid even during
    // process exit. Voices with two bursts rely on the last value, the start time: knock strikes
    // at 0 and again at 0.07 s, 0.02 s after the first strike has ended.
    static const auto& presets = *new std::map<SoundVoice::Case, std::vector<Burst>>{
        {SoundVoice::thud, {{130, {}, std::nullopt, 0.1, 34, 1.0, 0}}},
        {SoundVoice::knock,
         {{120, {}, std::nullopt, 0.05, 60, 1.0, 0}, {120, {}, std::nullopt, 0.05, 60, 0.8, 0.07}}},
        {SoundVoice::tick, {{1200, {}, std::nullopt, 0.03, 160, 1.0, 0}}},
        {SoundVoice::chime, {{660, {{990, 0.6}}, std::nullopt, 0.22, 14, 0.7, 0}}},
        {SoundVoice::blip, {{300, {}, 600.0, 0.08, 30, 1.0, 0}}},
        {SoundVoice::ping, {{1500, {}, std::nullopt, 0.15, 20, 0.6, 0}}},
        {SoundVoice::ding, {{1800, {{2700, 0.5}}, std::nullopt, 0.25, 12, 0.5, 0}}},
        {SoundVoice::chirp, {{800, {}, 1600.0, 0.06, 40, 0.7, 0}}},
        {SoundVoice::trill,
         {{900, {}, std::nullopt, 0.05, 50, 0.7, 0},
          {1350, {}, std::nullopt, 0.06, 40, 0.7, 0.06}}},
        {SoundVoice::ticks,
         {{1200, {}, std::nullopt, 0.03, 160, 1.0, 0},
          {1200, {}, std::nullopt, 0.03, 160, 0.8, 0.06}}},
    };
    return presets;
}

std::vector<double> NavThud::render(const std::vector<Burst>& bursts) {
    double total = 0;
    // The buffer reaches to the latest end of any burst, not the sum of durations. For knock that
    // is 0.07 + 0.05 = 0.12 s.
    for (const Burst& b : bursts) total = std::max(total, b.duration + b.startAt);
    const auto n = static_cast<std::int64_t>(total * kSampleRate);
    if (n <= 0) return {};
    std::vector<double> buffer(static_cast<std::size_t>(n), 0.0);
    constexpr double kTau = 2 * std::numbers::pi;
    for (const Burst& b : bursts) {
        const auto start = static_cast<std::int64_t>(b.startAt * kSampleRate);
        const auto count = static_cast<std::int64_t>(b.duration * kSampleRate);
        const double target = b.sweepTo.value_or(b.frequency);
        for (std::int64_t j = 0; j < count; ++j) {
            const std::int64_t t = start + j;
            // Start, count and total are each truncated to whole samples separately, so a burst's
            // last index can land outside the buffer.
            if (t < 0 || t >= n) continue;
            const double u = static_cast<double>(j) / kSampleRate;
            const double envelope = std::exp(-u * b.decay);
            // A 4 ms ramp from zero, which avoids the click of a wave that starts at full
            // strength.
            const double attack = std::min(u / kVoicesAttack, 1.0);
            // The quadratic term is the integral of a linear sweep; without it the pitch would not
            // glide evenly. For blip, 300 to 600 over 0.08 s, the pitch at 0.04 s is 450. With no
            // sweep the term is zero. Dividing by the duration is fine because the loop only runs
            // when it is positive.
            double wave = std::sin(
                kTau * (b.frequency * u + (target - b.frequency) * u * u / (2 * b.duration)));
            for (const Partial& p : b.partials) wave += p.amp * std::sin(kTau * p.freq * u);
            // Bursts are added, so overlapping ones mix, and the sum may go past 1. Chime alone
            // can approach 0.7 * 1.6 = 1.12; clipping is left to voicesPcm16.
            buffer[static_cast<std::size_t>(t)] += b.amp * envelope * attack * wave;
        }
    }
    return buffer;
}

NavThud::Player NavThud::makePlayer(const std::vector<Burst>& bursts, std::string label) {
    const auto samples = render(bursts);
    if (samples.empty()) return nullptr;
    return pcmPlayer(samples, std::move(label));
}

std::map<SoundVoice::Case, NavThud::Player> NavThud::built(bool alternate) {
    std::map<SoundVoice::Case, Player> out;
    for (const auto& [voice, bursts] : openPresets()) {
        std::vector<Burst> sound;
        for (const Burst& b : bursts) sound.push_back(b.pitched(alternate));
        std::string label = "tone " + std::string(SoundVoice(voice).rawValue());
        if (alternate) label += ", a fifth up";
        // A voice that renders to nothing gets no entry, so lookups must handle a missing key.
        if (auto p = makePlayer(sound, std::move(label))) out.emplace(voice, std::move(p));
    }
    return out;
}

float NavThud::pcmHeadroom(const std::vector<double>& samples) {
    double peak = 0;
    // Samples outside the range count as a peak of 1, matching the clipping in voicesPcm16. Not a
    // number fails both comparisons and so also counts as 1.
    for (double s : samples) peak = std::max(peak, (s >= -1 && s < 1) ? std::abs(s) : 1.0);
    return SoundHeadroom::extra(static_cast<float>(0.9 * peak));
}

std::string NavThud::wavBytes(const std::vector<double>& samples, float headroom) {
    const auto dataLength = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataLength);
    out += "RIFF";
    // The RIFF size excludes its own first 8 bytes. For 100 samples the data is 200 bytes, this
    // field 236 and the whole file 244.
    voicesPutLE(out, 36 + dataLength, 4);
    out += "WAVE";
    out += "fmt ";
    voicesPutLE(out, 16, 4);
    // Format 1 is plain PCM and the next 1 is the channel count. The byte rate and the frame size
    // below both follow from one channel of 2 bytes and must change with it.
    voicesPutLE(out, 1, 2);
    voicesPutLE(out, 1, 2);
    voicesPutLE(out, kSampleRate, 4);
    voicesPutLE(out, kSampleRate * 2, 4);
    voicesPutLE(out, 2, 2);
    voicesPutLE(out, 16, 2);
    out += "data";
    voicesPutLE(out, dataLength, 4);
    for (double s : samples)
        voicesPutLE(out, static_cast<std::uint16_t>(voicesPcm16(s, headroom)), 2);
    return out;
}

NavThud::Player NavThud::pcmPlayer(const std::vector<double>& samples, std::string label) {
    if (samples.empty()) return nullptr;
    const float extra = pcmHeadroom(samples);
    // The samples `wavBytes` would write, kept as they are instead of going through the file.
    auto buffer = std::make_shared<platform::PcmBuffer>();
    buffer->sampleRate = kSampleRate;
    buffer->channels = 1;
    buffer->pcm16.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) buffer->pcm16[i] = voicesPcm16(samples[i], extra);
    auto player = std::make_shared<platform::AudioPlayer>(std::move(buffer), std::move(label));
    player->prepareToPlay();
    // The samples already contain this factor, so it has to be on record before the first play,
    // when playAsync looks it up to set the volume.
    voicesRecordHeadroom(player.get(), extra);
    return player;
}

std::vector<double> NavThud::swooshSamples() {
    std::vector<double> out(kSwooshSamples);
    // The fixed seed makes the noise identical on every run. The generator below relies on
    // unsigned overflow wrapping, and reading its state as signed and dividing by 2^63 gives
    // values from -1 to 1.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    double smoothed = 0;
    for (std::size_t i = 0; i < kSwooshSamples; ++i) {
        const double x = std::sin(static_cast<double>(i) / static_cast<double>(kSwooshSamples) *
                                  std::numbers::pi);
        state = state * 0x5851F42D4C957F2Dull + 0x14057B7EF767814Full;
        const double r =
            static_cast<double>(static_cast<std::int64_t>(state)) / 9223372036854775808.0;
        // A low-pass filter whose coefficient follows the half sine x, from 0.02 at the ends to
        // 0.35 in the middle, so the noise brightens and then dulls again. The next line shapes
        // the loudness with the same x.
        smoothed += (0.33 * x + 0.02) * (r - smoothed);
        out[i] = smoothed * std::pow(x, 1.6) * 0.8;
    }
    return out;
}

NavThud::Lift NavThud::liftFor(float peak, bool level, bool lifts) {
    Lift out;
    out.peak = peak;
    const float raw =
        std::min(static_cast<float>(kVoicesLiftPeak) / peak, static_cast<float>(kVoicesMaxLift));
    // A loud file has a raw factor below 1: a peak of 0.6 gives 0.25. That reduction applies only
    // when level is set; otherwise the file keeps its own loudness. With lifts off the factor is
    // 1. The peak must be above zero, which lifted checks beforehand.
    out.lift = lifts && (level || raw >= 1) ? raw : 1.0f;
    out.headroom = SoundHeadroom::extra(peak * out.lift);
    return out;
}

NavThud::Player NavThud::lifted(const std::filesystem::path& file, bool level, bool lifts,
                                std::string label) {
    auto sound = platform::AudioFile::read(file);
    if (!sound) return nullptr;
    platform::PcmBuffer& buffer = sound->buffer;
    const std::size_t count = buffer.sampleCount();
    if (count == 0) return nullptr;
    float peak = 0;
    for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(buffer.sample(i)));
    // Rejects silence, which would mean a division by zero in liftFor.
    if (!(peak > 0)) return nullptr;
    const Lift lift = liftFor(peak, level, lifts);
    const float gain = lift.lift * lift.headroom;
    auto player = voicesLiftedPlayer(file, std::move(*sound), gain, std::move(label));
    if (!player) return nullptr;
    // Only the headroom is recorded, not the whole gain. The lift is meant to be heard, so
    // playback must not be told about it.
    voicesRecordHeadroom(player.get(), lift.headroom);
    DebugLog::write([name = file.filename().string(), lift] {
        char line[256];
        // Output is bounded by the buffer, so a very long file name cuts the line short.
        std::snprintf(line, sizeof line,
                      "[SOUND] loaded %s \u2014 peak %.3f, lift x%.1f, headroom x%.2f",
                      name.c_str(), static_cast<double>(lift.peak), static_cast<double>(lift.lift),
                      static_cast<double>(lift.headroom));
        return std::string(line);
    });
    return player;
}

float NavThud::headroom(const platform::AudioPlayer* player) {
    NavThudStore& store = navThudStore();
    std::lock_guard lock(store.extraLock);
    auto it = store.extraByPlayer.find(player);
    return it == store.extraByPlayer.end() ? 1.0f : it->second;
}

}  // namespace kestramond
