/*
 * Tests the Multitouch port against a simulated framework: packed record bytes, frame delivery,
 * device listings and haptic actuators. The tests call the port through Multitouch::shared(),
 * drive the simulation through multitouch(), and compare what the journal recorded. Frames take a
 * second path: recordFrame is registered as the callback and writes one line per frame into a list
 * under a mutex. The fixture empties that list before each test and hands out copies of it.
 */
#include "Platform/input/Multitouch.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstring>
#include <mutex>

#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimMultitouch.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

using sim::MultitouchCalled;
using sim::SimMultitouch;
using Call = MultitouchCalled::Call;

// What the frame callback saw, for the test to read.
struct Seen {
    // Guards frames, because the callback runs on the thread named MTFrames while the test reads
    // the list from its own.
    std::mutex mutex;
    std::vector<std::string> frames;  // "device count first-id thread"
};
Seen& seen() {
    // Allocated once and not deleted, so a frame that arrives during static destruction still
    // finds a live mutex and list.
    static Seen& s = *new Seen;
    return s;
}

// Turns one frame into a line: "1 2 5 MTFrames" is device 1, two contacts, the first with id 5,
// delivered on the thread MTFrames. The last two arguments are ignored.
int recordFrame(MultitouchDevice device, const void* records, int count, double, int) {
    // Zero-filled, so a failed lookup of the thread's name leaves an empty string rather than
    // stray bytes.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    // Stays -1 when there is no contact to read, which keeps an empty frame apart from a contact
    // whose id is 0.
    std::int32_t firstId = -1;
    // Both checks are needed: a frame can report two contacts and still pass null records. The id
    // is copied out bytewise since the records are untyped memory with no promised alignment.
    if (records && count > 0)
        std::memcpy(&firstId, static_cast<const std::uint8_t*>(records) + MultitouchRecord::id,
                    sizeof firstId);
    // The handle is read as a pointer to the device's number; a null handle is written as 0.
    const int number = static_cast<const int*>(device) ? *static_cast<const int*>(device) : 0;
    std::lock_guard lock(seen().mutex);
    seen().frames.push_back(std::to_string(number) + " " + std::to_string(count) + " " +
                            std::to_string(firstId) + " " + name);
    return 0;
}

class MultitouchTest : public testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        std::lock_guard lock(seen().mutex);
        seen().frames.clear();
    }
    // Returns a copy made under the lock, so a test can compare it while further frames arrive.
    std::vector<std::string> frames() {
        std::lock_guard lock(seen().mutex);
        return seen().frames;
    }
};

// This test verifies the record layout the simulated framework packs: each field at its offset,
// little-endian, 96 bytes a record, and nothing else written.
TEST_F(MultitouchTest, RecordsCarryTheirFieldsAtTheirOffsets) {
    // The ten values all differ, so two swapped offsets would show. The fractions are exact in
    // binary, which lets the checks below use plain equality.
    const SimMultitouch::Contact contacts[] = {{.id = 7,
                                                .state = 3,
                                                .fingerID = 2,
                                                .x = 0.25f,
                                                .y = 0.75f,
                                                .size = 1.5f,
                                                .angle = -0.5f,
                                                .major = 11,
                                                .minor = 9,
                                                .density = 0.625f},
                                               {.id = 8}};
    const auto bytes = SimMultitouch::pack(contacts);
    ASSERT_EQ(bytes.size(), 2 * MultitouchRecord::kBytes);
    auto i32 = [&](std::size_t offset) {
        std::int32_t v;
        std::memcpy(&v, bytes.data() + offset, sizeof v);
        return v;
    };
    auto f32 = [&](std::size_t offset) {
        float v;
        std::memcpy(&v, bytes.data() + offset, sizeof v);
        return v;
    };
    namespace R = MultitouchRecord;
    EXPECT_EQ(i32(R::id), 7);
    EXPECT_EQ(i32(R::state), 3);
    EXPECT_EQ(i32(R::fingerID), 2);
    EXPECT_EQ(f32(R::x), 0.25f);
    EXPECT_EQ(f32(R::y), 0.75f);
    EXPECT_EQ(f32(R::size), 1.5f);
    EXPECT_EQ(f32(R::angle), -0.5f);
    EXPECT_EQ(f32(R::major), 11);
    EXPECT_EQ(f32(R::minor), 9);
    EXPECT_EQ(f32(R::density), 0.625f);
    // The second record starts exactly kBytes after the first, so its id is found at kBytes + id.
    EXPECT_EQ(i32(R::kBytes + R::id), 8);
    // Spot checks inside the first record, at offsets outside the fields read above; the failing
    // offset is printed.
    for (std::size_t unread : {std::size_t{0}, std::size_t{15}, std::size_t{28}, std::size_t{40},
                               std::size_t{52}, std::size_t{68}, std::size_t{91}})
        EXPECT_EQ(bytes[unread], 0) << unread;
}

// This test verifies delivery: frames reach a device's registered callback on the frame thread
// only while the device is started, in order; registering twice delivers once; unregistering
// stops them; every call is journaled with the device's number.
TEST_F(MultitouchTest, FramesReachRegisteredStartedDevices) {
    auto& framework = Multitouch::shared();
    ASSERT_TRUE(framework.open());
    const auto list = framework.createList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    const MultitouchDevice pad = list->front();
    framework.registerCallback(pad, recordFrame);
    // Registered but not started: id 4 must be dropped, not held back, or it would turn up as an
    // extra line in the comparison below.
    multitouch().frame(pad, {SimMultitouch::Contact{.id = 4}});
    EXPECT_TRUE(frames().empty()) << "not started";
    framework.start(pad);
    // The repeat adds a second registered entry to the journal, yet the frames that follow still
    // give one line apiece.
    framework.registerCallback(pad, recordFrame);
    multitouch().frame(pad, {SimMultitouch::Contact{.id = 5}, SimMultitouch::Contact{.id = 6}});
    multitouch().post(pad, std::vector<SimMultitouch::Contact>{});
    multitouch().postWithoutRecords(pad, 2);
    // Lets the posted frames arrive before the list is compared. The empty frame reads "1 0 -1
    // MTFrames"; the one with a count of 2 but no records reads "1 2 -1 MTFrames".
    multitouch().settle();
    EXPECT_EQ(frames(),
              (std::vector<std::string>{"1 2 5 MTFrames", "1 0 -1 MTFrames", "1 2 -1 MTFrames"}));
    framework.unregister(pad, recordFrame);
    // The device is still started, so only the removed callback keeps id 9 out and the total at
    // three.
    multitouch().frame(pad, {SimMultitouch::Contact{.id = 9}});
    EXPECT_EQ(frames().size(), 3u);
    EXPECT_EQ(journal().effects<MultitouchCalled>(),
              (std::vector<MultitouchCalled>{{Call::registered, 1},
                                             {Call::started, 1},
                                             {Call::registered, 1},
                                             {Call::unregistered, 1}}));
}

// This test verifies the switches: the listing as a list, the default device only, or none;
// a missing image or function; and a machine without the framework at all.
TEST_F(MultitouchTest, ListingsAndMissingPieces) {
    auto& framework = Multitouch::shared();
    EXPECT_FALSE(framework.has("MTDeviceStart")) << "not opened yet";
    ASSERT_TRUE(framework.open());
    const MultitouchDevice second = multitouch().addDevice();
    EXPECT_EQ(framework.createList(),
              (std::vector<MultitouchDevice>{multitouch().device(1), second}));
    EXPECT_EQ(framework.createDefault(), multitouch().device(1));
    multitouch().setListing(SimMultitouch::Listing::defaultOnly);
    // No list is a different answer from an empty list: the optional itself is empty, while the
    // default device can still be had.
    EXPECT_FALSE(framework.createList());
    EXPECT_EQ(framework.createDefault(), multitouch().device(1));
    multitouch().setListing(SimMultitouch::Listing::none);
    EXPECT_EQ(framework.createDefault(), nullptr);

    EXPECT_TRUE(framework.has("MTDeviceStart"));
    // Hiding one function leaves the others found, so has() answers for a single name and not for
    // the framework as a whole.
    multitouch().setSymbolMissing("MTDeviceStart", true);
    EXPECT_FALSE(framework.has("MTDeviceStart"));
    EXPECT_TRUE(framework.has("MTDeviceCreateList"));
    multitouch().setImagePresent(false);
    // open() succeeded earlier in this test; it must look again instead of repeating that answer.
    EXPECT_FALSE(framework.open());
    EXPECT_FALSE(framework.has("MTDeviceCreateList"));

    Multitouch::install(nullptr);
    EXPECT_FALSE(Multitouch::shared().open());
    EXPECT_FALSE(Multitouch::shared().createList());
}

// The subject is the trackpads' haptic actuators: listed by id, made, opened and actuated with the
// statuses a test sets, every pulse journaled, and given back.
TEST_F(MultitouchTest, ActuatorsAnswerWithTheirStatuses) {
    auto& framework = Multitouch::shared();
    multitouch().addDevice();
    EXPECT_EQ(framework.multitouchDeviceIDs(),
              (std::vector<std::uint64_t>{SimMultitouch::deviceID(1), SimMultitouch::deviceID(2)}));
    // Device 2 keeps its id when device 1 drops out of the listing: ids follow the device's
    // number, not its position.
    multitouch().setListedInRegistry(1, false);
    EXPECT_EQ(framework.multitouchDeviceIDs(),
              std::vector<std::uint64_t>{SimMultitouch::deviceID(2)});
    EXPECT_EQ(framework.createActuator(12345), nullptr);

    multitouch().setActuatorStatuses(2, {.open = 0, .actuate = 5});
    const MultitouchActuator actuator = framework.createActuator(SimMultitouch::deviceID(2));
    ASSERT_NE(actuator, nullptr);
    // Refused because openActuator has not run, but still journaled with its status, as the first
    // entry expected below.
    EXPECT_EQ(framework.actuate(actuator, 6, 0, 0, 0), SimMultitouch::kNotOpenStatus);
    EXPECT_EQ(framework.openActuator(actuator), 0);
    EXPECT_EQ(framework.actuate(actuator, 6, 0, 0.5f, 2), 5);
    // The count follows ownership: an actuator stays live from createActuator until the caller
    // hands it to releaseActuator.
    EXPECT_EQ(multitouch().liveActuators(), 1u);
    framework.releaseActuator(actuator);
    EXPECT_EQ(multitouch().liveActuators(), 0u);
    // The second entry is device 2, the 6, the 0.5 and 2 passed to actuate, then the status 5 it
    // returned. The 0 passed after the 6 is not part of the entry.
    EXPECT_EQ(journal().effects<sim::HapticActuated>(),
              (std::vector<sim::HapticActuated>{{2, 6, 0, 0, SimMultitouch::kNotOpenStatus},
                                                {2, 6, 0.5f, 2, 5}}));
    multitouch().setActuatorStatuses(1, {.creates = false});
    EXPECT_EQ(framework.createActuator(SimMultitouch::deviceID(1)), nullptr);

    // A machine without the framework has no trackpads and no actuator.
    Multitouch::install(nullptr);
    EXPECT_TRUE(Multitouch::shared().multitouchDeviceIDs().empty());
    EXPECT_EQ(Multitouch::shared().createActuator(SimMultitouch::deviceID(1)), nullptr);
}

}  // namespace
}  // namespace platform
