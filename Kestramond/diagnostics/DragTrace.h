#pragma once

// The drag recorder of arrange mode: while the "DRAGTRACE" probe channel is on, a drag's grab,
// its decisions and every drawn position of the moving pills are kept in a buffer (at most
// 60,000 rows) and written as drag-frames.csv, with a dated copy, some time after the drop.
// Hooks run on the main thread and test `active` first; the files are written on a background
// queue.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/log/Probes.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct DragTrace {
    // What moves a pill in a frame.
    using Driver = DragDriver;
    static const char* word(Driver driver);

    struct Sample {
        double t = 0;  // seconds since the trace started
        std::string id;
        std::string label;
        double x = 0;
        double y = 0;
        std::string driver;
        std::string target;
        bool operator==(const Sample&) const = default;
    };
    static constexpr std::size_t kCapacity = 60000;
    // Dated copies and drag-frames.csv kept together in the caches folder.
    static constexpr std::size_t kKeptFiles = 20;
    static constexpr const char* kChannel = "DRAGTRACE";
    static constexpr const char* kFileName = "drag-frames.csv";

    // A trace is recording; the hooks' cheap first test. Changed only under the lock.
    static inline std::atomic<bool>& active = Probes::dragTraceActive;

    // Starts a trace when the channel is on; during one, notes `text` as an event instead.
    static void begin(const std::string& text);
    // Notes an event in the running trace.
    static void event(const std::string& text);
    // One drawn position of a moving pill; nothing without an identifier.
    static void record(const std::optional<platform::Uuid>& id, const std::string& label,
                       platform::Point point, Driver driver, const std::string& target);
    // Ends the running trace `after` seconds from now and writes it, unless a newer trace has
    // started by then.
    static void end(double after);

    // The rows of the running trace, in order.
    static std::vector<Sample> rows();
    // The CSV text of `rows`, header first.
    static std::string csv(const std::vector<Sample>& rows);
    // The caches folder the files go to.
    static std::filesystem::path folder();

private:
    static void write(std::vector<Sample> rows);
};

}  // namespace kestramond
