// The simulated audio system: what the per-app volume sees of it.

#include <vector>

#include "Platform/audio/AudioHardware.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimAudio.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

using namespace platform;
using sim::AudioCalled;
using Call = AudioCalled::Call;

class AudioTest : public platform::testing::PlatformFixture {};

// The two processes cover a present and an absent bundle identifier. Each read returns a status
// and writes its value through a reference, so both are checked.
TEST_F(AudioTest, ProcessObjectsAnswerTheirReadsUntilAReadIsMadeToFail) {
    auto& hw = AudioHardware::shared();
    const AudioObjectID player = audio().addProcess(1200, "com.example.player", true);
    const AudioObjectID helper = audio().addProcess(1201, std::nullopt);
    std::vector<AudioObjectID> list;
    ASSERT_EQ(hw.processObjectList(list), kAudioHardwareNoError);
    EXPECT_EQ(list, (std::vector<AudioObjectID>{player, helper}));

    std::int32_t pid = 0;
    std::optional<std::string> bundle;
    // Starts at 9 so that the 1 expected below can only have been written by the read.
    std::uint32_t running = 9;
    EXPECT_EQ(hw.processPID(helper, pid), kAudioHardwareNoError);
    EXPECT_EQ(pid, 1201);
    // A process without a bundle identifier is no error: the read succeeds and leaves the optional
    // empty.
    EXPECT_EQ(hw.processBundleID(helper, bundle), kAudioHardwareNoError);
    EXPECT_EQ(bundle, std::nullopt);
    EXPECT_EQ(hw.processIsRunningOutput(player, running), kAudioHardwareNoError);
    EXPECT_EQ(running, 1u);
    // This fails one property of one object; the process list has a switch of its own below.
    audio().failRead(player, sim::SimAudio::Read::pid);
    EXPECT_NE(hw.processPID(player, pid), kAudioHardwareNoError);
    audio().failProcessList(true);
    EXPECT_NE(hw.processObjectList(list), kAudioHardwareNoError);
}

// Listeners hear of changes on the main queue, not during the change.
TEST_F(AudioTest, ListenersAreCalledOnTheMainQueue) {
    int lists = 0, devices = 0;
    AudioHardware::shared().addListener(AudioSystemProperty::processObjectList, [&] { ++lists; });
    AudioHardware::shared().addListener(AudioSystemProperty::defaultOutputDevice,
                                        [&] { ++devices; });
    audio().addProcess(1200, "com.example.player");
    // Adding the device and making it the default must end in a single call of the device
    // listener, just as the added process gives a single call of the list listener.
    audio().setDefaultOutputDevice(audio().addOutputDevice("USB"));
    // Both counters only grow, so a sum of 0 proves that neither listener ran inside the changes.
    EXPECT_EQ(lists + devices, 0);
    runUntilIdle();
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(devices, 1);
}

// An aggregate device needs a known main device and live taps; IO cycles run started blocks only,
// and everything made and unmade is journaled.
TEST_F(AudioTest, TapsAggregatesAndIOProcsAreJournaledAndRunOnlyWhenStarted) {
    auto& hw = AudioHardware::shared();
    TapDescription tap;
    tap.name = "tap";
    tap.uuid = Uuid::random();
    AudioObjectID tapID = 0, device = 0;
    ASSERT_EQ(hw.createProcessTap(tap, tapID), kAudioHardwareNoError);
    // The aggregate refers to its tap by the uuid's text, not by the object id that
    // createProcessTap gave back.
    Json aggregate = {{"name", "agg"},
                      {"master", "nowhere"},
                      {"taps", Json::array({{{"uid", tap.uuid.toString()}}})}};
    // The main device is looked up by its UID. The refused attempt must leave no aggregateCreated
    // entry in the journal compared below.
    EXPECT_EQ(hw.createAggregateDevice(aggregate, device), kAudioHardwareBadObjectError);
    aggregate["master"] = sim::SimAudio::kBuiltInOutputUID;
    ASSERT_EQ(hw.createAggregateDevice(aggregate, device), kAudioHardwareNoError);

    int cycles = 0;
    AudioIOProcID proc = 0;
    ASSERT_EQ(hw.createIOProcIDWithBlock(
                  device, [&](const AudioBufferList&, AudioBufferList&) { ++cycles; }, proc),
              kAudioHardwareNoError);
    // Empty buffer lists are enough, because the block only counts its calls.
    AudioBufferList none;
    // runIOCycle returns how many blocks it ran: 0 while the proc exists but is not started, 1
    // once it is, and 0 when asked for a device id other than this one.
    EXPECT_EQ(audio().runIOCycle(none, none), 0);
    ASSERT_EQ(hw.deviceStart(device, proc), kAudioHardwareNoError);
    EXPECT_EQ(audio().runIOCycle(none, none, device), 1);
    EXPECT_EQ(audio().runIOCycle(none, none, device + 1), 0);
    // Teardown mirrors creation: the proc is stopped before it is destroyed, and the aggregate
    // goes before the tap it refers to. The journal is compared as an ordered list, so another
    // order fails the test.
    hw.deviceStop(device, proc);
    hw.destroyIOProcID(device, proc);
    hw.destroyAggregateDevice(device);
    hw.destroyProcessTap(tapID);
    EXPECT_EQ(cycles, 1);
    EXPECT_TRUE(audio().taps().empty());
    EXPECT_TRUE(audio().aggregateDevices().empty());
    EXPECT_EQ(audio().ioProcCount(), 0u);
    const std::vector<AudioCalled> expected = {
        {Call::tapCreated, tapID, "tap"},
        {Call::aggregateCreated, device, "agg"},
        {Call::ioProcCreated, device, ""},
        {Call::started, device, ""},
        {Call::stopped, device, ""},
        {Call::ioProcDestroyed, device, ""},
        {Call::aggregateDestroyed, device, "agg"},
        {Call::tapDestroyed, tapID, "tap"},
    };
    EXPECT_EQ(journal().effects<AudioCalled>(), expected);

    // A refusal is set for a step and stays until it is cleared with nullopt. The caller gets the
    // very status given here, and the same description is accepted afterwards.
    audio().refuse(sim::SimAudio::Step::processTap, kAudioHardwareIllegalOperationError);
    EXPECT_EQ(hw.createProcessTap(tap, tapID), kAudioHardwareIllegalOperationError);
    audio().refuse(sim::SimAudio::Step::processTap, std::nullopt);
    EXPECT_EQ(hw.createProcessTap(tap, tapID), kAudioHardwareNoError);
}

TEST_F(AudioTest, TheProcessTableKnowsEachProcesssParent) {
    // The pid of 0 leaves the choice to the desktop, so the test derives the helper's pid from the
    // one returned.
    const pid_t app = desktop().launch({0, "com.example.player", "Player", "", ""}).pid;
    desktop().addProcess({app + 1, "/usr/lib/helper", false, 501});
    desktop().setParent(app + 1, app);
    auto& table = ProcessTable::shared();
    EXPECT_EQ(table.parentOf(app + 1), app);
    // An app launched without setParent has parent 1, while a pid that is not in the table has no
    // parent at all.
    EXPECT_EQ(table.parentOf(app), 1);
    EXPECT_EQ(table.parentOf(app + 2), std::nullopt);
}

}  // namespace
