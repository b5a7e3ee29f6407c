// What an update does after layout: presentations laid out over the tree, matched frames,
// preferences reported, the window's title, subtitle, toolbar and size, lazy containers and
// scroll targets asking for another round, and focus following its bindings.

#include <algorithm>
#include <cmath>
#include <map>

#include "Platform/appkit/ViewController.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/HostParts.h"
#include "Platform/ui/Interaction.h"
#include "Platform/ui/Presentations.h"

namespace platform::ui {

namespace {

// Places a layer over the whole host, then its card (the layer's last child) where it goes.
void passesPlaceLayer(RNode& layer, Size host, const std::function<Rect(Size)>& where) {
    // Laying out the whole layer comes first, since placing it would otherwise overwrite the
    // card's own frame set at the end.
    detail::place(layer, {0, 0, host.width, host.height});
    // The layer may be wrapped (hit testing off); its stack is the first stack down.
    RNode* stack = &layer;
    while (stack && stack->kind != NodeKind::stack)
        stack = stack->children.empty() ? nullptr : stack->children[0].get();
    // A layer without at least two children in its stack, or with an empty last child, keeps the
    // placement it has just been given.
    if (!stack || stack->children.size() < 2 || !stack->children.back()) return;
    RNode& card = *stack->children.back();
    // Sizes cached by earlier measuring are dropped, so the card is measured afresh under an empty
    // proposal, and `where` turns that size into its frame.
    card.measured.clear();
    const Size size = detail::measure(card, {});
    detail::place(card, where(size));
}

}  // namespace

// Appends the layers to the root's children in a fixed order: presentations, then the menu, then
// the tooltip. Each one is built as a view, resolved into nodes and placed by `passesPlaceLayer`.
// It has to run before the steps that walk the tree from `root_`, or they would miss what the
// layers contain.
void HostingView::layoutPresentations(Pass& pass) {
    const Size host = contentSize_;
    auto& in = interaction();
    std::size_t index = 0;
    for (const auto& presented : pass.presentations) {
        const auto spec = presented.spec;
        const Rect anchor = frameOf(presented.anchor.get());
        auto binding = spec->isPresented;
        auto onDismiss = spec->onDismiss;
        // The closure keeps its own copies of the binding and the callback, so it still works
        // after the pass is gone. The binding is written only while it is still true.
        std::function<void()> dismiss = [binding, onDismiss] {
            if (binding.get()) binding.set(false);
            if (onDismiss) onDismiss();
        };
        View layer = detail::presentationLayer(*spec, dismiss);
        // The id comes from the anchor's id and a running index, so two presentations on one
        // anchor differ, while the same anchor and order give the same id in the next update and
        // find the same element.
        const std::uint64_t id = mixKey(mixKey(presented.anchor->id, 0x9e5e47), index++);
        // Content resolves in its anchor's environment, so values set around the anchor reach it;
        // the menu and tooltip below use the host's base environment.
        auto r = resolveLayer(layer, id, *presented.anchor->env, pass);
        if (!r) continue;
        r->presentationLayer = true;
        r->modalLayer = spec->kind != PresentationSpec::Kind::popover;
        if (spec->kind == PresentationSpec::Kind::popover) r->hold().dismissLayer = dismiss;
        passesPlaceLayer(*r, host, [&](Size card) {
            return detail::presentationFrame(spec.get(), card, host, anchor, false);
        });
        root_->children.push_back(std::move(r));
    }
    if (in.menu) {
        std::weak_ptr<bool> alive = alive_;
        // The closures below may be called after this menu has closed or another has opened. They
        // compare the serial, so a late call leaves a newer menu alone, and check `alive_` before
        // touching the host.
        const std::uint64_t serial = in.menu->serial;
        std::function<void()> close = [this, alive, serial] {
            auto live = alive.lock();
            if (!live || !*live) return;
            auto& state = interaction();
            if (state.menu && state.menu->serial == serial) closeMenu();
        };
        std::function<void(std::optional<std::size_t>)> showSubmenu =
            [this, alive, serial](std::optional<std::size_t> row) {
                auto live = alive.lock();
                if (!live || !*live) return;
                auto& state = interaction();
                // Asking for the row that is already open returns here, so repeated calls for one
                // row do not request an update each time.
                if (!state.menu || state.menu->serial != serial || state.menu->openSubmenu == row)
                    return;
                state.menu->openSubmenu = row;
                setNeedsUpdate();
            };
        View layer = detail::menuLayer(in.menu->items, in.menu->selected, in.menu->anchor.width(),
                                       close, in.menu->openSubmenu, showSubmenu);
        // With the serial in the id, a newly opened menu resolves to elements of its own and does
        // not take over the state of the last one.
        auto r = resolveLayer(layer, mixKey(0x3e7u, serial), baseEnv_, pass);
        if (r) {
            r->presentationLayer = true;
            r->hold().dismissLayer = close;
            const Rect anchor = in.menu->anchor;
            passesPlaceLayer(*r, host, [&](Size card) {
                return detail::presentationFrame(nullptr, card, host, anchor, true);
            });
            root_->children.push_back(std::move(r));
        }
    }
    if (in.tooltip) {
        View layer = detail::tooltipLayer(in.tooltip->text);
        auto r = resolveLayer(layer, 0x7001u, baseEnv_, pass);
        if (r) {
            r->presentationLayer = true;
            const Point at = in.tooltip->at;
            passesPlaceLayer(*r, host, [&](Size card) {
                Rect f{at.x, at.y + 18, card.width, card.height};
                // Keeps the card inside the host: at x 350, a card 120 wide in a host 400 wide
                // moves to 280. The inner `max` matters when the card is larger than the host, as
                // `clamp` needs an upper bound no lower than 0.
                f.origin.x = std::clamp(f.minX(), 0.0, std::max(0.0, host.width - card.width));
                f.origin.y = std::clamp(f.minY(), 0.0, std::max(0.0, host.height - card.height));
                return f;
            });
            root_->children.push_back(std::move(r));
        }
    }
}

// Works in two rounds: the first records the host frames of the source views by name and key, the
// second moves each non-source view onto the frame recorded for its pair. If two sources share a
// pair, the later one in the list counts; a view without a source keeps its normal layout.
void HostingView::applyMatched(Pass& pass) {
    if (pass.matched.empty()) return;
    std::map<std::pair<std::string, std::uint64_t>, Rect> sources;
    for (const auto& m : pass.matched)
        if (m.node->node->flags[0])
            sources[{m.node->node->text, m.node->node->key}] = frameOf(m.node);
    for (const auto& m : pass.matched) {
        RNode& n = *m.node;
        if (n.node->flags[0]) continue;
        auto it = sources.find({n.node->text, n.node->key});
        if (it == sources.end()) continue;
        // The source's frame in this view's parent.
        const Rect own = frameOf(&n);
        // Shifts the view's parent-relative frame by the distance between the two host frames.
        // With the source at x 200, this view at 50 in the host and at 10 in its parent, the
        // target is 200 - 50 + 10 = 160.
        const Rect target{it->second.minX() - own.minX() + n.frame.minX(),
                          it->second.minY() - own.minY() + n.frame.minY(), it->second.width(),
                          it->second.height()};
        auto& e = elements_[n.id];
        Tracks& t = *n.tracks;
        const Attr attrs[4] = {Attr::matchedX, Attr::matchedY, Attr::matchedW, Attr::matchedH};
        const double to[4] = {target.minX(), target.minY(), target.width(), target.height()};
        for (int k = 0; k < 4; ++k) {
            Tracks::Entry& entry = t.at(attrs[k]);
            const bool changed = !entry.target || *entry.target != to[k];
            if (changed && entry.target && m.animation) {
                // A change in mid-flight starts from the value shown now and keeps its velocity,
                // so the motion neither jumps nor stops.
                const double from = t.value(attrs[k], pass.now, *entry.target);
                const double v = entry.track ? entry.track->velocityAt(pass.now) : 0;
                entry.track = Track::make(from, to[k], pass.now, v, *m.animation);
            } else if (changed) {
                // The first target ever seen, or a change without an animation, takes effect at
                // once: with no track left, the value is the target itself.
                entry.track.reset();
            }
            entry.target = to[k];
        }
        e.kept().matchedTarget = target;
        const Rect shown{t.value(Attr::matchedX, pass.now, to[0]), t.value(Attr::matchedY, pass.now, to[1]),
                         t.value(Attr::matchedW, pass.now, to[2]), t.value(Attr::matchedH, pass.now, to[3])};
        // The sizes cached by the normal layout, here and on the direct children, are dropped
        // before placing, because the matched frame may have another size.
        n.measured.clear();
        for (auto& c : n.children)
            if (c) c->measured.clear();
        detail::place(n, shown);
        if (t.running(pass.now)) pass.ticking = true;
    }
}

namespace {

// The named coordinate spaces around a node while gathering, innermost last.
using PassesSpaces = std::vector<std::pair<std::string, Point>>;

// Walks depth first and folds matching values into `into`, a node's own before those of its
// children. `origin` arrives as the parent's content origin and becomes this node's. The combining
// is done by the reader's `reduce`, not by that of the node supplying the value.
void passesGather(const RNode& n, const std::type_info& key, const PreferenceSpec& reader,
                  void* into, Point origin, PassesSpaces& spaces) {
    if (n.ghost) return;
    origin = {origin.x + n.frame.minX(), origin.y + n.frame.minY()};
    bool named = false;
    if (n.kind == NodeKind::coordinateSpace) {
        spaces.emplace_back(n.node->text, origin);
        named = true;
    }
    if (n.kind == NodeKind::preference) {
        const auto* spec = static_cast<const PreferenceSpec*>(n.node->spec.get());
        if (*spec->key == key) {
            // One node may contribute up to three times, in this order: a fixed value, one made
            // from its size and one made from its frame.
            if (spec->value) reader.reduce(into, spec->value.get());
            if (spec->fromSize) reader.reduce(into, spec->fromSize(n.frame.size).get());
            if (spec->fromFrame) {
                Point base;
                // Searching from the back lets the innermost space win when names repeat. A node
                // at y 130 in a space starting at 100 reports 30; if no name matches, `base` stays
                // zero and the frame is relative to the reader.
                for (auto it = spaces.rbegin(); it != spaces.rend(); ++it)
                    if (it->first == spec->space) {
                        base = it->second;
                        break;
                    }
                const Rect frame{origin.x - base.x, origin.y - base.y, n.frame.width(),
                                 n.frame.height()};
                reader.reduce(into, spec->fromFrame(frame).get());
            }
        }
    }
    // Offsets and scrolling are applied after the node's own frame was read, so they move only its
    // descendants. A child at y 300 in a scroll view scrolled by 120 counts as being at 180.
    if (n.kind == NodeKind::offset) origin = {origin.x + n.node->v[0], origin.y + n.node->v[1]};
    if (n.kind == NodeKind::scroll && n.scroll)
        origin = {origin.x - n.scroll->offset.x, origin.y - n.scroll->offset.y};
    for (const auto& c : n.children)
        if (c) passesGather(*c, key, reader, into, origin, spaces);
    // Removes the space again so that siblings visited later do not find it.
    if (named) spaces.pop_back();
}

void passesReaders(RNode& n, std::vector<RNode*>& out) {
    if (n.ghost) return;
    if (n.kind == NodeKind::preferenceReader) out.push_back(&n);
    for (auto& c : n.children)
        if (c) passesReaders(*c, out);
}

}  // namespace

// Each reader starts from a fresh default and gathers from its own children, so nested readers
// each get the values below them. The actions are queued in `changeHandlers` and not called here,
// while the tree is being walked.
void HostingView::collectPreferences(Pass& pass) {
    if (!pass.hasPreferences) return;
    std::vector<RNode*> readers;
    passesReaders(*root_, readers);
    for (RNode* r : readers) {
        const auto* spec = static_cast<const PreferenceSpec*>(r->node->spec.get());
        auto value = spec->makeDefault();
        PassesSpaces spaces;
        for (const auto& c : r->children)
            if (c) passesGather(*c, *spec->key, *spec, value.get(), Point{}, spaces);
        std::shared_ptr<void>& last = elements_[r->id].kept().lastPreference;
        // The first result is compared with the default, so a reader that finds nothing but the
        // default does not report it; later results are compared with the last one.
        const bool changed = last ? !spec->equal(last.get(), value.get())
                                  : !spec->equal(spec->makeDefault().get(), value.get());
        // Stored even when there is no action to call, so the next update compares with what was
        // found here.
        last = value;
        if (!changed || !spec->action) continue;
        auto action = spec->action;
        pass.changeHandlers.push_back([action, value] { action(value.get()); });
    }
}

// Merges the chrome specs field by field, a later one replacing what an earlier one set, and then
// applies the result to the window. Fields that no spec sets stay empty and leave the window as it
// is.
void HostingView::applyWindowChrome(Pass& pass) {
    Window* w = window();
    if (!w) return;
    std::optional<std::string> title, subtitle;
    std::optional<std::vector<View>> toolbar;
    std::optional<bool> barHidden;
    for (const auto& spec : pass.chrome) {
        if (spec->title) title = spec->title;
        if (spec->subtitle) subtitle = spec->subtitle;
        if (spec->toolbar) toolbar = spec->toolbar;
        if (spec->toolbarBackgroundHidden) barHidden = spec->toolbarBackgroundHidden;
    }
    // Values the host is not set to bridge are dropped after merging, so the code below treats
    // them as never given.
    if (!chromeBridging_.title) title = subtitle = std::nullopt;
    if (!chromeBridging_.toolbar) {
        toolbar = std::nullopt;
        barHidden = std::nullopt;
    }
    if (barHidden && w->titlebarAppearsTransparent() != *barHidden)
        w->setTitlebarAppearsTransparent(*barHidden);
    if (title && w->title() != *title) w->setTitle(*title);
    if (subtitle && w->subtitle() != *subtitle) w->setSubtitle(*subtitle);
    if (toolbar) {
        View bar = HStack(*toolbar, 8).padding(EdgeInsets{4, 8, 4, 8});
        // The toolbar's host is made once and then given new content, so the window keeps the same
        // view and its elements persist across updates.
        if (!toolbarHost_)
            toolbarHost_ = std::make_shared<HostingView>(bar);
        else
            toolbarHost_->setRootView(bar);
        // The title bar lays its items out at their ideal size.
        const Size barSize = toolbarHost_->fittingSize();
        if (toolbarHost_->frame().size != barSize) toolbarHost_->setFrame({{0, 0}, barSize});
        if (w->toolbar() != toolbarHost_) bridgeToolbar(*w);
    }
    if (fitsWindow_) {
        // An empty proposal gives the content's ideal size. The resize is queued, not done in the
        // midst of this pass, and a size equal to the window's or with a zero side queues nothing.
        const Size fit = detail::measure(*root_, {});
        if (fit != w->frame().size && fit.width > 0 && fit.height > 0) {
            std::weak_ptr<bool> alive = alive_;
            pass.changeHandlers.push_back([w, fit, alive] {
                if (auto live = alive.lock(); live && *live) w->setFrame({w->frame().origin, fit}, true);
            });
        }
    }
}

// Installs the toolbar at once for zero turns, or after that many main-queue turns otherwise.
// Without `toolbarWhenSceneAllows` the count is zero.
void HostingView::bridgeToolbar(Window& w) {
    const std::optional<int> turns =
        chromeBridging_.toolbarWhenSceneAllows ? SceneBridging::toolbarTurns() : std::optional<int>(0);
    if (!turns) return;  // the window system never lets it in
    if (*turns <= 0) {
        toolbarPendingFor_ = nullptr;
        w.setToolbar(toolbarHost_);
        return;
    }
    // `applyWindowChrome` calls this again on each update until the window has the toolbar; the
    // mark keeps those calls from starting a second chain of hops for the same window.
    if (toolbarPendingFor_ == &w) return;
    toolbarPendingFor_ = &w;
    // One main-queue hop per turn; the host and the window must both still be there.
    std::weak_ptr<bool> alive = alive_;
    const int number = w.windowNumber();
    // The function refers to itself weakly, as a strong reference would be a cycle that never
    // frees it. The queued closures hold it strongly, which keeps it alive until the last hop.
    auto hop = std::make_shared<std::function<void(int)>>();
    *hop = [this, alive, number, weakHop = std::weak_ptr<std::function<void(int)>>(hop)](int left) {
        auto live = alive.lock();
        if (!live || !*live) return;
        Window* target = window();
        if (!target || target->windowNumber() != number || toolbarPendingFor_ != target) return;
        // Three turns run as calls with 3, 2 and 1; the first two only queue the next, and the
        // last installs the toolbar.
        if (left > 1) {
            if (auto next = weakHop.lock()) MainQueue::async([next, left] { (*next)(left - 1); });
            return;
        }
        toolbarPendingFor_ = nullptr;
        if (target->toolbar() != toolbarHost_) target->setToolbar(toolbarHost_);
    };
    MainQueue::async([hop, n = *turns] { (*hop)(n); });
}

// Compares each focus binding with where the focus is and queues the difference as a handler, so
// focus does not move during the walk. Disabled controls are passed over, and null children are
// pushed but dropped when popped.
void HostingView::syncFocus(std::vector<std::function<void()>>& handlers) {
    if (!root_) return;
    std::vector<const RNode*> stack{root_.get()};
    auto& in = interaction();
    while (!stack.empty()) {
        const RNode* n = stack.back();
        stack.pop_back();
        if (!n || n->ghost) continue;
        if (const ControlInfo* info = controlOf(*n); info && info->focusBinding) {
            const bool wants = info->focusBinding.get();
            const bool has = in.focused && *in.focused == n->id;
            if (wants != has && !info->disabled) {
                std::weak_ptr<bool> alive = alive_;
                const std::uint64_t id = n->id;
                handlers.push_back([this, alive, id, wants] {
                    auto live = alive.lock();
                    if (!live || !*live) return;
                    // The state is read again here because an earlier handler may have moved the
                    // focus; a view gives it up only if it still has it.
                    auto& state = interaction();
                    if (wants) {
                        if (state.focused == id) return;
                        focusOn(id);
                    } else if (state.focused == id) {
                        clearFocus();
                    }
                });
            }
        }
        for (const auto& c : n->children) stack.push_back(c.get());
    }
}

// The order matters: presentation layers join the tree first, matched views then take their final
// frames, and preferences are gathered after that so they report those frames. Steps that change
// what layout depends on set `anotherPass`.
void HostingView::afterLayout(Pass& pass) {
    if (!pass.presentations.empty() || (interaction_ && (interaction_->menu || interaction_->tooltip)))
        layoutPresentations(pass);
    applyMatched(pass);
    collectPreferences(pass);
    applyWindowChrome(pass);
    for (auto& lazy : pass.lazies)
        if (lazy->wantsAnotherPass) {
            // The request is cleared as it is taken, so a further round happens only if the
            // container asks again.
            lazy->wantsAnotherPass = false;
            pass.anotherPass = true;
        }
    // A size reader laid out at a new size builds its content for it in another round.
    for (RNode* reader : pass.sizeReaders) {
        auto it = elements_.find(reader->id);
        if (it == elements_.end() || it->second.kept().readSize == reader->frame.size) continue;
        // Recording the size before asking for the round ends the cycle: once the reader is laid
        // out at the same size again, nothing more is requested.
        it->second.kept().readSize = reader->frame.size;
        pass.anotherPass = true;
    }
    for (RNode* scroll : pass.scrolls) {
        ScrollState& st = *scroll->scroll;
        if (!st.pending) continue;
        if (const RNode* target = detail::findKeyed(scroll, st.pending->key)) {
            const ScrollTarget want = *st.pending;
            // The target is copied and cleared before scrolling, so it is served once and later
            // scrolling is not pulled back to it.
            st.pending.reset();
            // Exact now that the row exists: scroll it into place.
            const Point offset = detail::scrollOffsetFor(*this, *scroll, frameOf(target), want.anchor);
            if (offset != st.offset) {
                st.offset = offset;
                pass.anotherPass = true;
            }
        } else if (--st.pendingTries > 0) {
            // The row may not exist yet, so another round is given to make it. With `pendingTries`
            // at 3, the first two misses ask for a round and the third gives up.
            pass.anotherPass = true;
        } else {
            st.pending.reset();
        }
    }
    // Runs after pending targets are settled, so the bindings see the offsets just set.
    for (RNode* scroll : pass.scrolls) followScrollBindings(*scroll, pass);
    syncFocus(pass.changeHandlers);
}

namespace {

// The first text-identified view under `n` whose far edge lies past `leading` (content
// coordinates along the axis); nested scroll views keep theirs.
const RNode* passesLeadingTarget(const HostingView& host, const RNode* n, const RNode& scroll,
                                 bool vertical, double leading) {
    if (!n || n->ghost) return nullptr;
    if (n != &scroll && n->kind == NodeKind::scroll) return nullptr;
    if (n->kind == NodeKind::identity && !n->node->text.empty()) {
        const Rect view = host.frameOf(&scroll);
        const Rect f = host.frameOf(n);
        // Turns the host frame into content coordinates: a row ending at 130 in a view starting at
        // 100, scrolled by 250, ends at 280.
        const double far = vertical ? f.maxY() - view.minY() + scroll.scroll->offset.y
                                    : f.maxX() - view.minX() + scroll.scroll->offset.x;
        // The half-unit margin treats a row ending almost exactly at the leading edge as scrolled
        // past. Such a row is not searched further, so an identified view hides those nested in
        // it.
        if (far > leading + 0.5) return n;
        return nullptr;
    }
    for (const auto& c : n->children)
        if (const RNode* t = passesLeadingTarget(host, c.get(), scroll, vertical, leading)) return t;
    return nullptr;
}

}  // namespace

// Keeps the position binding and the offset in step both ways. A binding that differs from the
// recorded id means a request to scroll; an unchanged binding with a moved offset means the new
// leading view is to be reported.
void HostingView::followScrollBindings(RNode& scroll, Pass& pass) {
    const auto* spec = static_cast<const ScrollSpec*>(scroll.node->spec.get());
    ScrollState& st = *scroll.scroll;
    const ScrollOptions& options = spec->options;
    const bool vertical = spec->axis == Axis::vertical;
    if (options.position) {
        const std::optional<std::string> wanted = options.position.get();
        if (wanted != st.position) {
            // Set from outside: scroll there.
            st.position = wanted;
            if (wanted)
                if (const RNode* target = detail::findKeyed(&scroll, valueKey(*wanted))) {
                    const Point offset =
                        detail::scrollOffsetFor(*this, scroll, frameOf(target), options.anchor);
                    if (offset != st.offset) {
                        st.offset = offset;
                        pass.anotherPass = true;
                    }
                }
            // The offset just set is recorded as already read, or the next call would take this
            // scroll for one made by hand.
            st.positionOffset = st.offset;
        } else if (st.offset != st.positionOffset) {
            // Moved by hand (or by the content): report the view now at the leading edge.
            st.positionOffset = st.offset;
            const RNode* target = passesLeadingTarget(*this, &scroll, scroll, vertical,
                                                      vertical ? st.offset.y : st.offset.x);
            if (target && target->node->text != wanted) {
                // The id is recorded along with the queued report, so once the binding holds it,
                // the next call sees no difference and does not scroll.
                st.position = target->node->text;
                Binding<std::optional<std::string>> position = options.position;
                std::string id = target->node->text;
                pass.changeHandlers.push_back([position, id] { position.set(id); });
            }
        }
    }
    if (options.onGeometryChange) {
        const std::pair<Point, Size> now{st.offset, st.viewport};
        // With nothing reported yet the current geometry goes out once; after that only a change
        // of offset or viewport size queues the action.
        if (!st.geometry || st.geometry->first != now.first || st.geometry->second != now.second) {
            st.geometry = now;
            auto action = options.onGeometryChange;
            pass.changeHandlers.push_back([action, now] { action(now.first, now.second); });
        }
    }
}

}  // namespace platform::ui
