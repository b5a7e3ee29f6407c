#include "Platform/ui/Controls.h"

#include <limits>
#include <map>
#include <set>

#include "Platform/appkit/Window.h"

namespace platform::ui {

namespace {

View controlsWrap(View content, ControlInfo info) {
    auto node = std::make_shared<Node>();
    node->kind = NodeKind::control;
    node->children.push_back(std::move(content));
    node->control = std::make_shared<const ControlInfo>(std::move(info));
    return View(std::move(node));
}

// A copy of a control node with its info changed; any other view is returned unchanged.
View controlsChange(const View& view, const std::function<void(ControlInfo&, Node&)>& change) {
    const Node* old = view.node();
    if (!old || old->kind != NodeKind::control || !old->control) return view;
    auto node = std::make_shared<Node>(*old);
    auto info = std::make_shared<ControlInfo>(*static_cast<const ControlInfo*>(old->control.get()));
    change(*info, *node);
    node->control = std::move(info);
    return View(std::move(node));
}

void controlsCollect(const std::shared_ptr<const RNode>& n,
                     std::vector<std::shared_ptr<const RNode>>& out) {
    if (!n || n->ghost) return;
    if (controlOf(*n)) out.push_back(n);
    for (const auto& c : n->children) controlsCollect(c, out);
}

std::vector<std::shared_ptr<const RNode>> controlsAll(HostingView& host) {
    host.updateNow();
    std::vector<std::shared_ptr<const RNode>> out;
    controlsCollect(host.sharedRoot(), out);
    return out;
}

// The hover controls the pointer is over, per host.
std::map<const HostingView*, std::map<std::uint64_t, std::shared_ptr<const ControlInfo>>>&
controlsHovered() {
    static auto& hovered =
        *new std::map<const HostingView*,
                      std::map<std::uint64_t, std::shared_ptr<const ControlInfo>>>;
    return hovered;
}

}  // namespace

const ControlInfo* controlOf(const RNode& node) {
    if (node.kind != NodeKind::control || !node.node || !node.node->control) return nullptr;
    return static_cast<const ControlInfo*>(node.node->control.get());
}

View Button(View label, std::function<void()> action, ButtonStyle style) {
    View look = std::move(label);
    if (style == ButtonStyle::borderedProminent) {
        look = look.padding(EdgeInsets{5, 12, 5, 12})
                   .foreground(Color::white(1))
                   .background(fill(RoundedRectangle{6}, Color::accent));
    }
    ControlInfo info;
    info.kind = ControlInfo::Kind::button;
    info.action = std::move(action);
    return controlsWrap(std::move(look), std::move(info));
}

View Button(std::string title, std::function<void()> action, ButtonStyle style) {
    return Button(Text(std::move(title)), std::move(action), style);
}

View Toggle(Binding<bool> isOn, View label) {
    const bool on = isOn.get();
    View box = fill(RoundedRectangle{3}, on ? Color::accent : Color::white(1))
                   .overlay(strokeBorder(RoundedRectangle{3}, Color::secondary.opacity(0.6),
                                         StrokeStyle{.lineWidth = 1,
                                                     .lineCap = {},
                                                     .lineJoin = {},
                                                     .miterLimit = 10,
                                                     .dash = {},
                                                     .dashPhase = 0}))
                   .overlay(when(on,
                                 [] {
                                     return Symbol("checkmark")
                                         .font(Font::system(9, FontWeight::bold))
                                         .foreground(Color::white(1));
                                 }))
                   .frame(14, 14);
    ControlInfo info;
    info.kind = ControlInfo::Kind::toggle;
    info.action = [isOn] { isOn.set(!isOn.get()); };
    return controlsWrap(HStack({box, std::move(label)}, 6, VerticalAlignment::top),
                        std::move(info));
}

View TextEditor(Binding<std::string> text) {
    ControlInfo info;
    info.kind = ControlInfo::Kind::textEditor;
    info.text = text;
    View look = Text(text.get())
                    .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                               std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                               Alignment::topLeading());
    return controlsWrap(std::move(look), std::move(info));
}

View disabled(View control, bool isDisabled) {
    return controlsChange(control, [isDisabled](ControlInfo& info, Node& node) {
        info.disabled = isDisabled;
        if (isDisabled) node.children[0] = node.children[0].opacity(0.45);
    });
}

View keyboardShortcut(View control, KeyboardShortcut shortcut) {
    return controlsChange(control,
                          [shortcut](ControlInfo& info, Node&) { info.shortcut = shortcut; });
}

View onHover(View view, std::function<void(bool)> action) {
    ControlInfo info;
    info.kind = ControlInfo::Kind::hover;
    info.onHover = std::move(action);
    return controlsWrap(std::move(view), std::move(info));
}

bool ControlActions::click(HostingView& host, Point p) {
    host.updateNow();
    auto chain = host.hitTest(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const ControlInfo* info = controlOf(**it);
        if (!info ||
            (info->kind != ControlInfo::Kind::button && info->kind != ControlInfo::Kind::toggle))
            continue;
        if (info->disabled || !info->action) return false;
        auto action = info->action;  // the action may replace the tree
        action();
        return true;
    }
    return false;
}

void ControlActions::hover(HostingView& host, std::optional<Point> p) {
    host.updateNow();
    std::map<std::uint64_t, std::shared_ptr<const ControlInfo>> now;
    if (p) {
        for (const RNode* n : host.hitTest(*p)) {
            const ControlInfo* info = controlOf(*n);
            if (info && info->kind == ControlInfo::Kind::hover)
                now[n->id] = std::static_pointer_cast<const ControlInfo>(n->node->control);
        }
    }
    auto& all = controlsHovered();
    auto before = std::move(all[&host]);
    all[&host] = now;
    if (now.empty()) all.erase(&host);
    for (const auto& [id, info] : before)
        if (!now.count(id) && info->onHover) info->onHover(false);
    for (const auto& [id, info] : now)
        if (!before.count(id) && info->onHover) info->onHover(true);
}

bool ControlActions::key(HostingView& host, std::uint16_t keyCode) {
    const KeyboardShortcut wanted = keyCode == 36   ? KeyboardShortcut::defaultAction
                                    : keyCode == 53 ? KeyboardShortcut::cancelAction
                                                    : KeyboardShortcut::none;
    if (wanted == KeyboardShortcut::none) return false;
    for (const auto& n : controlsAll(host)) {
        const ControlInfo* info = controlOf(*n);
        if (info->shortcut != wanted) continue;
        if (!info->disabled && info->action) {
            auto action = info->action;
            action();
        }
        return true;
    }
    return false;
}

bool ControlActions::type(HostingView& host, const std::string& text) {
    for (const auto& n : controlsAll(host)) {
        const ControlInfo* info = controlOf(*n);
        if (info->kind != ControlInfo::Kind::textEditor) continue;
        info->text.set(text);
        return true;
    }
    return false;
}

void HostingView::mouseUp(Point p) {
    // Window coordinates (y up) to this view's (y down).
    const Point local{p.x - frame().minX(), frame().height() - (p.y - frame().minY())};
    auto keep = shared_from_this();
    ControlActions::click(*this, local);
}

bool HostingView::performKeyEquivalent(std::uint16_t keyCode) {
    auto keep = shared_from_this();
    return ControlActions::key(*this, keyCode);
}

std::shared_ptr<HostingView> hostInWindow(Window& window, View root) {
    auto host = std::make_shared<HostingView>(std::move(root));
    const Size size = host->fittingSize();
    window.setFrame(Rect(window.frame().origin, size), true);
    window.setContentView(host);
    host->updateNow();
    return host;
}

}  // namespace platform::ui
