#include <cstdint>
#include <string>

#include "Platform/drawing/TextShaper.h"
#include "Platform/ui/HiddenParts.h"
#include "SettingsFixture.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
namespace drawing = platform::drawing;
using testing::SettingsFixture;

class SettingsScrolledDrawTest : public SettingsFixture {
protected:
    void TearDown() override {
        ui::detail::setSkipsHiddenParts(true);
        SettingsFixture::TearDown();
    }

    // The host drawn at scale 2 with Pango text, the parts outside what shows left undrawn or
    // every part drawn.
    drawing::Image drawn(bool skipsHidden) {
        drawing::ShaperScope pango(drawing::TextShaper::pango());
        host().setNeedsUpdate();
        host().updateNow();
        ui::detail::setSkipsHiddenParts(skipsHidden);
        drawing::Image image = host().render(2);
        ui::detail::setSkipsHiddenParts(true);
        return image;
    }

    // The pixels of two drawings of one size that differ (every pixel when the sizes differ).
    static long differing(const drawing::Image& a, const drawing::Image& b) {
        if (!a.bitmap || !b.bitmap) return -1;
        const drawing::Bitmap& x = *a.bitmap;
        const drawing::Bitmap& y = *b.bitmap;
        if (x.width != y.width || x.height != y.height)
            return static_cast<long>(x.width) * x.height;
        long count = 0;
        for (int j = 0; j < x.height; ++j)
            for (int i = 0; i < x.width; ++i)
                if (x.at(i, j) != y.at(i, j)) ++count;
        return count;
    }
};

struct TallTab {
    SettingsTab tab;
    const char* name;
};

// This test verifies that a tab taller than the window draws, at its first show, exactly the
// pixels a draw of every part gives, while leaving the parts below the window undrawn; and that
// each step of a scroll to its foot and back brings the rest in as the whole draw has them.
TEST_F(SettingsScrolledDrawTest, WhatShowsIsDrawnAsAWholeDrawHasIt) {
    load();
    const TallTab tabs[] = {
        {SettingsTab::appearance, "look"},
        {SettingsTab::more, "more"},
        {SettingsTab::trigger, "open"},
    };
    for (const TallTab& t : tabs) {
        SCOPED_TRACE(t.name);
        showTab(t.tab);
        const std::uint64_t skippedBefore = ui::detail::hiddenPartsSkipped();
        const drawing::Image first = drawn(true);
        EXPECT_GT(ui::detail::hiddenPartsSkipped(), skippedBefore)
            << "the parts below the window were drawn";
        EXPECT_EQ(differing(first, drawn(false)), 0);
        if (t.tab == SettingsTab::appearance) {
            EXPECT_TRUE(
                first.writePng(platform::testing::snapshotPath("look-first-show", "settings")));
        }

        // Down by most of a window at a time, past the foot, then back up by an uneven step, so
        // that rows come in across the edges at fractions of a point.
        const platform::Point over{700, 500};
        drawing::Image last = first;
        int moved = 0;
        for (double dy : {300.0, 300.0, 300.0, 300.0, 300.0, -173.5, -411.25}) {
            host().scrollWheel(over, 0, dy);
            update();
            const drawing::Image now = drawn(true);
            EXPECT_EQ(differing(now, drawn(false)), 0) << "scrolled by " << dy;
            if (differing(now, last) != 0) ++moved;
            last = now;
            if (t.tab == SettingsTab::appearance && dy == 300.0 && moved == 2) {
                EXPECT_TRUE(
                    now.writePng(platform::testing::snapshotPath("look-scrolled", "settings")));
            }
        }
        EXPECT_GE(moved, 3) << "the wheel did not scroll the tab";
    }
}

}  // namespace
}  // namespace kestramond
