#pragma once

// What one pill shows inside its body: its icon (or a dial's hint in the icon's place), its
// label, or a question mark when it has neither. A pure value: faces compare by every input that
// changes their drawing, so a face is a sound part of a sprite's cache key.

#include <optional>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/view/faces/FaceMetrics.h"
#include "KestramondCore/layout/FaceEngine.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct PillFaceView {
    SliceConfig face;
    FaceMetrics m;
    std::optional<FaceHint> hint;
    // Draws nothing: a face showing a favicon differs, and is drawn again, when new ones arrive.
    int faviconGeneration = 0;

    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const PillFaceView&) const = default;

    // The number a level hint shows: v × 100 to the nearest integer, halves away from zero; a
    // dash for a level that is no number or out of range.
    static std::string levelText(double level);
    // The colour of the label and hints: the pill's glyph colour, else the primary colour.
    static platform::ui::Color glyphColor(const SliceConfig& slice);

private:
    platform::ui::View hintGlyph(const FaceHint& hint, double side) const;
};

}  // namespace kestramond
