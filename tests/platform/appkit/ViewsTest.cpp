#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Layer.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/foundation/PointText.h"
#include "Platform/input/Event.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/testing/WindowSnapshot.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"

namespace platform {
namespace {

TEST(PointTextTest, WritesAndReadsBothWays) {
    struct Case {
        const char* name;
        Point point;
        const char* text;
    };
    const Case cases[] = {
        {"whole numbers", {12, 150}, "{12, 150}"},
        {"fractions", {12.5, -3.25}, "{12.5, -3.25}"},
        {"zero", {0, 0}, "{0, 0}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringFromPoint(c.point), c.text) << c.name;
        EXPECT_EQ(pointFromString(c.text), c.point) << c.name;
    }
    struct Bad {
        const char* name;
        const char* text;
    };
    const Bad bad[] = {{"empty", ""},
                       {"words", "not a point"},
                       {"no brace", "12, 150"},
                       {"one number", "{12}"},
                       {"no second", "{12, }"}};
    for (const auto& b : bad) EXPECT_EQ(pointFromString(b.text), Point(0, 0)) << b.name;
    EXPECT_EQ(pointFromString("{ 7 ,8 }"), Point(7, 8)) << "spaces are free";
}

class ViewsTest : public testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        input().setDeliverToThisApplication(true);
    }
    void press(Point at, std::optional<Point> dragTo = {}) {
        desktop().setPointer(at);
        input().mouseDown();
        if (dragTo) {
            desktop().setPointer(*dragTo);
            Event drag;
            drag.type = EventType::leftMouseDragged;
            input().send(drag);
        }
        input().mouseUp();
    }
};

TEST_F(ViewsTest, ClicksReachTheViewUnderThePointerAndABackgroundDragMovesTheWindow) {
    Panel panel({100, 100, 200, 100}, StyleMask::nonactivatingPanel, BackingStore::buffered, false);
    auto content = std::make_shared<LayerView>(Rect(0, 0, 200, 100));
    int backgroundUps = 0;
    content->onMouseUp = [&](Point) { ++backgroundUps; };
    auto button = std::make_shared<Button>("Go", Rect(10, 10, 80, 28));
    int clicks = 0;
    button->action = [&] { ++clicks; };
    auto label = std::make_shared<Label>("text", Rect(100, 60, 90, 20));
    content->addSubview(button);
    content->addSubview(label);
    panel.setContentView(content);
    panel.setMovableByWindowBackground(true);
    panel.orderFrontRegardless();

    press({150, 125});
    EXPECT_EQ(clicks, 1) << "the button at window (50, 25)";
    button->isEnabled = false;
    press({150, 125});
    EXPECT_EQ(clicks, 1) << "a disabled button ignores clicks";

    press({250, 170}, Point{260, 165});
    EXPECT_EQ(panel.frame(), Rect(110, 95, 200, 100)) << "the label lets the window move";
    EXPECT_EQ(backgroundUps, 1) << "the label passes its clicks up to its superview";

    button->isEnabled = true;
    press({120, 120}, Point{140, 120});
    EXPECT_EQ(panel.frame(), Rect(110, 95, 200, 100)) << "a control does not move the window";

    panel.setIgnoresMouseEvents(true);
    press({250, 170});
    EXPECT_EQ(backgroundUps, 1);
}

// This test verifies the title bar's buttons under the pointer: they sit above a content view
// that covers the whole window, so a click on the close button closes the window, while a click
// beside it reaches the content.
TEST_F(ViewsTest, AClickOnTheTitleBarsCloseButtonClosesTheWindow) {
    Window window({300, 300, 200, 100},
                  StyleMask::titled | StyleMask::closable | StyleMask::fullSizeContentView,
                  BackingStore::buffered, false);
    auto content = std::make_shared<LayerView>(Rect(0, 0, 200, 100));
    int contentUps = 0;
    content->onMouseUp = [&](Point) { ++contentUps; };
    window.setContentView(content);
    window.orderFront();
    ui::NativeView* close = window.standardWindowButton(WindowButton::close);
    ASSERT_NE(close, nullptr);
    const Rect inWindow = close->convertToWindow(close->bounds());
    press({300 + inWindow.minX() + 40, 300 + inWindow.midY()});
    EXPECT_EQ(contentUps, 1);
    EXPECT_TRUE(window.isVisible());
    press({300 + inWindow.midX(), 300 + inWindow.midY()});
    EXPECT_EQ(contentUps, 1);
    EXPECT_FALSE(window.isVisible());
}

// A panel that can become key, only when a view in it needs the keys.
class ViewsKeyPanel final : public Panel {
public:
    ViewsKeyPanel(bool canBecomeKey)
        : Panel({100, 100, 300, 40}, StyleMask::nonactivatingPanel, BackingStore::buffered, false),
          canBecomeKey_(canBecomeKey) {
        setBecomesKeyOnlyIfNeeded(true);
    }
    bool canBecomeKey() const override { return canBecomeKey_; }

private:
    bool canBecomeKey_;
};

// This test verifies that a press starting to edit a text makes its window key where it can
// become key (the field needs the keys), so the keys typed next reach the field, deep in the
// window's views as it is; a press on a button does not, and a window that cannot become key
// stays as it is.
TEST_F(ViewsTest, APressThatStartsEditingATextMakesItsPanelKey) {
    struct Form {
        std::string* typed;
        int* presses;
        ui::View body(ui::Context& ctx) const {
            auto value = ctx.state<std::string>("text", "");
            *typed = value.get();
            return ui::HStack({ui::TextField("Name", value.binding()).frame(150, 40).tag("field"),
                               ui::Button("Go", [p = presses] { ++*p; }).frame(150, 40).tag("go")},
                              0);
        }
    };
    for (const bool canBecomeKey : {true, false}) {
        SCOPED_TRACE(canBecomeKey ? "can become key" : "cannot become key");
        ViewsKeyPanel panel(canBecomeKey);
        std::string typed;
        int presses = 0;
        // The hosting view inside a plain content view, as a column panel holds it.
        auto content = std::make_shared<LayerView>(Rect(0, 0, 300, 40));
        auto host = std::make_shared<ui::HostingView>(ui::View(Form{&typed, &presses}));
        host->setFrame({0, 0, 300, 40});
        content->addSubview(host);
        panel.setContentView(content);
        panel.orderFrontRegardless();
        host->updateNow();
        testing::Probe probe(*host);
        auto pressOn = [&](const char* tag) {
            const Rect at = host->convertToWindow(probe.find(testing::tag(tag)).frame());
            press({100 + at.midX(), 100 + at.midY()});
            host->updateNow();
        };
        pressOn("go");
        EXPECT_EQ(presses, 1);
        EXPECT_FALSE(panel.isKeyWindow()) << "a button needs no keys";
        pressOn("field");
        EXPECT_EQ(panel.isKeyWindow(), canBecomeKey);
        input().keyDown(31, std::nullopt, false, u"o");
        input().keyDown(40, std::nullopt, false, u"k");
        host->updateNow();
        EXPECT_EQ(typed, canBecomeKey ? "ok" : "");
        panel.orderOut();
    }
}

// The bug report's fields: a click on one starts editing it and the keys type into it
// (Backspace takes the last character back); a field that is not editable keeps its text. They
// once took neither the click nor the keys.
TEST_F(ViewsTest, AClickOnATextFieldOrATextViewEditsItWithTheKeys) {
    Window window({300, 300, 300, 200}, StyleMask::titled | StyleMask::closable,
                  BackingStore::buffered, false);
    auto content = std::make_shared<LayerView>(Rect(0, 0, 300, 200));
    auto summary = std::make_shared<TextField>(Rect(10, 160, 280, 24));
    auto details = std::make_shared<TextView>(Rect(10, 60, 280, 90));
    auto fixed = std::make_shared<TextField>(Rect(10, 20, 280, 24));
    fixed->setStringValue("fixed");
    fixed->isEditable = false;
    content->addSubview(summary);
    content->addSubview(details);
    content->addSubview(fixed);
    window.setContentView(content);
    window.makeKeyAndOrderFront();
    const auto typeText = [&](std::u16string_view text) {
        for (const char16_t c : text) input().keyDown(0, std::nullopt, false, std::u16string(1, c));
    };
    const auto clickOn = [&](const ui::NativeView& view) {
        const Rect at = view.frame();
        press({300 + at.midX(), 300 + at.midY()});
    };
    struct Case {
        const char* name;
        ui::NativeView* view;
        std::function<std::string()> text;
    };
    const Case cases[] = {
        {"a text field", summary.get(), [&] { return summary->stringValue(); }},
        {"a text view", details.get(), [&] { return details->string(); }},
        {"a field that is not editable", fixed.get(), [&] { return fixed->stringValue(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = c.text();
        clickOn(*c.view);
        typeText(u"m\u00e9nu");
        input().keyDown(ui::keys::deleteBackward);
        if (c.view == fixed.get())
            EXPECT_EQ(c.text(), before);
        else
            EXPECT_EQ(c.text(), "m\u00e9n");
    }
    EXPECT_EQ(summary->stringValue(), "m\u00e9n") << "typing in the next field left this one";

    // The keys act at the caret, which moves by whole characters; a click at the far right of
    // the text puts it at the end first. Caret indexes are byte offsets.
    struct Step {
        std::uint16_t keyCode;
        const char16_t* text;
    };
    const Step left{ui::keys::leftArrow, nullptr}, right{ui::keys::rightArrow, nullptr},
        home{ui::keys::home, nullptr}, end{ui::keys::end, nullptr},
        back{ui::keys::deleteBackward, nullptr}, del{ui::keys::deleteForward, nullptr}, x{0, u"X"},
        eAcute{0, u"\u00e9"};
    struct Keys {
        const char* name;
        const char* start;
        std::vector<Step> steps;
        const char* text;
        std::size_t caret;
    };
    const Keys sequences[] = {
        {"a letter typed after Left twice", "menu", {left, left, x}, "meXnu", 3},
        {"a letter typed after Home", "menu", {home, x}, "Xmenu", 1},
        {"End after Home", "menu", {home, end, x}, "menuX", 5},
        {"Left at the start", "menu", {home, left, left}, "menu", 0},
        {"Right at the end", "menu", {right}, "menu", 4},
        {"Backspace inside", "menu", {left, back}, "meu", 2},
        {"Backspace at the start", "menu", {home, back}, "menu", 0},
        {"Delete inside", "menu", {home, del}, "enu", 0},
        {"Delete at the end", "menu", {del}, "menu", 4},
        {"Left over a two-byte letter", "caf\u00e9", {left, x}, "cafX\u00e9", 4},
        {"Right over a two-byte letter", "\u00e9t\u00e9", {home, right, x}, "\u00e9Xt\u00e9", 3},
        {"Backspace after a two-byte letter", "caf\u00e9", {back}, "caf", 3},
        {"Delete before a two-byte letter", "caf\u00e9", {left, del}, "caf", 3},
        {"a two-byte letter typed inside", "menu", {home, right, eAcute}, "m\u00e9enu", 3},
    };
    struct Editable {
        const char* name;
        ui::NativeView* view;
        std::function<void(std::string)> set;
        std::function<std::string()> text;
        std::function<std::size_t()> caret;
    };
    const Editable editables[] = {
        {"a text field", summary.get(), [&](std::string t) { summary->setStringValue(t); },
         [&] { return summary->stringValue(); }, [&] { return summary->caretIndex(); }},
        {"a text view", details.get(), [&](std::string t) { details->setString(t); },
         [&] { return details->string(); }, [&] { return details->caretIndex(); }},
    };
    // In window coordinates, `x` points from the view's left edge, on its first line.
    const auto clickAt = [&](const ui::NativeView& view, double x) {
        const Rect at = view.frame();
        press({300 + at.minX() + x, 300 + at.maxY() - 8});
    };
    for (const Editable& e : editables) {
        for (const Keys& k : sequences) {
            SCOPED_TRACE(std::string(e.name) + ": " + k.name);
            e.set(k.start);
            clickAt(*e.view, 270);
            ASSERT_EQ(e.caret(), std::string(k.start).size());
            for (const Step& step : k.steps) {
                if (step.text)
                    typeText(step.text);
                else
                    input().keyDown(step.keyCode);
            }
            EXPECT_EQ(e.text(), k.text);
            EXPECT_EQ(e.caret(), k.caret);
        }
        // A click between two letters (the fixed shaper's letters are 7.8 points wide, the text
        // starts 5 points in) puts the caret at the nearer boundary.
        SCOPED_TRACE(e.name);
        e.set("menu");
        clickAt(*e.view, 5 + 2 * 7.8 + 3);
        EXPECT_EQ(e.caret(), 2u) << "just after the boundary";
        clickAt(*e.view, 5 + 2 * 7.8 - 3);
        EXPECT_EQ(e.caret(), 2u) << "just before it";
        typeText(u"X");
        EXPECT_EQ(e.text(), "meXnu");
        clickAt(*e.view, 1);
        EXPECT_EQ(e.caret(), 0u) << "left of the text";
    }
    // A text view's Home and End keep to the caret's line; Left and Right cross the line feed.
    details->setString("ab\ncd");
    clickAt(*details, 270);
    EXPECT_EQ(details->caretIndex(), 2u) << "the end of the first line";
    input().keyDown(ui::keys::rightArrow);
    EXPECT_EQ(details->caretIndex(), 3u);
    input().keyDown(ui::keys::end);
    EXPECT_EQ(details->caretIndex(), 5u);
    input().keyDown(ui::keys::home);
    EXPECT_EQ(details->caretIndex(), 3u);
    input().keyDown(ui::keys::leftArrow);
    EXPECT_EQ(details->caretIndex(), 2u);
    // A press on the second line puts the caret there.
    press({300 + details->frame().minX() + 5 + 7.8 + 2,
           300 + details->frame().maxY() - 3 - 1.5 * 13 * 1.2});
    EXPECT_EQ(details->caretIndex(), 4u);
    // Return breaks a text view's line at the caret; a field keeps its one line.
    details->setString("ab\ncd");
    clickAt(*details, 270);
    input().keyDown(ui::keys::returnKey);
    EXPECT_EQ(details->string(), "ab\n\ncd");
    EXPECT_EQ(details->caretIndex(), 3u);
    clickOn(*summary);
    const std::string oneLine = summary->stringValue();
    input().keyDown(ui::keys::returnKey);
    EXPECT_EQ(summary->stringValue(), oneLine);
    window.close();
}

// The caret: a bar one pixel wide and a line high at the insertion point, in the text's colour;
// it blinks every half second while its field is edited in the key window, shows at once on a
// key, hides while another window is key, and after a while with no key stays on and asks for no
// more drawing.
TEST_F(ViewsTest, TheCaretOfAnEditedFieldBlinksOnlyWhileItsWindowIsKey) {
    Window window({300, 300, 300, 100}, StyleMask::titled | StyleMask::closable,
                  BackingStore::buffered, false);
    auto content = std::make_shared<LayerView>(Rect(0, 0, 300, 100));
    auto field = std::make_shared<TextField>(Rect(10, 60, 280, 24));
    auto other = std::make_shared<TextField>(Rect(10, 20, 280, 24));
    field->setStringValue("m\u00e9nu");
    content->addSubview(field);
    content->addSubview(other);
    window.setContentView(content);
    window.makeKeyAndOrderFront();
    EXPECT_TRUE(field->caretRect().isEmpty()) << "not edited yet";
    // Between "m\u00e9" and "nu".
    press({300 + 10 + 5 + 2 * 7.8 + 1, 300 + 72});
    ASSERT_EQ(field->caretIndex(), 3u);
    const double scale = window.backingScaleFactor();
    const Rect bar = field->caretRect();
    EXPECT_DOUBLE_EQ(bar.minX(), std::round((5 + 2 * 7.8) * scale) / scale);
    EXPECT_DOUBLE_EQ(bar.width(), 1 / scale);
    EXPECT_DOUBLE_EQ(bar.height(), 13 * 1.2);
    EXPECT_DOUBLE_EQ(bar.minY(), (24 - 13 * 1.2) / 2);
    testing::snapshotWindowPng(window, "text-field-caret");
    {
        drawing::RecordingContext recording(field->frame().size);
        drawing::GraphicsContext& g = recording.context();
        field->drawContent(g);
        const auto& drawn = recording.commands();
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const drawing::DrawCommand& c) {
            const Rect at = c.path.bounds();
            const auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
            return c.kind == drawing::DrawCommand::Kind::fill && near(at.minX(), bar.minX()) &&
                   near(at.minY(), bar.minY()) && near(at.maxX(), bar.maxX()) &&
                   near(at.maxY(), bar.maxY()) &&
                   c.color.resolved(g.scheme) == field->textColor.resolved(g.scheme);
        })) << "the bar drawn in the text's colour";
    }
    advance(TextCaret::kBlinkInterval);
    EXPECT_TRUE(field->caretRect().isEmpty()) << "blinked off";
    advance(TextCaret::kBlinkInterval);
    EXPECT_FALSE(field->caretRect().isEmpty()) << "and on again";
    advance(TextCaret::kBlinkInterval);
    input().keyDown(ui::keys::rightArrow);
    EXPECT_FALSE(field->caretRect().isEmpty()) << "a key shows it at once";
    EXPECT_EQ(field->caretIndex(), 4u);

    Window front({700, 300, 200, 100}, StyleMask::titled, BackingStore::buffered, false);
    front.makeKeyAndOrderFront();
    ASSERT_FALSE(window.isKeyWindow());
    EXPECT_TRUE(field->caretRect().isEmpty()) << "hidden while another window is key";
    window.setViewsNeedDisplay(false);
    advance(3);
    EXPECT_FALSE(window.viewsNeedDisplay()) << "no blink in a window that is not key";
    front.close();
    window.makeKeyAndOrderFront();
    EXPECT_FALSE(field->caretRect().isEmpty()) << "back when its window is key again";

    advance(TextCaret::kBlinkFor + 1);
    EXPECT_FALSE(field->caretRect().isEmpty()) << "steady after a while with no key";
    window.setViewsNeedDisplay(false);
    advance(3);
    EXPECT_FALSE(window.viewsNeedDisplay()) << "and no more drawing for it";
    EXPECT_FALSE(field->caretRect().isEmpty());

    press({300 + 150, 300 + 32});
    EXPECT_TRUE(field->caretRect().isEmpty()) << "the other field is edited now";
    EXPECT_FALSE(other->caretRect().isEmpty());

    // A text wider than the field moves left as the caret goes past the field's right margin.
    other->setStringValue(std::string(60, 'w'));
    press({300 + 10 + 200, 300 + 32});
    EXPECT_EQ(other->caretIndex(), 25u) << "placed in the text as it showed";
    input().keyDown(ui::keys::end);
    EXPECT_EQ(other->caretIndex(), 60u);
    EXPECT_GT(other->caretRect().minX(), 270);
    EXPECT_LE(other->caretRect().maxX(), 276) << "the caret at the end stays inside the field";
    input().keyDown(ui::keys::home);
    EXPECT_DOUBLE_EQ(other->caretRect().minX(), 5) << "and the text moves back";
    window.close();
}

TEST_F(ViewsTest, ReturnClicksTheKeyWindowsDefaultButtonAndCloseTellsTheDelegate) {
    struct Delegate : WindowDelegate {
        int closes = 0;
        void windowWillClose(Window&) override { ++closes; }
    } delegate;
    Window window({300, 300, 200, 100}, StyleMask::titled | StyleMask::closable,
                  BackingStore::buffered, false);
    auto content = std::make_shared<LayerView>(Rect(0, 0, 200, 100));
    auto send = std::make_shared<Button>("Send", Rect(100, 10, 90, 28));
    send->keyEquivalent = "\r";
    int sends = 0;
    send->action = [&] { ++sends; };
    content->addSubview(std::make_shared<TextField>(Rect(10, 60, 180, 24)));
    content->addSubview(send);
    window.setContentView(content);
    window.setDelegate(&delegate);
    window.makeKeyAndOrderFront();

    input().keyDown(36);
    EXPECT_EQ(sends, 1);
    send->isEnabled = false;
    input().keyDown(36);
    EXPECT_EQ(sends, 1) << "ignored while disabled";

    window.close();
    EXPECT_EQ(delegate.closes, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ViewsTest, LabelsCutLinesToTheirLimitAndWidth) {
    Label label("one\ntwo\nthree", Rect(0, 0, 1000, 50));
    label.maximumNumberOfLines = 2;
    EXPECT_EQ(label.displayedLines(), (std::vector<std::string>{"one", "two"}));
    label.lineBreakMode = LineBreakMode::truncatingTail;
    label.setStringValue(std::string(400, 'x'));
    label.font = drawing::Font::system(10);
    auto lines = label.displayedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LT(lines[0].size(), 400u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 3), "…");
    EXPECT_LE(label.font.measure(lines[0]).width, 1000);
}

TEST_F(ViewsTest, TheSimulatedSystemTellsItsVersionNumbers) {
    EXPECT_EQ(SystemInfo::shared().operatingSystemVersion(), (OperatingSystemVersion{26, 1, 0}));
    desktop().operatingSystemVersionNumbers = {15, 6, 1};
    EXPECT_EQ(SystemInfo::shared().operatingSystemVersion(), (OperatingSystemVersion{15, 6, 1}));
}

// This test verifies adding a subview just above or below a sibling, and above or below all of
// them without one; a subview that is added again moves.
TEST(NativeViewTest, AddsASubviewAboveOrBelowASibling) {
    using Positioned = ui::NativeView::Positioned;
    struct Case {
        const char* name;
        Positioned place;
        int relativeTo;  // index among a, b, c; -1 for none
        const char* order;
    };
    const Case cases[] = {
        {"above the first", Positioned::above, 0, "anbc"},
        {"below the first", Positioned::below, 0, "nabc"},
        {"above the last", Positioned::above, 2, "abcn"},
        {"below the last", Positioned::below, 2, "abnc"},
        {"above all", Positioned::above, -1, "abcn"},
        {"below all", Positioned::below, -1, "nabc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = std::make_shared<ui::NativeView>();
        std::vector<std::shared_ptr<ui::NativeView>> kids;
        for (int i = 0; i < 3; ++i) {
            kids.push_back(std::make_shared<ui::NativeView>());
            parent->addSubview(kids.back());
        }
        auto added = std::make_shared<ui::NativeView>();
        const auto order = [&] {
            std::string out;
            for (const auto& v : parent->subviews())
                out += v == added ? 'n' : static_cast<char>('a' + (std::find(kids.begin(), kids.end(), v) - kids.begin()));
            return out;
        };
        const ui::NativeView* sibling = c.relativeTo < 0 ? nullptr : kids[static_cast<std::size_t>(c.relativeTo)].get();
        parent->addSubview(added, c.place, sibling);
        EXPECT_EQ(order(), c.order);
        EXPECT_EQ(added->superview(), parent.get());
        // Moving the same view keeps one copy of it.
        parent->addSubview(added, Positioned::below, kids[0].get());
        EXPECT_EQ(order(), "nabc");
        parent->addSubview(added, Positioned::above, kids[0].get());
        EXPECT_EQ(order(), "anbc");
    }
    // A sibling of another parent counts as none.
    auto parent = std::make_shared<ui::NativeView>();
    auto other = std::make_shared<ui::NativeView>();
    auto stranger = std::make_shared<ui::NativeView>();
    other->addSubview(stranger);
    auto first = std::make_shared<ui::NativeView>();
    parent->addSubview(first);
    auto added = std::make_shared<ui::NativeView>();
    parent->addSubview(added, ui::NativeView::Positioned::below, stranger.get());
    EXPECT_EQ(parent->subviews().front(), added);
}

// This test verifies that a window draws a layer-backed view's subviews through its layer's
// sublayer transform, while the layer's mask (an even-odd hole) cuts the view unscaled.
TEST_F(ViewsTest, ASublayerTransformScalesSubviewsUnderAnUnscaledMask) {
    Window window({0, 0, 40, 40}, StyleMask::borderless, BackingStore::buffered, false);
    auto content = std::make_shared<ui::NativeView>();
    window.setContentView(content);
    auto lensed = std::make_shared<ui::NativeView>();
    lensed->setFrame({0, 0, 40, 40});
    lensed->setWantsLayer(true);
    content->addSubview(lensed);
    auto red = std::make_shared<LayerView>(Rect{15, 15, 10, 10});
    red->layer().backgroundColor = drawing::Color::rgb(1, 0, 0);
    lensed->addSubview(red);
    const auto redAt = [&](int x, int y) {
        const drawing::Image image = renderWindowContent(window, 1);
        return image.bitmap->color(x, y).a > 0.9;
    };
    EXPECT_TRUE(redAt(20, 20));
    EXPECT_FALSE(redAt(12, 12));
    drawing::Transaction t;
    drawing::Transaction::setDisableActions(true);
    lensed->layer()->sublayerTransform = Transform3D::scale(2, 2, 1);
    EXPECT_TRUE(redAt(12, 12)) << "scaled about the centre";
    EXPECT_FALSE(redAt(8, 8));
    auto hole = drawing::ShapeLayer::make();
    hole->setFrame({0, 0, 40, 40});
    drawing::Path path = drawing::Path::rect({0, 0, 40, 40});
    path.addPath(drawing::Path::ellipse({16, 16, 8, 8}));
    hole->path = path;
    hole->fillRule = drawing::FillRule::evenOdd;
    lensed->layer()->mask = hole;
    EXPECT_FALSE(redAt(20, 20)) << "the hole, unscaled";
    EXPECT_TRUE(redAt(13, 13));
}

}  // namespace
}  // namespace platform
