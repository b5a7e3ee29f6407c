#include "Kestramond/log/DebugLog.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

#include "Kestramond/log/AppPaths.h"
#include "KestramondCore/log/DiagnosticLog.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/Text.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {

namespace {

struct LogState {
    // The gate: read on every call from any thread.
    std::atomic<bool> hookSet{false};
    std::atomic<int> writesFile{-1};  // -1: not decided yet
    std::atomic<bool> probesReady{false};

    std::mutex mutex;  // guards the decisions below and the hook
    std::set<std::string> probes;
    std::shared_ptr<const DebugLog::Hook> hook;

    // Touched only on the log queue.
    bool fileResolved = false;
    std::optional<std::filesystem::path> file;
    std::optional<std::int64_t> tzOffset;
};

LogState& logState() {
    static LogState* s = [] {
        auto* made = new LogState;  // leaked: lines may still be written while the process ends
        platform::ResetHooks::add("DebugLog", [made] {
            std::lock_guard guard(made->mutex);
            made->hookSet = false;
            made->hook.reset();
            made->writesFile = -1;
            made->probesReady = false;
            made->probes.clear();
            made->fileResolved = false;
            made->file.reset();
            made->tzOffset.reset();
        });
        return made;
    }();
    return *s;
}

platform::SerialQueue& queue() {
    static auto* q = new platform::SerialQueue(std::string(DebugLog::kQueueLabel));  // leaked
    return *q;
}

std::shared_ptr<const DebugLog::Hook> currentHook() {
    LogState& s = logState();
    std::lock_guard guard(s.mutex);
    return s.hook;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The local zone's offset from GMT now, in whole seconds.
std::int64_t currentOffset() {
    const platform::Date now = platform::Clock::shared().now();
    const platform::DateParts local = platform::dateParts(now, platform::TimeZone::current());
    const std::int64_t localSeconds = daysFromCivil(local.year, static_cast<unsigned>(local.month),
                                                    static_cast<unsigned>(local.day)) *
                                          86400 +
                                      local.hour * 3600 + local.minute * 60 + local.second;
    return localSeconds - static_cast<std::int64_t>(std::floor(now.secondsSince1970));
}

// First use on the log queue: make the folder, and rotate a log that grew too large last time.
std::optional<std::filesystem::path> resolveFile() {
    std::filesystem::path folder = platform::Paths::caches();
    if (folder.empty()) return std::nullopt;
    platform::Files::createDirectories(folder);
    std::filesystem::path file = folder / "debug.log";
    if (auto size = platform::Files::size(file); size && *size > DebugLog::kRotationBytes) {
        std::filesystem::path previous = folder / "debug.log.1";
        platform::Files::remove(previous);
        platform::Files::rename(file, previous);
    }
    return file;
}

std::set<std::string> readProbeChannels() {
    std::string raw =
        platform::UserDefaults::standard().string(DebugLog::kProbesKey).value_or(std::string());
    std::set<std::string> channels;
    std::string_view rest = raw;
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        piece = platform::text::trimSpacesAndTabs(piece);
        if (!piece.empty()) channels.insert(platform::text::uppercased(piece));
    }
    return channels;
}

void appendLine(LogState& s, const std::string& line) {
    if (!s.fileResolved) {
        s.file = resolveFile();
        s.fileResolved = true;
    }
    if (!s.file) return;
    platform::Files::append(*s.file, line);  // failures lose this line only
}

}  // namespace

void DebugLog::setOnLine(Hook hook) {
    LogState& s = logState();
    std::lock_guard guard(s.mutex);
    if (hook) {
        s.hook = std::make_shared<const Hook>(std::move(hook));
        s.hookSet = true;
    } else {
        s.hook.reset();
        s.hookSet = false;
    }
}

bool DebugLog::hasOnLine() {
    return logState().hookSet.load(std::memory_order_acquire);
}

bool DebugLog::writesFile() {
    LogState& s = logState();
    int decided = s.writesFile.load(std::memory_order_acquire);
    if (decided >= 0) return decided == 1;
    std::lock_guard guard(s.mutex);
    decided = s.writesFile.load();
    if (decided >= 0) return decided == 1;
    const bool optedIn =
        platform::UserDefaults::standard().boolean(DiagnosticLog::optInKey).value_or(false);
    const bool on = DiagnosticLog::writes(AppPaths::isDevBuild(), optedIn);
    if (!on) {
        // Opting out takes the old files away; a missing file is no error to anyone.
        platform::Files::remove(logFile());
        platform::Files::remove(previousLogFile());
    }
    s.writesFile.store(on ? 1 : 0, std::memory_order_release);
    return on;
}

const std::set<std::string>& DebugLog::probeChannels() {
    LogState& s = logState();
    if (!s.probesReady.load(std::memory_order_acquire)) {
        std::lock_guard guard(s.mutex);
        if (!s.probesReady.load()) {
            s.probes = readProbeChannels();
            s.probesReady.store(true, std::memory_order_release);
        }
    }
    return s.probes;
}

std::string DebugLog::stamp(platform::Date date, std::int64_t tzOffset) {
    const double t = date.secondsSince1970 + static_cast<double>(tzOffset);
    const double whole = std::trunc(t);
    const auto s = static_cast<std::int64_t>(whole);
    const auto ms = static_cast<int>(std::trunc((t - whole) * 1000));
    // Euclidean remainders keep instants before 1970 (or a large negative offset) on the clock.
    auto mod = [](std::int64_t a, std::int64_t b) { return ((a % b) + b) % b; };
    const int hours = static_cast<int>(mod(s / 3600, 24));
    const int minutes = static_cast<int>(mod(s / 60, 60));
    const int seconds = static_cast<int>(mod(s, 60));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", hours, minutes, seconds,
                  ms < 0 ? 0 : ms);
    return buffer;
}

std::filesystem::path DebugLog::logFile() {
    return platform::Paths::caches() / "debug.log";
}

std::filesystem::path DebugLog::previousLogFile() {
    return platform::Paths::caches() / "debug.log.1";
}

// The lines' pool. A writer takes a free line and the log queue gives it back once written out;
// the lock is held only to move a few pointers. Lines stay allocated for the life of the process.
struct DebugLog::LinePool {
    // A line's storage is reserved for the common message, and not kept past a long one.
    static constexpr std::size_t kReserve = 256;
    static constexpr std::size_t kKeptCapacity = 4096;
    // Free lines past this many (after a burst) are let go.
    static constexpr int kKeptFree = 64;

    std::mutex mutex;
    Line* free = nullptr;
    int freeCount = 0;
    Line* made = nullptr;  // every line alive, through `nextMade`
};

DebugLog::LinePool& DebugLog::linePool() {
    static auto* pool = new LinePool;  // leaked, like the queue its lines travel on
    return *pool;
}

DebugLog::Line& DebugLog::takeLine() {
    LinePool& pool = linePool();
    {
        std::lock_guard guard(pool.mutex);
        if (Line* line = pool.free) {
            pool.free = line->nextFree;
            --pool.freeCount;
            line->nextFree = nullptr;
            return *line;
        }
    }
    // None free: a new line joins the pool.
    auto* line = new Line;
    line->message.reserve(LinePool::kReserve);
    std::lock_guard guard(pool.mutex);
    line->nextMade = pool.made;
    if (pool.made) pool.made->prevMade = line;
    pool.made = line;
    return *line;
}

void DebugLog::giveBack(Line& line) {
    LinePool& pool = linePool();
    line.message.clear();
    if (line.message.capacity() > LinePool::kKeptCapacity) {
        line.message.shrink_to_fit();
        line.message.reserve(LinePool::kReserve);
    }
    std::unique_lock guard(pool.mutex);
    if (pool.freeCount < LinePool::kKeptFree) {
        line.nextFree = pool.free;
        pool.free = &line;
        ++pool.freeCount;
        return;
    }
    // Enough are free already: this one leaves the pool.
    if (line.prevMade)
        line.prevMade->nextMade = line.nextMade;
    else
        pool.made = line.nextMade;
    if (line.nextMade) line.nextMade->prevMade = line.prevMade;
    guard.unlock();
    delete &line;
}

void DebugLog::submit(Line& line, platform::Date at, bool hook, bool file) {
    line.at = at;
    line.hook = hook;
    line.file = file;
    // The block holds the line's address only: small enough to be queued without allocating.
    // A block a test drops strands its line in the pool, still reachable, never reused.
    queue().async([held = &line] {
        LogState& s = logState();
        if (!s.tzOffset) s.tzOffset = currentOffset();
        std::string text = "[" + stamp(held->at, *s.tzOffset) + "] " + held->message + "\n";
        const bool toHook = held->hook;
        const bool toFile = held->file;
        giveBack(*held);
        if (toHook) {
            platform::MainQueue::async([shown = text.substr(0, text.size() - 1)] {
                if (auto current = currentHook()) (*current)(shown);
            });
        }
        if (toFile) appendLine(s, text);
    });
}

}  // namespace kestramond
