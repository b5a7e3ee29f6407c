/*
 * Builds the log text for main-thread stalls from captured data and keeps no state between calls.
 * Image, symbol and offset become a frame text, system layers are folded away, and a stack is
 * joined into a single trace line. Pass timings are condensed into one census line. The slow-pass
 * report sorts samples and passes by time, assigns samples to passes in one forward sweep, counts
 * names separately for slow and normal passes, and prints ranked shares. Text limits count UTF-8
 * characters rather than bytes.
 */
#include "KestramondCore/diagnostics/StallReport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>

namespace kestramond {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

std::string stallReportFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string stallReportFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Measuring the length uses up `args`, so the second call, which writes the text, needs its
    // own copy, taken before the first.
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A formatting error gives a negative length, which becomes an empty string. The `+ 1` below
    // lets the terminator land on the string's own closing null; without it the last character
    // would be lost.
    std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    return out;
}

std::size_t stallReportChars(std::string_view text) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts once.
    // These are code points: a base letter with a combining accent counts as two.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string stallReportJoin(const std::vector<std::string>& parts, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < parts.size() && i < limit; ++i) {
        if (i) out += " < ";
        out += parts[i];
    }
    return out;
}

bool stallReportStartsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

// Rows by a value, largest first; equal values by name so a report reads the same each time.
std::vector<std::pair<std::string, double>> stallReportRanked(
    const std::map<std::string, double>& values) {
    // The map hands over its rows in name order and the stable sort keeps that order among equal
    // values; a plain sort could shuffle them.
    std::vector<std::pair<std::string, double>> rows(values.begin(), values.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return rows;
}

}  // namespace

std::string StallReport::prefix(std::string_view text, std::size_t chars) {
    std::size_t seen = 0;
    // The cut falls at the first byte of the character after the last one kept, so no multi-byte
    // character is split. With `chars` 0 the result is empty, and a text within the limit comes
    // back whole.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen == chars) return std::string(text.substr(0, i));
        ++seen;
    }
    return std::string(text);
}

std::string StallReport::frameText(std::string_view image, const std::optional<std::string>& symbol,
                                   std::uint64_t offset) {
    std::string out = image.empty() ? std::string("?") : std::string(image);
    out += '`';
    out += symbol ? *symbol : std::string("?");
    out += '+';
    out += std::to_string(offset);
    return out;
}

std::string StallReport::reportName(std::string_view image,
                                    const std::optional<std::string>& symbol) {
    std::string name = symbol ? *symbol : std::string("?");
    if (stallReportChars(name) > kReportNameChars)
        name = prefix(name, kReportNameChars) + std::string(kEllipsis);
    return (image.empty() ? std::string("?") : std::string(image)) + "`" + name;
}

// Matching by head lets a versioned name such as libc.so.6 count, while the dot or hyphen after
// libc keeps libcurl out.
bool StallReport::isPlumbing(std::string_view image) {
    static constexpr std::string_view heads[] = {
        "libsystem_", "libdispatch", "libswiftCore", "libobjc",
        // The same layers on this platform: the C library, the loader and the C++ runtime.
        "libc.so", "libc-", "libpthread", "ld-linux", "libstdc++", "libgcc_s"};
    for (std::string_view head : heads)
        if (stallReportStartsWith(image, head)) return true;
    return false;
}

std::vector<std::string> StallReport::collapse(const std::vector<Frame>& frames) {
    std::vector<std::string> out;
    for (const Frame& f : frames) {
        if (isPlumbing(f.image)) {
            // Two plumbing frames, an app frame and another plumbing frame give three entries:
            // ellipsis, app text, ellipsis.
            if (out.empty() || out.back() != kEllipsis) out.emplace_back(kEllipsis);
        } else {
            out.push_back(f.text);
        }
    }
    return out;
}

std::string StallReport::windowTrace(std::string_view label, double sinceMs, double lateMs,
                                     std::string_view lastMark,
                                     const std::vector<std::string>& stack) {
    std::vector<std::string> cut;
    for (std::size_t i = 0; i < stack.size() && i < kWindowFrames; ++i) {
        cut.push_back(stallReportChars(stack[i]) > kWindowFrameChars
                          ? prefix(stack[i], kWindowFrameChars) + std::string(kEllipsis)
                          : stack[i]);
    }
    const std::string joined = stallReportJoin(cut, kWindowFrames);
    // The views need not end in a null, so their lengths are passed as `%.*s` precisions, which
    // must be of type int.
    return stallReportFormat("[STALL-TRACE] %.*s +%.0fms pass %.0fms, last mark '%.*s' \u2014 %s",
                             static_cast<int>(label.size()), label.data(), sinceMs, lateMs,
                             static_cast<int>(lastMark.size()), lastMark.data(), joined.c_str());
}

std::string StallReport::plainTrace(double lateMs, std::string_view lastMark,
                                    const std::vector<std::string>& stack) {
    const std::string joined = stallReportJoin(stack, kPlainFrames);
    return stallReportFormat("[STALL-TRACE] main thread %.0fms late, last mark '%.*s' \u2014 %s",
                             lateMs, static_cast<int>(lastMark.size()), lastMark.data(),
                             joined.c_str());
}

std::string StallReport::passCensus(const std::vector<double>& wallsMs,
                                    const std::vector<double>& cpusMs, double seconds) {
    // Bands include their lower edge: 4.0 ms counts in 4–8 and 8.0 in the slow band. These counts
    // are totals for the whole span, unlike the rates beside them.
    int under1 = 0, under4 = 0, under8 = 0, over8 = 0;
    double wallSum = 0, cpuSum = 0, slowWall = 0, slowCpu = 0;
    int slowCpuCount = 0;
    for (std::size_t i = 0; i < wallsMs.size(); ++i) {
        const double w = wallsMs[i];
        wallSum += w;
        if (w < 1)
            ++under1;
        else if (w < 4)
            ++under4;
        else if (w < 8)
            ++under8;
        else {
            ++over8;
            slowWall += w;
            // The CPU list may be shorter than the walls, so slow CPU time has its own count;
            // dividing by all slow passes would pull the average down.
            if (i < cpusMs.size()) {
                slowCpu += cpusMs[i];
                ++slowCpuCount;
            }
        }
    }
    for (double c : cpusMs) cpuSum += c;
    // A zero or negative span is taken as one second, which avoids dividing by zero and turns the
    // rates into plain totals.
    const double s = seconds > 0 ? seconds : 1;
    return stallReportFormat(
        "%.0f passes/s (<1ms %d \u00b7 1\u20134 %d \u00b7 4\u20138 %d \u00b7 \u22658 %d), "
        "%.1f ms/s awake, %.1f ms/s CPU; the \u22658 ms passes: %.1f ms wall, %.1f ms CPU on "
        "average",
        static_cast<double>(wallsMs.size()) / s, under1, under4, under8, over8, wallSum / s,
        cpuSum / s, over8 ? slowWall / over8 : 0.0, slowCpuCount ? slowCpu / slowCpuCount : 0.0);
}

std::vector<std::string> StallReport::slowPassReport(std::vector<Sample> samples,
                                                     std::vector<Pass> passes, double msPerTick,
                                                     double slowMs, int ownRows,
                                                     std::string_view ownImage) {
    // Both lists must be in time order, because the cursor below moves forward and does not return
    // to an earlier pass.
    std::stable_sort(passes.begin(), passes.end(),
                     [](const Pass& a, const Pass& b) { return a.from < b.from; });
    std::stable_sort(samples.begin(), samples.end(),
                     [](const Sample& a, const Sample& b) { return a.t < b.t; });
    // `to` must not precede `from`: the difference is unsigned and would wrap to a huge duration.
    // A pass lasting exactly `slowMs` is slow.
    const auto isSlow = [&](const Pass& p) {
        return slowMs <= msPerTick * static_cast<double>(p.to - p.from);
    };
    // The backtick ends the image name, so an image called App does not also claim the frames of
    // AppKit.
    const std::string own = std::string(ownImage) + "`";
    static constexpr std::string_view waitImages[] = {"QuartzCore`", "RenderBox`", "SkyLight`",
                                                      "AppKit`",     "CoreGraphics`", "Metal`",
                                                      "IOSurface`"};
    std::map<std::string, double> normalCount, slowCount, leafCount, waitCount, displayCount;
    int slowSamples = 0, normalSamples = 0, waiting = 0, display = 0;
    std::size_t cursor = 0;
    for (const Sample& sample : samples) {
        while (cursor < passes.size() && passes[cursor].to < sample.t) ++cursor;
        // Samples that fall outside the passes are left out of the counts. Both ends of a pass are
        // inclusive, and a sample on a shared edge goes to the earlier pass.
        if (cursor >= passes.size() || sample.t < passes[cursor].from) continue;
        // A recursive function appears several times on one stack; the set counts it once per
        // sample, so a share cannot exceed 100%.
        std::set<std::string> names(sample.names.begin(), sample.names.end());
        if (!isSlow(passes[cursor])) {
            ++normalSamples;
            for (const auto& n : names) normalCount[n] += 1;
            continue;
        }
        ++slowSamples;
        for (const auto& n : names) slowCount[n] += 1;
        const std::string leaf = sample.names.empty() ? std::string("?") : sample.names.front();
        leafCount[leaf] += 1;
        if (leaf.find("mach_msg") != std::string::npos) {
            ++waiting;
            for (const auto& n : names)
                for (std::string_view image : waitImages)
                    if (stallReportStartsWith(n, image)) {
                        waitCount[n] += 1;
                        break;
                    }
        }
        const bool redraws = std::any_of(names.begin(), names.end(), [](const std::string& n) {
            return n.find("CABackingStoreUpdate_") != std::string::npos;
        });
        if (redraws) {
            ++display;
            for (const auto& n : names)
                if (n.find("-[") != std::string::npos || stallReportStartsWith(n, own))
                    displayCount[n] += 1;
        }
    }
    const auto slowPasses = std::count_if(passes.begin(), passes.end(), isSlow);
    std::vector<std::string> rows;
    rows.push_back(stallReportFormat("[SLOWPASS] %d samples in %d slow passes, %d in normal ones "
                                     "(%d passes)",
                                     slowSamples, static_cast<int>(slowPasses), normalSamples,
                                     static_cast<int>(passes.size())));
    // Without samples on both sides there is nothing to compare and a share would divide by zero,
    // so the summary row stands alone.
    if (slowSamples == 0 || normalSamples == 0) return rows;

    std::map<std::string, double> slowShare, lead;
    for (const auto& [name, count] : slowCount) {
        const double s = count / slowSamples;
        // A name in 8 of 10 slow samples and 5 of 50 normal ones has shares 0.8 and 0.1 and a lead
        // of 0.7. Names seen in normal passes alone get no row.
        auto normal = normalCount.find(name);
        const double n = normal == normalCount.end() ? 0 : normal->second / normalSamples;
        slowShare[name] = s;
        lead[name] = s - n;
    }
    const auto normalShare = [&](const std::string& name) {
        auto it = normalCount.find(name);
        return it == normalCount.end() ? 0.0 : it->second / normalSamples;
    };
    int shown = 0;
    for (const auto& [name, difference] : stallReportRanked(lead)) {
        if (shown++ == 28) break;
        rows.push_back(stallReportFormat("[SLOWPASS] slow %4.0f%% \u00b7 normal %4.0f%%  %s",
                                         slowShare[name] * 100, normalShare(name) * 100,
                                         name.c_str()));
    }
    std::map<std::string, double> ownShare;
    for (const auto& [name, share] : slowShare)
        if (stallReportStartsWith(name, own)) ownShare[name] = share;
    shown = 0;
    // Own functions are ranked by slow share instead of lead, so one that is busy in both kinds of
    // pass still ranks high. An `ownRows` of 0 prints none, and a negative one never equals the
    // counter and prints them all.
    for (const auto& [name, share] : stallReportRanked(ownShare)) {
        if (shown++ == ownRows) break;
        rows.push_back(stallReportFormat("[SLOWPASS] own  slow %4.0f%% \u00b7 normal %4.0f%%  %s",
                                         share * 100, normalShare(name) * 100, name.c_str()));
    }
    shown = 0;
    // A slow sample has one leaf, so these shares add up to 100% before the cut to 12 rows.
    for (const auto& [name, count] : stallReportRanked(leafCount)) {
        if (shown++ == 12) break;
        rows.push_back(stallReportFormat("[SLOWPASS] leaf %4.1f%%  %s", count / slowSamples * 100,
                                         name.c_str()));
    }
    if (waiting) {
        rows.push_back("[SLOWPASS] wait: " + std::to_string(waiting) +
                       " slow samples blocked in mach_msg; the system frames that asked:");
        shown = 0;
        // Shares here are of the waiting samples, not of all slow ones: a name in 3 of 4 waits
        // shows 75% even among 100 slow samples.
        for (const auto& [name, count] : stallReportRanked(waitCount)) {
            if (shown++ == 16) break;
            rows.push_back(stallReportFormat("[SLOWPASS] wait %4.0f%%  %s", count / waiting * 100,
                                             name.c_str()));
        }
    }
    if (display) {
        rows.push_back("[SLOWPASS] display: " + std::to_string(display) +
                       " slow samples redraw a CPU-backed layer; on their stacks:");
        shown = 0;
        for (const auto& [name, count] : stallReportRanked(displayCount)) {
            if (shown++ == 24) break;
            rows.push_back(stallReportFormat("[SLOWPASS] display %4.0f%%  %s",
                                             count / display * 100, name.c_str()));
        }
    }
    return rows;
}

}  // namespace kestramond
