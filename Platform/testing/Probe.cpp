/*
 * Lets a test find views in a hosted tree, read what they show, act on them and compare the
 * outcome. A `Probe` brings its host up to date and searches the tree with a `Selector`; the
 * `Found` it returns keeps the node and reads frames, text and animated values from it. Actions go
 * through the host as pointer, key, scroll or drop events, and the host is refreshed after them so
 * the next read sees their effect. An update may replace nodes, so a `Found` looks its node up
 * again by id where it needs the present one. The rest compares text with golden files and bitmaps
 * with each other, and writes snapshots.
 */
#include "Platform/testing/Probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>
#include <algorithm>

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/ui/HostParts.h"
#include "Platform/runtime/Clock.h"

namespace platform::testing {

namespace {

// The animated value at the shared clock's present uptime, or `fallback`, the node's settled
// value, when nothing on it is animated. Under a manual clock the result is therefore exact and
// repeatable.
double presentedOf(const ui::RNode& n, ui::Attr a, double fallback) {
    return n.tracks ? n.tracks->value(a, Clock::shared().uptime(), fallback) : fallback;
}

// The node, then down its single-content chain to the first leaf, stack or layered view.
std::vector<const ui::RNode*> chainBelow(const ui::RNode* n) {
    std::vector<const ui::RNode*> out;
    while (n) {
        out.push_back(n);
        // A stack ends the chain, itself included, because its children stand side by side and
        // their effects do not apply to the whole.
        if (n->kind == ui::NodeKind::stack || n->children.empty()) break;
        const ui::RNode* next = nullptr;
        // Only the first child that is present and not leaving is followed. When there is none,
        // `next` stays null and the chain ends here.
        for (const auto& c : n->children)
            if (c && !c->ghost) {
                next = c.get();
                break;
            }
        n = next;
    }
    return out;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points at a kind
// added without a name. Dumps print these names, so changing one changes the text of every dump
// that shows it.
const char* kindName(ui::NodeKind k) {
    switch (k) {
        case ui::NodeKind::empty:
            return "Empty";
        case ui::NodeKind::control:
            return "control";
        case ui::NodeKind::text:
            return "Text";
        case ui::NodeKind::symbol:
            return "Symbol";
        case ui::NodeKind::image:
            return "Image";
        case ui::NodeKind::shape:
            return "Shape";
        case ui::NodeKind::color:
            return "Color";
        case ui::NodeKind::canvas:
            return "Canvas";
        case ui::NodeKind::stack:
            return "Stack";
        case ui::NodeKind::spacer:
            return "Spacer";
        case ui::NodeKind::component:
            return "Component";
        case ui::NodeKind::modifier:
            return "Modifier";
        case ui::NodeKind::frame:
            return "frame";
        case ui::NodeKind::flexFrame:
            return "flexFrame";
        case ui::NodeKind::padding:
            return "padding";
        case ui::NodeKind::offset:
            return "offset";
        case ui::NodeKind::position:
            return "position";
        case ui::NodeKind::opacity:
            return "opacity";
        case ui::NodeKind::scale:
            return "scale";
        case ui::NodeKind::rotation:
            return "rotation";
        case ui::NodeKind::rotation3D:
            return "rotation3D";
        case ui::NodeKind::overlay:
            return "overlay";
        case ui::NodeKind::background:
            return "background";
        case ui::NodeKind::clip:
            return "clip";
        case ui::NodeKind::shadow:
            return "shadow";
        case ui::NodeKind::hitTesting:
            return "hitTesting";
        case ui::NodeKind::contentShape:
            return "contentShape";
        case ui::NodeKind::animation:
            return "animation";
        case ui::NodeKind::transaction:
            return "transaction";
        case ui::NodeKind::transition:
            return "transition";
        case ui::NodeKind::environment:
            return "environment";
        case ui::NodeKind::identity:
            return "id";
        case ui::NodeKind::tag:
            return "tag";
        case ui::NodeKind::accessibility:
            return "accessibility";
        case ui::NodeKind::fixedSize:
            return "fixedSize";
        case ui::NodeKind::onChange:
            return "onChange";
        case ui::NodeKind::mask:
            return "mask";
        case ui::NodeKind::geometryReader:
            return "GeometryReader";
        case ui::NodeKind::zIndex:
            return "zIndex";
        case ui::NodeKind::blur:
            return "blur";
        case ui::NodeKind::grayscale:
            return "grayscale";
        case ui::NodeKind::aspectRatio:
            return "aspectRatio";
        case ui::NodeKind::scroll:
            return "ScrollView";
        case ui::NodeKind::scrollReader:
            return "ScrollViewReader";
        case ui::NodeKind::lazyStack:
            return "Lazy";
        case ui::NodeKind::divider:
            return "Divider";
        case ui::NodeKind::presentation:
            return "presentation";
        case ui::NodeKind::windowChrome:
            return "windowChrome";
        case ui::NodeKind::lifecycle:
            return "lifecycle";
        case ui::NodeKind::coordinateSpace:
            return "coordinateSpace";
        case ui::NodeKind::matchedGeometry:
            return "matchedGeometry";
        case ui::NodeKind::preference:
            return "preference";
        case ui::NodeKind::preferenceReader:
            return "onPreferenceChange";
        case ui::NodeKind::layoutValue:
            return "layoutValue";
        case ui::NodeKind::customLayout:
            return "Layout";
        case ui::NodeKind::compositingGroup:
            return "compositingGroup";
        case ui::NodeKind::blendMode:
            return "blendMode";
        case ui::NodeKind::sizeReader:
            return "SizeReader";
    }
    return "?";
}

std::string num(double v) {
    char buf[32];
    // Values that would round to zero become plain 0, otherwise -0.001 would print as "-0.00" and
    // dumps would differ by a sign that means nothing.
    if (std::abs(v) < 0.005) v = 0;
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string colorText(const ui::Color& c, ui::ColorScheme scheme) {
    // A named colour prints its name and opacity, so its text is the same in light and dark; only
    // an unnamed one is resolved for the scheme.
    if (c.name()) return std::string(c.name()) + "@" + num(c.namedOpacity());
    auto rgba = c.resolved(scheme);
    char buf[64];
    std::snprintf(buf, sizeof buf, "rgba(%s, %s, %s, %s)", num(rgba.r).c_str(), num(rgba.g).c_str(),
                  num(rgba.b).c_str(), num(rgba.a).c_str());
    return buf;
}

std::string fontText(const ui::Font& f) {
    return "font " + num(f.size) + " " + drawing::toString(f.weight);
}

// Writes one line for the node, made of its name, its frame and the details of its kind, then goes
// on to its children. The node must have its `node` and `env` set, as both are read without a
// check.
void dumpNode(const ui::HostingView& host, const ui::RNode& n, int depth, std::ostringstream& out) {
    const auto& node = *n.node;
    const Rect f = host.frameOf(&n);
    // Wrappers that only pass things on are folded away to keep dumps readable.
    const bool quiet = n.kind == ui::NodeKind::environment || n.kind == ui::NodeKind::transaction ||
                       n.kind == ui::NodeKind::onChange || n.kind == ui::NodeKind::identity;
    if (!quiet) {
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ');
        switch (n.kind) {
            case ui::NodeKind::component:
            case ui::NodeKind::modifier:
                out << n.typeName;
                break;
            case ui::NodeKind::text:
                out << "Text \"" << node.text << "\"";
                break;
            case ui::NodeKind::symbol:
                out << "Symbol \"" << node.text << "\"";
                break;
            case ui::NodeKind::shape:
                out << node.shape().name();
                break;
            default:
                out << kindName(n.kind);
                break;
        }
        out << " [" << num(f.minX()) << ", " << num(f.minY()) << ", " << num(f.width()) << ", "
            << num(f.height()) << "]";
        const auto scheme = n.env->colorScheme;
        switch (n.kind) {
            case ui::NodeKind::text:
                // Text prints the font kept on the node itself, while a symbol prints the one from
                // its environment; `Found::font` makes the same distinction.
                out << " " << fontText(n.textFont) << " "
                    << colorText(n.env->foreground.value_or(ui::Color::primary), scheme) << " lines "
                    << n.lines.size();
                break;
            case ui::NodeKind::symbol:
                out << " " << fontText(n.env->font) << " "
                    << colorText(n.env->foreground.value_or(ui::Color::primary), scheme);
                break;
            case ui::NodeKind::shape: {
                const auto& st = node.shapeStyle();
                // The style's own colour wins, then the foreground of the environment, then
                // primary.
                out << (st.mode == ui::ShapeStyle::Mode::fill     ? " fill "
                        : st.mode == ui::ShapeStyle::Mode::stroke ? " stroke "
                                                                  : " strokeBorder ")
                    << colorText(st.color.value_or(n.env->foreground.value_or(ui::Color::primary)),
                                 scheme);
                if (st.mode != ui::ShapeStyle::Mode::fill)
                    out << " width " << num(st.stroke.lineWidth);
                if (node.shape().insetAmount() != 0)
                    out << " inset " << num(node.shape().insetAmount());
                break;
            }
            case ui::NodeKind::color:
                out << " " << colorText(node.color(), scheme);
                break;
            case ui::NodeKind::offset:
                // Offsets, like opacity, scale, rotation, blur and grayscale, are printed as they
                // are at this moment of a running animation, so a dump depends on when it is
                // taken.
                out << " (" << num(presentedOf(n, ui::Attr::offsetX, node.v[0])) << ", "
                    << num(presentedOf(n, ui::Attr::offsetY, node.v[1])) << ")";
                break;
            case ui::NodeKind::opacity:
                out << " " << num(presentedOf(n, ui::Attr::opacity, node.v[0]));
                break;
            case ui::NodeKind::scale:
                out << " " << num(presentedOf(n, ui::Attr::scaleX, node.v[0])) << "x"
                    << num(presentedOf(n, ui::Attr::scaleY, node.v[1]));
                break;
            case ui::NodeKind::rotation:
                out << " " << num(presentedOf(n, ui::Attr::rotation, node.v[0]));
                break;
            case ui::NodeKind::rotation3D:
                out << " " << num(presentedOf(n, ui::Attr::rotation3D, node.v[0])) << " about ("
                    << num(node.axis3().x) << ", " << num(node.axis3().y) << ", "
                    << num(node.axis3().z) << ")";
                break;
            case ui::NodeKind::hitTesting:
                out << (node.flags[0] ? " on" : " off");
                break;
            case ui::NodeKind::tag:
            case ui::NodeKind::accessibility:
                out << " \"" << node.text << "\"";
                break;
            case ui::NodeKind::shadow:
                out << " " << colorText(node.color(), scheme) << " radius " << num(node.v[0])
                    << " (" << num(node.v[1]) << ", " << num(node.v[2]) << ")";
                break;
            case ui::NodeKind::transition:
                out << " opacity " << num(node.transition().opacity) << " scale "
                    << num(node.transition().scale);
                break;
            case ui::NodeKind::animation:
                out << " " << (node.optAnimation() ? node.optAnimation()->description() : "none");
                break;
            case ui::NodeKind::clip:
                out << " " << node.shape().name();
                break;
            case ui::NodeKind::zIndex:
                out << " " << num(node.v[0]);
                break;
            case ui::NodeKind::blur:
                out << " " << num(presentedOf(n, ui::Attr::blur, node.v[0]))
                    << (node.flags[0] ? " opaque" : "");
                break;
            case ui::NodeKind::grayscale:
                out << " " << num(presentedOf(n, ui::Attr::grayscale, node.v[0]));
                break;
            case ui::NodeKind::control: {
                // Dereferenced without a check: a node of kind `control` must carry its control
                // info.
                const ui::ControlInfo& info = *ui::controlOf(n);
                out << " " << ui::toString(info.kind);
                if (!info.label.empty()) out << " \"" << info.label << "\"";
                if (!info.valueText.empty()) out << " value \"" << info.valueText << "\"";
                if (info.disabled) out << " disabled";
                if (host.focusedElement() == n.id) out << " focused";
                if (info.shortcut == ui::KeyboardShortcut::defaultAction) out << " default";
                if (info.shortcut == ui::KeyboardShortcut::cancelAction) out << " cancel";
                break;
            }
            case ui::NodeKind::scroll:
                out << " offset (" << num(n.scroll->offset.x) << ", " << num(n.scroll->offset.y)
                    << ")";
                break;
            default:
                break;
        }
        // A ghost is a view already removed that is still in the tree while it leaves.
        if (n.ghost) out << " (leaving)";
        out << "\n";
    }
    if (n.kind == ui::NodeKind::accessibility) return;  // its children are ignored
    // The children of a folded wrapper take its own depth: below an `environment` at depth 2 they
    // are printed at depth 2, as if the wrapper were not there.
    for (const auto& c : n.children)
        if (c) dumpNode(host, *c, quiet ? depth : depth + 1, out);
}

}  // namespace

// Compares the whole string the view was given, not the lines it was laid out in, so wrapping does
// not matter. The argument is captured by value, so the selector can be kept.
Selector text(std::string t) {
    return {[t](const ui::RNode& n) { return n.kind == ui::NodeKind::text && n.node->text == t; },
            "text \"" + t + "\""};
}
Selector tag(std::string name) {
    return {
        [name](const ui::RNode& n) { return n.kind == ui::NodeKind::tag && n.node->text == name; },
        "tag \"" + name + "\""};
}
// Matches the accessibility wrapper and not the view inside it; searches below the wrapper still
// reach that view.
Selector label(std::string l) {
    return {[l](const ui::RNode& n) {
                return n.kind == ui::NodeKind::accessibility && n.node->text == l;
            },
            "label \"" + l + "\""};
}
Selector symbol(std::string name) {
    return {[name](const ui::RNode& n) {
                return n.kind == ui::NodeKind::symbol && n.node->text == name;
            },
            "symbol \"" + name + "\""};
}
// An empty label matches a control of this kind whatever its label is.
Selector control(ui::ControlInfo::Kind kind, std::string l) {
    return {[kind, l](const ui::RNode& n) {
                const ui::ControlInfo* info = ui::controlOf(n);
                return info && info->kind == kind && (l.empty() || info->label == l);
            },
            std::string("control ") + ui::toString(kind) + (l.empty() ? "" : " \"" + l + "\"")};
}

// Nodes without a type name never match, not even when `name` is empty.
Selector typeNamed(std::string name) {
    return {[name](const ui::RNode& n) { return !n.typeName.empty() && n.typeName == name; },
            "type " + name};
}

// Costs nothing while the host is up to date, so callers can ask for it before each read and after
// each action.
void Probe::refresh() {
    if (host_->isStale()) host_->updateNow();
}

// Depth first, a node before its children and children in order, so of several matches the
// outermost, earliest one is returned. Leaving nodes are matched as well.
std::shared_ptr<const ui::RNode> Probe::findIn(const std::shared_ptr<const ui::RNode>& root,
                                               const Selector& s) {
    if (!root) return nullptr;
    if (s.match(*root)) return root;
    for (const auto& c : root->children)
        if (auto f = findIn(c, s)) return f;
    return nullptr;
}

// Goes on below a match, so nested matches are all collected, in the order in which `findIn` would
// meet them.
void Probe::findAllIn(const std::shared_ptr<const ui::RNode>& root, const Selector& s,
                      std::vector<std::shared_ptr<const ui::RNode>>& out) {
    if (!root) return;
    if (s.match(*root)) out.push_back(root);
    for (const auto& c : root->children) findAllIn(c, s, out);
}

namespace {
// The node gets an empty `ui::Node`, so code that reads `node_->node` after a failed `find` does
// not meet a null pointer.
std::shared_ptr<const ui::RNode> noNode() {
    auto none = std::make_shared<ui::RNode>();
    none->node = std::make_shared<const ui::Node>();
    return none;
}
}  // namespace

// A miss is a non-fatal failure that prints the whole tree; the test goes on with a `Found` on an
// empty node.
Found Probe::find(const Selector& s) {
    refresh();
    auto n = findIn(host_->sharedRoot(), s);
    if (!n) {
        ADD_FAILURE() << "no view matches " << s.description << " in:\n" << dumpTree(*host_);
        return Found(*this, noNode());
    }
    return Found(*this, n);
}

// No match is not a failure here: the result is just empty. The same holds for `exists`.
std::vector<Found> Probe::findAll(const Selector& s) {
    refresh();
    std::vector<std::shared_ptr<const ui::RNode>> nodes;
    findAllIn(host_->sharedRoot(), s, nodes);
    std::vector<Found> out;
    for (auto& n : nodes) out.emplace_back(*this, n);
    return out;
}

bool Probe::exists(const Selector& s) {
    refresh();
    return findIn(host_->sharedRoot(), s) != nullptr;
}

std::vector<const ui::RNode*> Probe::hitTest(Point p) {
    refresh();
    return host_->hitChain(p);
}

std::string Probe::dump() {
    refresh();
    return dumpTree(*host_);
}

// The root itself is not printed; its children start at depth 0. A host without a root gives an
// empty string.
std::string dumpTree(const ui::HostingView& host) {
    std::ostringstream out;
    if (host.root())
        for (const auto& c : host.root()->children)
            if (c) dumpNode(host, *c, 0, out);
    return out.str();
}

namespace {
const ui::RNode* probeById(const ui::RNode* n, std::uint64_t id) {
    if (!n) return nullptr;
    // A leaving node with this id is passed over, as a live one may have the same id, but its
    // children are still searched.
    if (n->id == id && !n->ghost) return n;
    for (const auto& c : n->children)
        if (const ui::RNode* f = probeById(c.get(), id)) return f;
    return nullptr;
}
}  // namespace

// The node itself while it is still in the tree, else the live node with the same id, else the old
// one, which then answers with what it last held.
const ui::RNode* Found::current() const {
    if (!node_->node || node_->id == 0) return node_;
    // An empty path means the node is no longer part of the host's tree.
    auto path = probe_->host().pathTo(node_);
    if (!path.empty()) return node_;
    const ui::RNode* now = probeById(probe_->host().root(), node_->id);
    return now ? now : node_;
}

Rect Found::frame() const {
    return probe_->host().frameOf(current());
}

// Turns the host's frame, measured from the top, into one measured from the bottom. With a content
// height of 100, a view from y 10 to 30 gets the y 100 - 30 = 70; its x and size stay the same.
Rect Found::windowFrame() const {
    Rect f = frame();
    const double h = probe_->host().contentSize().height;
    return {f.minX(), h - f.maxY(), f.width(), f.height()};
}

// Combines the effects of every wrapper around the view and of the chain below it. Opacities and
// scales multiply, offsets and rotations add up, and the strongest grayscale wins. Two nested
// opacities of 0.5 give 0.25.
PresentedValues Found::presented() const {
    PresentedValues out;
    auto path = probe_->host().pathTo(node_);
    auto below = chainBelow(node_);
    // The path ends with the node itself and `below` begins with it; without this its own effect
    // would count twice.
    if (!path.empty()) path.pop_back();
    path.insert(path.end(), below.begin(), below.end());
    for (const ui::RNode* n : path) {
        const auto& node = *n->node;
        switch (n->kind) {
            case ui::NodeKind::opacity:
                out.opacity *= presentedOf(*n, ui::Attr::opacity, node.v[0]);
                break;
            case ui::NodeKind::transition:
                // The fallback of 1 leaves the product unchanged when no transition is running.
                out.opacity *= presentedOf(*n, ui::Attr::transitionOpacity, 1);
                out.scaleX *= presentedOf(*n, ui::Attr::transitionScale, 1);
                out.scaleY *= presentedOf(*n, ui::Attr::transitionScale, 1);
                break;
            case ui::NodeKind::scale:
                out.scaleX *= presentedOf(*n, ui::Attr::scaleX, node.v[0]);
                out.scaleY *= presentedOf(*n, ui::Attr::scaleY, node.v[1]);
                break;
            case ui::NodeKind::offset:
                out.offset.x += presentedOf(*n, ui::Attr::offsetX, node.v[0]);
                out.offset.y += presentedOf(*n, ui::Attr::offsetY, node.v[1]);
                break;
            case ui::NodeKind::rotation:
                out.rotation += presentedOf(*n, ui::Attr::rotation, node.v[0]);
                break;
            case ui::NodeKind::rotation3D:
                // Replaced rather than combined: the path runs from the outside in, so the
                // innermost 3D rotation remains, with its own axis and perspective.
                out.rotation3D = presentedOf(*n, ui::Attr::rotation3D, node.v[0]);
                out.axis3 = node.axis3();
                out.perspective = node.v[2];
                break;
            case ui::NodeKind::grayscale:
                out.grayscale = std::max(out.grayscale,
                                         presentedOf(*n, ui::Attr::grayscale, node.v[0]));
                break;
            default:
                break;
        }
    }
    return out;
}

bool Found::isVisible() const {
    // A leaving view is judged by its opacity alone, whatever its frame is.
    if (node_->ghost) return presented().opacity > 0;
    return presented().opacity > 0 && frame().width() > 0 && frame().height() > 0;
}

// False when hit testing is turned off on the view or anywhere around it. Whether another view
// covers it is not looked at; `press` finds that out.
bool Found::isHitTestable() const {
    for (const ui::RNode* n : probe_->host().pathTo(node_))
        if (n->kind == ui::NodeKind::hitTesting && !n->node->flags[0]) return false;
    return true;
}

int Found::evaluations() const {
    // A node that keeps no count reports 0.
    return node_->evaluations ? *node_->evaluations : 0;
}

namespace {
// The first node of either kind, searched from `n` itself downward. Callers that want a single
// kind pass it twice.
const ui::RNode* firstOf(const ui::RNode* n, ui::NodeKind a, ui::NodeKind b) {
    if (!n) return nullptr;
    if (n->kind == a || n->kind == b) return n;
    for (const auto& c : n->children)
        if (auto* f = firstOf(c.get(), a, b)) return f;
    return nullptr;
}
}  // namespace

// The lines as they were laid out, joined with newlines: a text that wrapped once comes back with
// a newline where it broke, so it can differ from the string that `text()` selects by.
std::string Found::text() const {
    const ui::RNode* t = firstOf(node_, ui::NodeKind::text, ui::NodeKind::text);
    if (!t) return {};
    std::string joined;
    for (const auto& l : t->lines) joined += (joined.empty() ? "" : "\n") + l;
    return joined;
}

int Found::lineCount() const {
    const ui::RNode* t = firstOf(node_, ui::NodeKind::text, ui::NodeKind::text);
    return t ? static_cast<int>(t->lines.size()) : 0;
}

ui::Font Found::font() const {
    const ui::RNode* t = firstOf(node_, ui::NodeKind::text, ui::NodeKind::symbol);
    if (!t) return {};
    return t->kind == ui::NodeKind::text ? t->textFont : t->env->font;
}

ui::Color Found::foreground() const {
    const ui::RNode* t = firstOf(node_, ui::NodeKind::text, ui::NodeKind::symbol);
    return t ? t->env->foreground.value_or(ui::Color::primary) : ui::Color::primary;
}

ui::ColorScheme Found::colorScheme() const {
    return node_->env->colorScheme;
}

// Searches this view and what is below it, in the node as it was found and without refreshing the
// host. On a miss the test fails but goes on with this same view.
Found Found::find(const Selector& s) const {
    auto n = probe_->findIn(held_, s);
    if (!n) {
        ADD_FAILURE() << "no view matches " << s.description << " within:\n"
                      << dumpTree(probe_->host());
        return *this;
    }
    return Found(*probe_, n);
}

std::vector<Found> Found::findAll(const Selector& s) const {
    std::vector<std::shared_ptr<const ui::RNode>> nodes;
    probe_->findAllIn(held_, s, nodes);
    std::vector<Found> out;
    for (auto& n : nodes) out.emplace_back(*probe_, n);
    return out;
}

bool Found::contains(const Selector& s) const {
    return probe_->findIn(held_, s) != nullptr;
}

// --- Acting on controls ------------------------------------------------------------------------

namespace {
// The node itself is tried first, then its children in order, so the outermost control is the one
// found.
const ui::RNode* controlAtOrUnder(const ui::RNode* n) {
    if (!n) return nullptr;
    if (ui::controlOf(*n)) return n;
    for (const auto& c : n->children)
        if (const ui::RNode* f = controlAtOrUnder(c.get())) return f;
    return nullptr;
}

// Names a view for a failure message with the most telling thing it has: its type, its text, its
// control and label, or just its kind.
std::string probeNameOf(const ui::RNode& n) {
    if (!n.typeName.empty()) return n.typeName;
    if (n.kind == ui::NodeKind::text) return "Text \"" + n.node->text + "\"";
    if (const ui::ControlInfo* info = ui::controlOf(n))
        return std::string("control ") + ui::toString(info->kind) + " \"" + info->label + "\"";
    return kindName(n.kind);
}
}  // namespace

// The control at or under this view, else the nearest around it.
const ui::RNode* Found::controlNode() const {
    // The refresh comes before `current()`, since the update may replace the node that is about to
    // be looked up.
    probe_->refresh();
    const ui::RNode* n = current();
    // Below comes first, so a tag around a button finds the button. A text inside a button has no
    // control below it and finds the button through the path instead.
    if (const ui::RNode* below = controlAtOrUnder(n)) return below;
    const auto path = probe_->host().pathTo(n);
    // The path is walked from its end, so the nearest enclosing control wins.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (ui::controlOf(**it)) return *it;
    return nullptr;
}

const ui::ControlInfo* Found::control() const {
    const ui::RNode* n = controlNode();
    return n ? ui::controlOf(*n) : nullptr;
}

std::string Found::value() const {
    const ui::ControlInfo* info = control();
    return info ? info->valueText : std::string();
}

bool Found::isDisabled() const {
    const ui::ControlInfo* info = control();
    return info && info->disabled;
}

bool Found::isFocused() const {
    const ui::RNode* n = controlNode();
    // Focus is compared by id, so it still holds after an update has rebuilt the control's node.
    return n && probe_->host().focusedElement() == n->id;
}

// Presses the centre of the view through the host's own hit testing, as a user would, and first
// makes sure the press would arrive here. It returns true only when the host took both the down
// and the up.
bool Found::press() {
    auto& host = probe_->host();
    probe_->refresh();
    const ui::RNode* self = current();
    const Point at = host.frameOf(self).center();
    const auto chain = probe_->hitTest(at);
    // The press must reach this view: it is on the chain, or the control that takes the press
    // holds it (its label), or it holds what was hit.
    const ui::RNode* taker = nullptr;
    // Walked from the end, so `taker` is the innermost control under the point.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (ui::controlOf(**it)) {
            taker = *it;
            break;
        }
    const auto path = host.pathTo(self);
    // Pressing a tag around a button passes as `onChain`; pressing the text of a button passes as
    // `inTaker`, as the button lies on the text's path. A view covered by another one fails both.
    const bool onChain = std::find(chain.begin(), chain.end(), self) != chain.end();
    const bool inTaker = taker && std::find(path.begin(), path.end(), taker) != path.end();
    if (!onChain && !inTaker) {
        ADD_FAILURE() << "the press at the centre went to "
                      << (taker ? probeNameOf(*taker)
                                : chain.empty() ? std::string("nothing") : probeNameOf(*chain.back()))
                      << ", not this view";
        // Nothing has been sent to the host at this point, so a misplaced press has no side
        // effect.
        return false;
    }
    const bool down = host.pointerDown(at);
    const bool up = host.pointerUp(at);
    probe_->refresh();
    return down && up;
}

// Sends only a pointer down, with the flag that `press` leaves out, and returns whether the host
// took it. Unlike `press`, it does not check which view the point reaches.
bool Found::contextClick() {
    auto& host = probe_->host();
    probe_->refresh();
    const bool took = host.pointerDown(center(), true);
    probe_->refresh();
    return took;
}

void Found::type(const std::string& text) {
    auto& host = probe_->host();
    // A click gives the field focus; one that already has it is not clicked again, so further text
    // goes on from where the last call left it.
    if (!isFocused()) {
        host.pointerDown(center());
        host.pointerUp(center());
    }
    // The boundaries are offsets into the string, both ends included: "ab\n" gives 0, 1, 2, 3 and
    // so three key presses. A letter with a combining accent is one piece and goes as one press.
    const auto bounds = ui::detail::graphemeBoundaries(text);
    for (std::size_t i = 1; i < bounds.size(); ++i) {
        const std::string piece = text.substr(bounds[i - 1], bounds[i] - bounds[i - 1]);
        // A newline is sent as the return key; other pieces are sent as text with key code 0.
        host.keyDown(piece == "\n" ? ui::KeyPress{ui::keys::returnKey, {}, 0}
                                   : ui::KeyPress{0, piece, 0});
        // Each press is applied before the next, so the field handles the next one in its new
        // state.
        host.updateNow();
    }
    probe_->refresh();
}

void Found::drag(double dx, double dy, int steps) {
    auto& host = probe_->host();
    // Taken once, before the pointer goes down: a view that moves along with the drag would
    // otherwise shift the points still to come.
    const Point from = center();
    host.pointerDown(from);
    // With `dx` 30 and 3 steps the pointer moves to 10, 20 and 30 from the start, and the last
    // move is already at the place of release. With 0 steps there is only a down and an up.
    for (int i = 1; i <= steps; ++i)
        host.pointerDragged({from.x + dx * i / steps, from.y + dy * i / steps});
    host.pointerUp({from.x + dx, from.y + dy});
    probe_->refresh();
}

// Drags the slider's knob from where its present value puts it to where `v` belongs. `pointFor`,
// which turns a value into a point, is what marks a control as a slider here.
void Found::setValue(double v) {
    const ui::RNode* n = controlNode();
    const ui::ControlInfo* info = n ? ui::controlOf(*n) : nullptr;
    if (!info || !info->pointFor) {
        ADD_FAILURE() << "no slider here";
        return;
    }
    auto& host = probe_->host();
    const Rect f = host.frameOf(n);
    // `strtod` reads the number at the start of the text, so "50%" gives 50; a text that starts
    // with no number gives 0.
    double current = std::strtod(info->valueText.c_str(), nullptr);
    // Both points are worked out before the first event, as `info` belongs to a node that an
    // update may replace. They are relative to the control, hence the frame's origin added below.
    const Point start = info->pointFor(current, f.size);
    const Point end = info->pointFor(v, f.size);
    host.pointerDown({f.minX() + start.x, f.minY() + start.y});
    // Four even moves: from x 20 to 60 they go to 30, 40, 50 and 60.
    for (int i = 1; i <= 4; ++i)
        host.pointerDragged({f.minX() + start.x + (end.x - start.x) * i / 4, f.minY() + end.y});
    host.pointerUp({f.minX() + end.x, f.minY() + end.y});
    probe_->refresh();
}

// Chooses an option by its tag, either by pressing the segment that carries it or by opening the
// picker's menu and pressing the item.
void Found::select(const std::string& optionTag) {
    const ui::ControlInfo* info = control();
    if (!info || info->kind != ui::ControlInfo::Kind::picker) {
        // A segmented picker: its segments carry their tags.
        if (contains(tag(optionTag))) {
            find(tag(optionTag)).press();
            return;
        }
        ADD_FAILURE() << "no picker with an option " << optionTag;
        return;
    }
    const auto it = std::find(info->optionTags.begin(), info->optionTags.end(), optionTag);
    if (it == info->optionTags.end()) {
        ADD_FAILURE() << "the picker has no option " << optionTag;
        return;
    }
    // Tags and menu items run in parallel, so the index of the tag gives the title: the second tag
    // belongs to `menu[1]`. The title is copied because pressing the picker may replace the node
    // that `info` points into.
    const std::string title =
        info->menu[static_cast<std::size_t>(it - info->optionTags.begin())].title;
    press();
    // Searched from the whole tree, as the open menu need not be below the picker. Its items are
    // tagged "menu " plus their title, so of two options with the same title the first is pressed.
    probe_->find(tag("menu " + title)).press();
}

void Found::hover() {
    probe_->host().pointerMoved(center());
    probe_->refresh();
}

void Found::unhover() {
    // No position at all tells the host that the pointer has left, rather than moved to another
    // view.
    probe_->host().pointerMoved(std::nullopt);
    probe_->refresh();
}

bool Found::scroll(double dx, double dy) {
    const bool took = probe_->host().scrollWheel(center(), dx, dy);
    probe_->refresh();
    return took;
}

bool Found::drop(const std::vector<ui::DropItem>& items) {
    auto& host = probe_->host();
    // The drag passes over the view before the drop, as in a real one, so a target can react to it
    // first. Only the answer to the drop is returned.
    host.dragOver(center(), items);
    const bool took = host.performDrop(center(), items);
    probe_->refresh();
    return took;
}

bool Probe::key(std::uint16_t keyCode, unsigned modifiers) {
    // Sends the key code with no text, to whatever the host has in focus; `Found::type` is the one
    // that sends text.
    const bool took = host_->keyDown({keyCode, {}, modifiers});
    refresh();
    return took;
}

// The closed form of a spring that starts at rest: `x` is the share of the distance still to go, 1
// at time 0 and tending to 0. From 0 to 100 with response 0.5 and damping 1, at 0.1 s `w * t` is
// about 1.257 and `x` about 0.642, which gives 35.8. `response` must not be 0.
double springValue(double from, double to, double response, double damping, double t) {
    const double w = 2 * std::numbers::pi / response;
    double x;
    if (damping < 1) {
        const double wd = w * std::sqrt(1 - damping * damping);
        x = std::exp(-damping * w * t) * (std::cos(wd * t) + damping * w / wd * std::sin(wd * t));
    } else {
        // The critically damped form, used for a damping of 1 and also above it. The other branch
        // would divide by a `wd` of 0 at exactly 1.
        x = (1 + w * t) * std::exp(-w * t);
    }
    return to + (from - to) * x;
}

namespace {
// The folders are given relative to the build folder, which holds the test programs; anchoring
// them there keeps a program run from another directory writing where the others do.
std::filesystem::path fromBuildFolder(const char* relative) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the program's own path cannot be read, the folder is taken relative to the working
    // directory.
    if (error) return relative;
    return program.parent_path() / relative;
}
}  // namespace

void expectGolden(const std::string& name, const std::string& text) {
    const std::filesystem::path path = fromBuildFolder(KESTRAMOND_GOLDEN_DIR) / (name + ".txt");
    const char* update = std::getenv("KESTRAMOND_UPDATE_GOLDEN");
    // Only the exact value "1" rewrites the file. Nothing is compared then, so such a run says
    // nothing about whether the text was right.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // The assertion returns from this function only; the calling test goes on after the failure.
    ASSERT_TRUE(in.good()) << "no golden file " << path << "; run with KESTRAMOND_UPDATE_GOLDEN=1";
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The file is read and written in binary, so the comparison is byte for byte, line ends
    // included.
    EXPECT_EQ(buffer.str(), text) << "golden " << path
                                  << " differs; KESTRAMOND_UPDATE_GOLDEN=1 rewrites it";
}

// Looks for `library` anywhere in the lines of the process's memory map, so part of a file name is
// enough, and a short name may match another library's path.
bool libraryMapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

// Treats both bitmaps as one long row of pixels, cut to the shorter one, so their widths play no
// part: a 4x2 and a 2x4 bitmap are compared as 8 pixels in storage order. Two empty bitmaps give
// height 0 and a gap of 0.
int largestChannelGap(const drawing::Bitmap& a, const drawing::Bitmap& b) {
    const std::size_t n = std::min(a.pixels.size(), b.pixels.size());
    const auto stride = static_cast<std::ptrdiff_t>(n * sizeof(std::uint32_t));
    return comparePixels(a.pixels.data(), stride, b.pixels.data(), stride, static_cast<int>(n), n ? 1 : 0)
        .largestGap;
}

// Strides are in bytes and may include padding at the end of a row, so rows are reached through
// byte pointers. `channels` is a mask on each pixel: 0x00FFFFFF leaves the top byte out of the
// comparison.
PixelDifference comparePixels(const std::uint32_t* a, std::ptrdiff_t strideA, const std::uint32_t* b,
                              std::ptrdiff_t strideB, int width, int height, std::uint32_t channels) {
    PixelDifference out;
    // A negative width counts as 0 bytes, so each row then compares as equal and is skipped.
    const std::size_t rowBytes = static_cast<std::size_t>(std::max(width, 0)) * sizeof(std::uint32_t);
    for (int y = 0; y < height; ++y) {
        const auto* rowA = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const unsigned char*>(a) + static_cast<std::ptrdiff_t>(y) * strideA);
        const auto* rowB = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const unsigned char*>(b) + static_cast<std::ptrdiff_t>(y) * strideB);
        // Equal rows are passed over in one step, which keeps nearly equal images quick. A row
        // that differs only in masked-out channels gets past this but counts no pixel below.
        if (std::memcmp(rowA, rowB, rowBytes) == 0) continue;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = rowA[x] & channels, q = rowB[x] & channels;
            if (p == q) continue;
            if (out.differing++ == 0) {
                out.firstX = x;
                out.firstY = y;
            }
            // Each of the four bytes is compared on its own: 0x00102030 against 0x00102533 has
            // gaps of 3, 5, 0 and 0, so the largest is 5.
            for (int shift = 0; shift < 32; shift += 8) {
                const int gap = std::abs(static_cast<int>((p >> shift) & 0xFFu) -
                                         static_cast<int>((q >> shift) & 0xFFu));
                // Strictly greater, so the position is that of the first pixel with the largest
                // gap.
                if (gap > out.largestGap) {
                    out.largestGap = gap;
                    out.largestX = x;
                    out.largestY = y;
                }
            }
        }
    }
    return out;
}

// Compares the part both have in common from the top left corner; a difference in size is not
// reported. The surface brings its own stride, while a bitmap's rows follow each other without
// padding.
PixelDifference comparePixels(const drawing::RenderSurface& a, const drawing::Bitmap& b) {
    return comparePixels(a.pixels(), a.stride(), b.pixels.data(),
                         static_cast<std::ptrdiff_t>(b.width) * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t)),
                         std::min(a.pixelWidth(), b.width), std::min(a.pixelHeight(), b.height));
}

PixelDifference comparePixels(const drawing::Bitmap& a, const drawing::Bitmap& b, int margin,
                              std::uint32_t channels) {
    // The margin is left out on both sides: 100 pixels with a margin of 2 leave 96.
    const int width = std::min(a.width, b.width) - 2 * margin;
    const int height = std::min(a.height, b.height) - 2 * margin;
    // When the margin leaves nothing, the result is the same as for equal images, so a caller has
    // to choose a margin smaller than half the image.
    if (width <= 0 || height <= 0) return {};
    const auto at = [margin](const drawing::Bitmap& m) {
        return m.pixels.data() + static_cast<std::size_t>(margin) * m.width + margin;
    };
    const auto stride = [](const drawing::Bitmap& m) {
        return static_cast<std::ptrdiff_t>(m.width) * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
    };
    PixelDifference out = comparePixels(at(a), stride(a), at(b), stride(b), width, height, channels);
    // Positions are moved back to those of the whole image: x 3 inside a margin of 2 is reported
    // as 5. Without a difference there is no position to move.
    if (out.differing > 0) {
        out.firstX += margin;
        out.firstY += margin;
        out.largestX += margin;
        out.largestY += margin;
    }
    return out;
}

std::filesystem::path snapshotPath(const std::string& name, const std::string& suite) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A given suite wins, then the suite of the running test; outside a test there is no test info
    // and the folder is "snapshots".
    const std::string folder = !suite.empty() ? suite : info ? info->test_suite_name() : "snapshots";
    return fromBuildFolder(KESTRAMOND_SNAPSHOT_DIR) / folder / (name + ".png");
}

std::filesystem::path snapshotPng(ui::HostingView& host, const std::string& name, double scale,
                                  const std::string& suite) {
    const std::filesystem::path path = snapshotPath(name, suite);
    drawing::Image image;
    {
        // Tests measure text with fixed metrics, but a picture needs real glyphs, so Pango shapes
        // the text inside this block only. The forced update lays the view out again with its
        // sizes.
        drawing::ShaperScope pango(drawing::TextShaper::pango());
        host.setNeedsUpdate();
        host.updateNow();
        image = host.render(scale);
    }
    // Outside the block the earlier shaper is back, and the view is laid out once more so the test
    // goes on with the sizes it had before.
    host.setNeedsUpdate();
    host.updateNow();
    // A failed write is a non-fatal failure, and the path is returned all the same.
    EXPECT_TRUE(image.writePng(path)) << "cannot write " << path;
    return path;
}

}  // namespace platform::testing
