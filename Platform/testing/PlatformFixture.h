#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/testing/EnvironmentChanges.h"

namespace platform {
class RunLoop;
}

// The simulated desktop's parts, declared only: a test includes the headers of those it uses.
namespace platform::sim {
class Desktop;
class Journal;
class SimAppKit;
class SimAppleScript;
class SimAudio;
class SimAx;
class SimBrightness;
class SimCursorControl;
class SimDragging;
class SimFileFacts;
class SimHid;
class SimHttp;
class SimInput;
class SimKeyboardLayouts;
class SimMultitouch;
class SimProcess;
class SimProcessTable;
class SimSoundOutput;
class SimStatusBar;
class SimThreadSampler;
class SimThumbnails;
class SimUpdateFramework;
class SimWindowServer;
}  // namespace platform::sim

namespace platform::testing {

// Turns the main run loop, and drains the serial queues in manual mode, until nothing is left to
// do at the current time. Blocks submitted meanwhile run too, and so do blocks performed on the
// event taps' own threads and the trackpad frames posted to the multitouch frame thread (which
// may hand work back to the main queue).
void runUntilIdle();

// A run loop on a thread of its own named `name` (as the trigger engine keeps one for its tap),
// started on first use and kept, running, for the life of the test program.
RunLoop& threadLoop(const std::string& name);

// Turns the main run loop (without moving the manual clock) until `condition` holds or `seconds`
// of real time pass; returns whether it held. Only for waiting on real I/O: a thread, a file
// event, a socket, a child process.
bool waitUntil(const std::function<bool()>& condition, double seconds);

// The base of every test that touches the platform. Each test gets, as a fresh process would:
// - a manual clock (`advance`), the main run loop emptied, serial queues in manual mode;
// - a fresh simulated desktop: one 1512x982 screen at scale 2, the Finder and one front app, with
//   its simulated processes, process table, HTTP route table, desktop services, Accessibility
//   trees, audio system and AppleScript installed; the global queues run their blocks inline;
// - a temporary HOME (and TMPDIR) of its own, with the XDG_* variables unset, so nothing reaches
//   the real home folder, and DISPLAY unset, so no program it starts reaches a real desktop; the
//   system's own folders ("/Applications") under a root of its own;
// - in-memory standard user defaults, no notification observers, no file faults, the bundle's
//   built switches, console lines captured;
// - every `platform::ResetHooks` hook run, before the test and after it.
class PlatformFixture : public ::testing::Test {
protected:
    PlatformFixture();
    ~PlatformFixture() override;

    void SetUp() override;
    void TearDown() override;

    // Moves the manual clock by `seconds`, firing every timer and delayed block that falls due,
    // in order, each at its own time, and running what they post.
    void advance(double seconds);
    // Moves the manual clock to the uptime `t` (a time in the past changes nothing but runs what
    // is due), as `advance` does.
    void advanceTo(double t) { advance(t - clock_.uptime()); }
    void runUntilIdle() { testing::runUntilIdle(); }
    // Lets the event taps' threads and the main queue finish what they were handed, without
    // moving the clock.
    void settle() { testing::runUntilIdle(); }
    bool waitUntil(const std::function<bool()>& condition, double seconds) {
        return testing::waitUntil(condition, seconds);
    }

    ManualClock& clock() { return clock_; }
    sim::Desktop& desktop() { return *desktop_; }
    sim::Journal& journal();
    sim::SimHttp& http() { return *http_; }
    sim::SimProcess& processes() { return *process_; }
    sim::SimProcessTable& processTable() { return *processTable_; }
    sim::SimAppKit& appKit() { return *appKit_; }
    sim::SimStatusBar& statusBar() { return *statusBar_; }
    sim::SimHid& hid() { return *hid_; }
    sim::SimAx& ax() { return *ax_; }
    sim::SimAppleScript& appleScript() { return *appleScript_; }
    sim::SimAudio& audio() { return *audio_; }
    sim::SimBrightness& lights() { return *brightness_; }
    // The folder that stands for the system's root ("/"), empty at the start.
    std::filesystem::path systemRoot() const { return sandbox_ / "system"; }
    // The user's keyboard and pointer, and the event taps.
    sim::SimInput& input() { return *input_; }
    sim::SimKeyboardLayouts& keyboardLayouts() { return *keyboardLayouts_; }
    // The trackpads and their frame thread.
    sim::SimMultitouch& multitouch() { return *multitouch_; }
    // The sound output: every sound and system sound played, journaled.
    sim::SimSoundOutput& soundOutput() { return *soundOutput_; }
    sim::SimWindowServer& windowServer() { return *windowServer_; }
    // The arrow's hides per display.
    sim::SimCursorControl& cursorControl() { return *cursorControl_; }
    // Stacks of the main thread as the stall tracer sees them; its workers never run.
    sim::SimThreadSampler& threadSampler() { return *threadSampler_; }
    sim::SimFileFacts& fileFacts() { return *fileFacts_; }
    sim::SimThumbnails& thumbnails() { return *thumbnails_; }
    sim::SimDragging& dragging() { return *dragging_; }
    // The test's HOME folder (it exists, empty at the start).
    const std::filesystem::path& home() const { return home_; }
    // The lines written to the console so far.
    std::vector<std::string> consoleLines() const;

private:
    void resetProcessState();

    ManualClock clock_;
    std::unique_ptr<sim::Desktop> desktop_;
    std::unique_ptr<sim::SimHttp> http_;
    std::unique_ptr<sim::SimProcess> process_;
    std::unique_ptr<sim::SimProcessTable> processTable_;
    std::unique_ptr<sim::SimAppKit> appKit_;
    std::unique_ptr<sim::SimStatusBar> statusBar_;
    std::unique_ptr<sim::SimUpdateFramework> updateFramework_;
    std::unique_ptr<sim::SimThreadSampler> threadSampler_;
    std::unique_ptr<sim::SimFileFacts> fileFacts_;
    std::unique_ptr<sim::SimThumbnails> thumbnails_;
    std::unique_ptr<sim::SimDragging> dragging_;
    std::unique_ptr<sim::SimHid> hid_;
    std::unique_ptr<sim::SimAx> ax_;
    std::unique_ptr<sim::SimAppleScript> appleScript_;
    std::unique_ptr<sim::SimAudio> audio_;
    std::unique_ptr<sim::SimBrightness> brightness_;
    std::unique_ptr<sim::SimInput> input_;
    std::unique_ptr<sim::SimKeyboardLayouts> keyboardLayouts_;
    std::unique_ptr<sim::SimWindowServer> windowServer_;
    std::unique_ptr<sim::SimMultitouch> multitouch_;
    std::unique_ptr<sim::SimSoundOutput> soundOutput_;
    std::unique_ptr<sim::SimCursorControl> cursorControl_;
    std::filesystem::path sandbox_;
    std::filesystem::path home_;
    EnvironmentChanges environment_;
    SerialQueue::Mode savedQueueMode_ = SerialQueue::Mode::thread;
};

}  // namespace platform::testing
