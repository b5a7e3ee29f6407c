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

void DrawnShape::scanRow(const std::uint32_t* row, int y, int x0, int x1) {
    std::vector<Run>& runs = rows_[static_cast<std::size_t>(y)];
    const bool wasDrawn = !runs.empty();
    // Outside [x0, x1) the row is as it was: its runs there are kept (cut at the edges) and only
    // the columns between are scanned, then runs meeting at an edge are joined. A frame changes a
    // box of a few hundred pixels across a window as wide as the screen.
    std::vector<Run>& out = rowScratch_;
    out.clear();
    const auto append = [&out](int from, int to) {
        if (!out.empty() && out.back().x + out.back().width == from) {
            out.back().width = static_cast<std::uint16_t>(to - out.back().x);
            return;
        }
        out.push_back({static_cast<std::int16_t>(from), static_cast<std::uint16_t>(to - from)});
    };
    std::size_t next = 0;
    for (; next < runs.size() && runs[next].x < x0; ++next)
        append(runs[next].x, std::min(runs[next].x + runs[next].width, x0));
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
    for (int x = x0; x < x1;) {
        if (x + kScanBlock <= x1 && blockMost(x) < least) {
            x += kScanBlock;
            continue;
        }
        if (!drawn(row[x])) {
            ++x;
            continue;
        }
        const int from = x;
        while (x < x1 && drawn(row[x]))
            x += x + kScanBlock <= x1 && blockLeast(x) >= least ? kScanBlock : 1;
        append(from, x);
    }
    // The last run begun before x0 may reach past x1 too.
    for (next = next > 0 ? next - 1 : 0; next < runs.size(); ++next) {
        const int end = runs[next].x + runs[next].width;
        if (end > x1) append(std::max<int>(runs[next].x, x1), end);
    }
    if (out == runs) return;
    runs.swap(out);
    changed_ = true;
    drawnRows_ += static_cast<int>(!runs.empty()) - static_cast<int>(wasDrawn);
}

void DrawnShape::update(const std::uint32_t* pixels, int stride,
                        const drawing::DamageRegion& changed) {
    const drawing::PixelRect all{0, 0, width_, height_};
    for (const drawing::PixelRect& each : changed.rects()) {
        const drawing::PixelRect r = each.intersection(all);
        if (r.empty()) continue;
        for (int y = r.y0; y < r.y1; ++y)
            scanRow(pixels + static_cast<std::ptrdiff_t>(y) * stride, y, r.x0, r.x1);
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
