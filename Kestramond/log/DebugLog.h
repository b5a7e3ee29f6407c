#pragma once

// The diagnostic log: the one trace every component writes to. A line is stamped with the local
// time of the call and, on the serial queue "Kestramond.DebugLog", appended to `debug.log` in the
// caches folder and handed to the live hook on the main thread. With the file off and no hook a
// call costs two reads: the message is not even built. A message is written into a pooled line
// whose storage is kept, so the writing thread allocates nothing once the pool has warmed up
// (for a message built with appends; see the second `write`).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Platform/foundation/Date.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

class DebugLog {
public:
    using Hook = std::function<void(const std::string& line)>;

    static constexpr std::string_view kQueueLabel = "Kestramond.DebugLog";
    static constexpr std::string_view kProbesKey = "KestramondProbes";
    // A larger `debug.log` is rotated to `debug.log.1` before the process's first line.
    static constexpr std::uint64_t kRotationBytes = 10'000'000;

    // Any thread. `producer` returns the message ("[TAG] …") and runs at most once, on the
    // caller's thread, only when the line goes somewhere.
    template <class Producer>
    requires std::is_invocable_v<Producer&>
    static void write(Producer&& producer) {
        write([&producer](std::string& message) {
            decltype(auto) made = producer();
            if constexpr (std::is_convertible_v<decltype(made), std::string_view>)
                message.assign(std::string_view(made));
            else
                message = std::string(made);
        });
    }
    // The same, `producer(message)` appending the message to `message` (empty, its storage
    // kept from earlier lines).
    template <class Producer>
    requires std::is_invocable_v<Producer&, std::string&>
    static void write(Producer&& producer) {
        const bool hook = hasOnLine();
        const bool file = writesFile();
        if (!hook && !file) return;
        const platform::Date at = platform::Clock::shared().now();
        Line& line = takeLine();
        try {
            producer(line.message);
        } catch (...) {
            giveBack(line);
            throw;
        }
        submit(line, at, hook, file);
    }
    // A fixed text, or a message the caller has already built.
    static void write(const char* message) {
        write([message] { return std::string_view(message); });
    }
    static void write(const std::string& message) {
        write([&message]() -> const std::string& { return message; });
    }

    // The live hook: main thread. It receives each line without its newline, on the main thread;
    // lines written before it was set, or still queued when it is cleared, do not reach it.
    static void setOnLine(Hook hook);
    static bool hasOnLine();

    // Whether lines go to the file: a developer build, or the user opted in. Decided once per
    // process; when off, the first call removes the old log files.
    static bool writesFile();

    // The probe channels switched on under "KestramondProbes", upper case. Read once per process.
    static const std::set<std::string>& probeChannels();

    // "HH:mm:ss.SSS" of the local time of day, `tzOffset` seconds east of GMT; milliseconds are
    // truncated.
    static std::string stamp(platform::Date date, std::int64_t tzOffset);

    // Where the log lives: the caches folder's `debug.log` and the one older generation.
    static std::filesystem::path logFile();
    static std::filesystem::path previousLogFile();

private:
    // A pooled line, between a writer and the log queue.
    struct Line {
        std::string message;
        platform::Date at;
        bool hook = false;
        bool file = false;
        Line* nextFree = nullptr;
        // Every line alive, so none is ever unreachable.
        Line* prevMade = nullptr;
        Line* nextMade = nullptr;
    };
    struct LinePool;
    static LinePool& linePool();
    // A free line with an empty message (a new one when none is free); any thread.
    static Line& takeLine();
    static void giveBack(Line& line);
    static void submit(Line& line, platform::Date at, bool hook, bool file);
};

}  // namespace kestramond
