#include "Platform/appkit/Views.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/drawing/Path.h"

namespace platform {

namespace {

using drawing::Color;
using drawing::Font;
using drawing::GraphicsContext;
using drawing::Path;

const Color kViewsFieldBackground = Color::white(1);
const Color kViewsFieldBorder = Color::white(0.7);
const Color kViewsPlaceholder = Color::white(0.55);

drawing::StrokeStyle viewsLine(double width) {
    drawing::StrokeStyle style;
    style.lineWidth = width;
    return style;
}

// A rounded rectangle whose radius may reach half the short side (then a capsule).
drawing::Path viewsRounded(const Rect& r, double radius) {
    if (radius * 2 >= std::min(r.width(), r.height())) return Path::capsule(r);
    return Path::roundedRect(r, radius, drawing::Corners::circular);
}

Rect viewsBounds(const ui::NativeView& v) {
    return v.bounds();
}

// `text` cut with "…" so that it fits `width` in `font`.
std::string viewsFit(const std::string& text, const Font& font, double width) {
    if (width <= 0 || font.measure(text).width <= width) return text;
    std::string cut = text;
    while (!cut.empty()) {
        // Drop one UTF-8 character.
        std::size_t end = cut.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
        cut.erase(end);
        if (font.measure(cut + "…").width <= width) return cut + "…";
    }
    return "…";
}

std::vector<std::string> viewsSplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        lines.push_back(
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

void viewsDrawLines(GraphicsContext& g, const std::vector<std::string>& lines, const Font& font,
                    const Color& color, Point origin) {
    double y = origin.y;
    for (const std::string& line : lines) {
        g.drawText(line, font, color, {origin.x, y});
        y += font.size * Font::kLineHeight;
    }
}

void viewsDrawTree(GraphicsContext& g, const ui::NativeView& view, double parentHeight,
                   bool parentFlipped) {
    const Rect f = view.frame();
    const double top = parentFlipped ? f.minY() : parentHeight - f.maxY();
    g.save();
    g.translate(f.minX(), top);
    // A layer that masks to its bounds clips to its rounded corners too.
    const drawing::Layer* layer = view.layer();
    if (layer && layer->masksToBounds() && layer->cornerRadius() > 0)
        g.clip(Path::roundedRect({0, 0, f.width(), f.height()}, layer->cornerRadius(),
                                 drawing::Corners::continuous));
    else
        g.clip(Path::rect({0, 0, f.width(), f.height()}));
    ui::drawViewWithEffects(g, view, [&] {
        view.drawContent(g);
        if (!view.drawsSubviews())
            drawing::drawThroughSublayerTransform(g, view.layer(), [&](GraphicsContext& inner) {
                for (const auto& sub : view.subviews())
                    viewsDrawTree(inner, *sub, f.height(), view.isFlipped());
            });
        // A scroll view's border frames its document.
        if (const auto* scroll = dynamic_cast<const ScrollView*>(&view)) scroll->drawBorder(g);
    });
    g.restore();
}

}  // namespace

void LayerView::drawContent(GraphicsContext& g) const {
    const Rect r = viewsBounds(*this);
    if (layer_.backgroundColor) {
        g.fill(viewsRounded(r, layer_.cornerRadius),
               layer_.backgroundColor->opacity(layer_.opacity));
    }
    if (layer_.borderColor && layer_.borderWidth > 0) {
        const double w = layer_.borderWidth;
        Rect inner{w / 2, w / 2, r.width() - w, r.height() - w};
        g.stroke(viewsRounded(inner, std::max(0.0, layer_.cornerRadius - w / 2)),
                 layer_.borderColor->opacity(layer_.opacity), viewsLine(w));
    }
}

std::vector<std::string> Label::displayedLines() const {
    std::vector<std::string> lines = viewsSplitLines(text_);
    if (maximumNumberOfLines > 0 && static_cast<int>(lines.size()) > maximumNumberOfLines)
        lines.resize(static_cast<std::size_t>(maximumNumberOfLines));
    if (lineBreakMode == LineBreakMode::truncatingTail)
        for (std::string& line : lines) line = viewsFit(line, font, frame().width());
    return lines;
}

void Label::drawContent(GraphicsContext& g) const {
    LayerView::drawContent(g);
    viewsDrawLines(g, displayedLines(), font, textColor, {0, 0});
}

namespace {

bool viewsContinues(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The start of the character before `at`, and the end of the one from `at`.
std::size_t viewsPrevious(std::string_view text, std::size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && viewsContinues(text[at])) --at;
    return at;
}
std::size_t viewsNext(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && viewsContinues(text[at])) ++at;
    return at;
}

// The line `at` stands in: where it starts and where it ends (before its line feed).
std::size_t viewsLineStart(std::string_view text, std::size_t at) {
    const std::size_t nl = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    return nl == std::string_view::npos ? 0 : nl + 1;
}
std::size_t viewsLineEnd(std::string_view text, std::size_t at) {
    const std::size_t nl = text.find('\n', at);
    return nl == std::string_view::npos ? text.size() : nl;
}

// The character boundary of `line` nearest to `x` points from its start.
std::size_t viewsNearestBoundary(std::string_view line, const Font& font, double x) {
    std::size_t best = 0;
    double bestDistance = std::abs(x);
    for (std::size_t at = 0; at < line.size();) {
        at = viewsNext(line, at);
        const double width = font.measure(line.substr(0, at)).width;
        if (std::abs(width - x) < bestDistance) {
            best = at;
            bestDistance = std::abs(width - x);
        }
        if (width >= x) break;
    }
    return best;
}

// Whether `view` is the client of its window's field editor, which hands it the keys.
bool viewsBeingEdited(const ui::NativeView& view) {
    const Window* window = view.window();
    if (!window) return false;
    const auto* editor = dynamic_cast<const TextView*>(window->firstResponder());
    return editor && editor->isFieldEditor && editor->client.lock().get() == &view;
}

// The caret's bar: 1 pixel wide at the window's scale, its left edge on a pixel, the line's height.
Rect viewsCaretBar(const ui::NativeView& view, double x, double top, const Font& font) {
    const Window* window = view.window();
    const double scale = window ? std::max(1.0, window->backingScaleFactor()) : 1;
    return {std::round(x * scale) / scale, top, 1 / scale, font.size * Font::kLineHeight};
}

// Makes `view` the client of its window's field editor, which the window sends the keys to.
void viewsStartEditing(ui::NativeView& view) {
    Window* window = view.window();
    if (!window) return;
    auto* editor = dynamic_cast<TextView*>(&window->fieldEditor());
    if (!editor || editor == &view) return;
    try {
        editor->client = view.shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        return;
    }
    window->makeFirstResponder(editor);
    // The field that was edited before loses its caret.
    window->setViewsNeedDisplay(true);
}

// A typed key applied to `text` at the caret `at`: the characters it types inserted there,
// Backspace and Delete taking back the character before or after it, Left and Right moving it by
// a character, Home and End to the start and end of its line; false for a key that does neither
// (Up, Down, Tab, shortcuts).
bool viewsEdit(std::string& text, std::size_t& at, const ui::KeyPress& key) {
    if (key.has(ui::commandKey) || key.has(ui::controlKey)) return false;
    switch (key.keyCode) {
        case ui::keys::deleteBackward: {
            const std::size_t from = viewsPrevious(text, at);
            text.erase(from, at - from);
            at = from;
            return true;
        }
        case ui::keys::deleteForward:
            text.erase(at, viewsNext(text, at) - at);
            return true;
        case ui::keys::leftArrow:
            at = viewsPrevious(text, at);
            return true;
        case ui::keys::rightArrow:
            at = viewsNext(text, at);
            return true;
        case ui::keys::home:
            at = viewsLineStart(text, at);
            return true;
        case ui::keys::end:
            at = viewsLineEnd(text, at);
            return true;
        default:
            break;
    }
    if (key.characters.empty()) return false;
    for (const char c : key.characters)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    text.insert(at, key.characters);
    at += key.characters.size();
    return true;
}

}  // namespace

std::size_t TextCaret::index(std::string_view text) const {
    std::size_t at = std::min(index_, text.size());
    while (at > 0 && at < text.size() && viewsContinues(text[at])) --at;
    return at;
}

void TextCaret::restart(ui::NativeView& view) {
    on_ = true;
    blinks_ = 0;
    blink_.invalidate();
    Window* window = view.window();
    if (window) window->setViewsNeedDisplay(true);
    if (!window || !window->isKeyWindow() || !viewsBeingEdited(view)) return;
    std::weak_ptr<ui::NativeView> weak;
    try {
        weak = view.shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        return;
    }
    blink_ = Timer::scheduled(kBlinkInterval, true, [this, weak](Timer& timer) {
        const auto view = weak.lock();
        if (!view) {
            timer.invalidate();
            return;
        }
        Window* window = view->window();
        // Edited no more, or its window is not key: it stops, to show at once when it is again.
        const bool stops = !window || !window->isKeyWindow() || !viewsBeingEdited(*view) ||
                           ++blinks_ >= static_cast<int>(kBlinkFor / kBlinkInterval);
        if (stops) {
            timer.invalidate();
            if (on_) return;
            on_ = true;
        } else {
            on_ = !on_;
        }
        if (window) window->setViewsNeedDisplay(true);
    });
    blink_.setTolerance(kBlinkInterval / 10);
}

bool TextField::isBeingEdited() const {
    return isEditable && viewsBeingEdited(*this);
}

double TextField::scrollOffset() const {
    const double room = frame().width() - 10;
    const std::string& text = stringValue();
    if (!isBeingEdited() || font.measure(text).width <= room) return 0;
    return std::max(0.0, font.measure(std::string_view(text).substr(0, caretIndex())).width - room);
}

Rect TextField::caretRect() const {
    const Window* w = window();
    if (!caret_.isOn() || !w || !w->isKeyWindow() || !isBeingEdited()) return {};
    const std::string_view text = stringValue();
    const double x = font.measure(text.substr(0, caretIndex())).width - scrollOffset();
    const double top = (frame().height() - font.size * Font::kLineHeight) / 2;
    return viewsCaretBar(*this, 5 + x, top, font);
}

void TextField::drawContent(GraphicsContext& g) const {
    const Rect r = viewsBounds(*this);
    g.fill(Path::roundedRect(r, 4, drawing::Corners::circular), kViewsFieldBackground);
    g.stroke(
        Path::roundedRect({0.5, 0.5, r.width() - 1, r.height() - 1}, 4, drawing::Corners::circular),
        kViewsFieldBorder, viewsLine(1));
    const double y = (r.height() - font.size * Font::kLineHeight) / 2;
    if (stringValue().empty()) {
        g.drawText(viewsFit(placeholderString, font, r.width() - 10), font, kViewsPlaceholder,
                   {5, y});
    } else if (isBeingEdited()) {
        // The whole text, moved left as far as the caret needs to show, cut inside the border.
        g.save();
        g.clip(Path::rect({2, 0, r.width() - 4, r.height()}));
        g.drawText(stringValue(), font, textColor, {5 - scrollOffset(), y});
        g.restore();
    } else {
        g.drawText(viewsFit(stringValue(), font, r.width() - 10), font, textColor, {5, y});
    }
    if (const Rect bar = caretRect(); !bar.isEmpty()) g.fill(Path::rect(bar), textColor);
}

void TextField::mouseDown(Point p) {
    if (!isEditable) {
        Label::mouseDown(p);
        return;
    }
    // Where the text stands now, before editing starts and may move it.
    const double offset = scrollOffset();
    viewsStartEditing(*this);
    const Point local = convertFromWindow(p);
    caret_.place(viewsNearestBoundary(stringValue(), font, local.x - 5 + offset));
    caret_.restart(*this);
}

bool TextField::keyDown(const ui::KeyPress& key) {
    if (!isEditable) return false;
    std::string text = stringValue();
    std::size_t at = caretIndex();
    if (!viewsEdit(text, at, key)) return false;
    if (text != stringValue()) setStringValue(std::move(text));
    caret_.place(at);
    caret_.restart(*this);
    return true;
}

void TextField::windowStateDidChange() {
    Label::windowStateDidChange();
    if (isBeingEdited()) caret_.restart(*this);
}

bool TextView::isBeingEdited() const {
    return !isFieldEditor && viewsBeingEdited(*this);
}

Rect TextView::caretRect() const {
    const Window* w = window();
    if (!caret_.isOn() || !w || !w->isKeyWindow() || !isBeingEdited()) return {};
    const std::string_view text = text_;
    const std::size_t at = caretIndex();
    const std::size_t start = viewsLineStart(text, at);
    const auto line = static_cast<double>(std::count(text.begin(), text.begin() + start, '\n'));
    const double x = font.measure(text.substr(start, at - start)).width;
    return viewsCaretBar(*this, 5 + x, 3 + line * font.size * Font::kLineHeight, font);
}

void TextView::mouseDown(Point p) {
    if (isFieldEditor) {
        LayerView::mouseDown(p);
        return;
    }
    viewsStartEditing(*this);
    const Point local = convertFromWindow(p);
    // Drawn from the top: the line under the press, the nearest boundary in it.
    const double fromTop = frame().height() - local.y - 3;
    const double lineHeight = font.size * Font::kLineHeight;
    const std::string_view text = text_;
    std::size_t start = 0;
    for (int line = 1; line * lineHeight <= fromTop; ++line) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    const std::string_view line = text.substr(start, viewsLineEnd(text, start) - start);
    caret_.place(start + viewsNearestBoundary(line, font, local.x - 5));
    caret_.restart(*this);
}

bool TextView::keyDown(const ui::KeyPress& key) {
    if (isFieldEditor) return false;
    std::size_t at = caretIndex();
    // Text of many lines: Return breaks the line at the caret.
    if (key.keyCode == ui::keys::returnKey && !key.has(ui::commandKey) &&
        !key.has(ui::controlKey)) {
        text_.insert(at, "\n");
        ++at;
    } else if (!viewsEdit(text_, at, key)) {
        return false;
    }
    caret_.place(at);
    caret_.restart(*this);
    return true;
}

void TextView::windowStateDidChange() {
    LayerView::windowStateDidChange();
    if (isBeingEdited()) caret_.restart(*this);
}

void TextView::drawContent(GraphicsContext& g) const {
    g.fill(Path::rect(viewsBounds(*this)), kViewsFieldBackground);
    viewsDrawLines(g, viewsSplitLines(text_), font, Color::label, {5, 3});
    if (const Rect bar = caretRect(); !bar.isEmpty()) g.fill(Path::rect(bar), Color::label);
}

void ScrollView::setDocumentView(std::shared_ptr<ui::NativeView> view) {
    if (document_) document_->removeFromSuperview();
    document_ = std::move(view);
    if (document_) addSubview(document_);
}

void ScrollView::reflectScrolledClipView() {
    if (!document_) return;
    const Rect doc = document_->frame();
    // A flipped document counts from its top edge, the scroll view from its bottom.
    const double y = document_->isFlipped() ? frame().height() - doc.height() + clipOrigin_.y
                                            : -clipOrigin_.y;
    document_->setFrameOrigin({-clipOrigin_.x, y});
}

void ScrollView::drawBorder(GraphicsContext& g) const {
    if (borderType != BorderType::none) {
        const Rect r = viewsBounds(*this);
        g.stroke(Path::rect({0.5, 0.5, r.width() - 1, r.height() - 1}), kViewsFieldBorder,
                 viewsLine(1));
    }
}

bool Button::performClick() {
    if (!isEnabled || !action) return false;
    // The action may release the button's window; keep the callable alive while it runs.
    auto run = action;
    run();
    return true;
}

bool Button::performKeyEquivalent(std::uint16_t keyCode) {
    const bool matches =
        (keyCode == 36 && keyEquivalent == "\r") || (keyCode == 53 && keyEquivalent == "\x1b");
    if (!matches) return false;
    performClick();
    return true;
}

void Button::mouseDown(Point) {
    pressed_ = isEnabled;
}

void Button::mouseUp(Point) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed) performClick();
}

void Button::drawContent(GraphicsContext& g) const {
    const Rect r = viewsBounds(*this);
    const bool isDefault = keyEquivalent == "\r";
    Rect body{2, 2, r.width() - 4, r.height() - 4};
    Color fillColor = isDefault ? Color::accent : Color::white(0.98);
    if (!isEnabled) fillColor = fillColor.opacity(0.5);
    g.fill(Path::roundedRect(body, 6, drawing::Corners::circular), fillColor);
    if (!isDefault)
        g.stroke(Path::roundedRect(body, 6, drawing::Corners::circular), kViewsFieldBorder,
                 viewsLine(1));
    const Font font = Font::system(13);
    const Size size = font.measure(title);
    Color titleColor = isDefault ? Color::white(1) : Color::label;
    if (!isEnabled) titleColor = titleColor.opacity(0.5);
    g.drawText(title, font, titleColor,
               {(r.width() - size.width) / 2, (r.height() - size.height) / 2});
}

TitlebarButton::TitlebarButton(WindowButton kind, Rect frame) : Button({}, frame), kind_(kind) {}

void TitlebarButton::drawContent(GraphicsContext& g) const {
    const Rect r = viewsBounds(*this);
    const Color fill = kind_ == WindowButton::close         ? Color::rgb(1, 0.373, 0.341)
                       : kind_ == WindowButton::miniaturize ? Color::rgb(0.996, 0.737, 0.18)
                                                            : Color::rgb(0.157, 0.784, 0.251);
    const Rect disc{(r.width() - 12) / 2, (r.height() - 12) / 2, 12, 12};
    g.fill(Path::ellipse(disc), fill);
    g.stroke(Path::ellipse(disc.insetBy(0.25, 0.25)), Color::black.opacity(0.12), viewsLine(0.5));
}

void ImageView::drawContent(GraphicsContext& g) const {
    LayerView::drawContent(g);
    if (symbolName.empty()) return;
    const double side = std::min({symbolFont.size, frame().width(), frame().height()});
    const Rect r = viewsBounds(*this);
    g.drawSymbol(symbolName, symbolFont.weight, contentTintColor.value_or(Color::primary),
                 {(r.width() - side) / 2, (r.height() - side) / 2, side, side});
}

ui::NativeView* findView(ui::NativeView& root, const std::function<bool(ui::NativeView&)>& match) {
    if (match(root)) return &root;
    for (const auto& sub : root.subviews())
        if (auto* found = findView(*sub, match)) return found;
    return nullptr;
}

namespace {

constexpr double kViewsTitleBar = 28;

// Whether the window has a see-through title bar over full-size content.
bool viewsTitleBarOverContent(const Window& window) {
    constexpr unsigned kOverContent = StyleMask::titled | StyleMask::fullSizeContentView;
    return (window.styleMask() & kOverContent) == kOverContent && window.titlebarAppearsTransparent();
}

// Such a title bar: the title and the toolbar's items at the trailing end (the buttons are views
// of their own).
void viewsDrawTitleBar(GraphicsContext& g, const Window& window) {
    if (!viewsTitleBarOverContent(window)) return;
    // A desktop that frames the window shows its title there.
    if (!window.titleHidden() && !window.title().empty() && !Window::desktopDrawsTitleBars())
        g.drawText(window.title(), drawing::Font::system(13, drawing::FontWeight::semibold),
                   Color::label, {80, kViewsTitleBar / 2 - 8});
    if (const auto at = titleBarToolbarFrame(window)) {
        g.save();
        g.translate(at->minX(), at->minY());
        window.toolbar()->drawContent(g);
        g.restore();
    }
}

}  // namespace

std::optional<Rect> titleBarToolbarFrame(const Window& window) {
    const auto& bar = window.toolbar();
    if (!bar || !viewsTitleBarOverContent(window)) return std::nullopt;
    const Size size = bar->frame().size;
    return Rect(window.frame().width() - size.width - 8,
                std::max(0.0, (kViewsTitleBar - size.height) / 2), size.width, size.height);
}

void drawWindowContent(drawing::GraphicsContext& g, const Window& window) {
    const Rect frame = window.frame();
    if (auto* content = window.contentView()) {
        // A titled window has the window background behind its content.
        if (window.isOpaque() && (window.styleMask() & StyleMask::titled))
            g.fill(Path::rect({0, 0, frame.width(), frame.height()}), Color::windowBackground);
        viewsDrawTree(g, *content, frame.height(), false);
    }
    // Over a full-size content view, the title bar's buttons (they may sit below its edge).
    const ui::NativeView* bar = window.titlebarView();
    if (bar && (window.styleMask() & StyleMask::fullSizeContentView)) {
        g.save();
        g.translate(bar->frame().minX(), frame.height() - bar->frame().maxY());
        for (const auto& button : bar->subviews())
            viewsDrawTree(g, *button, bar->frame().height(), false);
        g.restore();
    }
    viewsDrawTitleBar(g, window);
}

drawing::Image renderWindowContent(const Window& window, double scale) {
    const Rect frame = window.frame();
    drawing::RenderSurface surface({frame.width(), frame.height()}, scale);
    drawWindowContent(surface.context(), window);
    return surface.takeImage("window " + std::to_string(window.windowNumber()));
}

}  // namespace platform
