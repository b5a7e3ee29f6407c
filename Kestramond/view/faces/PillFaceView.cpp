/*
 * Builds what a pill shows inside its body by giving its facts and surface to FaceEngine::plan and
 * turning the plan into a vertical stack of views. The plan decides which of icon, hint, label and
 * fallback mark appear, while this code chooses their fonts, colours and frames.
 */
#include "Kestramond/view/faces/PillFaceView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Platform/drawing/Symbols.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

std::string PillFaceView::levelText(double level) {
    // A level of 0.125 gives 12.5 and shows 13, and -0.125 shows -13.
    const double percent = std::round(level * 100);  // halves away from zero
    // Beyond ±2^63 the integer conversion is undefined; such a level shows no number.
    if (!std::isfinite(percent) || std::abs(percent) >= 9.2e18) return "–";
    return std::to_string(static_cast<long long>(percent));
}

ui::Color PillFaceView::glyphColor(const SliceConfig& slice) {
    const auto hex = PillGlyph::glyphColorHex(slice);
    return hex ? colorFromHex(*hex) : ui::Color::primary;
}

ui::View PillFaceView::hintGlyph(const FaceHint& shown, double side) const {
    const ui::Color color = glyphColor(face);
    if (shown.kind == FaceHint::Kind::silent) {
        // Stretched to the square with its proportions kept: the font sets the symbol's size.
        constexpr const char* kSilent = "speaker.slash.fill";
        const auto* info = platform::drawing::Symbols::find(kSilent);
        // The symbol's longer side, measured in ems, sets the font size: a symbol 1.25 em wide and
        // 1 em tall gets font 40 for a side of 50, so its width fills the square. An unknown
        // symbol counts as 1 em, and a measure of 0 uses the side itself rather than dividing by
        // it.
        const double longest = info ? std::max(info->widthEm, info->heightEm) : 1;
        return ui::Symbol(kSilent)
            .font(Font::system(longest > 0 ? side / longest : side))
            .foreground(color)
            .frame(side, side);
    }
    // The number starts at size 60 and may shrink to a twentieth of that, 3, to fit the square on
    // one line. Monospaced digits keep its width steady while the level changes between numbers of
    // equal length.
    return ui::Text(levelText(shown.value))
        .font(Font::system(60, FontWeight::semibold, FontDesign::rounded).withMonospacedDigits())
        .lineLimit(1)
        .minimumScaleFactor(0.05)
        .foreground(color)
        .frame(side, side);
}

ui::View PillFaceView::body(ui::Context&) const {
    // Counts face builds for the frame meter only where the metrics ask for it; chips switch this
    // off.
    if (m.metered) ++FrameMeter::shared().faceBuilds;
    const FacePlan plan = FaceEngine::plan(faceFacts(face, m.appIconFace, hint), m.surface());
    const double s = m.scale;

    std::vector<ui::View> stack;
    if (plan.drawsIcon) {
        if (plan.hint) {
            stack.push_back(hintGlyph(*plan.hint, plan.iconSide));
        } else if (plan.size != FaceSize::small) {
            stack.push_back(ui::View(PillGlyph{face, plan.iconSide, m.pillSize, m.appIconFace})
                                .frame(plan.iconSide, plan.iconSide));
        } else {
            // On the compass a small glyph takes its hub glyph's share of the pill; visual only.
            const double k =
                m.compassPortal && m.iconSize > 0
                    ? m.pillSize * KestramondContent::hubGlyphFraction(face.icon) / m.iconSize
                    : 1;
            // The frame keeps the layout at iconSize while the effect changes only the drawn size.
            // With a pill of 60, a hub share of 0.5 and an icon of 24, k is 1.25, so the glyph is
            // drawn 30 wide and the label does not move. An icon size of 0 leaves k at 1 instead
            // of dividing by it.
            stack.push_back(ui::View(PillGlyph{face, m.iconSize, m.pillSize, m.appIconFace})
                                .frame(m.iconSize, m.iconSize)
                                .scaleEffect(k));
        }
    }
    if (plan.labelDrawn) {
        // A label without an icon above it may take a third line. The font never starts below 6,
        // and it shrinks, to half at most, only when the plan allows it.
        stack.push_back(ui::Text(face.label)
                            .font(Font::system(std::max(m.labelSize, 6.0), FontWeight::medium))
                            .foreground(glyphColor(face))
                            .lineLimit(plan.drawsIcon ? 2 : 3)
                            .minimumScaleFactor(plan.labelMayShrink ? 0.5 : 1));
    }
    if (plan.fallbackMark) {
        // The mark is set larger than a label by 6 at full scale, with a floor of 8 so it stays
        // readable on small chips.
        stack.push_back(ui::Text("?")
                            .font(Font::system(std::max(m.labelSize + 6 * s, 8.0),
                                               FontWeight::semibold, FontDesign::rounded))
                            .foreground(ui::Color::primary.opacity(0.5)));
    }
    // Gap and padding follow the scale: at 0.5 the gap is 2 and the side padding 5. The frame
    // comes last, so the face measures exactly the pill's size whatever the stack holds.
    return ui::VStack(std::move(stack), 4 * s)
        .padding(platform::EdgeInsets{6 * s, 10 * s, 6 * s, 10 * s})
        .frame(m.pillSize, m.pillSize);
}

}  // namespace kestramond
