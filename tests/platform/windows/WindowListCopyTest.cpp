#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/sim/Desktop.h"
#include "Platform/ui/NativeView.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/windows/WindowAtPoint.h"
#include "Platform/windows/WindowImages.h"
#include "Platform/windows/WindowList.h"

namespace platform {
namespace {

class WindowListCopyTest : public testing::PlatformFixture {
protected:
    // "number" of each entry in order; "-" for an entry that is no dictionary, "?" without one.
    static std::vector<std::string> numbers(const WindowListCopy& copy) {
        std::vector<std::string> out;
        for (const auto& entry : *copy)
            out.push_back(!entry ? "-" : entry->number ? std::to_string(*entry->number) : "?");
        return out;
    }
    std::unique_ptr<Window> ourWindow(Rect frame, WindowLevel level) {
        auto w = std::make_unique<Window>(frame, StyleMask::borderless, BackingStore::buffered,
                                          false);
        w->setLevel(level);
        w->orderFront();
        return w;
    }
};

// This test verifies the copy's options and order: on-screen only (1), one window (8), desktop
// elements left out (16), both (17); this program's windows among the others by level.
TEST_F(WindowListCopyTest, OptionsAndOrder) {
    desktop().foreignWindows = {
        {71, 900, "Notes", 0, {0, 0, 400, 300}},
        {72, 900, "Notes", 0, {0, 0, 400, 300}, 1, "Hidden", false},
        {73, 400, "Finder", -2147483603, {0, 0, 1512, 982}},
        {74, 901, "Overlay", 200, {10, 10, 50, 50}},
    };
    auto ours = ourWindow({100, 100, 200, 200}, WindowLevels::popUpMenu);
    const std::string mine = std::to_string(ours->windowNumber());
    struct Case {
        const char* name;
        std::uint32_t options;
        std::uint32_t relativeTo;
        std::vector<std::string> numbers;
    };
    for (const Case& c : {
             Case{"on screen", 1, 0, {"74", mine, "71", "73"}},
             Case{"everything", 16, 0, {"74", mine, "71", "72"}},
             Case{"on screen, no desktop", 17, 0, {"74", mine, "71"}},
             Case{"one window, off screen too", 8, 72, {"72"}},
             Case{"one window of ours", 8, static_cast<std::uint32_t>(ours->windowNumber()), {mine}},
         }) {
        SCOPED_TRACE(c.name);
        auto copy = WindowList::copy(c.options, c.relativeTo);
        ASSERT_TRUE(copy);
        EXPECT_EQ(numbers(copy), c.numbers);
    }
    // Every key of an on-screen window, as the server lists it; an off-screen one has no
    // on-screen key.
    auto copy = WindowList::copy(8, 71);
    WindowListEntry notes{71, 900, 0, 1.0, WindowListBounds{0, 0, 400, 300}, std::nullopt,
                          "Notes", true};
    EXPECT_EQ((*copy)[0], notes);
    EXPECT_FALSE((*WindowList::copy(8, 72))[0]->onScreen);
    EXPECT_EQ((*WindowList::copy(8, 72))[0]->name, "Hidden");
}

// This test verifies what a copy can hold besides whole entries: missing keys, entries that are
// no dictionary, and no list at all.
TEST_F(WindowListCopyTest, MissingKeysAndUnreadableLists) {
    desktop().foreignWindows = {{71, 900, "Notes", 0, {5, 6, 400, 300}},
                                {72, 900, "Notes", 0, {0, 0, 400, 300}}};
    desktop().windowListEdits[71] = [](std::optional<WindowListEntry>& e) {
        e->ownerName.reset();
        e->alpha.reset();
        e->bounds->width.reset();
    };
    desktop().windowListEdits[72] = [](std::optional<WindowListEntry>& e) { e.reset(); };
    auto copy = WindowList::copy(17);
    ASSERT_TRUE(copy);
    EXPECT_EQ(numbers(copy), (std::vector<std::string>{"71", "-"}));
    EXPECT_FALSE((*copy)[0]->ownerName);
    EXPECT_FALSE((*copy)[0]->alpha);
    EXPECT_EQ((*copy)[0]->bounds->rect(), Rect(5, 6, 0, 300));
    desktop().windowListUnreadable = true;
    EXPECT_FALSE(WindowList::copy(17));
    EXPECT_FALSE(WindowList::copy(1));
    EXPECT_EQ(windowNumberAt(Point{100, 900}), std::nullopt);
}

// This test verifies the window at a point, from the top and from below a window: the panel of
// ours above a foreign window, both at the point.
TEST_F(WindowListCopyTest, TheWindowAtAPointBelowAnother) {
    auto panel = ourWindow({100, 682, 200, 200}, WindowLevels::popUpMenu);  // server y 100..300
    desktop().foreignWindows = {{90, 900, "Notes", 0, {0, 0, 600, 600}},
                                {91, 901, "Mail", 0, {0, 0, 800, 800}}};
    const int n = panel->windowNumber();
    EXPECT_EQ(windowNumberAt(Point{150, 800}), n);
    EXPECT_EQ(windowNumberAt(Point{150, 800}, n), 90);
    EXPECT_EQ(windowNumberAt(Point{150, 800}, 90), 91);
    EXPECT_EQ(windowNumberAt(Point{150, 800}, 91), std::nullopt);
    EXPECT_EQ(windowNumberAt(Point{700, 300}), 91);
    // A window that is not in the list: nothing lies below it.
    EXPECT_EQ(windowNumberAt(Point{150, 800}, 4242), std::nullopt);
}

// This test verifies window pictures: another program's window is painted in its fill where it
// lies within the rectangle and clear elsewhere; the call can be missing or fail.
TEST_F(WindowListCopyTest, PicturesOfOneWindow) {
    WindowInfo notes{90, 900, "Notes", 0, {100, 100, 40, 40}};
    notes.fill = drawing::Color::rgb(1, 0, 0);
    desktop().foreignWindows = {notes};
    auto& images = WindowImages::shared();
    ASSERT_TRUE(images.hasWindowImage());
    // Half of the 20 × 20 rectangle lies on the window, at one pixel per point.
    auto picture = images.windowImage(90, kWindowImageNominalResolution, {130, 100, 20, 20});
    ASSERT_TRUE(picture && picture->bitmap);
    EXPECT_EQ(picture->pixelWidth(), 20);
    EXPECT_EQ(picture->bitmap->at(5, 10), 0xFFFF0000u);
    EXPECT_EQ(picture->bitmap->at(15, 10), 0u);
    // Without the nominal resolution, at the screen's scale.
    EXPECT_EQ(images.windowImage(90, 0, {130, 100, 20, 20})->pixelWidth(), 40);
    EXPECT_FALSE(images.windowImage(4242, 16, {0, 0, 10, 10}));
    desktop().windowImageFails = true;
    EXPECT_FALSE(images.windowImage(90, 16, {130, 100, 20, 20}));
    desktop().windowImagesMissing = true;
    EXPECT_FALSE(images.hasWindowImage());
    EXPECT_EQ(desktop().windowImagesTaken.load(), 4);
}

// This test verifies a picture of a window of ours: its content as drawn, where it draws.
TEST_F(WindowListCopyTest, PicturesOfOurWindowShowItsContent) {
    struct LeftHalf : ui::NativeView {
        void drawContent(drawing::GraphicsContext& g) const override {
            g.fill(drawing::Path::rect({0, 0, 20, 40}), drawing::Color::rgb(0, 0, 1));
        }
    };
    auto ours = ourWindow({200, 742, 40, 40}, WindowLevels::popUpMenu);  // server (200, 200)
    auto content = std::make_shared<LeftHalf>();
    content->setFrame({0, 0, 40, 40});
    ours->setContentView(content);
    auto picture = WindowImages::shared().windowImage(
        static_cast<std::uint32_t>(ours->windowNumber()), kWindowImageNominalResolution,
        {190, 200, 40, 40});
    ASSERT_TRUE(picture && picture->bitmap);
    EXPECT_EQ(picture->bitmap->at(5, 20) >> 24, 0u);     // left of the window
    EXPECT_EQ(picture->bitmap->at(15, 20), 0xFF0000FFu);  // its drawn half
    EXPECT_EQ(picture->bitmap->at(35, 20) >> 24, 0u);    // its clear half
}

}  // namespace
}  // namespace platform
