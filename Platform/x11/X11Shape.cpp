#include "Platform/x11/X11Shape.h"

#include <algorithm>

namespace platform::x11 {

namespace {
constexpr int kScanBlock = 8;
}  // namespace

void shapeSettle(std::uint32_t* pixels, int stride, const drawing::PixelRect& r) {
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = r.x0; x < r.x1; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            if (a == 0xFFu || !shapeDrawn(p)) continue;
            const auto lift = [a](std::uint32_t c) {
                return std::min<std::uint32_t>(255u, (c * 255u + a / 2) / a);
            };
            row[x] = 0xFF000000u | lift((p >> 16) & 0xFFu) << 16 | lift((p >> 8) & 0xFFu) << 8 |
                     lift(p & 0xFFu);
        }
    }
}

void DrawnShape::reset(int width, int height, std::uint32_t minAlpha) {
    minAlpha_ = minAlpha;
    width_ = width;
    height_ = height;
    rows_.resize(static_cast<std::size_t>(std::max(height, 0)));
    for (auto& row : rows_) row.clear();
    drawnRows_ = 0;
    changed_ = true;
}

void DrawnShape::scanRow(const std::uint32_t* row, int y) {
    std::vector<Run>& runs = rows_[static_cast<std::size_t>(y)];
    const bool wasDrawn = !runs.empty();
    // Compared in place: a row that scans as before changes nothing.
    std::size_t at = 0;
    bool same = true;
    const std::uint32_t least = minAlpha_;
    const auto drawn = [least](std::uint32_t pixel) { return (pixel >> 24) >= least; };
    // Blocks of pixels all clear or all drawn are passed whole: a block's largest and smallest
    // alpha are a few vector instructions, where a branch on every pixel made this scan a sixth
    // of a frame of the moving ring.
    const auto blockMost = [row](int x) {
        std::uint32_t m = 0;
        for (int i = 0; i < kScanBlock; ++i) m = std::max(m, row[x + i] >> 24);
        return m;
    };
    const auto blockLeast = [row](int x) {
        std::uint32_t m = 0xFFu;
        for (int i = 0; i < kScanBlock; ++i) m = std::min(m, row[x + i] >> 24);
        return m;
    };
    for (int x = 0; x < width_;) {
        if (x + kScanBlock <= width_ && blockMost(x) < least) {
            x += kScanBlock;
            continue;
        }
        if (!drawn(row[x])) {
            ++x;
            continue;
        }
        const int from = x;
        while (x < width_ && drawn(row[x]))
            x += x + kScanBlock <= width_ && blockLeast(x) >= least ? kScanBlock : 1;
        const Run run{static_cast<std::int16_t>(from), static_cast<std::uint16_t>(x - from)};
        if (same && at < runs.size() && runs[at] == run) {
            ++at;
            continue;
        }
        if (same) {
            runs.resize(at);
            same = false;
        }
        runs.push_back(run);
    }
    if (same && at != runs.size()) {
        runs.resize(at);
        same = false;
    }
    if (same) return;
    changed_ = true;
    drawnRows_ += static_cast<int>(!runs.empty()) - static_cast<int>(wasDrawn);
}

void DrawnShape::update(const std::uint32_t* pixels, int stride,
                        const drawing::DamageRegion& changed) {
    const drawing::PixelRect all{0, 0, width_, height_};
    for (const drawing::PixelRect& each : changed.rects()) {
        const drawing::PixelRect r = each.intersection(all);
        for (int y = r.y0; y < r.y1; ++y)
            scanRow(pixels + static_cast<std::ptrdiff_t>(y) * stride, y);
    }
}

const std::vector<xcb_rectangle_t>& DrawnShape::take() {
    changed_ = false;
    rects_.clear();
    std::size_t bandStart = 0;  // the band the last row joined
    int bandRow = -2;
    for (int y = 0; y < height_; ++y) {
        const std::vector<Run>& runs = rows_[static_cast<std::size_t>(y)];
        if (runs.empty()) continue;
        const bool joins = bandRow == y - 1 && rects_.size() - bandStart == runs.size() &&
                           std::equal(runs.begin(), runs.end(),
                                      rects_.begin() + static_cast<std::ptrdiff_t>(bandStart),
                                      [](const Run& run, const xcb_rectangle_t& r) {
                                          return run.x == r.x && run.width == r.width;
                                      });
        bandRow = y;
        if (joins) {
            for (std::size_t i = bandStart; i < rects_.size(); ++i) ++rects_[i].height;
            continue;
        }
        bandStart = rects_.size();
        for (const Run& run : runs)
            rects_.push_back({run.x, static_cast<std::int16_t>(y), run.width, 1});
    }
    return rects_;
}

drawing::PixelRect DrawnShape::bounds() const {
    drawing::PixelRect box{0, 0, 0, 0};
    if (drawnRows_ == 0) return box;
    bool any = false;
    for (int y = 0; y < static_cast<int>(rows_.size()); ++y) {
        const std::vector<Run>& runs = rows_[static_cast<std::size_t>(y)];
        if (runs.empty()) continue;
        const int x0 = runs.front().x, x1 = runs.back().x + runs.back().width;
        if (!any) {
            box = {x0, y, x1, y + 1};
            any = true;
            continue;
        }
        box.x0 = std::min(box.x0, x0);
        box.x1 = std::max(box.x1, x1);
        box.y1 = y + 1;
    }
    return box;
}

}  // namespace platform::x11
