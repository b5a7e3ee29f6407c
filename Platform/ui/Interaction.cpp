// The host's side of the user's input: presses tracked to their release, drags, clicks in a row,
// hover and tooltips, scrolling, keys and keyboard focus, menus, and drops.

#include "Platform/ui/Interaction.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Menu.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/input/Event.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/HostParts.h"

namespace platform::ui {

namespace {

// Clicks closer together than this, in seconds and points, count as one run (double clicks).
constexpr double kInteractionClickInterval = 0.5;
constexpr double kInteractionClickSlop = 4;

bool interactionPresses(const ControlInfo& info) {
    switch (info.kind) {
        case ControlInfo::Kind::button:
        case ControlInfo::Kind::toggle:
        case ControlInfo::Kind::textEditor:
        case ControlInfo::Kind::textField:
        case ControlInfo::Kind::slider:
        case ControlInfo::Kind::picker:
        case ControlInfo::Kind::menu:
        case ControlInfo::Kind::colorWell:
        case ControlInfo::Kind::tap:
        case ControlInfo::Kind::focusable:
            return true;
        default:
            return false;
    }
}

std::shared_ptr<const ControlInfo> interactionInfo(const RNode& n) {
    if (!controlOf(n)) return nullptr;
    return std::static_pointer_cast<const ControlInfo>(n.node->control);
}

const RNode* interactionFind(const RNode* n, std::uint64_t id) {
    if (!n || n->ghost) return nullptr;
    if (n->id == id) return n;
    for (const auto& c : n->children)
        if (const RNode* f = interactionFind(c.get(), id)) return f;
    return nullptr;
}

void interactionControls(const RNode* n, std::vector<const RNode*>& out) {
    if (!n || n->ghost) return;
    if (controlOf(*n)) out.push_back(n);
    for (const auto& c : n->children) interactionControls(c.get(), out);
}

// The layer keys and focus stay in: the topmost modal presentation, else the whole tree.
const RNode* interactionScope(const RNode* root) {
    if (!root) return nullptr;
    for (auto it = root->children.rbegin(); it != root->children.rend(); ++it)
        if (*it && (*it)->modalLayer) return it->get();
    return root;
}

const RNode* interactionTopTransient(const RNode* root) {
    if (!root) return nullptr;
    for (auto it = root->children.rbegin(); it != root->children.rend(); ++it) {
        if (!*it || !(*it)->presentationLayer) continue;
        if ((*it)->dismissLayer()) return it->get();
        if ((*it)->modalLayer) return nullptr;
    }
    return nullptr;
}

bool interactionFocusable(const ControlInfo& info) {
    return info.focusable && !info.disabled && info.focusChanged;
}

}  // namespace

HostInteraction& HostingView::interaction() {
    if (!interaction_) interaction_ = std::make_unique<HostInteraction>();
    return *interaction_;
}

std::optional<std::uint64_t> HostingView::focusedElement() const {
    if (!interaction_) return std::nullopt;
    return interaction_->focused;
}

namespace {

void interactionSetFocus(HostingView& host, HostInteraction& in, std::optional<std::uint64_t> id) {
    if (in.focused == id) return;
    const RNode* root = host.root();
    std::shared_ptr<const ControlInfo> before, after;
    if (in.focused)
        if (const RNode* n = interactionFind(root, *in.focused)) before = interactionInfo(*n);
    if (id)
        if (const RNode* n = interactionFind(root, *id)) after = interactionInfo(*n);
    in.focused = id;
    if (before && before->focusChanged) before->focusChanged(false);
    if (before && before->focusBinding && before->focusBinding.get()) before->focusBinding.set(false);
    if (after && after->focusChanged) after->focusChanged(true);
    if (after && after->focusBinding && !after->focusBinding.get()) after->focusBinding.set(true);
    // A text being edited makes the window's field editor its first responder, as it takes
    // the keys.
    if (Window* window = host.window()) {
        const bool editsText = after && (after->kind == ControlInfo::Kind::textField ||
                                         after->kind == ControlInfo::Kind::textEditor);
        auto* editor = dynamic_cast<TextView*>(&window->fieldEditor());
        if (editsText) {
            window->makeFirstResponder(&window->fieldEditor());
            if (editor) editor->client = host.weak_from_this();
        } else if (window->firstResponder() == &window->fieldEditor()) {
            window->makeFirstResponder(&host);
            if (editor) editor->client.reset();
        }
    }
}

}  // namespace

void HostingView::focusOn(std::uint64_t element) {
    interactionSetFocus(*this, interaction(), element);
}

void HostingView::clearFocus() {
    interactionSetFocus(*this, interaction(), std::nullopt);
}

bool HostingView::moveFocus(bool backward) {
    if (isStale()) updateNow();
    std::vector<const RNode*> all;
    interactionControls(interactionScope(root()), all);
    std::vector<const RNode*> order;
    for (const RNode* n : all)
        if (interactionFocusable(*controlOf(*n))) order.push_back(n);
    if (order.empty()) return false;
    auto& in = interaction();
    std::ptrdiff_t at = -1;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (in.focused && order[i]->id == *in.focused) at = static_cast<std::ptrdiff_t>(i);
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t next;
    if (at < 0)
        next = backward ? count - 1 : 0;
    else
        next = ((at + (backward ? -1 : 1)) % count + count) % count;
    interactionSetFocus(*this, in, order[static_cast<std::size_t>(next)]->id);
    return true;
}

// --- Pointer -----------------------------------------------------------------------------------

bool HostingView::pointerDown(Point p, bool secondary) {
    if (isStale()) updateNow();
    auto& in = interaction();
    in.tracked.reset();
    const auto chain = hitChain(p);
    if (secondary) {
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const ControlInfo* info = controlOf(**it);
            if (info && info->kind == ControlInfo::Kind::contextMenu && !info->menu.empty()) {
                openMenu({p.x, p.y, 0, 0}, info->menu);
                return true;
            }
        }
        return false;
    }
    HostInteraction::Tracked t;
    t.start = p;
    // The innermost control that takes presses; the drag gestures around it join in.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const RNode* n = *it;
        auto info = interactionInfo(*n);
        if (!info) continue;
        if (info->kind == ControlInfo::Kind::drag && info->drag) {
            if (t.id && !info->simultaneous && t.info->kind != ControlInfo::Kind::tap) continue;
            HostInteraction::Tracked::Drag d{n->id, info, frameOf(n), {}, false};
            const std::string& space = info->drag->coordinateSpace;
            if (space == "local") {
                d.space = d.frame.origin;
            } else if (space != "global") {
                // The nearest enclosing view with that name.
                for (auto up = it; up != chain.rend(); ++up)
                    if ((*up)->kind == NodeKind::coordinateSpace && (*up)->node->text == space) {
                        d.space = frameOf(*up).origin;
                        break;
                    }
            }
            t.drags.push_back(std::move(d));
            continue;
        }
        if (t.id) {
            // Tap gestures stacked on the press target hear the same release.
            if (t.info->kind == ControlInfo::Kind::tap && info->kind == ControlInfo::Kind::tap)
                t.taps.push_back(n->id);
            continue;
        }
        if (!interactionPresses(*info)) continue;
        t.id = n->id;
        t.info = info;
        t.frame = frameOf(n);
        if (info->kind == ControlInfo::Kind::tap) t.taps.push_back(n->id);
    }
    if (!t.id && t.drags.empty()) {
        // A click on nothing focusable takes the focus away.
        interactionSetFocus(*this, in, std::nullopt);
        return false;
    }
    if (t.id) {
        if (t.info->disabled) {
            in.tracked = std::move(t);
            in.tracked->cancelled = true;
            return true;
        }
        if (interactionFocusable(*t.info))
            interactionSetFocus(*this, in, t.id);
        else if (t.info->kind != ControlInfo::Kind::tap)
            interactionSetFocus(*this, in, std::nullopt);
        if (t.info->pressed) t.info->pressed(true);
        if (t.info->track)
            t.info->track(0, {p.x - t.frame.minX(), p.y - t.frame.minY()}, t.frame.size);
        if ((t.info->kind == ControlInfo::Kind::menu || t.info->kind == ControlInfo::Kind::picker) &&
            !t.info->menu.empty()) {
            // Menus open on the press, below the control.
            if (t.info->pressed) t.info->pressed(false);
            std::optional<std::string> selected;
            if (t.info->kind == ControlInfo::Kind::picker) selected = t.info->valueText;
            openMenu(t.frame, t.info->menu, selected);
            // Its release is this press's: on the control it leaves the menu open.
            t.drags.clear();
            t.openedMenu = true;
            in.tracked = std::move(t);
            return true;
        }
    }
    in.tracked = std::move(t);
    return true;
}

void HostingView::pointerDragged(Point p) {
    auto& in = interaction();
    if (!in.tracked) return;
    auto& t = *in.tracked;
    if (t.cancelled && t.drags.empty()) return;
    if (t.info && t.info->track && !t.cancelled)
        t.info->track(1, {p.x - t.frame.minX(), p.y - t.frame.minY()}, t.frame.size);
    const double moved = std::hypot(p.x - t.start.x, p.y - t.start.y);
    for (auto& d : t.drags) {
        if (!d.active && moved + 1e-9 >= d.info->drag->minimumDistance) {
            d.active = true;
            // A drag that starts takes the press from the button or tap under it.
            if (t.info && !t.info->track && !t.cancelled) {
                t.cancelled = true;
                if (t.info->pressed) t.info->pressed(false);
            }
        }
        if (d.active && d.info->drag->onChanged)
            d.info->drag->onChanged({{t.start.x - d.space.x, t.start.y - d.space.y},
                                     {p.x - d.space.x, p.y - d.space.y}});
    }
}

bool HostingView::pointerUp(Point p) {
    auto& in = interaction();
    if (!in.tracked) return false;
    auto t = std::move(*in.tracked);
    in.tracked.reset();
    if (t.openedMenu) {
        // Dragged from the control into the open menu, the release picks the item under it (or,
        // off the menu, closes it); on the control, the menu stays for the next click.
        if (t.frame.insetBy(-1e-6, -1e-6).contains(p) || !isMenuOpen()) return true;
        if (pointerDown(p)) pointerUp(p);
        return true;
    }
    bool dragged = false;
    for (auto& d : t.drags) {
        if (!d.active) continue;
        dragged = true;
        if (d.info->drag->onEnded)
            d.info->drag->onEnded({{t.start.x - d.space.x, t.start.y - d.space.y},
                                   {p.x - d.space.x, p.y - d.space.y}});
    }
    if (t.id && t.info->pressed && !t.info->disabled) t.info->pressed(false);
    if (t.id && t.info->disabled) return dragged;
    if (!t.id || t.cancelled) return t.id != 0 || dragged;
    if (t.info->track) {
        t.info->track(2, {p.x - t.frame.minX(), p.y - t.frame.minY()}, t.frame.size);
        return true;
    }
    if (!t.frame.insetBy(-1e-6, -1e-6).contains(p)) return true;  // released outside
    // Clicks in a row are timed by when the user made them: a busy program may handle the
    // second long after it came, and the user's double click is still one.
    const std::optional<Event>& event = Application::shared().currentEvent();
    const double now = event && event->timestamp > 0 ? event->timestamp : Clock::shared().uptime();
    if (t.id == in.lastClickTarget && now - in.lastClickTime <= kInteractionClickInterval &&
        std::hypot(p.x - in.lastClickPoint.x, p.y - in.lastClickPoint.y) <= kInteractionClickSlop)
        ++in.clickCount;
    else
        in.clickCount = 1;
    in.lastClickTime = now;
    in.lastClickPoint = p;
    in.lastClickTarget = t.id;
    if (t.info->kind == ControlInfo::Kind::tap) {
        std::vector<std::function<void()>> fire;
        for (std::uint64_t id : t.taps) {
            const RNode* n = interactionFind(root(), id);
            const ControlInfo* info = n ? controlOf(*n) : nullptr;
            if (info && info->tap && info->tapCount > 0 && in.clickCount % info->tapCount == 0)
                fire.push_back(info->tap);
        }
        for (auto& f : fire) f();
        return true;
    }
    if (t.info->action && t.info->kind != ControlInfo::Kind::textField &&
        t.info->kind != ControlInfo::Kind::textEditor &&
        t.info->kind != ControlInfo::Kind::focusable) {
        auto action = t.info->action;  // the action may replace the tree
        action();
    }
    return true;
}

void HostingView::pointerMoved(std::optional<Point> p) {
    if (isStale()) updateNow();
    auto& in = interaction();
    in.pointer = p;
    std::map<std::uint64_t, std::shared_ptr<const ControlInfo>> now;
    std::uint64_t helpOwner = 0;
    std::string helpText;
    if (p) {
        for (const RNode* n : hitChain(*p)) {
            auto info = interactionInfo(*n);
            if (!info) continue;
            if (info->onHover) now[n->id] = info;
            if (info->kind == ControlInfo::Kind::help) {
                helpOwner = n->id;
                helpText = info->help;
            }
        }
    }
    auto before = std::move(in.hovered);
    in.hovered = now;
    for (const auto& [id, info] : before)
        if (!now.count(id) && info->onHover) info->onHover(false);
    for (const auto& [id, info] : now)
        if (!before.count(id) && info->onHover) info->onHover(true);
    // Tooltips: a new owner restarts the delay; leaving hides the tip.
    if (helpOwner != in.tooltipOwner) {
        if (in.tooltipTimer) RunLoop::main().removeTimer(in.tooltipTimer);
        in.tooltipTimer = 0;
        in.tooltipOwner = helpOwner;
        if (in.tooltip) {
            in.tooltip.reset();
            setNeedsUpdate();
        }
        if (helpOwner && !helpText.empty()) {
            std::weak_ptr<bool> alive = alive_;
            const Point at = *p;
            in.tooltipTimer = RunLoop::main().addTimer(
                Clock::shared().uptime() + kTooltipDelay, 0, [this, alive, helpText, at] {
                    auto live = alive.lock();
                    if (!live || !*live) return;
                    auto& state = interaction();
                    state.tooltipTimer = 0;
                    state.tooltip = HostInteraction::Tooltip{helpText, at};
                    setNeedsUpdate();
                });
        }
    }
}

namespace {

// Once the wheel has been still for the tracking's delay, the content moves to where it rests.
void interactionSettleLater(const std::shared_ptr<ScrollState>& state, Axis axis,
                            const ScrollOptions& tracking, const std::shared_ptr<bool>& alive,
                            HostingView* host) {
    const std::uint64_t turn = ++state->wheelTurns;
    std::weak_ptr<ScrollState> weakState = state;
    std::weak_ptr<bool> weakAlive = alive;
    MainQueue::asyncAfter(tracking.restDelay, [weakState, weakAlive, host, turn, axis,
                                               restOn = tracking.restOn] {
        const std::shared_ptr<ScrollState> st = weakState.lock();
        const std::shared_ptr<bool> live = weakAlive.lock();
        if (!st || !live || !*live || st->wheelTurns != turn) return;
        const bool vertical = axis == Axis::vertical;
        const double room = vertical ? st->content.height - st->viewport.height
                                     : st->content.width - st->viewport.width;
        const double at = std::clamp(restOn(vertical ? st->offset.y : st->offset.x), 0.0,
                                     std::max(0.0, room));
        if (at == (vertical ? st->offset.y : st->offset.x)) return;
        (vertical ? st->offset.y : st->offset.x) = at;
        host->setNeedsUpdate();
    });
}

}  // namespace

bool HostingView::scrollWheel(Point p, double dx, double dy) {
    if (isStale()) updateNow();
    std::vector<const RNode*> chain = hitChain(p);
    // A wheel over a scroll view's empty space (a gap between rows) scrolls it too.
    if (std::none_of(chain.begin(), chain.end(),
                     [](const RNode* n) { return n->kind == NodeKind::scroll; }) &&
        root_) {
        std::function<void(const RNode&)> under = [&](const RNode& n) {
            if (n.ghost) return;
            if (n.kind == NodeKind::scroll && frameOf(&n).contains(p)) chain.push_back(&n);
            for (const auto& c : n.children) under(*c);
        };
        under(*root_);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const RNode* n = *it;
        if (n->kind != NodeKind::scroll) continue;
        ScrollState& st = *n->scroll;
        const Point before = st.offset;
        st.offset = {std::clamp(st.offset.x + dx, 0.0,
                                std::max(0.0, st.content.width - st.viewport.width)),
                     std::clamp(st.offset.y + dy, 0.0,
                                std::max(0.0, st.content.height - st.viewport.height))};
        if (st.offset == before) continue;  // at its end: the next scroll view out takes it
        const auto* spec = static_cast<const ScrollSpec*>(n->node->spec.get());
        if (spec->options.restOn)
            interactionSettleLater(n->scroll, spec->axis, spec->options, alive_, this);
        setNeedsUpdate();
        if (isStale()) updateNow();
        return true;
    }
    return false;
}

// --- Keys --------------------------------------------------------------------------------------

bool HostingView::keyEquivalent(const KeyPress& key) {
    if (isStale()) updateNow();
    auto& in = interaction();
    if (in.menu && key.keyCode == keys::escape) {
        closeMenu();
        return true;
    }
    const KeyboardShortcut wanted = key.keyCode == keys::returnKey ? KeyboardShortcut::defaultAction
                                    : key.keyCode == keys::escape  ? KeyboardShortcut::cancelAction
                                                                   : KeyboardShortcut::none;
    if (wanted == KeyboardShortcut::none || key.modifiers != 0) return false;
    if (wanted == KeyboardShortcut::cancelAction)
        if (const RNode* layer = interactionTopTransient(root())) {
            auto dismiss = layer->dismissLayer();
            dismiss();
            return true;
        }
    std::vector<const RNode*> all;
    interactionControls(interactionScope(root()), all);
    for (const RNode* n : all) {
        auto info = interactionInfo(*n);
        if (info->shortcut != wanted) continue;
        if (!info->disabled && info->action) {
            auto action = info->action;
            action();
        }
        return true;
    }
    return false;
}

bool HostingView::keyDown(const KeyPress& key) {
    if (isStale()) updateNow();
    auto& in = interaction();
    if (in.menu && key.keyCode == keys::escape) {
        closeMenu();
        return true;
    }
    std::shared_ptr<const ControlInfo> focused;
    if (in.focused) {
        const RNode* n = interactionFind(root(), *in.focused);
        focused = n ? interactionInfo(*n) : nullptr;
        if (!focused) in.focused.reset();
    }
    // The focused control first: its own key handler, then its editing (a text editor keeps
    // Return for a new line; a one-line field submits and lets Return go on).
    if (focused && focused->keyPress && focused->keyPress(key) == KeyPressResult::handled)
        return true;
    if (focused && focused->keyDown && focused->keyDown(key) == KeyPressResult::handled)
        return true;
    if (key.keyCode == keys::tab) return moveFocus(key.has(shiftKey));
    if (key.keyCode == keys::space && focused && focused->action && !focused->disabled) {
        auto action = focused->action;
        action();
        return true;
    }
    // Then Return and Escape as the window's default and cancel keys.
    return keyEquivalent(key);
}

// --- Menus -------------------------------------------------------------------------------------

void HostingView::openMenu(Rect anchor, std::vector<MenuItem> items,
                           std::optional<std::string> selected) {
    auto& in = interaction();
    in.menu = HostInteraction::OpenMenu{anchor, std::move(items), std::move(selected),
                                        ++in.menuSerial, std::nullopt};
    setNeedsUpdate();
}

void HostingView::closeMenu() {
    auto& in = interaction();
    if (!in.menu) return;
    in.menu.reset();
    setNeedsUpdate();
    NotificationCenter::default_().post(kMenuDidEndTrackingNotification);
}

bool HostingView::isMenuOpen() const {
    return interaction_ && interaction_->menu.has_value();
}

// --- Drops -------------------------------------------------------------------------------------

namespace {
bool interactionAccepts(const ControlInfo& info, const std::vector<DropItem>& items) {
    for (const auto& item : items)
        if (std::find(info.dropKinds.begin(), info.dropKinds.end(), item.kind) !=
            info.dropKinds.end())
            return true;
    return false;
}
}  // namespace

void HostingView::dragOver(std::optional<Point> p, const std::vector<DropItem>& items) {
    if (isStale()) updateNow();
    auto& in = interaction();
    std::set<std::uint64_t> now;
    std::map<std::uint64_t, std::shared_ptr<const ControlInfo>> infos;
    if (p) {
        const auto chain = hitChain(*p);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            auto info = interactionInfo(**it);
            if (!info || info->kind != ControlInfo::Kind::drop || !interactionAccepts(*info, items))
                continue;
            now.insert((*it)->id);
            infos[(*it)->id] = info;
            break;  // the innermost target that takes these items
        }
    }
    std::vector<const RNode*> all;
    interactionControls(root(), all);
    for (const RNode* n : all) {
        auto info = interactionInfo(*n);
        if (info->kind != ControlInfo::Kind::drop || !info->dropTargeted) continue;
        const bool on = now.count(n->id) > 0;
        if (info->dropTargeted.get() != on) info->dropTargeted.set(on);
    }
    in.dropTargets = now;
}

bool HostingView::performDrop(Point p, const std::vector<DropItem>& items) {
    if (isStale()) updateNow();
    const auto chain = hitChain(p);
    std::shared_ptr<const ControlInfo> target;
    Rect frame;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto info = interactionInfo(**it);
        if (info && info->kind == ControlInfo::Kind::drop && interactionAccepts(*info, items)) {
            target = info;
            frame = frameOf(*it);
            break;
        }
    }
    dragOver(std::nullopt, items);
    if (!target || !target->drop) return false;
    std::vector<DropItem> taken;
    for (const auto& item : items)
        if (std::find(target->dropKinds.begin(), target->dropKinds.end(), item.kind) !=
            target->dropKinds.end())
            taken.push_back(item);
    return target->drop(taken, {p.x - frame.minX(), p.y - frame.minY()});
}

// --- The window's events -----------------------------------------------------------------------

namespace {
Point interactionLocal(const HostingView& host, Point p) {
    // Window coordinates (y up) to the host's (y down).
    return {p.x - host.frame().minX(), host.frame().height() - (p.y - host.frame().minY())};
}
}  // namespace

void HostingView::mouseDown(Point p) {
    auto keep = shared_from_this();
    if (!pointerDown(interactionLocal(*this, p))) NativeView::mouseDown(p);
}

void HostingView::mouseDragged(Point p) {
    auto keep = shared_from_this();
    if (interaction().tracked)
        pointerDragged(interactionLocal(*this, p));
    else
        NativeView::mouseDragged(p);
}

void HostingView::mouseUp(Point p) {
    auto keep = shared_from_this();
    auto& in = interaction();
    const Point local = interactionLocal(*this, p);
    // A release without a press the window saw (a click delivered as one event) presses too.
    if (!in.tracked) pointerDown(local);
    pointerUp(local);
}

bool HostingView::wheelScrolled(Point p, double dx, double dy) {
    auto keep = shared_from_this();
    return scrollWheel(interactionLocal(*this, p), dx, dy) || NativeView::wheelScrolled(p, dx, dy);
}

bool HostingView::selectionPasted(Point p, const std::string& text) {
    auto keep = shared_from_this();
    if (isStale()) updateNow();
    for (const RNode* n : hitChain(interactionLocal(*this, p))) {
        const auto info = interactionInfo(*n);
        if (!info || info->disabled || (info->kind != ControlInfo::Kind::textField &&
                                        info->kind != ControlInfo::Kind::textEditor))
            continue;
        focusOn(n->id);
        updateNow();
        // Typed in, as if it came from the keyboard: at the caret, one step of undo.
        return keyDown({0, text, 0});
    }
    return NativeView::selectionPasted(p, text);
}

bool HostingView::performKeyEquivalent(std::uint16_t keyCode) {
    auto keep = shared_from_this();
    return keyEquivalent({keyCode, {}, 0});
}

}  // namespace platform::ui
