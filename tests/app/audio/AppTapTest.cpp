// One app's audio tap on the simulated audio system: the copy with gain, a live IO cycle, refused
// builds, retargeting and the end of a tap's life.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "AudioFixture.h"
#include "Kestramond/actions/AppTap.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimAudio.h"
#include "Platform/sim/SimBackends.h"

namespace kestramond {
namespace {

using platform::AudioBuffer;
using platform::AudioBufferList;
using platform::AudioObjectID;
using platform::sim::AudioCalled;
using platform::sim::SimAudio;
using Call = AudioCalled::Call;
using Samples = std::vector<float>;

// Buffers over sample vectors; a null entry stands for a buffer without data.
struct Buffers {
    // Each entry holds a raw pointer into a sample vector, so that vector must outlive this object
    // and must not be resized after add.
    std::vector<AudioBuffer> list;
    AudioBufferList view() { return {list}; }
    // Left at its default, bytes is worked out from the vector at four bytes a float, so six
    // samples give 24. A null samples pointer has no size to read and therefore needs an explicit
    // byte count.
    void add(std::uint32_t channels, Samples* samples, std::uint32_t bytes = ~0u) {
        list.push_back({channels,
                        bytes != ~0u ? bytes : static_cast<std::uint32_t>(samples->size() * 4),
                        samples ? samples->data() : nullptr});
    }
};

TEST(AppTapScale, CopiesInputChannelsInTurnWithTheGainAndSilenceWhereInputLacks) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, Samples>> input;   // channels, interleaved samples
        // Output samples start at 9, a value no row expects, so a sample that scale leaves
        // unwritten shows up as a mismatch.
        std::vector<std::pair<std::uint32_t, Samples>> output;  // channels, the buffer's size
        float gain;
        // One vector per output buffer, in the same order.
        std::vector<Samples> expected;
    };
    const Samples stereo = {1, 2, 3, 4, 5, 6};  // three frames of L, R
    // Output channels wrap around the input's channels while frames stay aligned. With input 1, 2,
    // 3, 4 as two stereo frames, a four-channel output repeats each pair, giving 1, 2, 1, 2 and
    // then 3, 4, 3, 4. A mono output of the six-sample input takes only the left samples 1, 3, 5.
    const Case cases[] = {
        {"stereo to stereo", {{2, stereo}}, {{2, Samples(6, 9)}}, 0.5f, {{.5, 1, 1.5, 2, 2.5, 3}}},
        {"gain 0 is silence", {{2, stereo}}, {{2, Samples(6, 9)}}, 0, {Samples(6, 0)}},
        {"extra output frames are silent",
         {{2, {1, 2}}},
         {{2, Samples(6, 9)}},
         1,
         {{1, 2, 0, 0, 0, 0}}},
        {"four channels carry 0, 1, 0, 1",
         {{2, {1, 2, 3, 4}}},
         {{4, Samples(8, 9)}},
         1,
         {{1, 2, 1, 2, 3, 4, 3, 4}}},
        {"mono carries channel 0", {{2, stereo}}, {{1, Samples(3, 9)}}, 1, {{1, 3, 5}}},
        {"channels continue across output buffers",
         {{2, {1, 2}}},
         {{1, {9}}, {1, {9}}},
         1,
         {{1}, {2}}},
        {"split input buffers",
         {{1, {1, 3}}, {1, {2, 4}}},
         {{2, Samples(4, 9)}},
         1,
         {{1, 2, 3, 4}}},
        {"no input at all", {}, {{2, Samples(4, 9)}}, 1, {Samples(4, 0)}},
    };
    for (const auto& c : cases) {
        // The table is const and scale writes through the buffers' pointers, so each row works on
        // its own copies.
        auto input = c.input;
        auto output = c.output;
        Buffers in, out;
        // Bound by reference, so the stored pointer leads to the vector in the copy above, which
        // lives until the end of the row.
        for (auto& [channels, samples] : input) in.add(channels, &samples);
        for (auto& [channels, samples] : output) out.add(channels, &samples);
        auto outView = out.view();
        AppTap::scale(in.view(), outView, c.gain);
        // The results are read from the output vectors themselves, because the buffers only point
        // at them.
        for (std::size_t i = 0; i < output.size(); ++i)
            EXPECT_EQ(output[i].second, c.expected[i]) << c.name << " buffer " << i;
    }
}

// A buffer without data is skipped and does not count: the next buffer takes the channels it
// would have had.
TEST(AppTapScale, ANullOutputBufferIsSkippedWithoutAdvancingTheChannels) {
    Samples in = {1, 2}, second = {9};
    Buffers input, output;
    input.add(2, &in);
    // The four bytes are passed by hand, since there is no vector to measure.
    output.add(1, nullptr, 4);
    output.add(1, &second);
    auto view = output.view();
    AppTap::scale(input.view(), view, 1);
    // The second buffer gets channel 0, which is 1. Had the null buffer used up a channel, it
    // would hold 2.
    EXPECT_EQ(second, Samples{1});
}

class AppTapTest : public testing::AudioFixture {
protected:
    // The app is launched once per call and all its audio process objects share that one pid. The
    // set is ordered, so its first element is the smallest id.
    std::set<AudioObjectID> players(int count) {
        std::set<AudioObjectID> ids;
        const pid_t pid = run("com.example.player");
        for (int i = 0; i < count; ++i) ids.insert(audio().addProcess(pid, "com.example.player"));
        return ids;
    }
    // Creates and destroys balance: nothing made is left behind.
    void expectNothingLeft() {
        // First what exists now, then the journal: its creates and destroys must also cancel out.
        EXPECT_TRUE(audio().taps().empty());
        EXPECT_TRUE(audio().aggregateDevices().empty());
        EXPECT_EQ(audio().ioProcCount(), 0u);
        int live = 0;
        for (const auto& call : journal().effects<AudioCalled>()) {
            // Taps, aggregate devices and IO procs share one counter; other calls leave it alone.
            if (call.call == Call::tapCreated || call.call == Call::aggregateCreated ||
                call.call == Call::ioProcCreated)
                ++live;
            if (call.call == Call::tapDestroyed || call.call == Call::aggregateDestroyed ||
                call.call == Call::ioProcDestroyed)
                --live;
        }
        EXPECT_EQ(live, 0);
    }
};

TEST_F(AppTapTest, ALiveTapPlaysTheCaptureIntoTheOutputWithItsGain) {
    // The gain is chosen to tell rounding from truncation: 2.59 percent is logged as 3%, where
    // cutting it off would give 2%.
    auto tap = AppTap::make("com.example.player", players(2), 0.0259f);
    ASSERT_TRUE(tap);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "[APPVOL] com.example.player: tap live on 2 process(es), gain 3%"}));
    tap->setGain(0.5f);
    Samples in = {0.2f, -0.4f}, out(2, 9);
    Buffers input, output;
    input.add(2, &in);
    output.add(2, &out);
    auto view = output.view();
    EXPECT_EQ(audio().runIOCycle(input.view(), view, tap->aggregateID()), 1);
    // Exact comparison works here because halving a float loses no bits.
    EXPECT_EQ(out, (Samples{0.1f, -0.2f}));
    tap->setGain(0);
    audio().runIOCycle(input.view(), view);
    // The output still held 0.1 and -0.2 from the cycle before, so zeros prove that silence was
    // written and not merely that nothing was.
    EXPECT_EQ(out, (Samples{0, 0}));

    // What was built: a private, muted-when-tapped stereo mixdown of exactly those processes,
    // and a private aggregate device of eight keys on the default output.
    const auto description = audio().tapDescription(tap->tapID());
    ASSERT_TRUE(description);
    EXPECT_EQ(description->name, "Kestramond · com.example.player");
    // Compared as sets, so the order in which the description lists the processes does not matter.
    EXPECT_EQ(std::set<AudioObjectID>(description->processes.begin(), description->processes.end()),
              tap->processes());
    EXPECT_TRUE(description->isPrivate && description->processRestoreEnabled &&
                description->stereoMixdown && !description->exclusive);
    EXPECT_EQ(description->muteBehavior, platform::TapDescription::MuteBehavior::mutedWhenTapped);
    const auto aggregate = audio().aggregateDescription(tap->aggregateID());
    ASSERT_TRUE(aggregate);
    // The checks below look up eight different keys, so this size also rules out a ninth.
    EXPECT_EQ(aggregate->size(), 8u);
    EXPECT_EQ(aggregate->at("name"), "Kestramond · com.example.player");
    EXPECT_TRUE(aggregate->at("uid").get<std::string>().starts_with("com.kestramond.appvolume."));
    // The device has a suffix of its own and does not reuse the tap's UUID.
    EXPECT_NE(aggregate->at("uid").get<std::string>(),
              "com.kestramond.appvolume." + description->uuid.toString());
    EXPECT_EQ(aggregate->at("master"), SimAudio::kBuiltInOutputUID);
    EXPECT_EQ(aggregate->at("subdevices"),
              platform::Json::array({{{"uid", SimAudio::kBuiltInOutputUID}}}));
    // The tap's UUID is what links the device to the tap.
    EXPECT_EQ(aggregate->at("taps"),
              platform::Json::array({{{"drift", true}, {"uid", description->uuid.toString()}}}));
    EXPECT_EQ(aggregate->at("private"), true);
    EXPECT_EQ(aggregate->at("stacked"), false);
    EXPECT_EQ(aggregate->at("tapautostart"), true);
}

// A build refused at any step logs why, then "tap released", and leaves nothing behind.
TEST_F(AppTapTest, ARefusedBuildLogsItsStepAndLeavesNothingBehind) {
    using Step = SimAudio::Step;
    const platform::AudioStatus nope = platform::kAudioHardwareIllegalOperationError;
    const std::string status = std::to_string(nope);
    struct Case {
        const char* name;
        std::function<void()> refuse;
        // The text after the tag and the app's identifier.
        std::string line;
    };
    // Starts from a valid stereo Float32 format and changes just the flags and the bit depth, so
    // these alone must cause the refusal.
    const platform::AudioStreamFormat int16 = [] {
        auto format = platform::AudioStreamFormat::float32(2);
        format.formatFlags = 0;
        format.bitsPerChannel = 16;
        return format;
    }();
    // An aggregate names its tap, an IO proc needs its device and a start needs its IO proc, so
    // later rows leave more to undo.
    const Case cases[] = {
        {"no output device", [&] { audio().setDefaultOutputDevice(0); },
         "no default output device"},
        {"process tap", [&] { audio().refuse(Step::processTap, nope); },
         "process tap refused (" + status + ") — System Audio Recording permission?"},
        {"aggregate", [&] { audio().refuse(Step::aggregateDevice, nope); },
         "aggregate device refused (" + status + ")"},
        {"input format", [&] { audio().setAggregateFormat(platform::AudioScope::input, int16); },
         "aggregate streams are not Float32 — giving up"},
        {"output format", [&] { audio().setAggregateFormat(platform::AudioScope::output, int16); },
         "aggregate streams are not Float32 — giving up"},
        {"IO proc", [&] { audio().refuse(Step::ioProc, nope); },
         "IO proc refused (" + status + ")"},
        {"start", [&] { audio().refuse(Step::start, nope); }, "start refused (" + status + ")"},
    };
    const auto ids = players(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up before the lines are cleared, so that only what make logs is compared.
        c.refuse();
        clearLines();
        EXPECT_FALSE(AppTap::make("com.example.player", ids, 1));
        EXPECT_EQ(lines(), (std::vector<std::string>{"[APPVOL] com.example.player: " + c.line,
                                                     "[APPVOL] com.example.player: tap released"}));
        // Checked in each row, so a leftover is reported under the row that caused it.
        expectNothingLeft();
        // Everything is put back whichever row ran. Without this, the missing device of the first
        // row would stop each later row before it reached its own step.
        audio().setDefaultOutputDevice(SimAudio::kBuiltInOutput);
        for (Step step : {Step::processTap, Step::aggregateDevice, Step::ioProc, Step::start})
            audio().refuse(step, std::nullopt);
        audio().setAggregateFormat(platform::AudioScope::input,
                                   platform::AudioStreamFormat::float32(2));
        audio().setAggregateFormat(platform::AudioScope::output,
                                   platform::AudioStreamFormat::float32(2));
    }
}

TEST_F(AppTapTest, TearingDownTwiceDestroysNothingTheSecondTime) {
    auto tap = AppTap::make("com.example.player", players(1), 1);
    ASSERT_TRUE(tap);
    tap->tearDown();
    // An unchanged count of audio calls shows that the second teardown did not reach the audio
    // system at all.
    const auto calls = journal().effects<AudioCalled>().size();
    tap->tearDown();
    EXPECT_EQ(journal().effects<AudioCalled>().size(), calls);
    EXPECT_FALSE(tap->update({1, 2}));  // nothing to retarget, and nothing logged
    // Cleared after both teardowns, so the released line below can only come from the object's
    // end.
    clearLines();
    tap.reset();
    EXPECT_EQ(lines(), (std::vector<std::string>{"[APPVOL] com.example.player: tap released"}));
    expectNothingLeft();
}

TEST_F(AppTapTest, RetargetingKeepsTheDeviceOrKeepsTheOldSetWhenRefused) {
    const auto ids = players(2);
    auto tap = AppTap::make("com.example.player", {*ids.begin()}, 1);
    ASSERT_TRUE(tap);
    const AudioObjectID device = tap->aggregateID();
    clearLines();
    EXPECT_TRUE(tap->update(ids));
    EXPECT_EQ(tap->processes(), ids);
    EXPECT_EQ(tap->aggregateID(), device);
    // Asked of the audio system, not of the tap's own record.
    EXPECT_EQ(audio().tapDescription(tap->tapID())->processes.size(), 2u);

    // Refuses only the change of a live tap's description, so the tap already built stays in
    // place.
    audio().refuse(SimAudio::Step::tapDescription, platform::kAudioHardwareBadObjectError);
    EXPECT_FALSE(tap->update({*ids.begin()}));
    // The tap must go on reporting the set it really follows. The false result tells the caller
    // that the asked set is not in effect.
    EXPECT_EQ(tap->processes(), ids);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "[APPVOL] com.example.player: tap follows 2 process(es) — updated live",
                  "[APPVOL] com.example.player: live update refused (" +
                      std::to_string(platform::kAudioHardwareBadObjectError) + ") — rebuilding"}));
}

// The IO thread reads the gain while the main thread writes it; the tap's end stops the IO proc,
// which waits for a cycle under way, before the gain cell goes.
TEST_F(AppTapTest, IOCyclesOnTheirOwnThreadSeeGainChangesAndEndBeforeTheCell) {
    auto tap = AppTap::make("com.example.player", players(1), 1);
    // Must come before the thread starts: a failed assertion returns from the test, and destroying
    // a thread not yet joined ends the program.
    ASSERT_TRUE(tap);
    std::atomic<bool> stop{false};
    std::atomic<int> cycles{0};
    std::thread io([&] {
        Samples in(512 * 2, 1.0f), out(512 * 2, 0);
        // 512 stereo frames at two floats of four bytes each, hence 512 * 8 bytes.
        std::vector<AudioBuffer> inBuffers{{2, 512 * 8, in.data()}};
        std::vector<AudioBuffer> outBuffers{{2, 512 * 8, out.data()}};
        AudioBufferList input{inBuffers}, output{outBuffers};
        while (!stop.load()) {
            audio().runIOCycle(input, output);
            // The input is all ones, so the first output sample equals the gain the cycle read,
            // and the gains written lie between 0 and 1.
            EXPECT_GE(out[0], 0.0f);
            EXPECT_LE(out[0], 1.0f);
            ++cycles;
        }
    });
    // Writes 0 to 0.9 in steps of 0.1 until 50 cycles have run or 2000 writes are done.
    for (int i = 0; i < 2000 && cycles.load() < 50; ++i)
        tap->setGain(static_cast<float>(i % 10) / 10);
    // The writes may finish first, so the remaining cycles are waited for.
    waitUntil([&] { return cycles.load() >= 50; }, 10);
    // Ended while the thread is still cycling. Setting stop first would let the cycles finish and
    // the overlap would go untested.
    tap.reset();
    stop = true;
    // Joined before the locals that the thread uses by reference go out of scope.
    io.join();
    expectNothingLeft();
}

}  // namespace
}  // namespace kestramond
