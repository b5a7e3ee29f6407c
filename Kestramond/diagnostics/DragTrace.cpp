/*
 * Collects rows in one locked buffer during a drag and writes them as CSV afterwards. begin()
 * starts the clock, event() and record() append rows stamped with the seconds since then, and
 * end() waits, takes the whole buffer and hands it to a background queue. The hooks test `active`
 * without the lock, so an idle recorder costs them one atomic read.
 */
#include "Kestramond/diagnostics/DragTrace.h"

#include <algorithm>
#include <cstdio>

#include "Kestramond/log/DebugLog.h"
#include "Platform/foundation/Date.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct DragTraceState {
    std::mutex lock;
    std::vector<DragTrace::Sample> buffer;
    double startedAt = 0;  // uptime
    // Goes up with each new trace, so that a delayed end can tell its own trace from a later one.
    long generation = 0;
};

DragTraceState& dragTraceState() {
    static DragTraceState* state = [] {
        auto* made = new DragTraceState;
        platform::ResetHooks::add("DragTrace", [made] {
            const std::lock_guard hold(made->lock);
            made->buffer.clear();
            made->startedAt = 0;
            made->generation = 0;
            DragTrace::active = false;
        });
        return made;
    }();
    return *state;
}

double dragTraceNow() { return platform::Clock::shared().uptime(); }

// Appends under the lock while there is room.
void dragTraceAppend(DragTraceState& s, DragTrace::Sample sample) {
    // When the buffer is full, new rows are dropped and the earliest ones stay.
    if (s.buffer.size() < DragTrace::kCapacity) s.buffer.push_back(std::move(sample));
}

// The CSV has no quoting, so a comma inside a text would shift the columns after it.
std::string dragTraceNoCommas(std::string text) {
    std::replace(text.begin(), text.end(), ',', ' ');
    return text;
}

}  // namespace

const char* DragTrace::word(Driver driver) {
    switch (driver) {
        case Driver::glide: return "glide";
        case Driver::spring: return "spring";
        case Driver::makeWay: return "makeWay";
        case Driver::settle: return "settle";
        case Driver::frozen: return "frozen";
        case Driver::live: return "live";
        case Driver::ridesHost: return "ridesHost";
        case Driver::couple: return "couple";
    }
    return "live";
}

void DragTrace::begin(const std::string& text) {
    if (!DebugLog::probeChannels().contains(kChannel)) return;
    DragTraceState& s = dragTraceState();
    const double now = dragTraceNow();
    const std::lock_guard hold(s.lock);
    // A grab during a trace keeps the start time and generation, so rows stay on one time line and
    // an end() already waiting still closes the trace.
    if (active) {
        dragTraceAppend(s, {now - s.startedAt, "-", "EVENT", 0, 0, "-", text});
        return;
    }
    s.buffer.clear();
    s.startedAt = now;
    ++s.generation;
    s.buffer.push_back({0, "-", "GRAB", 0, 0, "-", text});
    // Set last, when the buffer, start time and first row are in place.
    active = true;
}

void DragTrace::event(const std::string& text) {
    if (!active) return;
    DragTraceState& s = dragTraceState();
    const double now = dragTraceNow();
    const std::lock_guard hold(s.lock);
    dragTraceAppend(s, {now - s.startedAt, "-", "EVENT", 0, 0, "-", text});
}

void DragTrace::record(const std::optional<platform::Uuid>& id, const std::string& label,
                       platform::Point point, Driver driver, const std::string& target) {
    if (!active || !id) return;
    DragTraceState& s = dragTraceState();
    const double now = dragTraceNow();
    const std::lock_guard hold(s.lock);
    // Tested before the row is built, so a full buffer costs no string work.
    if (s.buffer.size() >= kCapacity) return;
    s.buffer.push_back({now - s.startedAt, id->toString().substr(0, 8), label.substr(0, 16),
                        point.x, point.y, word(driver), target});
}

void DragTrace::end(double after) {
    if (!active) return;
    DragTraceState& s = dragTraceState();
    long generation = 0;
    {
        const std::lock_guard hold(s.lock);
        generation = s.generation;
    }
    // Recording goes on during the delay, so movement after the drop is in the trace too. Suppose
    // generation 4 has two ends waiting, for 1 s and 3 s: the first closes it, a grab at 2 s
    // starts generation 5, and the second end finds 4 instead of 5 and leaves the new trace alone.
    platform::MainQueue::asyncAfter(after, [generation] {
        DragTraceState& state = dragTraceState();
        std::vector<Sample> taken;
        {
            const std::lock_guard hold(state.lock);
            // A newer trace started meanwhile: it goes on.
            if (state.generation != generation || !active) return;
            active = false;
            // Swapping empties the shared buffer without copying up to 60,000 rows under the lock.
            taken.swap(state.buffer);
        }
        platform::GlobalQueue::async(platform::QualityOfService::utility,
                                     [rows = std::move(taken)]() mutable { write(std::move(rows)); });
    });
}

std::vector<DragTrace::Sample> DragTrace::rows() {
    DragTraceState& s = dragTraceState();
    const std::lock_guard hold(s.lock);
    return s.buffer;
}

std::string DragTrace::csv(const std::vector<Sample>& rows) {
    std::string text = "t_ms,id,label,x,y,driver,target\n";
    char numbers[96];
    for (const Sample& row : rows) {
        // Seconds become milliseconds with one decimal: 0.01667 is written as 16.7.
        std::snprintf(numbers, sizeof numbers, "%.1f,", row.t * 1000);
        text += numbers;
        text += row.id + "," + dragTraceNoCommas(row.label) + ",";
        std::snprintf(numbers, sizeof numbers, "%.1f,%.1f,", row.x, row.y);
        text += numbers;
        text += row.driver + "," + dragTraceNoCommas(row.target) + "\n";
    }
    return text;
}

std::filesystem::path DragTrace::folder() { return platform::Paths::caches(); }

// Works on its own rows without the lock, so a new drag can record while the files are written.
void DragTrace::write(std::vector<Sample> rows) {
    // A lone grab says nothing about the drag.
    if (rows.size() < 2) return;
    const auto dir = folder();
    platform::Files::createDirectories(dir);
    const std::string text = csv(rows);
    const bool written = platform::Files::writeAtomically(dir / kFileName, text).ok();
    std::string stamp = platform::iso8601(platform::Clock::shared().now());
    // Colons are awkward in macOS file names, so the time is written with hyphens.
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    platform::Files::writeAtomically(dir / ("drag-" + stamp + ".csv"), text);

    // The newest copies stay; dated names sort before drag-frames.csv, which always stays.
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that can't be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("drag-") && name.ends_with(".csv")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    // With 22 names the first two are removed. The test comes first because the subtraction is
    // unsigned and would wrap to a huge count with fewer than 20.
    if (names.size() > kKeptFiles)
        for (std::size_t i = 0; i < names.size() - kKeptFiles; ++i)
            std::filesystem::remove(dir / names[i], error);

    if (written)
        DebugLog::write("[DRAG] trace written: " + std::to_string(rows.size()) + " samples → " +
                        kFileName);
    else
        DebugLog::write(std::string("[DRAG] ") + kFileName + " write failed");
}

}  // namespace kestramond
