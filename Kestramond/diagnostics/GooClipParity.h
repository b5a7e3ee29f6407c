#pragma once

// The goo clip parity probe: the goo renderer bounds what it draws by the bodies' box grown by
// three blur radii plus two points. This draws a fixed field of four bodies at five blur radii,
// once whole and once with every body clipped to that margin, and logs how many pixels differ.
// Developer builds only, on "com.kestramond.dev.gooClipParity"; it writes no file. Main thread.

#include <array>
#include <optional>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/drawing/Path.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct GooClipParity {
    // The test field at one blur radius, each body clipped to its margin box or not.
    struct Field {
        double blur = 0;
        bool clip = false;
        platform::ui::View view() const;
    };

    static constexpr std::array<double, 5> kBlurs{0, 3.5, 7, 10, 14};
    static constexpr double kSide = 400;

    // The four bodies, in the canvas's points.
    static const std::vector<platform::drawing::Path>& bodies();
    // 3 × max(blur, 0) + 2.
    static double margin(double blur);
    static void observe();
    static void run();
    // The field drawn at scale 2; none when the render fails.
    static std::optional<platform::drawing::Image> render(const Field& field);
    // Differing pixels (a channel apart by more than 6); −1 when not comparable.
    static int diff(const platform::drawing::Image& a, const platform::drawing::Image& b);
};

}  // namespace kestramond
