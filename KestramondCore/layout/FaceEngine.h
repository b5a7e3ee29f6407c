#pragma once

#include <optional>

#include "KestramondCore/layout/FaceSize.h"

namespace kestramond {

// What kind of icon a pill has.
enum class FaceIcon { none, appIcon, fileIcon, siteIcon, glyph };

// App and file icons fill the whole icon side.
bool onIconGrid(FaceIcon icon);

// A state a face may show with its icon.
struct FaceHint {
    enum class Kind { level, silent };
    Kind kind = Kind::silent;
    double value = 0;  // level

    static FaceHint level(double value) { return {Kind::level, value}; }
    static FaceHint silent() { return {}; }
    bool operator==(const FaceHint&) const = default;
};

// The facts of one pill.
struct FaceFacts {
    FaceIcon icon = FaceIcon::none;
    bool hasLabelText = false;
    bool labelHidden = false;
    bool isWindowPetal = false;
    bool isFolder = false;
    bool isDial = false;
    bool opensApp = false;
    std::optional<FaceSize> sizeChoice;
    std::optional<FaceHint> hint;
    bool operator==(const FaceFacts&) const = default;
};

// The surface a face is drawn on.
struct FaceSurface {
    bool labelsShown = false;
    bool onLauncher = false;
    bool compassPortal = false;
    double pillSize = 0;
    double smallSide = 0;               // icon side of the small size
    std::optional<double> bigFraction;  // of the pill size; none: the surface has no larger sizes
    double dialRoom = 0;                // the largest icon side a dial may have
    bool operator==(const FaceSurface&) const = default;
};

struct FacePlan {
    bool drawsIcon = false;
    FaceSize size = FaceSize::small;
    double iconSide = 0;
    bool labelDrawn = false;
    bool labelMayShrink = false;
    std::optional<FaceHint> hint;
    bool fallbackMark = false;  // neither icon nor label
    bool operator==(const FacePlan&) const = default;
};

// The one decision every pill face is drawn from.
struct FaceEngine {
    static constexpr double appIconBody = 0.805;

    static FacePlan plan(const FaceFacts& facts, const FaceSurface& surface);
    static FaceSize defaultSize(const FaceFacts& facts, const FaceSurface& surface);
    static double side(FaceSize size, const FaceFacts& facts, const FaceSurface& surface);
    static bool bubbleShowsName(bool labelDrawn, bool isFolder, bool hasTitle);
};

}  // namespace kestramond
