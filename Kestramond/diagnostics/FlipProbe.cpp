/*
 * Simulates the flip once and writes it out as a text table and two picture strips. run creates
 * the folder first, then hands the same samples to the table and to both strips, so row 5 of the
 * table describes the cell with index 5 in each picture. A strip that cannot be made is left out
 * and the run goes on.
 */
#include "Kestramond/diagnostics/FlipProbe.h"

#include <algorithm>
#include <cstdio>

#include "Kestramond/view/RingRecords.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Files.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

std::string flipProbeFormat(const char* format, auto... values) {
    char buffer[128];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    // snprintf returns the full length even when it had to cut the text, so the length is capped
    // at the 127 characters the buffer can hold.
    return n < 0 ? std::string() : std::string(buffer, std::min<std::size_t>(n, sizeof buffer - 1));
}

}  // namespace

std::vector<FlipFrame> FlipProbe::simulate() {
    FlipSpring spring{0, 0, 1};
    std::vector<FlipFrame> frames;
    for (int i = 0; i < kMaxSteps; ++i) {
        // The frame is taken before the step, so the resting start is included and the push after
        // the loop adds the end. Settling on step n gives n + 1 frames; the cap gives 601, or 5
        // seconds of motion.
        frames.push_back(AltFlip::frame(spring));
        spring.step(1 / kFrameRate);
        if (spring.isSettled()) break;
    }
    frames.push_back(AltFlip::frame(spring));
    return frames;
}

std::vector<FlipFrame> FlipProbe::sample(const std::vector<FlipFrame>& frames) {
    std::vector<FlipFrame> samples;
    if (frames.empty()) return samples;
    const std::size_t n = frames.size();
    // With 100 frames, index 1 picks frame 99 / 23 = 4 and index 23 picks frame 99. Fewer than 24
    // frames are repeated to fill the count.
    for (std::size_t i = 0; i < kSampleCount; ++i)
        samples.push_back(frames[std::min(i * (n - 1) / (kSampleCount - 1), n - 1)]);
    return samples;
}

std::string FlipProbe::table(const std::vector<FlipFrame>& frames,
                             const std::vector<FlipFrame>& samples) {
    double peakT = 0;
    // The peak is taken over all simulated frames, so one that falls between two samples still
    // shows; the degrees below cover the samples only.
    for (const auto& f : frames) peakT = std::max(peakT, f.radiusFraction);
    double maxDegrees = 0;
    for (const auto& s : samples) maxDegrees = std::max(maxDegrees, s.degrees);
    std::string text = "flip probe — " + std::to_string(frames.size()) + " frames simulated, " +
                       std::to_string(samples.size()) + " sampled\n";
    text += flipProbeFormat("peak t seen: %.1f  max degrees: %.1f\n", peakT, maxDegrees);
    text += "\n  #   degrees  width  radiusF  face\n";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const FlipFrame& s = samples[i];
        text += flipProbeFormat("%3d   %6.1f   %4.2f   %5.2f   %s\n", static_cast<int>(i),
                                s.degrees, s.widthScale(), s.radiusFraction,
                                s.showsAlternate ? "alt" : "main");
    }
    return text;
}

void FlipProbe::strip(const std::vector<FlipFrame>& samples, double from, double to,
                      std::optional<platform::drawing::Color> tint, const std::string& name,
                      const std::filesystem::path& dir) {
    namespace ui = platform::ui;
    std::vector<ui::View> cells;
    for (const FlipFrame& sample : samples) {
        const PillBodySpec body{AltFlip::radius(sample, from, to), tint, sample, kBody};
        // The body is captured by value because the drawing closure is kept in the cell and
        // outlives this pass of the loop.
        cells.push_back(ui::Canvas([body](platform::drawing::GraphicsContext& g,
                                          platform::Size size) {
                            g.fill(body.path({size.width / 2, size.height / 2}, 1, 0),
                                   body.fill.value_or(platform::drawing::Color::black));
                        }).frame(kCell, kCell));
    }
    const ui::View row =
        ui::HStack(std::move(cells), 0)
            .background(ui::ColorView(platform::drawing::Color::white(0.16)));
    // 24 cells of 96 points at scale 2 make a picture of 4608 by 192 pixels.
    auto image = ui::ImageRenderer::render(row, {}, kScale);
    if (!image) {
        platform::Console::write("flip probe FAILED " + name);
        return;
    }
    auto png = image->pngData();
    if (!png) return;
    platform::Files::write(dir / (name + ".png"), *png);
}

void FlipProbe::run(const std::filesystem::path& folder) {
    platform::Files::createDirectories(folder);
    const auto frames = simulate();
    const auto samples = sample(frames);
    platform::Files::writeAtomically(folder / "frames.txt", table(frames, samples));
    // Equal start and end radii are passed for the plain pill; the folder pill ends at the radius
    // AltFlip gives for a body of 72.
    strip(samples, kCorner, kCorner, std::nullopt, "strip-plain", folder);
    strip(samples, kCorner, AltFlip::folderRadius(kBody),
          platform::drawing::Color::rgb(0.04, 0.52, 1.0), "strip-folder", folder);
    platform::Console::writeStandardOutput("flip probe → " + folder.string());
}

}  // namespace kestramond
