#pragma once

// The alternate flip made visible: the flip spring from the main face to the alternate,
// simulated at 120 frames a second, a table of 24 evenly picked frames and two film strips of a
// pill body turning through them (a plain pill and a folder pill that rounds into a circle). Run
// from the command line (`--flip-probe <dir>`); main thread.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/layout/AltFlip.h"
#include "Platform/drawing/Color.h"

namespace kestramond {

struct FlipProbe {
    static constexpr double kFrameRate = 120;
    static constexpr int kMaxSteps = 600;
    static constexpr int kSampleCount = 24;
    static constexpr double kCell = 96;
    static constexpr double kBody = 72;
    static constexpr double kCorner = 16;
    static constexpr double kScale = 2;

    // Writes frames.txt, strip-plain.png and strip-folder.png into `folder` (made with its
    // parents), then the closing line on standard output; never fails outwards.
    static void run(const std::filesystem::path& folder);

    // One frame per step of the spring from 0 toward 1, then the end frame after the last step.
    static std::vector<FlipFrame> simulate();
    // 24 frames spread evenly over `frames` by integer division, first and last included.
    static std::vector<FlipFrame> sample(const std::vector<FlipFrame>& frames);
    // The text of frames.txt.
    static std::string table(const std::vector<FlipFrame>& frames,
                             const std::vector<FlipFrame>& samples);

private:
    static void strip(const std::vector<FlipFrame>& samples, double from, double to,
                      std::optional<platform::drawing::Color> tint, const std::string& name,
                      const std::filesystem::path& dir);
};

}  // namespace kestramond
