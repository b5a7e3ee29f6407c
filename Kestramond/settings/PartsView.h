#pragma once

// The page of the parts glossary: fifteen parts of the ring in four groups, each with a small
// figure drawn with the ring's own pill paint at the user's pill size and corner radius (read
// from the live configuration whenever the figures are built), its term and a one-line
// explanation.

#include <functional>
#include <string>
#include <vector>

#include "Platform/ui/View.h"

namespace kestramond {

struct PartsView {
    using Figure = platform::ui::View (PartsView::*)() const;

    platform::ui::View body(platform::ui::Context&) const;
    platform::ui::View header() const;
    // The caption (upper-cased), the rows, a divider.
    platform::ui::View group(const std::string& title,
                             const std::function<std::vector<platform::ui::View>()>& rows) const;
    // One entry: the figure centred in a 64 x 64 box that neither clips nor scales it, then the
    // term above its explanation.
    platform::ui::View row(const std::string& term, const std::string& text,
                           const std::function<platform::ui::View()>& figure) const;

    // The pill size capped at 56, and the corner radius scaled by the cap over the size.
    static double cappedSize();
    static double scaledCorner();

    platform::ui::View hub() const;
    platform::ui::View pill() const;
    platform::ui::View seatMark() const;
    platform::ui::View lane() const;
    platform::ui::View altPill() const;
    platform::ui::View shelfMark() const;
    platform::ui::View linkMark() const;
    platform::ui::View couple() const;
    platform::ui::View emptyBox() const;
    platform::ui::View marker() const;
    platform::ui::View strand() const;
    platform::ui::View folder() const;
    platform::ui::View glyph() const;
    platform::ui::View badge() const;
    platform::ui::View dial() const;
};

}  // namespace kestramond
