#pragma once

// The texts of the stall tracer, built from what it captured: trace lines with their runtime
// plumbing folded away, the census of main-loop passes and the report of what slow passes were
// doing compared with normal ones.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestramond {

struct StallReport {
    // One named frame of a trace: its text and the file name of its image (empty when unknown).
    struct Frame {
        std::string text;
        std::string image;
    };
    // A main-stack sample: when (host ticks) and the names of its addresses, leaf first.
    struct Sample {
        std::uint64_t t = 0;
        std::vector<std::string> names;
    };
    // A recorded pass, host ticks.
    struct Pass {
        std::uint64_t from = 0;
        std::uint64_t to = 0;
    };

    static constexpr std::size_t kWindowFrames = 24;
    static constexpr std::size_t kPlainFrames = 32;
    static constexpr std::size_t kWindowFrameChars = 110;
    static constexpr std::size_t kReportNameChars = 90;

    // The first `chars` characters of UTF-8 `text`.
    static std::string prefix(std::string_view text, std::size_t chars);
    // "image`symbol+offset"; "?" for a missing image or symbol.
    static std::string frameText(std::string_view image, const std::optional<std::string>& symbol,
                                 std::uint64_t offset);
    // "image`symbol" with the symbol cut to 90 characters and "…".
    static std::string reportName(std::string_view image, const std::optional<std::string>& symbol);
    // Whether an image is runtime plumbing whose frames a trace folds into "…".
    static bool isPlumbing(std::string_view image);
    // The frames' texts, plumbing folded, runs of "…" merged.
    static std::vector<std::string> collapse(const std::vector<Frame>& frames);

    static std::string windowTrace(std::string_view label, double sinceMs, double lateMs,
                                   std::string_view lastMark, const std::vector<std::string>& stack);
    static std::string plainTrace(double lateMs, std::string_view lastMark,
                                  const std::vector<std::string>& stack);

    // Walls and CPU times of the recorded passes, ms, over `seconds`.
    static std::string passCensus(const std::vector<double>& wallsMs,
                                  const std::vector<double>& cpusMs, double seconds);

    static std::vector<std::string> slowPassReport(std::vector<Sample> samples,
                                                   std::vector<Pass> passes, double msPerTick,
                                                   double slowMs, int ownRows,
                                                   std::string_view ownImage);
};

}  // namespace kestramond
