#pragma once

// The plain views and controls of the program's small windows: a layer-backed view, labels, text
// fields, a plain-text text view in a scroll view, push buttons and symbol image views. Frames are
// in the superview's coordinates, y up. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/drawing/Color.h"
#include "Platform/drawing/Font.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/Layer.h"
#include "Platform/runtime/Timer.h"
#include "Platform/ui/NativeView.h"

namespace platform {

class Window;

// A view whose layer draws behind it. The program's own view classes derive from it and override
// the mouse members.
class LayerView : public ui::NativeView {
public:
    explicit LayerView(Rect frame = {}) { setFrame(frame); }
    std::string className() const override { return "NSView"; }
    drawing::Layer& layer() { return layer_; }
    const drawing::Layer& layer() const { return layer_; }
    void drawContent(drawing::GraphicsContext& g) const override;

private:
    drawing::Layer layer_;
};

enum class LineBreakMode { wordWrapping, truncatingTail };

// A non-editable text field: lines split at line feeds, at most `maximumNumberOfLines` (0: no
// limit), each cut with "…" when too wide.
class Label : public LayerView {
public:
    explicit Label(std::string text = {}, Rect frame = {})
        : LayerView(frame), text_(std::move(text)) {}
    std::string className() const override { return "NSTextField"; }
    const std::string& stringValue() const { return text_; }
    void setStringValue(std::string text) { text_ = std::move(text); }
    drawing::Font font = drawing::Font::system(13);
    drawing::Color textColor = drawing::Color::label;
    int maximumNumberOfLines = 0;
    LineBreakMode lineBreakMode = LineBreakMode::wordWrapping;
    bool mouseDownCanMoveWindow() const override { return true; }
    void drawContent(drawing::GraphicsContext& g) const override;
    // The lines as drawn: the limit applied and each line cut to the width.
    std::vector<std::string> displayedLines() const;

private:
    std::string text_;
};

// The insertion point of a text edited in its own view (a field or a text view that is not the
// field editor): a byte offset into the text, always at the start of a character, and its blink.
// It blinks (on and off each half second) while its view is edited in the key window, and stays
// on, still, once no key or click came for a while: an idle window is not drawn again for it.
class TextCaret {
public:
    TextCaret() = default;
    TextCaret(const TextCaret&) = delete;
    TextCaret& operator=(const TextCaret&) = delete;
    ~TextCaret() { blink_.invalidate(); }

    static constexpr double kBlinkInterval = 0.5;
    // Blinks this long after the last key or click, then stays on.
    static constexpr double kBlinkFor = 10;

    // Where the next character goes in `text`: its end until placed; never inside a character.
    std::size_t index(std::string_view text) const;
    void place(std::size_t index) { index_ = index; }
    // In the blink's on phase.
    bool isOn() const { return on_; }
    // Shows the caret at once and blinks it again from now, while `view` is edited in its key
    // window (a key or a click came, or the window became key).
    void restart(ui::NativeView& view);

private:
    std::size_t index_ = std::string_view::npos;
    bool on_ = true;
    int blinks_ = 0;
    Timer blink_;
};

// An editable one-line field with a placeholder.
class TextField : public Label {
public:
    explicit TextField(Rect frame = {}) : Label({}, frame) { maximumNumberOfLines = 1; }
    std::string placeholderString;
    bool isEditable = true;
    bool mouseDownCanMoveWindow() const override { return false; }
    void drawContent(drawing::GraphicsContext& g) const override;
    // A press starts editing an editable field (the window's field editor hands it the keys) and
    // puts the caret at the character boundary nearest to it.
    void mouseDown(Point p) override;
    bool keyDown(const ui::KeyPress& key) override;
    void windowStateDidChange() override;
    // Whether the window's field editor is editing this view now.
    bool isBeingEdited() const;
    // The caret's place in `stringValue()`, and its rect in the view (top-left origin, y down);
    // the rect is empty while the field is not edited, its window is not key or the blink is off.
    std::size_t caretIndex() const { return caret_.index(stringValue()); }
    Rect caretRect() const;

private:
    // How far the text is moved left so that the caret stays inside the field.
    double scrollOffset() const;
    TextCaret caret_;
};

// Plain text, as typed.
class TextView : public LayerView {
public:
    explicit TextView(Rect frame = {}) : LayerView(frame) {}
    std::string className() const override { return "NSTextView"; }
    const std::string& string() const { return text_; }
    void setString(std::string text) { text_ = std::move(text); }
    drawing::Font font = drawing::Font::system(13);
    bool isRichText = true;
    // The window's field editor: the text view its text fields are edited in.
    bool isFieldEditor = false;
    // While a field editor is its window's first responder, the view whose text it edits (a
    // hosting view editing one of its fields): the keys for the field editor go to it.
    std::weak_ptr<ui::NativeView> client;
    bool mouseDownCanMoveWindow() const override { return false; }
    void drawContent(drawing::GraphicsContext& g) const override;
    // A text view that is not a field editor is edited as a field is.
    void mouseDown(Point p) override;
    bool keyDown(const ui::KeyPress& key) override;
    void windowStateDidChange() override;
    bool isBeingEdited() const;
    std::size_t caretIndex() const { return caret_.index(text_); }
    Rect caretRect() const;

private:
    std::string text_;
    TextCaret caret_;
};

enum class BorderType { none, line, bezel };

class ScrollView : public LayerView {
public:
    explicit ScrollView(Rect frame = {}) : LayerView(frame) {}
    std::string className() const override { return "NSScrollView"; }
    ui::NativeView* documentView() const { return document_.get(); }
    void setDocumentView(std::shared_ptr<ui::NativeView> view);
    // The clip's bounds in the document view's coordinates: where the visible part starts and
    // the scroll view's size.
    Rect clipBounds() const { return {clipOrigin_, frame().size}; }
    // Moves the clip to `origin` (document coordinates); `reflectScrolledClipView` then places
    // the document view under it.
    void scrollClip(Point origin) { clipOrigin_ = origin; }
    void reflectScrolledClipView();
    bool hasVerticalScroller = false;
    BorderType borderType = BorderType::none;
    bool mouseDownCanMoveWindow() const override { return false; }
    // Drawn over the document view.
    void drawBorder(drawing::GraphicsContext& g) const;

private:
    std::shared_ptr<ui::NativeView> document_;
    Point clipOrigin_;
};

enum class BezelStyle { rounded, push = rounded };

// A push button. A click (press and release inside) or its key equivalent performs the action
// while the button is enabled.
class Button : public LayerView {
public:
    explicit Button(std::string title = {}, Rect frame = {})
        : LayerView(frame), title(std::move(title)) {}
    std::string className() const override { return "NSButton"; }
    std::string title;
    std::function<void()> action;
    // "\r": Return; "\x1b": Escape; empty: none.
    std::string keyEquivalent;
    bool isEnabled = true;
    BezelStyle bezelStyle = BezelStyle::rounded;
    // Performs the action when enabled; returns whether it did.
    bool performClick();
    // Return (36) or Escape (53) matching the key equivalent clicks it (ignored while disabled).
    bool performKeyEquivalent(std::uint16_t keyCode) override;
    void mouseDown(Point p) override;
    void mouseUp(Point p) override;
    bool mouseDownCanMoveWindow() const override { return false; }
    void drawContent(drawing::GraphicsContext& g) const override;

private:
    bool pressed_ = false;
};

enum class WindowButton;

// One of the title bar's three buttons: a 12-point disc in its colour (close red, miniaturize
// yellow, zoom green) centred in its 14 x 16 frame.
class TitlebarButton : public Button {
public:
    TitlebarButton(WindowButton kind, Rect frame);
    WindowButton kind() const { return kind_; }
    void drawContent(drawing::GraphicsContext& g) const override;

private:
    WindowButton kind_;
};

// A symbol of the catalogue at a point size and weight, tinted.
class ImageView : public LayerView {
public:
    explicit ImageView(Rect frame = {}) : LayerView(frame) {}
    std::string className() const override { return "NSImageView"; }
    std::string symbolName;
    std::string accessibilityDescription;
    drawing::Font symbolFont = drawing::Font::system(13);
    std::optional<drawing::Color> contentTintColor;
    void drawContent(drawing::GraphicsContext& g) const override;
};

// The first view of `root`'s tree (itself first, then depth first) for which `match` holds.
ui::NativeView* findView(ui::NativeView& root, const std::function<bool(ui::NativeView&)>& match);
template <class T>
T* findView(ui::NativeView& root, const std::function<bool(T&)>& match = {}) {
    auto* found = findView(root, [&](ui::NativeView& v) {
        auto* t = dynamic_cast<T*>(&v);
        return t && (!match || match(*t));
    });
    return static_cast<T*>(found);
}

// The window's content drawn into a transparent image at `scale`: each view's own drawing, then
// its subviews, front-most last.
drawing::Image renderWindowContent(const Window& window, double scale = 2);
// The same drawing into `g`, its origin at the window's top-left corner, in points.
void drawWindowContent(drawing::GraphicsContext& g, const Window& window);
// Where the toolbar's items sit in a see-through title bar over full-size content, in the
// window's coordinates from its top-left corner: at the bar's trailing end, where they are drawn
// and take the clicks. None for a window without such a bar or without a toolbar.
std::optional<Rect> titleBarToolbarFrame(const Window& window);

}  // namespace platform
