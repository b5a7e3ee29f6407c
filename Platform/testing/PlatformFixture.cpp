/*
 * Builds a simulated platform around one test and takes it down again, and holds the helpers that
 * turn the run loops meanwhile. SetUp makes a temporary folder, points the environment and the
 * path root into it, installs the manual clock and the simulated parts, then clears process-wide
 * state and runs the reset hooks. TearDown runs the hooks while most of those parts are still
 * there, then removes them and puts the process-wide settings back. Time moves only through
 * `advance`, which steps the clock from one deadline to the next and calls `runUntilIdle` at each;
 * `waitUntil` uses real time instead.
 */
#include "Platform/testing/PlatformFixture.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>

#include "Platform/drawing/TextShaper.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/SimSystemDefaults.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Semaphore.h"
#include "Platform/runtime/Thread.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/sim/SimAppleScript.h"
#include "Platform/sim/SimAudio.h"
#include "Platform/sim/SimBrightness.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimCursorControl.h"
#include "Platform/sim/SimBackends.h"
#include "Platform/sim/SimHid.h"
#include "Platform/sim/SimInput.h"
#include "Platform/sim/SimKeyboardLayouts.h"
#include "Platform/sim/SimMultitouch.h"
#include "Platform/sim/SimSoundOutput.h"
#include "Platform/sim/SimWindowServer.h"
#include "Platform/sim/SimStatusBar.h"
#include "Platform/sim/SimThreadSampler.h"
#include "Platform/sim/SimFileFacts.h"
#include "Platform/sim/SimDragging.h"
#include "Platform/sim/SimThumbnails.h"
#include "Platform/sim/SimUpdater.h"

namespace platform::testing {

namespace fs = std::filesystem;

namespace {

// A loop that never settles (a block that always posts another) is a fault of the code under
// test; stop after this many turns and say so.
constexpr int kMaxIdleTurns = 100000;

// DISPLAY too: a program a test starts runs on the simulated desktop unless the test gives it an
// X server of its own.
constexpr const char* kClearedVariables[] = {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "DISPLAY"};

}  // namespace

void runUntilIdle() {
    for (int turn = 0; turn < kMaxIdleTurns; ++turn) {
        bool ran = RunLoop::main().runOnce(0);
        // `drainAll` stands on the left so that it is called even when the main loop has already
        // run something; the other way round `||` would skip it.
        ran = SerialQueue::drainAll() || ran;
        if (ran) continue;
        // What the taps' and the trackpad's threads still hold may post to the main queue.
        sim::SimInput::settleTapLoops();
        // The threads are settled only on a turn that found nothing to run. The second pass then
        // decides: if they posted work, the turns go on, otherwise everything is idle.
        sim::SimMultitouch::settleInstalled();
        ran = RunLoop::main().runOnce(0);
        ran = SerialQueue::drainAll() || ran;
        if (!ran) return;
    }
    // A non-fatal failure: the test goes on after it, with work possibly still queued.
    ADD_FAILURE() << "the main run loop never became idle";
}

// The lock is held until the new loop is recorded, so two callers asking for the same name at once
// get one thread and one loop. The map is allocated and never freed, so no static destructor takes
// it away at exit while its threads still run.
RunLoop& threadLoop(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, RunLoop*>& loops = *new std::map<std::string, RunLoop*>;
    std::lock_guard lock(mutex);
    if (auto it = loops.find(name); it != loops.end()) return *it->second;
    Semaphore ready;
    std::atomic<RunLoop*> made{nullptr};
    Thread::start(name, true, [&ready, &made] {
        // `current()` has to be asked on the new thread to give that thread's loop. The pointer is
        // stored before the signal, so the caller finds it set after its wait.
        RunLoop& loop = RunLoop::current();
        made.store(&loop);
        ready.signal();
        loop.run();
    });
    ready.wait();
    loops[name] = made.load();
    return *loops[name];
}

bool waitUntil(const std::function<bool()>& condition, double seconds) {
    using Steady = std::chrono::steady_clock;
    // The deadline is on the steady clock, not on the fixture's manual clock, which stands still
    // here.
    auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                        std::chrono::duration<double>(seconds));
    for (;;) {
        // Tested before the time left, so the condition is looked at once even with `seconds` at
        // 0, and once more after the last turn.
        if (condition()) return true;
        auto left = std::chrono::duration<double>(deadline - Steady::now()).count();
        if (left <= 0) return false;
        // A turn waits at most 10 ms, so a condition that changes without waking the main loop is
        // still noticed soon. With 4 ms left it waits only those 4 ms.
        RunLoop::main().runOnce(std::min(left, 0.01));
        SerialQueue::drainAll();
    }
}

// Defined here and not in the header, where the simulated parts are only declared: destroying the
// `unique_ptr` members needs their full types.
PlatformFixture::PlatformFixture() = default;
PlatformFixture::~PlatformFixture() = default;

sim::Journal& PlatformFixture::journal() { return desktop_->journal(); }

void PlatformFixture::SetUp() {
    // The sandbox sits in the real temporary folder, before TMPDIR moves into it.
    std::string pattern = (fs::temp_directory_path() / "kestramond-test-XXXXXX").string();
    // `mkdtemp` writes the final name over the X's in `pattern`. When it fails, the assertion
    // leaves SetUp with `sandbox_` still empty, and TearDown, which GoogleTest runs all the same,
    // checks for that.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot create the test's temporary folder";
    sandbox_ = pattern;
    home_ = sandbox_ / "home";
    fs::create_directories(home_);
    fs::create_directories(sandbox_ / "tmp");
    fs::create_directories(systemRoot());
    Paths::setSystemRoot(systemRoot());
    environment_.set("HOME", home_.string());
    environment_.set("TMPDIR", (sandbox_ / "tmp").string());
    for (const char* name : kClearedVariables) environment_.set(name, std::nullopt);

    // The clock is a member of the fixture, so TearDown has to uninstall it before the fixture is
    // destroyed.
    Clock::install(&clock_);
    // Text measures with fixed metrics, so sizes are exact numbers.
    drawing::TextShaper::install(&drawing::TextShaper::fixed());
    savedQueueMode_ = SerialQueue::defaultMode();
    SerialQueue::setDefaultMode(SerialQueue::Mode::manual);

    // The desktop comes before the parts that are built on a reference to it. It is also declared
    // before them in the class, so it is destroyed after them.
    desktop_ = sim::Desktop::makeStandard();
    http_ = std::make_unique<sim::SimHttp>(*desktop_);
    process_ = std::make_unique<sim::SimProcess>(*desktop_);
    processTable_ = std::make_unique<sim::SimProcessTable>(*desktop_);
    sim::Desktop::install(desktop_.get());
    Http::install(http_.get());
    Process::install(process_.get());
    ProcessTable::install(processTable_.get());
    appKit_ = std::make_unique<sim::SimAppKit>(*desktop_);
    appKit_->install();
    statusBar_ = std::make_unique<sim::SimStatusBar>(*desktop_);
    statusBar_->install();
    updateFramework_ = std::make_unique<sim::SimUpdateFramework>();
    updateFramework_->install();
    hid_ = std::make_unique<sim::SimHid>(*desktop_);
    hid_->install();
    ax_ = std::make_unique<sim::SimAx>(*desktop_);
    ax_->install();
    appleScript_ = std::make_unique<sim::SimAppleScript>(*desktop_);
    appleScript_->install();
    audio_ = std::make_unique<sim::SimAudio>(*desktop_);
    audio_->install();
    brightness_ = std::make_unique<sim::SimBrightness>(*desktop_);
    brightness_->install();
    GlobalQueue::setMode(GlobalQueue::Mode::inline_);
    input_ = std::make_unique<sim::SimInput>(*desktop_);
    input_->install();
    keyboardLayouts_ = std::make_unique<sim::SimKeyboardLayouts>();
    keyboardLayouts_->install();
    windowServer_ = std::make_unique<sim::SimWindowServer>(*desktop_);
    windowServer_->install();
    multitouch_ = std::make_unique<sim::SimMultitouch>(*desktop_);
    multitouch_->install();
    soundOutput_ = std::make_unique<sim::SimSoundOutput>(*desktop_);
    soundOutput_->install();
    cursorControl_ = std::make_unique<sim::SimCursorControl>(*desktop_);
    cursorControl_->install();
    threadSampler_ = std::make_unique<sim::SimThreadSampler>();
    threadSampler_->install();
    fileFacts_ = std::make_unique<sim::SimFileFacts>();
    fileFacts_->install();
    thumbnails_ = std::make_unique<sim::SimThumbnails>();
    thumbnails_->install();
    dragging_ = std::make_unique<sim::SimDragging>();
    dragging_->install();

    resetProcessState();
    // Capturing starts before the hooks run, so console lines they write are caught too.
    Console::startCapturing();
    ResetHooks::runAll();
}

void PlatformFixture::TearDown() {
    // No trackpad frame arrives while the subsystems are reset.
    cursorControl_.reset();
    multitouch_.reset();
    // Subsystems let go of what they hold (folders under this HOME, observers, timers) first.
    ResetHooks::runAll();
    resetProcessState();
    Console::stopCapturing();

    // No earlier mode is kept for the global queues, unlike the serial ones: they go to `threads`
    // whatever was set before.
    GlobalQueue::setMode(GlobalQueue::Mode::threads);
    soundOutput_.reset();
    appleScript_.reset();
    audio_.reset();
    brightness_.reset();
    ax_.reset();
    input_.reset();
    keyboardLayouts_.reset();
    windowServer_.reset();
    hid_.reset();
    updateFramework_.reset();
    statusBar_.reset();
    appKit_.reset();
    ThreadSampler::install(nullptr);
    threadSampler_.reset();
    thumbnails_.reset();
    dragging_.reset();
    fileFacts_.reset();
    // These objects live on until the fixture is destroyed; here they are only uninstalled.
    ProcessTable::install(nullptr);
    Process::install(nullptr);
    Http::install(nullptr);
    sim::Desktop::install(nullptr);
    SerialQueue::setDefaultMode(savedQueueMode_);
    Clock::install(nullptr);
    drawing::TextShaper::install(nullptr);
    Paths::setSystemRoot({});

    environment_.restore();
    std::error_code ec;
    // The error code keeps a file that cannot be removed from throwing out of TearDown.
    if (!sandbox_.empty()) fs::remove_all(sandbox_, ec);
}

// Run by both SetUp and TearDown, so a test neither inherits pending blocks, observers, faults or
// defaults nor leaves its own behind.
void PlatformFixture::resetProcessState() {
    RunLoop::main().reset();
    SerialQueue::resetAll();
    FileFaults::clear();
    NotificationCenter::default_().removeAllObservers();
    UserDefaults::setStandard(UserDefaults::inMemory(Bundle::main().identifier()));
    UserDefaults::setGlobal(UserDefaults::inMemory("NSGlobalDomain"));
    sim::SimSystemDefaults::install();
    Bundle::main().reset();
}

// From uptime 10, `advance(5)` with a timer at 12 that sets another for 14 moves the clock to 12,
// 14 and then 15; a timer at 17 stays pending. A negative `seconds` counts as 0.
void PlatformFixture::advance(double seconds) {
    double target = clock_.uptime() + std::max(0.0, seconds);
    // Work already due runs first, at the present time, as it may set timers that fall before the
    // target.
    runUntilIdle();
    for (;;) {
        // The next timer of the main loop or delayed block of a serial queue, whichever is first.
        auto next = RunLoop::main().nextTimerUptime();
        if (auto queued = SerialQueue::nextDeadline(); queued && (!next || *queued < *next))
            next = queued;
        // A deadline exactly at the target still fires.
        if (!next || *next > target) break;
        clock_.setUptime(*next);
        runUntilIdle();
    }
    clock_.setUptime(target);
    runUntilIdle();
}

std::vector<std::string> PlatformFixture::consoleLines() const {
    return Console::captured();
}

}  // namespace platform::testing
