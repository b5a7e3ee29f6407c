#include "Platform/ui/HostingView.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>
#include <unordered_map>

#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/ClipBounds.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/drawing/Symbols.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/HiddenParts.h"
#include "Platform/ui/HostParts.h"
#include "Platform/ui/Interaction.h"
#include "Platform/ui/Layouts.h"
#include "Platform/ui/Representable.h"
#include "Platform/foundation/NotificationCenter.h"

namespace platform::ui {

namespace {

std::atomic<int> gTotalEvaluations{0};
std::atomic<std::uint64_t> gRenders{0};
std::atomic<bool> gRenderFailing{false};
constexpr double kInf = std::numeric_limits<double>::infinity();

std::uint64_t kindTag(const View& v) {
    const Node* n = v.node();
    if (!n) return 0;
    if ((n->kind == NodeKind::component || n->kind == NodeKind::modifier) && n->box)
        return static_cast<std::uint64_t>(n->box->type().hash_code());
    if (n->kind == NodeKind::identity) return mixKey(0x1d, n->key);
    return static_cast<std::uint64_t>(n->kind) + 1;
}

std::uint64_t childId(std::uint64_t parent, std::size_t index, const View& v) {
    return mixKey(mixKey(parent, index + 1), kindTag(v));
}

// A child of a keyed group: identified by its key, wherever it stands.
std::uint64_t keyedChildId(std::uint64_t parent, const View& v) {
    const Node* n = v.node();
    return mixKey(mixKey(parent, 0x6b6579), n && n->kind == NodeKind::identity ? n->key : kindTag(v));
}

double axisLength(Size s, bool vertical) {
    return vertical ? s.height : s.width;
}
double crossLength(Size s, bool vertical) {
    return vertical ? s.width : s.height;
}

double align(HorizontalAlignment a, double outer, double inner) {
    switch (a) {
        case HorizontalAlignment::leading:
            return 0;
        case HorizontalAlignment::center:
            return (outer - inner) / 2;
        case HorizontalAlignment::trailing:
            return outer - inner;
    }
    return 0;
}
double align(VerticalAlignment a, double outer, double inner) {
    switch (a) {
        case VerticalAlignment::top:
            return 0;
        case VerticalAlignment::center:
            return (outer - inner) / 2;
        case VerticalAlignment::bottom:
            return outer - inner;
    }
    return 0;
}

Rect aligned(Alignment a, Size outer, Size inner) {
    return {align(a.horizontal, outer.width, inner.width),
            align(a.vertical, outer.height, inner.height), inner.width, inner.height};
}

// --- Text -----------------------------------------------------------------------------------

struct TextLayout {
    std::vector<std::string> lines;
    Font font;
    Size size;
};

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string current;
    for (char c : text) {
        if (c == ' ') {
            if (!current.empty()) words.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

std::vector<std::string> wrap(const std::string& text, const Font& font, double width) {
    auto& shaper = drawing::TextShaper::installed();
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::string paragraph =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (shaper.width(paragraph, font) <= width + 1e-9) {
            lines.push_back(paragraph);
        } else {
            std::string line;
            for (auto& word : splitWords(paragraph)) {
                std::string candidate = line.empty() ? word : line + " " + word;
                if (!line.empty() && shaper.width(candidate, font) > width + 1e-9) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

bool fits(const std::vector<std::string>& lines, const Font& font, double width) {
    auto& shaper = drawing::TextShaper::installed();
    for (const auto& l : lines)
        if (shaper.width(l, font) > width + 1e-9) return false;
    return true;
}

std::string truncateTail(std::string line, const Font& font, double width) {
    auto& shaper = drawing::TextShaper::installed();
    static const std::string ellipsis = "\xE2\x80\xA6";
    if (shaper.width(line, font) <= width + 1e-9) return line;
    while (!line.empty()) {
        // Drop one UTF-8 character from the end.
        std::size_t cut = line.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.erase(cut);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (shaper.width(line + ellipsis, font) <= width + 1e-9) return line + ellipsis;
    }
    return ellipsis;
}

// The line's start and end around "…", as many characters of each as fit (the start keeps the
// odd one).
std::string truncateMiddle(const std::string& line, const Font& font, double width) {
    auto& shaper = drawing::TextShaper::installed();
    static const std::string ellipsis = "\xE2\x80\xA6";
    if (shaper.width(line, font) <= width + 1e-9) return line;
    std::vector<std::size_t> starts;  // byte offsets of the characters
    for (std::size_t i = 0; i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) starts.push_back(i);
    for (std::size_t keep = starts.size(); keep-- > 0;) {
        const std::size_t head = (keep + 1) / 2, tail = keep / 2;
        const std::string candidate =
            line.substr(0, head < starts.size() ? starts[head] : line.size()) + ellipsis +
            (tail ? line.substr(starts[starts.size() - tail]) : std::string());
        if (shaper.width(candidate, font) <= width + 1e-9) return candidate;
    }
    return ellipsis;
}

TextLayout layoutTextUncached(const std::string& text, const EnvironmentValues& env,
                              std::optional<double> width);

// A text laid out for one font, fitting rules and width, by the shaper that measured it: fitting
// a line by shrinking measures it at every step, and views draw the same texts frame after frame.
struct TextLayoutKey {
    std::string text;
    const void* shaper;
    Font font;
    double width;  // infinity: unbounded
    std::optional<int> lineLimit;
    double minimumScaleFactor;
    TruncationMode truncationMode;
    bool operator==(const TextLayoutKey&) const = default;
};

struct TextLayoutKeyHash {
    std::size_t operator()(const TextLayoutKey& k) const {
        std::uint64_t h = std::hash<std::string_view>{}(k.text);
        for (double v : {k.font.size, k.width, k.minimumScaleFactor})
            h = mixKey(h, std::hash<double>{}(v));
        h = mixKey(h, static_cast<std::uint64_t>(k.font.weight) * 131 +
                          static_cast<std::uint64_t>(k.font.design) * 7 +
                          (k.font.monospacedDigits ? 1 : 0));
        h = mixKey(h, reinterpret_cast<std::uintptr_t>(k.shaper));
        h = mixKey(h, k.lineLimit ? static_cast<std::uint64_t>(*k.lineLimit) + 2 : 1);
        return static_cast<std::size_t>(mixKey(h, static_cast<std::uint64_t>(k.truncationMode)));
    }
};

TextLayout layoutText(const std::string& text, const EnvironmentValues& env,
                      std::optional<double> width) {
    // Per thread: an image may be rendered off the main thread.
    thread_local std::unordered_map<TextLayoutKey, TextLayout, TextLayoutKeyHash> laidOut;
    TextLayoutKey key{text,
                      &drawing::TextShaper::installed(),
                      env.font,
                      width && std::isfinite(*width) ? *width : kInf,
                      env.lineLimit,
                      env.minimumScaleFactor,
                      env.truncationMode};
    if (auto it = laidOut.find(key); it != laidOut.end()) return it->second;
    TextLayout out = layoutTextUncached(text, env, width);
    constexpr std::size_t kTextLayoutsKept = 2048;
    if (laidOut.size() >= kTextLayoutsKept) laidOut.clear();  // a full cache starts over
    laidOut.emplace(std::move(key), out);
    return out;
}

TextLayout layoutTextUncached(const std::string& text, const EnvironmentValues& env,
                              std::optional<double> width) {
    auto& shaper = drawing::TextShaper::installed();
    TextLayout out;
    out.font = env.font;
    const bool bounded = width && std::isfinite(*width);
    if (!bounded) {
        out.lines = wrap(text, out.font, kInf);
    } else {
        out.lines = wrap(text, out.font, *width);
        const auto tooMany = [&](const std::vector<std::string>& lines) {
            return env.lineLimit && static_cast<int>(lines.size()) > *env.lineLimit;
        };
        if ((tooMany(out.lines) || !fits(out.lines, out.font, *width)) &&
            env.minimumScaleFactor < 1) {
            for (int step = 99;
                 step >= static_cast<int>(std::ceil(env.minimumScaleFactor * 100 - 1e-9)); --step) {
                Font f = env.font;
                f.size = env.font.size * step / 100.0;
                auto lines = wrap(text, f, *width);
                out.font = f;
                out.lines = lines;
                if (!tooMany(lines) && fits(lines, f, *width)) break;
            }
        }
        if (tooMany(out.lines)) {
            std::string rest;
            for (std::size_t i = static_cast<std::size_t>(*env.lineLimit - 1); i < out.lines.size();
                 ++i)
                rest += (rest.empty() ? "" : " ") + out.lines[i];
            out.lines.resize(static_cast<std::size_t>(std::max(*env.lineLimit, 1)));
            out.lines.back() = truncateTail(rest, out.font, *width);
        }
        for (auto& l : out.lines)
            if (shaper.width(l, out.font) > *width + 1e-9)
                l = env.truncationMode == TruncationMode::middle
                        ? truncateMiddle(l, out.font, *width)
                        : truncateTail(l, out.font, *width);
    }
    double w = 0;
    for (const auto& l : out.lines) w = std::max(w, shaper.width(l, out.font));
    out.size = {w, static_cast<double>(out.lines.size()) * shaper.metrics(out.font).lineHeight};
    return out;
}

// --- Layout ---------------------------------------------------------------------------------

Size measure(RNode& n, Proposal p);
void place(RNode& n, Rect frame);

// The children that take part in layout: ghosts left out, empty slots kept (as null).
std::vector<RNode*> live(const RNode& n) {
    std::vector<RNode*> out;
    for (const auto& c : n.children)
        if (!c || !c->ghost) out.push_back(c.get());
    return out;
}

RNode* content(RNode& n) {
    for (const auto& c : n.children)
        if (!c || !c->ghost) return c.get();
    return nullptr;
}

RNode* layer(RNode& n) {
    auto l = live(n);
    return l.size() > 1 ? l[1] : nullptr;
}

Size measureChild(RNode* c, Proposal p) {
    return c ? measure(*c, p) : Size{0, 0};
}

struct StackItem {
    RNode* node;
    Size size;
};

bool isSpacer(const RNode* n) {
    return n && n->kind == NodeKind::spacer;
}

// Shares `length` out along the stack's axis. Higher layout priorities go first, each leaving
// the lower ones their minimum lengths. Within a priority, the children with a largest length
// (texts, fixed frames) are offered an equal share of what is left, least flexible first, so a
// text that fits keeps its ideal width; spacers and children that grow without end then share
// the rest.
template <class ProposalFor>
void shareStackLength(std::vector<StackItem>& items, double length, bool vertical,
                      const ProposalFor& proposal) {
    struct Range {
        std::size_t index;
        double lo, hi, priority;
        bool spacer;
        bool bounded() const { return !spacer && std::isfinite(hi); }
    };
    std::vector<Range> ranges;
    ranges.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        RNode* c = items[i].node;
        const double priority = LayoutSubview(c).layoutValue(kLayoutPriorityKey, 0);
        if (isSpacer(c))
            ranges.push_back({i, c->node->v[0], kInf, priority, true});
        else
            ranges.push_back({i, axisLength(measure(*c, proposal(0.0)), vertical),
                              axisLength(measure(*c, proposal(kInf)), vertical), priority, false});
    }
    std::stable_sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) {
        if (a.priority != b.priority) return a.priority > b.priority;
        if (a.bounded() != b.bounded()) return a.bounded();
        return a.bounded() && a.hi - a.lo < b.hi - b.lo;
    });
    // Sizes the child for `share` and answers the length it took.
    auto offer = [&](const Range& r, double share) {
        Size& size = items[r.index].size;
        if (r.spacer) {
            const double len = std::max(share, r.lo);
            size = vertical ? Size{0, len} : Size{len, 0};
        } else {
            size = measure(*items[r.index].node, proposal(share));
        }
        return axisLength(size, vertical);
    };
    double remaining = std::max(0.0, length);
    for (std::size_t group = 0; group < ranges.size();) {
        std::size_t end = group, bounded = group;
        while (end < ranges.size() && ranges[end].priority == ranges[group].priority) ++end;
        while (bounded < end && ranges[bounded].bounded()) ++bounded;
        double later = 0, growingLeast = 0;
        for (std::size_t i = end; i < ranges.size(); ++i) later += ranges[i].lo;
        for (std::size_t i = bounded; i < end; ++i) growingLeast += ranges[i].lo;
        const double given = std::max(0.0, remaining - later);
        double budget = given;
        for (std::size_t i = group; i < bounded; ++i)
            budget -= offer(ranges[i], std::max(0.0, (budget - growingLeast) /
                                                         static_cast<double>(bounded - i)));
        for (std::size_t i = bounded; i < end; ++i)
            budget -= offer(ranges[i], std::max(0.0, budget / static_cast<double>(end - i)));
        remaining = std::max(0.0, remaining - (given - budget));
        group = end;
    }
}

std::vector<StackItem> stackLayout(RNode& n, Proposal p, Size& total) {
    const Node& node = *n.node;
    std::vector<StackItem> items;
    for (auto& c : n.children)
        if (c && !c->ghost && !c->presentationLayer) items.push_back({c.get(), {}});
    total = {0, 0};
    if (n.node->axis == StackAxis::layered) {
        for (auto& it : items) {
            it.size = measure(*it.node, p);
            total.width = std::max(total.width, it.size.width);
            total.height = std::max(total.height, it.size.height);
        }
        return items;
    }
    const bool vertical = node.axis == StackAxis::vertical;
    const double spacing = items.empty() ? 0 : node.v[0] * static_cast<double>(items.size() - 1);
    const std::optional<double> along = vertical ? p.height : p.width;
    const std::optional<double> cross = vertical ? p.width : p.height;
    auto proposal = [&](std::optional<double> a) {
        return vertical ? Proposal{cross, a} : Proposal{a, cross};
    };
    // Proposed exactly its ideal length (a scroll view's content placed at the length it asked
    // for): each child keeps its ideal length, as when nothing was proposed.
    std::optional<double> ideal;
    if (along && std::isfinite(*along)) {
        double sum = spacing;
        for (auto& it : items) {
            if (isSpacer(it.node)) {
                const double m = it.node->node->v[0];
                it.size = vertical ? Size{0, m} : Size{m, 0};
            } else {
                it.size = measure(*it.node, proposal(std::nullopt));
            }
            sum += axisLength(it.size, vertical);
        }
        if (std::abs(sum - *along) < 1e-9) ideal = sum;
    }
    if (ideal) {
        // Sizes as measured above.
    } else if (!along) {
        for (auto& it : items) {
            if (isSpacer(it.node)) {
                double m = it.node->node->v[0];
                it.size = vertical ? Size{0, m} : Size{m, 0};
            } else {
                it.size = measure(*it.node, proposal(std::nullopt));
            }
        }
    } else {
        shareStackLength(items, *along - spacing, vertical, proposal);
    }
    double sum = spacing, crossMax = 0;
    for (auto& it : items) {
        sum += axisLength(it.size, vertical);
        crossMax = std::max(crossMax, crossLength(it.size, vertical));
    }
    total = vertical ? Size{crossMax, sum} : Size{sum, crossMax};
    return items;
}

double frameAxis(std::optional<double> lo, std::optional<double> ideal, std::optional<double> hi,
                 std::optional<double> proposed, double child) {
    if (!lo && !ideal && !hi) return child;
    double low = lo ? *lo : std::min(child, hi ? *hi : kInf);
    double high = hi ? *hi : std::max(child, low);
    double want = proposed ? *proposed : (ideal ? *ideal : child);
    return std::clamp(want, low, std::max(low, high));
}

Proposal flexChildProposal(const Node& f, Proposal p) {
    auto axis = [](std::optional<double> lo, std::optional<double> ideal, std::optional<double> hi,
                   std::optional<double> proposed) -> std::optional<double> {
        if (!proposed) return ideal;
        double v = *proposed;
        if (lo) v = std::max(v, *lo);
        if (hi) v = std::min(v, *hi);
        return v;
    };
    return {axis(f.o[0], f.o[1], f.o[2], p.width), axis(f.o[3], f.o[4], f.o[5], p.height)};
}

Size imageSize(const RNode& n, Proposal p) {
    const Node& node = *n.node;
    Size natural = node.image().size;
    if (!node.flags[0]) return natural;
    double w = p.width.value_or(natural.width), h = p.height.value_or(natural.height);
    if (node.flags[1] && natural.width > 0 && natural.height > 0) {
        double k = std::min(w / natural.width, h / natural.height);
        if (!std::isfinite(k))
            k = std::isfinite(w / natural.width) ? w / natural.width : h / natural.height;
        if (!std::isfinite(k)) k = 1;
        return {natural.width * k, natural.height * k};
    }
    return {w, h};
}

// The proposal an aspect-ratio wrapper hands its content: the largest (fit) or smallest (fill)
// size of the ratio against the proposed sides; a missing or unbounded side follows the other,
// and with neither the content's ideal size is shaped to the ratio.
Proposal aspectProposal(RNode& n, Proposal p) {
    const double ratio = n.node->v[0];
    const bool fill = n.node->flags[0];
    auto bounded = [](std::optional<double> v) { return v && std::isfinite(*v); };
    std::optional<double> w = bounded(p.width) ? p.width : std::nullopt;
    std::optional<double> h = bounded(p.height) ? p.height : std::nullopt;
    if (!(ratio > 0) || !std::isfinite(ratio)) return p;
    if (!w && !h) {
        const Size ideal = measureChild(content(n), {});
        w = ideal.width;
        h = ideal.height;
    }
    if (w && h) {
        const double byWidth = *w / ratio;
        const bool widthLeads = fill ? byWidth >= *h : byWidth <= *h;
        if (widthLeads) return {*w, byWidth};
        return {*h * ratio, *h};
    }
    if (w) return {*w, *w / ratio};
    return {*h * ratio, *h};
}

Size measureUncached(RNode& n, Proposal p);

// What is visible, in the coordinates of the node being placed: scroll views narrow it, so lazy
// containers make rows only for what shows.
thread_local Rect gPlaceViewport{-1e9, -1e9, 2e9, 2e9};

Size measure(RNode& n, Proposal p) {
    for (const auto& [proposal, size] : n.measured)
        if (proposal == p) return size;
    const Size size = measureUncached(n, p);
    // A kept subtree carries its sizes from update to update: a window resized by hand would
    // otherwise pile up one entry a frame.
    constexpr std::size_t kMeasuredKept = 16;
    if (n.measured.size() >= kMeasuredKept) n.measured.erase(n.measured.begin());
    // Most nodes are asked a few proposals: one allocation rather than one per growth.
    if (n.measured.empty()) n.measured.reserve(4);
    n.measured.emplace_back(p, size);
    return size;
}

Size measureUncached(RNode& n, Proposal p) {
    const Node& node = *n.node;
    switch (n.kind) {
        case NodeKind::empty:
            return {0, 0};
        case NodeKind::text:
            return layoutText(node.text, *n.env, p.width).size;
        case NodeKind::symbol:
            return drawing::Symbols::size(node.text, n.env->font);
        case NodeKind::image:
            return imageSize(n, p);
        case NodeKind::shape:
        case NodeKind::color:
        case NodeKind::canvas:
        case NodeKind::geometryReader:
        case NodeKind::sizeReader:
            return {p.width.value_or(10), p.height.value_or(10)};
        case NodeKind::spacer:
            return {p.width.value_or(node.v[0]), p.height.value_or(node.v[0])};
        case NodeKind::stack: {
            Size total;
            stackLayout(n, p, total);
            return total;
        }
        case NodeKind::frame: {
            Proposal cp{node.o[0] ? node.o[0] : p.width, node.o[1] ? node.o[1] : p.height};
            Size cs = measureChild(content(n), cp);
            return {node.o[0].value_or(cs.width), node.o[1].value_or(cs.height)};
        }
        case NodeKind::flexFrame: {
            Size cs = measureChild(content(n), flexChildProposal(node, p));
            return {frameAxis(node.o[0], node.o[1], node.o[2], p.width, cs.width),
                    frameAxis(node.o[3], node.o[4], node.o[5], p.height, cs.height)};
        }
        case NodeKind::padding: {
            const double h = node.v[1] + node.v[3], v = node.v[0] + node.v[2];
            Proposal cp{
                p.width ? std::optional<double>(std::max(0.0, *p.width - h)) : std::nullopt,
                p.height ? std::optional<double>(std::max(0.0, *p.height - v)) : std::nullopt};
            Size cs = measureChild(content(n), cp);
            // Negative padding grows the content past the frame; the frame never goes below 0.
            return {std::max(0.0, cs.width + h), std::max(0.0, cs.height + v)};
        }
        case NodeKind::fixedSize:
            return measureChild(content(n), {node.flags[0] ? std::nullopt : p.width,
                                             node.flags[1] ? std::nullopt : p.height});
        case NodeKind::position: {
            Size ideal = (p.width && p.height) ? Size{} : measureChild(content(n), {});
            return {p.width.value_or(ideal.width), p.height.value_or(ideal.height)};
        }
        case NodeKind::aspectRatio:
            return measureChild(content(n), aspectProposal(n, p));
        case NodeKind::scroll: {
            const bool vertical = static_cast<const ScrollSpec*>(node.spec.get())->axis ==
                                  Axis::vertical;
            const Size cs = measureChild(content(n), vertical ? Proposal{p.width, std::nullopt}
                                                              : Proposal{std::nullopt, p.height});
            auto take = [](std::optional<double> proposed, double ideal) {
                return proposed && std::isfinite(*proposed) ? *proposed : ideal;
            };
            return {take(p.width, cs.width), take(p.height, cs.height)};
        }
        case NodeKind::lazyStack:
            return detail::lazyMeasure(n, p);
        case NodeKind::divider:
            return n.inHorizontalStack ? Size{1, p.height.value_or(0)}
                                       : Size{p.width.value_or(0), 1};
        case NodeKind::customLayout:
            return detail::customLayoutMeasure(n, p);
        default:
            return measureChild(content(n), p);
    }
}

void placeIn(RNode& n, Rect frame);

void place(RNode& n, Rect frame) {
    const Rect outer = gPlaceViewport;
    gPlaceViewport = {outer.minX() - frame.minX(), outer.minY() - frame.minY(), outer.width(),
                      outer.height()};
    placeIn(n, frame);
    gPlaceViewport = outer;
}

void placeIn(RNode& n, Rect frame) {
    // A kept subtree at the size it was laid out at: its inside stands as it was.
    if (n.settled && n.placed && n.frame.size == frame.size) {
        n.frame = frame;
        return;
    }
    n.frame = frame;
    n.placed = true;
    const Size size = frame.size;
    const Rect local{0, 0, size.width, size.height};
    const Node& node = *n.node;
    const Proposal p{size.width, size.height};
    switch (n.kind) {
        case NodeKind::scroll: {
            RNode* c = content(n);
            const bool vertical = static_cast<const ScrollSpec*>(node.spec.get())->axis ==
                                  Axis::vertical;
            const Size cs = measureChild(c, vertical ? Proposal{size.width, std::nullopt}
                                                     : Proposal{std::nullopt, size.height});
            const Size placed = vertical ? Size{size.width, cs.height} : Size{cs.width, size.height};
            ScrollState& st = *n.scroll;
            st.viewport = size;
            st.content = placed;
            st.offset = {std::clamp(st.offset.x, 0.0, std::max(0.0, placed.width - size.width)),
                         std::clamp(st.offset.y, 0.0, std::max(0.0, placed.height - size.height))};
            if (c) {
                gPlaceViewport = {st.offset.x, st.offset.y, size.width, size.height};
                place(*c, {0, 0, placed.width, placed.height});
            }
            return;
        }
        case NodeKind::lazyStack:
            detail::lazyPlace(n, frame, gPlaceViewport);
            return;
        case NodeKind::customLayout:
            detail::customLayoutPlace(n, frame);
            return;
        default:
            break;
    }
    switch (n.kind) {
        case NodeKind::text: {
            auto layout = layoutText(node.text, *n.env, size.width);
            n.lines = std::move(layout.lines);
            n.textFont = layout.font;
            break;
        }
        case NodeKind::stack: {
            Size total;
            auto items = stackLayout(n, p, total);
            if (node.axis == StackAxis::layered) {
                for (auto& it : items) place(*it.node, aligned(node.alignment, size, it.size));
            } else {
                const bool vertical = node.axis == StackAxis::vertical;
                double cursor = vertical
                                    ? align(VerticalAlignment::center, size.height, total.height)
                                    : align(HorizontalAlignment::center, size.width, total.width);
                for (auto& it : items) {
                    if (vertical)
                        place(*it.node,
                              {align(node.alignment.horizontal, size.width, it.size.width), cursor,
                               it.size.width, it.size.height});
                    else
                        place(*it.node,
                              {cursor, align(node.alignment.vertical, size.height, it.size.height),
                               it.size.width, it.size.height});
                    cursor += axisLength(it.size, vertical) + node.v[0];
                }
            }
            break;
        }
        case NodeKind::frame: {
            if (RNode* c = content(n)) {
                Proposal cp{node.o[0] ? node.o[0] : p.width, node.o[1] ? node.o[1] : p.height};
                place(*c, aligned(node.alignment, size, measure(*c, cp)));
            }
            break;
        }
        case NodeKind::flexFrame: {
            if (RNode* c = content(n)) place(*c, aligned(node.alignment, size, measure(*c, p)));
            break;
        }
        case NodeKind::padding: {
            if (RNode* c = content(n))
                place(*c, {node.v[1], node.v[0], std::max(0.0, size.width - node.v[1] - node.v[3]),
                           std::max(0.0, size.height - node.v[0] - node.v[2])});
            break;
        }
        case NodeKind::fixedSize: {
            if (RNode* c = content(n)) {
                Size cs = measure(*c, {node.flags[0] ? std::nullopt : p.width,
                                       node.flags[1] ? std::nullopt : p.height});
                place(*c, aligned({}, size, cs));
            }
            break;
        }
        case NodeKind::aspectRatio: {
            if (RNode* c = content(n)) place(*c, aligned({}, size, measure(*c, aspectProposal(n, p))));
            break;
        }
        case NodeKind::position: {
            if (RNode* c = content(n)) {
                Size cs = measure(*c, p);
                place(*c,
                      {node.v[0] - cs.width / 2, node.v[1] - cs.height / 2, cs.width, cs.height});
            }
            break;
        }
        case NodeKind::sizeReader:
            // Its content at its own size, from the top left.
            if (RNode* c = content(n)) {
                const Size cs = measure(*c, p);
                place(*c, {0, 0, cs.width, cs.height});
            }
            break;
        case NodeKind::overlay:
        case NodeKind::background:
        case NodeKind::mask: {
            if (RNode* c = content(n)) place(*c, local);
            if (RNode* l = layer(n)) place(*l, aligned(node.alignment, size, measure(*l, p)));
            break;
        }
        default:
            for (auto& c : n.children)
                if (c && !c->ghost) place(*c, local);
            break;
    }
}

// --- Z order --------------------------------------------------------------------------------

// The z-index a child lends its stack: the outermost `zIndex` through the wrappers around it
// (a nested stack or a leaf ends the search), 0 without one.
double stackZ(const RNode* n) {
    while (n) {
        switch (n->kind) {
            case NodeKind::zIndex:
                return n->node->v[0];
            case NodeKind::stack:
            case NodeKind::control:
            case NodeKind::text:
            case NodeKind::symbol:
            case NodeKind::image:
            case NodeKind::shape:
            case NodeKind::color:
            case NodeKind::canvas:
            case NodeKind::spacer:
            case NodeKind::empty:
                return 0;
            default:
                break;
        }
        const RNode* next = nullptr;
        for (const auto& c : n->children)
            if (c) {
                next = c.get();
                break;
            }
        n = next;
    }
    return 0;
}

// Children in drawing order: a layered stack stable-sorts them by z; others keep their order.
std::vector<const RNode*> drawOrder(const RNode& n) {
    std::vector<const RNode*> out;
    out.reserve(n.children.size());
    bool sorted = true;
    double last = -std::numeric_limits<double>::infinity();
    for (const auto& c : n.children) {
        if (!c) continue;
        out.push_back(c.get());
        if (n.kind == NodeKind::stack && n.node->axis == StackAxis::layered) {
            const double z = stackZ(c.get());
            if (z < last) sorted = false;
            last = std::max(last, z);
        }
    }
    if (!sorted)
        std::stable_sort(out.begin(), out.end(), [](const RNode* a, const RNode* b) {
            return stackZ(a) < stackZ(b);
        });
    return out;
}

// --- Drawing --------------------------------------------------------------------------------

struct Presented {
    double opacity = 1, scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0, rotation = 0;
};

double presentedValue(const RNode& n, Attr a, double now, double fallback) {
    return n.tracks ? n.tracks->value(a, now, fallback) : fallback;
}

// How far an animating position is drawn from where it is laid out.
Point positionLag(const RNode& n, double now) {
    return {presentedValue(n, Attr::positionX, now, n.node->v[0]) - n.node->v[0],
            presentedValue(n, Attr::positionY, now, n.node->v[1]) - n.node->v[1]};
}

void applyTransform(drawing::GraphicsContext& g, const RNode& n, double now) {
    const Node& node = *n.node;
    const double w = n.frame.width(), h = n.frame.height();
    switch (n.kind) {
        case NodeKind::offset:
            g.translate(presentedValue(n, Attr::offsetX, now, node.v[0]),
                        presentedValue(n, Attr::offsetY, now, node.v[1]));
            break;
        case NodeKind::position: {
            // Laid out at the target; drawn where the animation stands.
            const Point d = positionLag(n, now);
            g.translate(d.x, d.y);
            break;
        }
        case NodeKind::scale:
        case NodeKind::transition: {
            if (n.kind == NodeKind::transition && node.transition().moveEdge) {
                const double away = presentedValue(n, Attr::transitionMove, now, 0);
                switch (*node.transition().moveEdge) {
                    case Edge::top:
                        g.translate(0, -h * away);
                        break;
                    case Edge::bottom:
                        g.translate(0, h * away);
                        break;
                    case Edge::leading:
                        g.translate(-w * away, 0);
                        break;
                    case Edge::trailing:
                        g.translate(w * away, 0);
                        break;
                }
            }
            double sx, sy;
            if (n.kind == NodeKind::scale) {
                sx = presentedValue(n, Attr::scaleX, now, node.v[0]);
                sy = presentedValue(n, Attr::scaleY, now, node.v[1]);
            } else {
                sx = sy = presentedValue(n, Attr::transitionScale, now, 1);
            }
            const double ax = node.anchor().x * w, ay = node.anchor().y * h;
            g.translate(ax, ay);
            g.scaleBy(sx, sy);
            g.translate(-ax, -ay);
            break;
        }
        case NodeKind::rotation: {
            const double ax = node.anchor().x * w, ay = node.anchor().y * h;
            g.translate(ax, ay);
            g.rotate(presentedValue(n, Attr::rotation, now, node.v[0]) * std::numbers::pi / 180);
            g.translate(-ax, -ay);
            break;
        }
        default:
            break;
    }
}

// A native view and its subviews, its top-left corner at the origin (y down).
void drawNativeTree(drawing::GraphicsContext& g, const NativeView& view) {
    drawViewWithEffects(g, view, [&] {
        view.drawContent(g);
        if (view.drawsSubviews()) return;
        drawing::drawThroughSublayerTransform(g, view.layer(), [&](drawing::GraphicsContext& inner) {
            for (const auto& sub : view.subviews()) {
                const Rect f = sub->frame();
                const double y = view.isFlipped() ? f.minY() : view.frame().height() - f.maxY();
                inner.save();
                inner.translate(f.minX(), y);
                drawNativeTree(inner, *sub);
                inner.restore();
            }
        });
    });
}

void draw(drawing::GraphicsContext& g, const RNode& n, double now);

// Inside a scroll view a part whose drawing lies wholly outside what it shows is left undrawn: a
// tab taller than its window draws what shows, and the rest when it scrolls in. On while a
// scroll view draws its content on a context that paints (a recording notes every part it is
// given), off under a scale or a turn; `gShown` is what the innermost scroll view shows, in the
// coordinates of the node drawing (followed here rather than asked of Cairo: whoever takes the
// context's Cairo may draw, and a surface known clear would no longer be).
thread_local bool gSkipsHidden = false;
thread_local Rect gShown;
std::atomic<bool> gSkippingHidden{true};
thread_local std::uint64_t gHiddenSkipped = 0;

// Puts back whether parts are skipped and what shows, as they were where it was made.
struct ShownScope {
    bool outerSkips = gSkipsHidden;
    Rect outerShown = gShown;
    ShownScope() = default;
    ShownScope(const ShownScope&) = delete;
    ShownScope& operator=(const ShownScope&) = delete;
    ~ShownScope() {
        gSkipsHidden = outerSkips;
        gShown = outerShown;
    }
};

// A scale of 1 or a turn of none, as presented now.
bool identityTransform(const RNode& n, double now) {
    const Node& node = *n.node;
    switch (n.kind) {
        case NodeKind::scale:
            return presentedValue(n, Attr::scaleX, now, node.v[0]) == 1 &&
                   presentedValue(n, Attr::scaleY, now, node.v[1]) == 1;
        case NodeKind::rotation:
            return presentedValue(n, Attr::rotation, now, node.v[0]) == 0;
        case NodeKind::rotation3D:
            return std::fmod(presentedValue(n, Attr::rotation3D, now, node.v[0]), 360) == 0;
        default:
            return false;
    }
}

// What shows, followed through a node's own transform (drawn from `applyTransform`).
void followShown(const RNode& n, double now) {
    if (!gSkipsHidden) return;
    const Node& node = *n.node;
    switch (n.kind) {
        case NodeKind::offset:
            gShown = gShown.offsetBy(-presentedValue(n, Attr::offsetX, now, node.v[0]),
                                     -presentedValue(n, Attr::offsetY, now, node.v[1]));
            break;
        case NodeKind::position: {
            const Point d = positionLag(n, now);
            gShown = gShown.offsetBy(-d.x, -d.y);
            break;
        }
        case NodeKind::transition:
            if (presentedValue(n, Attr::transitionScale, now, 1) != 1 ||
                presentedValue(n, Attr::transitionMove, now, 0) != 0)
                gSkipsHidden = false;
            break;
        case NodeKind::scale:
        case NodeKind::rotation:
        case NodeKind::rotation3D:
            if (!identityTransform(n, now)) gSkipsHidden = false;
            break;
        default:
            break;
    }
}

void drawChildren(drawing::GraphicsContext& g, const RNode& n, double now);

// The children drawn offscreen at the device scale, blurred, and drawn back. Not opaque, the
// blur spreads three deviations past the frame; opaque, it is cut at the frame.
void drawBlurred(drawing::GraphicsContext& g, const RNode& n, const Rect& local, double radius,
                 double now) {
    const double margin = n.node->flags[0] ? 0 : std::ceil(radius * 3);
    drawing::drawBlurred(g, local.insetBy(-margin, -margin), radius,
                         [&](drawing::GraphicsContext& off) {
                             for (const RNode* c : drawOrder(n)) draw(off, *c, now);
                         });
}

// A scroll view: its content clipped to the viewport and moved by the offset, then slim
// indicators where the content overflows.
void drawScroll(drawing::GraphicsContext& g, const RNode& n, const Rect& local, double now) {
    const ScrollState& st = *n.scroll;
    g.save();
    g.clip(drawing::Path::rect(local));
    g.translate(-st.offset.x, -st.offset.y);
    {
        // What shows of the content: the viewport, within what shows of the scroll view.
        ShownScope shown;
        const Rect view = gSkipsHidden ? local.intersection(gShown) : local;
        gSkipsHidden = gSkippingHidden.load(std::memory_order_relaxed);
        gShown = view.isNull() ? Rect{0, 0, 0, 0} : view.offsetBy(st.offset.x, st.offset.y);
        drawChildren(g, n, now);
    }
    g.restore();
    if (!static_cast<const ScrollSpec*>(n.node->spec.get())->showsIndicators) return;
    const Color knob = Color::primary.opacity(0.28);
    if (st.content.height > local.height() + 0.5) {
        const double len = std::max(24.0, local.height() * local.height() / st.content.height);
        const double y = (local.height() - len) * st.offset.y /
                         std::max(1.0, st.content.height - local.height());
        g.fill(drawing::Path::capsule({local.width() - 6, y + 2, 4, len - 4}), knob);
    }
    if (st.content.width > local.width() + 0.5) {
        const double len = std::max(24.0, local.width() * local.width() / st.content.width);
        const double x = (local.width() - len) * st.offset.x /
                         std::max(1.0, st.content.width - local.width());
        g.fill(drawing::Path::capsule({x + 2, local.height() - 6, len - 4, 4}), knob);
    }
}

// The kept recording of a clean component's subtree drawn now, if its host keeps one: set while
// a host draws its tree.
using HostFindKept = std::function<HostKeptRecording*(const RNode&)>;
thread_local const HostFindKept* gKeptRecording = nullptr;
// Canvases drawn whose drawing a recording may not keep.
thread_local std::uint64_t gUnkeptDrawings = 0;

struct HostDrawingScope {
    const HostFindKept* outer = gKeptRecording;
    explicit HostDrawingScope(const HostFindKept& find) { gKeptRecording = &find; }
    ~HostDrawingScope() { gKeptRecording = outer; }
};

void drawBody(drawing::GraphicsContext& g, const RNode& n, double now);

// Nodes that draw nothing of their own and place their children by their frames alone, so the
// children can each take or leave the clip. A control is one: its look, its child, draws it.
bool passesClipDown(const RNode& n) {
    switch (n.kind) {
        case NodeKind::control:
        case NodeKind::empty: case NodeKind::stack: case NodeKind::spacer:
        case NodeKind::component: case NodeKind::modifier: case NodeKind::frame:
        case NodeKind::flexFrame: case NodeKind::padding: case NodeKind::overlay:
        case NodeKind::background: case NodeKind::hitTesting: case NodeKind::contentShape:
        case NodeKind::animation: case NodeKind::transaction: case NodeKind::environment:
        case NodeKind::identity: case NodeKind::tag: case NodeKind::accessibility:
        case NodeKind::fixedSize: case NodeKind::onChange: case NodeKind::zIndex:
        case NodeKind::aspectRatio:
            return true;
        default:
            return false;
    }
}

// What a leaf may draw past its frame `f`: a symbol's glyph and strokes, a line's overhanging
// glyphs, half a stroke.
double leafPast(const RNode& n, const Rect& f) {
    if (n.kind == NodeKind::symbol) return 0.25 * std::max(f.width(), f.height()) + 1;
    if (n.kind == NodeKind::text) return 0.5 * f.height() + 2;
    if (n.kind == NodeKind::shape && n.node->shapeStyle().mode == ShapeStyle::Mode::stroke)
        return n.node->shapeStyle().stroke.lineWidth / 2 + 1;
    return 0;
}

// Where a subtree of plain views draws, in the coordinates of the node it hangs in: the union of
// its frames, or none when a node of it may draw away from its frame (a move, a turn, a shadow,
// a blur, a canvas, a picture) or it is too deep to look through cheaply.
bool plainReach(const RNode& n, Point origin, Rect& box, int depth) {
    if (depth > 64) return false;
    if (!passesClipDown(n)) {
        switch (n.kind) {
            case NodeKind::text: case NodeKind::symbol: case NodeKind::shape:
            case NodeKind::color: case NodeKind::opacity: case NodeKind::clip:
            case NodeKind::divider:
                break;
            default:
                return false;
        }
    }
    const Rect f = n.frame.offsetBy(origin.x, origin.y);
    const double past = leafPast(n, f);
    const Rect reach = f.insetBy(-past, -past);
    box = box.isNull() ? reach : box.unionWith(reach);
    for (const auto& c : n.children)
        if (c && !plainReach(*c, f.origin, box, depth + 1)) return false;
    return true;
}

// Where a subtree may draw as it is presented now, in the coordinates of the node it hangs in
// (`box` grows by it; null when it draws nothing): like `plainReach`, and besides through the
// nodes whose spread is known (a move, a shadow, a blur, a clip or scroll view, which cut what is
// inside them to their frame, a scale of 1, a turn of none). A canvas or a native view is taken
// to draw within its own size around its frame, as a lazy container's rows are. False for a turn,
// a scale, a moving transition, a blend mode (one may change what lies outside what it draws) or
// a node this does not know.
bool drawReach(const RNode& n, Point origin, Rect& box, double now, int depth) {
    if (depth > 64) return false;
    const Rect f = n.frame.offsetBy(origin.x, origin.y);
    auto grow = [&box](const Rect& r) { box = box.isNull() ? r : box.unionWith(r); };
    auto children = [&](Point at, Rect& into) {
        for (const auto& c : n.children)
            if (c && !drawReach(*c, at, into, now, depth + 1)) return false;
        return true;
    };
    auto spread = [&](double by) {
        Rect inner = Rect::null();
        if (!children(f.origin, inner)) return false;
        if (!inner.isNull()) grow(inner.insetBy(-by, -by));
        return true;
    };
    const Node& node = *n.node;
    switch (n.kind) {
        case NodeKind::clip:
            grow(node.shape()
                     .path({0, 0, f.width(), f.height()})
                     .bounds()
                     .offsetBy(f.minX(), f.minY())
                     .insetBy(-1, -1));
            return true;
        case NodeKind::scroll:
            grow(f);
            return true;
        case NodeKind::offset: {
            const Point to{f.minX() + presentedValue(n, Attr::offsetX, now, node.v[0]),
                           f.minY() + presentedValue(n, Attr::offsetY, now, node.v[1])};
            return children(to, box);
        }
        case NodeKind::position: {
            // Laid out at its target, drawn where its animation stands.
            const Point lag = positionLag(n, now);
            return children({f.minX() + lag.x, f.minY() + lag.y}, box);
        }
        case NodeKind::shadow:
            return spread(node.v[0] + std::max(std::abs(node.v[1]), std::abs(node.v[2])) + 2);
        case NodeKind::blur:
            return spread(std::ceil(presentedValue(n, Attr::blur, now, node.v[0]) * 3) + 1);
        case NodeKind::transition:
            if (presentedValue(n, Attr::transitionScale, now, 1) != 1 ||
                presentedValue(n, Attr::transitionMove, now, 0) != 0)
                return false;
            return children(f.origin, box);
        case NodeKind::scale: case NodeKind::rotation: case NodeKind::rotation3D:
            return identityTransform(n, now) && children(f.origin, box);
        case NodeKind::canvas:
            grow(f.insetBy(-std::max(16.0, f.width()), -std::max(16.0, f.height())));
            return children(f.origin, box);
        case NodeKind::image:
            grow(f.insetBy(-1, -1));
            return children(f.origin, box);
        case NodeKind::text: {
            // Its lines as laid out, which a frame shorter than they are does not cut.
            const double tall = static_cast<double>(n.lines.size()) *
                                drawing::TextShaper::installed().metrics(n.textFont).lineHeight;
            const Rect lines{f.minX(), f.minY(), f.width(), std::max(f.height(), tall)};
            const double past = leafPast(n, lines) + 1;
            grow(lines.insetBy(-past, -past));
            return children(f.origin, box);
        }
        case NodeKind::symbol: case NodeKind::shape: case NodeKind::color:
        case NodeKind::divider: {
            const double past = leafPast(n, f) + 1;
            grow(f.insetBy(-past, -past));
            return children(f.origin, box);
        }
        case NodeKind::opacity: case NodeKind::mask:
        case NodeKind::compositingGroup: case NodeKind::grayscale:
        case NodeKind::lazyStack: case NodeKind::geometryReader: case NodeKind::sizeReader:
        case NodeKind::coordinateSpace: case NodeKind::lifecycle: case NodeKind::preference:
        case NodeKind::preferenceReader: case NodeKind::layoutValue: case NodeKind::customLayout:
        case NodeKind::scrollReader:
            return children(f.origin, box);
        default:
            return passesClipDown(n) && children(f.origin, box);
    }
}

// A child of a node drawn unless skipping it leaves every pixel alike: wholly outside what the
// scroll view shows. A child wholly inside draws its subtree without asking again; one across
// the edge asks of its own children.
void drawShown(drawing::GraphicsContext& g, const RNode& c, double now) {
    Rect reach = Rect::null();
    if (!gSkipsHidden || g.recorder() || !drawReach(c, {0, 0}, reach, now, 0)) {
        draw(g, c, now);
        return;
    }
    if (reach.isNull()) return;
    if (!reach.intersects(gShown)) {
        ++gHiddenSkipped;
        return;
    }
    if (gShown.contains(reach)) {
        ShownScope whole;
        gSkipsHidden = false;
        draw(g, c, now);
        return;
    }
    draw(g, c, now);
}

void drawChildren(drawing::GraphicsContext& g, const RNode& n, double now) {
    for (const RNode* c : drawOrder(n)) drawShown(g, *c, now);
}

// A convex clip not yet applied. Under a non-rectangular clip Cairo masks every glyph run with
// the shape, which over a tall card of rows is most of its drawing; a line of text well inside
// the shape comes out the same without it. So the clip goes down the tree through the nodes that
// only place their children, and every other part takes it where it is drawn, except a line of
// text or a filled curve inside.
struct PendingClip {
    drawing::Path path;         // in the clip node's coordinates
    std::vector<Point> inside;  // the shape flattened: a convex polygon within it
    Point at;                   // where the node now drawing hangs (its parent's origin) in them

    bool holds(Point p) const {
        // Inside a convex polygon is on the same side of every edge.
        double side = 0;
        for (std::size_t i = 0, count = inside.size(); i < count; ++i) {
            const Point a = inside[i], b = inside[(i + 1) % count];
            const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            if (cross == 0) continue;
            if (side == 0) side = cross;
            else if ((cross > 0) != (side > 0)) return false;
        }
        return side != 0;
    }
};
thread_local PendingClip* gPendingClip = nullptr;

// Shapes whose inside holds a rectangle when it holds the rectangle's corners.
bool convexShape(const AnyShape& shape) {
    const std::string& name = shape.name();
    return name == "Rectangle" || name == "RoundedRectangle" || name == "Capsule" ||
           name == "Circle" || name == "Ellipse";
}

void drawPlaced(drawing::GraphicsContext& g, const RNode& n, double now);

void draw(drawing::GraphicsContext& g, const RNode& n, double now) {
    PendingClip* pending = gPendingClip;
    if (!pending) {
        drawPlaced(g, n, now);
        return;
    }
    if (passesClipDown(n)) {
        const Point at = pending->at;
        pending->at = {at.x + n.frame.minX(), at.y + n.frame.minY()};
        drawPlaced(g, n, now);
        pending->at = at;
        return;
    }
    // Only lines of text and filled curves leave it: a glyph run composited under the shape's
    // mask of full coverage comes out as without it (but for a shade where two of its glyphs
    // overlap), while a rectangle (a divider, a colour) filled at a fraction of a pixel is cut by
    // the clip's polygon instead of as a box, a shade apart at its edges, and so is a stroke.
    // Inside by two points all round, the pixels it touches are wholly inside the shape at any
    // scale from one half up.
    const bool fill = n.kind == NodeKind::shape && n.children.empty() &&
                      n.node->shapeStyle().mode == ShapeStyle::Mode::fill &&
                      n.node->shapeStyle().fillRule == drawing::FillRule::nonZero;
    const drawing::Path filled =
        fill ? n.node->shape().path({pending->at.x + n.frame.minX(), pending->at.y + n.frame.minY(),
                                     n.frame.width(), n.frame.height()})
             : drawing::Path();
    // A filled curved shape (a switch's track and knob, a badge) is a polygon either way, and
    // one wholly inside the clip comes out of the clip's intersection as it went in; a shape of
    // straight sides alone is filled as boxes unclipped, so it keeps the clip.
    const bool curved =
        fill && std::any_of(filled.elements().begin(), filled.elements().end(), [](const auto& e) {
            return e.kind == drawing::Path::Element::Kind::quad ||
                   e.kind == drawing::Path::Element::Kind::cubic;
        });
    Rect reach = Rect::null();
    bool inside = (n.kind == NodeKind::text || curved) &&
                  plainReach(n, pending->at, reach, 0) && !reach.isNull();
    // The clip's own shape filled (a card's background) is the shape the clip cuts it to: Cairo
    // would only intersect the outline with itself.
    const bool ownShape = fill && filled.elements() == pending->path.elements();
    if (ownShape) {
        inside = true;
    } else if (inside) {
        const Rect r = reach.insetBy(-2, -2);
        for (const Point p : {Point{r.minX(), r.minY()}, Point{r.maxX(), r.minY()},
                              Point{r.minX(), r.maxY()}, Point{r.maxX(), r.maxY()}})
            if (!pending->holds(p)) inside = false;
    }
    gPendingClip = nullptr;
    if (!inside) {
        g.save();
        g.clip(pending->path.transformed(
            AffineTransform::translation(-pending->at.x, -pending->at.y)));
    }
    drawPlaced(g, n, now);
    if (!inside) g.restore();
    gPendingClip = pending;
}

void drawPlaced(drawing::GraphicsContext& g, const RNode& n, double now) {
    g.save();
    g.translate(n.frame.minX(), n.frame.minY());
    ShownScope shown;
    if (gSkipsHidden) gShown = gShown.offsetBy(-n.frame.minX(), -n.frame.minY());
    HostKeptRecording* kept = nullptr;
    if ((n.kind == NodeKind::component || n.kind == NodeKind::modifier) && n.settled &&
        !n.ghost && gKeptRecording)
        kept = (*gKeptRecording)(n);
    if (kept) {
        const bool held = kept->held && kept->size == n.frame.size;
        if (g.recorder()) {
            if (held && drawing::replayPart(g, kept->part)) {
                g.restore();
                return;
            }
            const std::uint64_t unkept = gUnkeptDrawings;
            drawing::beginRecordedPart(g);
            drawBody(g, n, now);
            drawing::endRecordedPart(g, kept->part);
            kept->held = gUnkeptDrawings == unkept;
            kept->size = n.frame.size;
            g.restore();
            return;
        }
        if (held && drawing::partMissesClip(g, kept->part)) {
            g.restore();
            return;
        }
    }
    drawBody(g, n, now);
    g.restore();
}

// A shadow node: its content, and below it the content's alpha blurred, moved and tinted. The
// shadow is made of what the content draws, so the content is drawn where it lies past what
// shows but its shadow reaches in (a card above a scroll view's viewport, next to a window's
// damage): neither left undrawn there nor cut to the clip before it is blurred.
void drawShadowed(drawing::GraphicsContext& g, const RNode& n, const Rect& local, double now) {
    const Node& node = *n.node;
    const double radius = node.v[0];
    const double moved = std::max(std::abs(node.v[1]), std::abs(node.v[2]));
    // What the shadow can reach, which bounds its offscreen group.
    const double reach = radius + moved + 2;
    const Rect cast = local.insetBy(-reach, -reach);
    // How far from a shown pixel the content still darkens it: the blur fades out three
    // deviations (one and a half radii) past it.
    const double from = 1.5 * radius + moved + 2;
    if (gSkipsHidden) gShown = gShown.insetBy(-from, -from);
    auto shadowed = [&](drawing::GraphicsContext& into) {
        into.beginShadow(node.color(), radius, {node.v[1], node.v[2]});
        drawChildren(into, n, now);
        into.endShadow();
    };
    g.clip(drawing::Path::rect(cast));
    const Rect clip = drawing::clipBounds(g);
    const Rect group = cast.intersection(clip.insetBy(-from, -from));
    if (g.recorder() || clip.contains(cast) || group.isNull()) {
        shadowed(g);
        return;
    }
    // Drawn apart from the clip as far as it matters, then put down through it, at any size.
    g.drawGroupCutOnce(
        group, 1,
        [&](drawing::GraphicsContext& off) {
            off.clip(drawing::Path::rect(group));
            shadowed(off);
        },
        from);
}

// A node drawn at its frame's origin (what `draw` saves and restores around).
void drawBody(drawing::GraphicsContext& g, const RNode& n, double now) {
    const Node& node = *n.node;
    applyTransform(g, n, now);
    ShownScope shown;
    followShown(n, now);
    const Rect local{0, 0, n.frame.width(), n.frame.height()};
    g.scheme = n.env->colorScheme;
    const Color foreground = n.env->foreground.value_or(Color::primary);
    double layerOpacity = -1;
    if (n.kind == NodeKind::opacity)
        layerOpacity = presentedValue(n, Attr::opacity, now, node.v[0]);
    if (n.kind == NodeKind::transition)
        layerOpacity = presentedValue(n, Attr::transitionOpacity, now, 1);
    // A fully opaque group draws like no group: skip its offscreen surface.
    if (layerOpacity >= 1) layerOpacity = -1;
    // A fully transparent one adds nothing where it is put down: nothing of it is drawn (the
    // ring's views kept in place but not shown were groups reaching over the ring, made, drawn
    // into and cleared at every step of its emergence).
    if (layerOpacity == 0 && g.zeroAlphaLeavesPixels()) return;
    if (layerOpacity >= 0) {
        // Cairo makes a group as large as the clip: around a small faded view that is the whole
        // window's memory, cleared and composited. A group of plain views is cut to where they
        // draw, with room for strokes, antialiasing and glyphs past their frames; one of others
        // whose spread is known (moved, shadowed, clipped, a canvas) to where they may draw as
        // presented now.
        Rect reach = Rect::null();
        bool plain = true;
        for (const auto& c : n.children)
            if (c && !plainReach(*c, {0, 0}, reach, 0)) plain = false;
        if (!plain) {
            reach = Rect::null();
            plain = std::all_of(n.children.begin(), n.children.end(), [&](const auto& c) {
                return !c || drawReach(*c, {0, 0}, reach, now, 0);
            });
        }
        if (plain && !reach.isNull()) g.clip(drawing::Path::rect(reach.insetBy(-12, -12)));
    }
    if (layerOpacity >= 0) g.beginTransparencyLayer(std::clamp(layerOpacity, 0.0, 1.0));
    if (n.kind == NodeKind::compositingGroup) g.beginTransparencyLayer(1);
    if (n.kind == NodeKind::blendMode) {
        // The group is composited with the mode when it ends; inside it everything draws normally.
        g.save();
        g.setBlendMode(static_cast<drawing::BlendMode>(static_cast<int>(node.v[0])));
        g.beginTransparencyLayer(1);
        g.setBlendMode(drawing::BlendMode::normal);
    }
    if (n.kind == NodeKind::shadow) {
        drawShadowed(g, n, local, now);
        return;
    }
    if (n.kind == NodeKind::rotation3D) {
        const double degrees = presentedValue(n, Attr::rotation3D, now, node.v[0]);
        if (std::fmod(degrees, 360) != 0) {
            // Drawn offscreen and warped through the rotation seen in perspective.
            const double w = local.width(), h = local.height();
            const Point a{node.anchor().x * w, node.anchor().y * h};
            const double anchorZ = node.v[1], perspective = node.v[2];
            const Transform3D turn =
                Transform3D::translation(-a.x, -a.y, -anchorZ)
                    .concatenating(Transform3D::rotation(degrees * std::numbers::pi / 180,
                                                         node.axis3().x, node.axis3().y,
                                                         node.axis3().z))
                    .concatenating(Transform3D::perspective(
                        perspective > 0 ? std::max(w, h) / perspective : 0))
                    .concatenating(Transform3D::translation(a.x, a.y, anchorZ));
            const double margin = std::max(w, h) / 2;
            drawing::drawTransformed(g, local.insetBy(-margin, -margin), turn, 1,
                                     [&](drawing::GraphicsContext& off) {
                                         for (const auto& c : n.children)
                                             if (c) draw(off, *c, now);
                                     });
            return;
        }
    }
    if (n.kind == NodeKind::blur) {
        const double radius = presentedValue(n, Attr::blur, now, node.v[0]);
        if (radius > 0) {
            drawBlurred(g, n, local, radius, now);
            return;
        }
    }
    if (n.kind == NodeKind::grayscale) {
        const double amount = presentedValue(n, Attr::grayscale, now, node.v[0]);
        if (amount > 0) {
            drawing::drawDesaturated(g, local.insetBy(-8, -8), amount,
                                     [&](drawing::GraphicsContext& off) {
                                         for (const RNode* c : drawOrder(n)) draw(off, *c, now);
                                     });
            return;
        }
    }
    PendingClip pending;
    struct PendingScope {
        PendingClip* outer = gPendingClip;
        ~PendingScope() { gPendingClip = outer; }
    } pendingScope;
    if (n.kind == NodeKind::clip) {
        if (convexShape(node.shape()) && !g.recorder()) {
            pending.path = node.shape().path(local);
            // A polygon through points of the curves lies within them (the shape is convex).
            auto outline = pending.path.flattened(0.25);
            if (outline.size() == 1 && outline[0].size() >= 3) {
                pending.inside = std::move(outline[0]);
                gPendingClip = &pending;
            } else {
                g.clip(pending.path);
            }
        } else {
            g.clip(node.shape().path(local));
        }
    }
    if (n.kind == NodeKind::scroll) {
        drawScroll(g, n, local, now);
        if (layerOpacity >= 0) g.endTransparencyLayer();
        return;
    }
    switch (n.kind) {
        case NodeKind::divider:
            g.fill(drawing::Path::rect(local), Color::separator);
            break;
        case NodeKind::text: {
            auto& shaper = drawing::TextShaper::installed();
            const double lineHeight = shaper.metrics(n.textFont).lineHeight;
            double y = 0;
            for (const auto& line : n.lines) {
                const double room = local.width() - shaper.width(line, n.textFont);
                const TextAlignment align = n.env->multilineTextAlignment;
                const double x = align == TextAlignment::leading    ? 0
                                 : align == TextAlignment::trailing ? room
                                                                    : room / 2;
                // Pango's own line box is about 1.164 em tall; centre it in ours.
                g.drawText(line, n.textFont, foreground,
                           {x, y + (lineHeight - 1.164 * n.textFont.size) / 2});
                y += lineHeight;
            }
            break;
        }
        case NodeKind::symbol:
            g.drawSymbol(node.text, n.env->font.weight, foreground, local);
            break;
        case NodeKind::image:
            // A template image is a mask the foreground fills.
            if (node.image().isTemplate)
                g.drawTemplateImage(node.image(), local, foreground);
            else
                g.drawImage(node.image(), local);
            break;
        case NodeKind::shape: {
            const Color c = node.shapeStyle().color.value_or(foreground);
            const drawing::Path path = node.shape().path(local);
            if (node.shapeStyle().mode == ShapeStyle::Mode::fill)
                g.fill(path, c, node.shapeStyle().fillRule);
            else
                g.stroke(path, c, node.shapeStyle().stroke);
            break;
        }
        case NodeKind::color:
            g.fill(drawing::Path::rect(local), node.color());
            break;
        case NodeKind::canvas:
            // A still canvas draws from its closure's values alone (detail::stillCanvas).
            if (!node.flags[0] || n.nativeView()) ++gUnkeptDrawings;
            if (node.draw()) node.draw()(g, local.size);
            if (n.nativeView()) drawNativeTree(g, *n.nativeView());
            break;
        default:
            break;
    }
    if (n.kind == NodeKind::background) {
        if (RNode* l = layer(const_cast<RNode&>(n))) drawShown(g, *l, now);
        if (RNode* c = content(const_cast<RNode&>(n))) drawShown(g, *c, now);
        for (const auto& c : n.children)
            if (c && c->ghost) drawShown(g, *c, now);
    } else if (n.kind == NodeKind::mask) {
        // The content as one group, kept only where the mask's own group has alpha.
        g.beginTransparencyLayer(1);
        if (RNode* c = content(const_cast<RNode&>(n))) draw(g, *c, now);
        if (RNode* m = layer(const_cast<RNode&>(n))) {
            g.save();
            g.setBlendMode(drawing::BlendMode::destinationIn);
            g.beginTransparencyLayer(1);
            g.setBlendMode(drawing::BlendMode::normal);
            draw(g, *m, now);
            g.endTransparencyLayer();
            g.restore();
        }
        g.endTransparencyLayer();
    } else if (n.kind == NodeKind::lazyStack) {
        // Rows made around what shows but lying off it stay undrawn. A row is taken to draw
        // within its own size around its frame (a focus ring, a small shadow).
        const Rect visible = drawing::clipBounds(g);
        for (const RNode* c : drawOrder(n)) {
            const Rect f = c->frame;
            if (f.insetBy(-std::max(16.0, f.width()), -std::max(16.0, f.height()))
                    .intersects(visible))
                draw(g, *c, now);
        }
    } else {
        drawChildren(g, n, now);
    }
    if (n.kind == NodeKind::blendMode) {
        g.endTransparencyLayer();
        g.restore();
    }
    if (n.kind == NodeKind::compositingGroup) g.endTransparencyLayer();
    if (layerOpacity >= 0) g.endTransparencyLayer();
}

// --- Hit testing ----------------------------------------------------------------------------

Point toLocal(const RNode& n, Point p, double now) {
    const Node& node = *n.node;
    Point q{p.x - n.frame.minX(), p.y - n.frame.minY()};
    const double w = n.frame.width(), h = n.frame.height();
    switch (n.kind) {
        case NodeKind::offset:
            q.x -= presentedValue(n, Attr::offsetX, now, node.v[0]);
            q.y -= presentedValue(n, Attr::offsetY, now, node.v[1]);
            break;
        case NodeKind::position: {
            const Point d = positionLag(n, now);
            q.x -= d.x;
            q.y -= d.y;
            break;
        }
        case NodeKind::scale: {
            const double sx = presentedValue(n, Attr::scaleX, now, node.v[0]);
            const double sy = presentedValue(n, Attr::scaleY, now, node.v[1]);
            const double ax = node.anchor().x * w, ay = node.anchor().y * h;
            if (sx != 0 && sy != 0) q = {ax + (q.x - ax) / sx, ay + (q.y - ay) / sy};
            break;
        }
        case NodeKind::rotation: {
            const double a =
                -presentedValue(n, Attr::rotation, now, node.v[0]) * std::numbers::pi / 180;
            const double ax = node.anchor().x * w, ay = node.anchor().y * h;
            const double dx = q.x - ax, dy = q.y - ay;
            q = {ax + dx * std::cos(a) - dy * std::sin(a),
                 ay + dx * std::sin(a) + dy * std::cos(a)};
            break;
        }
        default:
            break;
    }
    return q;
}

bool hit(const RNode& n, Point p, double now, std::vector<const RNode*>& chain) {
    if (n.ghost) return false;
    const Node& node = *n.node;
    const Point q = toLocal(n, p, now);
    const Rect local{0, 0, n.frame.width(), n.frame.height()};
    chain.push_back(&n);
    auto leaf = [&](bool inside) {
        if (!inside) chain.pop_back();
        return inside;
    };
    switch (n.kind) {
        case NodeKind::hitTesting:
            if (!node.flags[0]) return leaf(false);
            break;
        case NodeKind::contentShape: {
            // The shape takes the clicks its content leaves; a control inside still takes its own.
            if (!node.shape().path(local).contains(q)) return leaf(false);
            const std::vector<const RNode*> order = drawOrder(n);
            for (auto it = order.rbegin(); it != order.rend(); ++it)
                if (hit(**it, q, now, chain)) return true;
            return true;
        }
        case NodeKind::canvas:
            if (n.nativeView()) {
                // The native view answers for itself, in its superview's (the host's) terms.
                const Rect f = n.nativeView()->frame();
                return leaf(local.contains(q) &&
                            n.nativeView()->hitTest({q.x + f.minX(), q.y + f.minY()}) != nullptr);
            }
            return leaf(local.contains(q));
        case NodeKind::text:
        case NodeKind::symbol:
        case NodeKind::image:
            return leaf(local.contains(q));
        case NodeKind::color:
            return leaf(!node.color().isClear() && local.contains(q));
        case NodeKind::shape: {
            const ShapeStyle& style = node.shapeStyle();
            if (style.mode == ShapeStyle::Mode::fill)
                return leaf(node.shape().path(local).contains(q, style.fillRule));
            // A stroked shape takes the clicks on its line only, so what it outlines stays
            // reachable; a line in no colour (an outline kept invisible until a drop targets
            // it) takes none. The line is the shape's path, half the width to either side.
            if (style.color && style.color->isClear()) return leaf(false);
            const double half = style.stroke.lineWidth / 2;
            return leaf(node.shape().inset(-half).path(local).contains(q) &&
                        !node.shape().inset(half).path(local).contains(q));
        }
        case NodeKind::clip:
            if (!node.shape().path(local).contains(q)) return leaf(false);
            break;
        case NodeKind::scroll: {
            if (!local.contains(q)) return leaf(false);
            const Point inner{q.x + n.scroll->offset.x, q.y + n.scroll->offset.y};
            const std::vector<const RNode*> order = drawOrder(n);
            for (auto it = order.rbegin(); it != order.rend(); ++it)
                if (hit(**it, inner, now, chain)) return true;
            return leaf(false);
        }
        case NodeKind::divider:
            return leaf(false);
        default:
            break;
    }
    if (n.kind == NodeKind::background) {
        RNode& m = const_cast<RNode&>(n);
        if (RNode* c = content(m); c && hit(*c, q, now, chain)) return true;
        if (RNode* l = layer(m); l && hit(*l, q, now, chain)) return true;
        return leaf(false);
    }
    if (n.kind == NodeKind::mask) {
        // A mask shapes the drawing, not the clicks.
        RNode* c = content(const_cast<RNode&>(n));
        return c && hit(*c, q, now, chain) ? true : leaf(false);
    }
    const std::vector<const RNode*> order = drawOrder(n);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (hit(**it, q, now, chain)) return true;
    return leaf(false);
}

bool findPath(const RNode& n, const RNode* target, std::vector<const RNode*>& path) {
    path.push_back(&n);
    if (&n == target) return true;
    for (const auto& c : n.children)
        if (c && findPath(*c, target, path)) return true;
    path.pop_back();
    return false;
}

}  // namespace

// --- Tracks ---------------------------------------------------------------------------------

const Tracks::Entry* Tracks::find(Attr a) const {
    for (const Entry& e : entries)
        if (e.attr == a) return &e;
    return nullptr;
}

Tracks::Entry& Tracks::at(Attr a) {
    for (Entry& e : entries)
        if (e.attr == a) return e;
    return entries.emplace_back(Entry{a, std::nullopt, std::nullopt});
}

double Tracks::value(Attr a, double now, double fallback) const {
    const Entry* e = find(a);
    if (!e) return fallback;
    if (e->track) return e->track->value(now);
    return e->target.value_or(fallback);
}

bool Tracks::running(double now) const {
    for (const Entry& e : entries)
        if (e.track && !e.track->finished(now)) return true;
    return false;
}

// --- Host -----------------------------------------------------------------------------------

namespace {
struct Scope {
    EnvironmentValues env;
    // `env` as the drawn nodes hold it, made once for the nodes that share it; a scope copied
    // for a child hands it on until the child's environment differs.
    mutable std::shared_ptr<const EnvironmentValues> sharedEnv;
    Transaction transaction;
    bool horizontalStack = false;
    // The element whose children are being resolved.
    std::uint64_t parent = 0;
};
thread_local const Scope* gResolveScope = nullptr;

// Whether two environments give a subtree the same values: the shared parts (control options,
// custom keys) by identity, since they are copied on write.
bool hostSameEnvironment(const EnvironmentValues& a, const EnvironmentValues& b) {
    return a.colorScheme == b.colorScheme && a.accentColor == b.accentColor &&
           a.displayScale == b.displayScale && a.font == b.font && a.foreground == b.foreground &&
           a.lineLimit == b.lineLimit && a.multilineTextAlignment == b.multilineTextAlignment &&
           a.minimumScaleFactor == b.minimumScaleFactor && a.truncationMode == b.truncationMode &&
           a.enabled == b.enabled && a.appearsActive == b.appearsActive &&
           a.controlSize == b.controlSize && a.controls == b.controls && a.custom == b.custom;
}

// Kinds whose drawn subtree depends on more than their node and environment: layout state kept
// by the element, readers of layout, work collected for after layout.
bool hostUnsettledKind(const RNode& r) {
    switch (r.kind) {
        case NodeKind::scroll:
        case NodeKind::scrollReader:
        case NodeKind::lazyStack:
        case NodeKind::sizeReader:
        case NodeKind::presentation:
        case NodeKind::windowChrome:
        case NodeKind::matchedGeometry:
        case NodeKind::preference:
        case NodeKind::preferenceReader:
        case NodeKind::customLayout:
            return true;
        case NodeKind::geometryReader:
            return r.node && r.node->spec;
        default:
            return false;
    }
}

void hostSettle(RNode& r, double now) {
    r.settled = false;
    if (hostUnsettledKind(r) || (r.tracks && r.tracks->running(now))) return;
    for (const auto& c : r.children)
        if (c && (c->ghost || !c->settled)) return;
    r.settled = true;
}

// The scope's environment as a node holds it: the one the scope (or the scope it was copied from)
// shared last while it is still equal, else `make`'s.
template <class Make>
const std::shared_ptr<const EnvironmentValues>& hostScopeEnvironment(const Scope& scope,
                                                                    Make make) {
    if (!scope.sharedEnv || !hostSameEnvironment(*scope.sharedEnv, scope.env))
        scope.sharedEnv = make(scope.env);
    return scope.sharedEnv;
}

}  // namespace

std::shared_ptr<const EnvironmentValues> HostingView::sharedEnvironment(
    const EnvironmentValues& env) {
    for (const auto& kept : sharedEnvs_)
        if (kept && hostSameEnvironment(*kept, env)) return kept;
    auto made = std::make_shared<const EnvironmentValues>(env);
    sharedEnvs_[nextSharedEnv_++ % sharedEnvs_.size()] = made;
    return made;
}

HostingView::Element::Kept::~Kept() {
    if (native) native->removeFromSuperview();
    if (observerToken) NotificationCenter::default_().removeObserver(observerToken);
    if (timerId) RunLoop::main().removeTimer(timerId);
}

HostingView::HostingView(View root)
    : rootView_(std::move(root)), alive_(std::make_shared<bool>(true)) {
    baseEnv_.displayScale = backingScaleFactor();
}

HostingView::~HostingView() {
    *alive_ = false;
    if (observer_) RunLoop::main().removeObserver(observer_);
}

void HostingView::setRootView(View root) {
    rootView_ = std::move(root);
    setNeedsUpdate();
}

void HostingView::setFrame(const Rect& frame) {
    NativeView::setFrame(frame);
    setNeedsUpdate();
}

double HostingView::now() const {
    return Clock::shared().uptime();
}

void HostingView::setNeedsUpdate() {
    if (auto a = currentAnimation()) pendingAnimation_ = a;
    needsUpdate_ = true;
    if (!observer_) {
        std::weak_ptr<bool> alive = alive_;
        observer_ = RunLoop::main().addBeforeWaitingObserver(1000000, [this, alive] {
            auto live = alive.lock();
            if (live && *live && needsUpdate_ && !updating_) updateNow();
        });
    }
}

void HostingView::collectLifecycle(const RNode& n, bool appear,
                                   std::vector<std::function<void()>>& out) const {
    if (n.ghost) return;
    if (n.kind == NodeKind::lifecycle && n.node && n.node->spec) {
        const auto* spec = static_cast<const LifecycleSpec*>(n.node->spec.get());
        if (appear && spec->onAppear) out.push_back(spec->onAppear);
        if (!appear && spec->onDisappear) out.push_back(spec->onDisappear);
    }
    for (const auto& c : n.children)
        if (c) collectLifecycle(*c, appear, out);
}

bool HostingView::takeWindowEnvironment() {
    if (!followsWindow_) return false;
    Window* w = window();
    const bool active = w && w->isKeyWindow();
    const ColorScheme scheme = effectiveAppearance().scheme;
    if (baseEnv_.appearsActive == active && baseEnv_.colorScheme == scheme) return false;
    baseEnv_.appearsActive = active;
    baseEnv_.colorScheme = scheme;
    for (auto& [id, e] : elements_) e.dirty = true;
    setNeedsUpdate();
    return true;
}

void HostingView::windowStateDidChange() {
    NativeView::windowStateDidChange();
    takeWindowEnvironment();
    Window* w = window();
    // Minimised, nothing of it shows: what follows its scroll visibility hears it gone.
    const bool iconic = w && w->isMiniaturized();
    if (iconic != windowIconic_) {
        windowIconic_ = iconic;
        if (hasScrollVisibility_) setNeedsUpdate();
    }
    const bool out = w && !w->isVisible();
    if (out == windowOut_ || firstUpdate_) {
        windowOut_ = out;
        return;
    }
    windowOut_ = out;
    remakeIfReleased();
    if (!root_) return;
    std::vector<std::function<void()>> handlers;
    collectLifecycle(*root_, !out, handlers);
    for (auto& h : handlers) h();
}

void HostingView::viewDidChangeEffectiveAppearance() {
    takeWindowEnvironment();
}

void HostingView::setEnvironmentFollowsWindow(bool on) {
    followsWindow_ = on;
    takeWindowEnvironment();
}

void HostingView::scheduleTick() {
    if (tickScheduled_) return;
    tickScheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    RunLoop::main().addTimer(now() + 1.0 / 60, 0, [this, alive] {
        auto live = alive.lock();
        if (!live || !*live) return;
        tickScheduled_ = false;
        needsUpdate_ = true;
        updateNow();
    });
}

int HostingView::totalEvaluations() {
    return gTotalEvaluations.load();
}

void HostingView::setTarget(Tracks& t, Attr a, double value, const Pass& pass) {
    const Scope& scope = *gResolveScope;
    Tracks::Entry& entry = t.at(a);
    if (!entry.target) {
        entry.target = value;
        return;
    }
    if (*entry.target == value) return;
    if (scope.transaction.animates()) {
        double from = t.value(a, pass.now, *entry.target);
        double velocity = entry.track ? entry.track->velocityAt(pass.now) : 0;
        entry.track = Track::make(from, value, pass.now, velocity, *scope.transaction.animation);
    } else {
        entry.track.reset();
    }
    entry.target = value;
}

namespace {
// The transition wrapper at the top of a subtree, through single-content wrappers.
RNode* topTransition(RNode* n) {
    while (n) {
        if (n->kind == NodeKind::transition) return n;
        if (n->kind == NodeKind::stack || n->kind == NodeKind::overlay ||
            n->kind == NodeKind::background)
            return nullptr;
        n = n->children.empty() ? nullptr : n->children[0].get();
    }
    return nullptr;
}
}  // namespace

void HostingView::resolveChildren(const std::vector<View>& views, std::uint64_t id, Pass& pass,
                                  RNode& r) {
    Element& e = elements_[id];
    std::vector<std::pair<std::uint64_t, std::shared_ptr<RNode>>> now;
    // Grown one by one, the lists would be made again at every doubling.
    now.reserve(views.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        const View& v = views[i];
        if (v.isEmpty()) continue;
        const Node* n = v.node();
        if (n->kind == NodeKind::stack && n->flags[0] && r.kind == NodeKind::stack &&
            !r.node->flags[0]) {
            // A group's children join this stack.
            for (std::size_t j = 0; j < n->children.size(); ++j) {
                if (n->children[j].isEmpty()) continue;
                const std::uint64_t cid =
                    n->flags[1] ? keyedChildId(mixKey(id, 0xF0 + i), n->children[j])
                                : childId(mixKey(id, 0xF0 + i), j, n->children[j]);
                if (auto c = resolve(n->children[j], cid, pass))
                    now.emplace_back(cid, std::move(c));
            }
            continue;
        }
        const std::uint64_t cid =
            r.kind == NodeKind::stack && r.node->flags[1] ? keyedChildId(id, v) : childId(id, i, v);
        if (auto c = resolve(v, cid, pass)) now.emplace_back(cid, std::move(c));
    }
    // Children that left play their removal transition, if the change animates.
    const Scope& scope = *gResolveScope;
    for (std::size_t i = 0; i < e.lastChildren.size(); ++i) {
        // Named, not a structured binding: clang 14 cannot capture a binding in a lambda.
        const std::uint64_t oldId = e.lastChildren[i].first;
        const auto& oldNode = e.lastChildren[i].second;
        if (std::any_of(now.begin(), now.end(), [&](const auto& c) { return c.first == oldId; }))
            continue;
        RNode* t = topTransition(oldNode.get());
        if (!t || !scope.transaction.animates()) continue;
        auto ghost = oldNode;
        ghost->ghost = true;
        auto tracks = std::make_shared<Tracks>(t->tracks ? *t->tracks : Tracks{});
        const auto& anim = *scope.transaction.animation;
        const double o = tracks->value(Attr::transitionOpacity, pass.now, 1);
        const double s = tracks->value(Attr::transitionScale, pass.now, 1);
        tracks->track(Attr::transitionOpacity) =
            Track::make(o, t->node->transition().opacity, pass.now, 0, anim);
        tracks->track(Attr::transitionScale) =
            Track::make(s, t->node->transition().scale, pass.now, 0, anim);
        if (t->node->transition().moveEdge)
            tracks->track(Attr::transitionMove) = Track::make(
                tracks->value(Attr::transitionMove, pass.now, 0), 1, pass.now, 0, anim);
        t->tracks = tracks;
        const double end = pass.now + anim.settleTime();
        e.ghosts.push_back({oldId, ghost, i, end});
    }
    // A child that came back ends its ghost.
    std::erase_if(e.ghosts, [&](const Ghost& g) {
        return g.end <= pass.now + Track::kEpsilon ||
               std::any_of(now.begin(), now.end(), [&](const auto& c) { return c.first == g.id; });
    });
    r.children.clear();
    r.children.reserve(now.size() + e.ghosts.size());
    for (auto& c : now) r.children.push_back(c.second);
    e.lastChildren = std::move(now);
    for (auto& g : e.ghosts) {
        nextGhostEnd_ = std::min(nextGhostEnd_, g.end);
        const std::size_t at = std::min(g.index, r.children.size());
        r.children.insert(r.children.begin() + static_cast<std::ptrdiff_t>(at), g.node);
        pass.ticking = true;
    }
}

namespace {
// What a component's element keeps from its first evaluation on: its stored values, its
// evaluation count and what invalidating the store needs. The store's closure holds only this
// record (the store, inside it, is alive whenever the closure runs).
struct HostComponentRecord {
    StateStore store;
    int evaluations = 0;
    std::weak_ptr<bool> alive;
    HostingView* host = nullptr;
    std::uint64_t id = 0;
};
}  // namespace

std::shared_ptr<RNode> HostingView::resolve(const View& view, std::uint64_t id, Pass& pass) {
    if (view.isEmpty()) return nullptr;
    const Node& node = *view.node();
    Element& e = elements_[id];
    // Met twice in one pass (a repeated id): the second is its own drawn node.
    const bool metBefore = e.generation == generation_;
    e.generation = generation_;
    const bool isNew = e.isNew;
    e.isNew = false;
    e.parent = gResolveScope->parent;
    // An equal body: an equal equatable value, or the very node (a modifier also needs the same
    // content).
    const auto sameBody = [&] {
        const bool sameContent =
            node.kind != NodeKind::modifier ||
            (e.lastNode && !e.lastNode->children.empty() &&
             e.lastNode->children[0].shared() == node.children[0].shared());
        return e.lastNode == view.shared() ||
               (e.lastNode && node.box->equatable() && e.lastNode->box &&
                node.box->equals(*e.lastNode->box) && sameContent);
    };
    if ((node.kind == NodeKind::component || node.kind == NodeKind::modifier) && keepsSubtrees_ &&
        !metBefore && !e.dirty && !e.dirtyBelow && e.lastDrawn && e.lastDrawn->settled &&
        !e.lastDrawn->ghost && e.ghosts.empty() &&
        e.lastInHorizontalStack == gResolveScope->horizontalStack &&
        hostSameEnvironment(*e.lastDrawn->env, gResolveScope->env) && sameBody()) {
        // Clean, in the same surroundings: its subtree stands as drawn and laid out.
        e.lastNode = view.shared();
        keepElements(*e.lastDrawn);
        return e.lastDrawn;
    }
    e.dirtyBelow = false;
    // A representable's drawn node holds its native view.
    auto r = node.kind == NodeKind::canvas && node.native() ? RNode::makeHolding()
                                                            : std::make_shared<RNode>();
    r->kind = node.kind;
    r->id = id;
    r->node = view.shared();
    r->env = hostScopeEnvironment(
        *gResolveScope, [this](const EnvironmentValues& env) { return sharedEnvironment(env); });

    auto tracks = [&]() -> Tracks& {
        if (!e.tracks) e.tracks = std::make_shared<Tracks>();
        r->tracks = e.tracks;
        return *e.tracks;
    };

    Scope inner = *gResolveScope;
    inner.parent = id;
    const Scope* outer = gResolveScope;
    struct Restore {
        const Scope* s;
        ~Restore() { gResolveScope = s; }
    } restore{outer};

    switch (node.kind) {
        case NodeKind::component:
        case NodeKind::modifier: {
            // An equal modifier still runs again for new content: its last body holds the old.
            if (e.dirty || !e.lastNode || !sameBody()) {
                std::vector<const Signal*> read;
                {
                    TrackingScope scope;
                    if (!e.state) {
                        // The store and the count in one block with what the store's
                        // invalidation needs, so the closure fits in its function unallocated.
                        auto record = std::make_shared<HostComponentRecord>();
                        record->alive = alive_;
                        record->host = this;
                        record->id = id;
                        HostComponentRecord* held = record.get();
                        record->store.invalidate = [held] {
                            auto live = held->alive.lock();
                            if (!live || !*live) return;
                            held->host->markDirty(held->id);
                        };
                        e.state = std::shared_ptr<StateStore>(record, &record->store);
                        e.evaluations = std::shared_ptr<int>(record, &record->evaluations);
                    }
                    Context ctx(gResolveScope->env, e.state);
                    e.lastBody = node.box->body(
                        ctx, node.kind == NodeKind::modifier ? &node.children[0] : nullptr);
                    read = scope.signals();
                }
                ++*e.evaluations;
                ++gTotalEvaluations;
                e.subscriptions.clear();
                for (const Signal* s : read)
                    e.subscriptions.push_back(
                        const_cast<Signal*>(s)->subscribe([this, id] { markDirty(id); }));
                e.dirty = false;
            }
            e.lastNode = view.shared();
            r->typeName = node.box->typeName();
            r->evaluations = e.evaluations;
            gResolveScope = &inner;
            resolveChildren({e.lastBody}, id, pass, *r);
            hostSettle(*r, pass.now);
            e.lastDrawn = r;
            if (e.recording) e.recording->held = false;
            e.lastInHorizontalStack = outer->horizontalStack;
            return r;
        }
        case NodeKind::environment:
            if (e.envNode == view.shared() && e.envIn && e.envOut &&
                hostSameEnvironment(*e.envIn, inner.env)) {
                inner.env = *e.envOut;
            } else {
                e.envIn = std::make_unique<const EnvironmentValues>(inner.env);
                node.environmentFn()(inner.env);
                e.envOut = std::make_unique<const EnvironmentValues>(inner.env);
                e.envNode = view.shared();
            }
            break;
        case NodeKind::transaction:
            node.transactionFn()(inner.transaction);
            break;
        case NodeKind::animation: {
            const bool changed = e.hasKey && e.key != node.key;
            e.hasKey = true;
            e.key = node.key;
            if (changed) inner.transaction.animation = node.optAnimation();
            break;
        }
        case NodeKind::onChange: {
            if (e.hasKey && e.key != node.key && node.action())
                pass.changeHandlers.push_back(node.action());
            e.hasKey = true;
            e.key = node.key;
            break;
        }
        case NodeKind::offset:
            setTarget(tracks(), Attr::offsetX, node.v[0], pass);
            setTarget(tracks(), Attr::offsetY, node.v[1], pass);
            break;
        case NodeKind::opacity:
            setTarget(tracks(), Attr::opacity, node.v[0], pass);
            break;
        case NodeKind::position:
            setTarget(tracks(), Attr::positionX, node.v[0], pass);
            setTarget(tracks(), Attr::positionY, node.v[1], pass);
            break;
        case NodeKind::scale:
            setTarget(tracks(), Attr::scaleX, node.v[0], pass);
            setTarget(tracks(), Attr::scaleY, node.v[1], pass);
            break;
        case NodeKind::rotation:
            setTarget(tracks(), Attr::rotation, node.v[0], pass);
            break;
        case NodeKind::rotation3D:
            setTarget(tracks(), Attr::rotation3D, node.v[0], pass);
            break;
        case NodeKind::blur:
            setTarget(tracks(), Attr::blur, node.v[0], pass);
            break;
        case NodeKind::grayscale:
            setTarget(tracks(), Attr::grayscale, node.v[0], pass);
            break;
        case NodeKind::transition: {
            Tracks& t = tracks();
            if (isNew && !firstUpdate_ && gResolveScope->transaction.animates()) {
                const auto& anim = *gResolveScope->transaction.animation;
                t.track(Attr::transitionOpacity) =
                    Track::make(node.transition().opacity, 1, pass.now, 0, anim);
                t.track(Attr::transitionScale) =
                    Track::make(node.transition().scale, 1, pass.now, 0, anim);
                if (node.transition().moveEdge)
                    t.track(Attr::transitionMove) = Track::make(1, 0, pass.now, 0, anim);
            }
            break;
        }
        case NodeKind::stack:
            if (node.axis != StackAxis::layered)
                inner.horizontalStack = node.axis == StackAxis::horizontal;
            break;
        case NodeKind::divider:
            r->inHorizontalStack = gResolveScope->horizontalStack;
            break;
        case NodeKind::scroll: {
            std::shared_ptr<ScrollState>& scroll = e.kept().scroll;
            if (!scroll) scroll = std::make_shared<ScrollState>();
            r->scroll = scroll;
            pass.scrolls.push_back(r.get());
            break;
        }
        case NodeKind::scrollReader: {
            // Made again only when the reader itself is rebuilt.
            if (e.lastNode != view.shared()) {
                const auto* spec = static_cast<const ScrollReaderSpec*>(node.spec.get());
                e.lastBody = spec->make(ScrollViewProxy(this, alive_, id));
                e.lastNode = view.shared();
            }
            gResolveScope = &inner;
            resolveChildren({e.lastBody}, id, pass, *r);
            return r;
        }
        case NodeKind::lazyStack:
            gResolveScope = &inner;
            resolveLazy(view, id, pass, *r);
            return r;
        case NodeKind::sizeReader: {
            const auto* spec = static_cast<const SizeReaderSpec*>(node.spec.get());
            e.lastBody = spec->make(e.kept().readSize.value_or(Size{0, 0}));
            e.lastNode = view.shared();
            pass.sizeReaders.push_back(r.get());
            gResolveScope = &inner;
            resolveChildren({e.lastBody}, id, pass, *r);
            return r;
        }
        case NodeKind::presentation: {
            auto spec = std::static_pointer_cast<const PresentationSpec>(node.spec);
            if (spec->isPresented.get()) pass.presentations.push_back({r, spec});
            break;
        }
        case NodeKind::windowChrome:
            pass.chrome.push_back(std::static_pointer_cast<const WindowChromeSpec>(node.spec));
            break;
        case NodeKind::lifecycle: {
            const auto* spec = static_cast<const LifecycleSpec*>(node.spec.get());
            Element::Kept& kept = e.kept();
            if (isNew && spec->onAppear && !windowOut_) pass.changeHandlers.push_back(spec->onAppear);
            if (spec->onReceive) {
                if (!kept.receiver)
                    kept.receiver = std::make_shared<std::function<void(const Notification&)>>();
                *kept.receiver = spec->onReceive;
                if (kept.observed != spec->notification || !kept.observerToken) {
                    if (kept.observerToken)
                        NotificationCenter::default_().removeObserver(kept.observerToken);
                    std::weak_ptr<std::function<void(const Notification&)>> weak = kept.receiver;
                    kept.observerToken = NotificationCenter::default_().addObserver(
                        spec->notification,
                        [weak](const Notification& note) {
                            if (auto f = weak.lock(); f && *f) (*f)(note);
                        },
                        NotificationCenter::Delivery::mainQueue);
                    kept.observed = spec->notification;
                }
            }
            if (spec->onTimer && spec->timerInterval > 0) {
                if (!kept.ticker) kept.ticker = std::make_shared<std::function<void()>>();
                *kept.ticker = spec->onTimer;
                if (kept.timerInterval != spec->timerInterval || !kept.timerId) {
                    if (kept.timerId) RunLoop::main().removeTimer(kept.timerId);
                    std::weak_ptr<std::function<void()>> weak = kept.ticker;
                    kept.timerId = RunLoop::main().addTimer(now() + spec->timerInterval,
                                                            spec->timerInterval, [weak] {
                                                                if (auto f = weak.lock(); f && *f)
                                                                    (*f)();
                                                            });
                    kept.timerInterval = spec->timerInterval;
                }
            }
            e.lastNode = view.shared();
            break;
        }
        case NodeKind::matchedGeometry:
            tracks();
            pass.matched.push_back({r.get(), gResolveScope->transaction.animates()
                                                 ? gResolveScope->transaction.animation
                                                 : std::nullopt});
            break;
        case NodeKind::preference:
        case NodeKind::preferenceReader:
            pass.hasPreferences = true;
            break;
        default:
            break;
    }
    if (node.kind == NodeKind::canvas && node.native()) {
        RepresentableContext ctx{inner.transaction, inner.env};
        Element::Kept& kept = e.kept();
        if (!kept.native) {
            kept.native = node.native()->make(ctx);
            if (kept.native) addSubview(kept.native);
            if (kept.native) node.native()->update(*kept.native, ctx);
        } else if (e.lastNode != view.shared()) {
            node.native()->update(*kept.native, ctx);
        }
        e.lastNode = view.shared();
        r->hold().nativeView = kept.native;
    }
    gResolveScope = &inner;
    switch (node.kind) {
        case NodeKind::text:
        case NodeKind::symbol:
        case NodeKind::image:
        case NodeKind::shape:
        case NodeKind::color:
        case NodeKind::canvas:
        case NodeKind::spacer:
        case NodeKind::empty:
            break;
        case NodeKind::geometryReader:
            if (node.spec) hasScrollVisibility_ = true;
            break;
        default:
            resolveChildren(node.children, id, pass, *r);
            // A wrapper keeps its content slot even when the content is empty.
            if (node.kind != NodeKind::stack && !node.children.empty() &&
                node.children[0].isEmpty())
                r->children.insert(r->children.begin(), nullptr);
            break;
    }
    if (r->tracks && r->tracks->running(pass.now)) pass.ticking = true;
    hostSettle(*r, pass.now);
    return r;
}

void HostingView::markDirty(std::uint64_t id) {
    auto it = elements_.find(id);
    if (it == elements_.end()) return;
    it->second.dirty = true;
    // Every ancestor, with no early stop: an update clears the marks top-down while a body it
    // evaluates may mark again below.
    for (std::uint64_t up = it->second.parent; up;) {
        auto at = elements_.find(up);
        if (at == elements_.end()) break;
        at->second.dirtyBelow = true;
        up = at->second.parent;
    }
    setNeedsUpdate();
}

void HostingView::keepElements(const RNode& n) {
    if (auto it = elements_.find(n.id); it != elements_.end()) it->second.generation = generation_;
    // A kept subtree's scroll-visibility readers are still reported as the content scrolls.
    if (n.kind == NodeKind::geometryReader && n.node && n.node->spec) hasScrollVisibility_ = true;
    for (const auto& c : n.children)
        if (c) keepElements(*c);
}

std::shared_ptr<RNode> HostingView::resolveLayer(const View& view, std::uint64_t id,
                                                 const EnvironmentValues& env, Pass& pass) {
    Scope scope;
    scope.env = env;
    const Scope* outer = gResolveScope;
    gResolveScope = &scope;
    auto r = resolve(view, id, pass);
    gResolveScope = outer;
    return r;
}

void HostingView::updateNow() {
    if (updating_) return;
    updating_ = true;
    released_ = false;
    // A tree first shown in a window that is not on screen appears when the window comes in.
    if (firstUpdate_ && window() && !window()->isVisible()) windowOut_ = true;
    needsUpdate_ = false;
    std::vector<std::function<void()>> handlers;
    bool ticking = false;
    const std::optional<Animation> animation = pendingAnimation_;
    pendingAnimation_.reset();
    // Lazy containers and scroll targets may find after layout that they need rows they have not
    // made: a few more rounds make them.
    hasScrollVisibility_ = false;
    const void* shaper = &drawing::TextShaper::installed();
    keepsSubtrees_ = shaper == lastShaper_;
    lastShaper_ = shaper;
    for (int round = 0; round < 4; ++round) {
        ++generation_;
        Pass pass;
        pass.now = now();
        nextGhostEnd_ = std::numeric_limits<double>::infinity();
        Scope scope;
        scope.env = baseEnv_;
        scope.parent = 0x5eed;
        scope.transaction.animation = round == 0 ? animation : std::nullopt;
        gResolveScope = &scope;
        const std::uint64_t rootId = 0x5eed;
        elements_[rootId].generation = generation_;
        // The root is a layered slot of one child, so a replaced root can transition too.
        auto rootNode = std::make_shared<Node>();
        rootNode->kind = NodeKind::stack;
        rootNode->axis = StackAxis::layered;
        auto holder = std::make_shared<RNode>();
        holder->kind = NodeKind::stack;
        holder->node = rootNode;
        holder->id = rootId;
        holder->env = hostScopeEnvironment(
            scope, [this](const EnvironmentValues& env) { return sharedEnvironment(env); });
        resolveChildren({rootView_}, rootId, pass, *holder);
        root_ = holder;
        Proposal proposal;
        if (frame().width() > 0 || frame().height() > 0)
            proposal = {frame().width(), frame().height()};
        Size size = measure(*root_, proposal);
        if (proposal.width) size = {*proposal.width, *proposal.height};
        contentSize_ = size;
        place(*root_, {0, 0, size.width, size.height});
        afterLayout(pass);
        gResolveScope = nullptr;
        // Elements not reached this pass are gone (ghosts keep their own drawn nodes).
        for (auto it = elements_.begin(); it != elements_.end();) {
            if (it->second.generation != generation_) {
                const auto& last = it->second.lastNode;
                if (last && last->kind == NodeKind::lifecycle) {
                    const auto* spec = static_cast<const LifecycleSpec*>(last->spec.get());
                    if (spec->onDisappear && !windowOut_)
                        pass.changeHandlers.push_back(spec->onDisappear);
                }
                it = elements_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& h : pass.changeHandlers) handlers.push_back(std::move(h));
        ticking = ticking || pass.ticking;
        if (!pass.anotherPass) break;
    }
    placeNativeViews(*root_, {0, 0});
    collectFrameChanges(*root_, hostOrigin(), handlers);
    if (hasScrollVisibility_)
        collectScrollVisibility(*root_, {0, 0},
                                windowIconic_ ? Rect{0, 0, 0, 0}
                                              : Rect{0, 0, contentSize_.width, contentSize_.height},
                                handlers);
    firstUpdate_ = false;
    updating_ = false;
    // What the window shows may have changed without any layer written (a field's text, a
    // hover): whoever draws the window looks again.
    if (Window* w = window()) w->setViewsNeedDisplay(true);
    for (auto& handler : handlers) handler();
    if (ticking) scheduleTick();
}

void HostingView::placeNativeViews(RNode& n, Point origin, const std::shared_ptr<ClipView>& clip) {
    origin = {origin.x + n.frame.minX(), origin.y + n.frame.minY()};
    if (n.nativeView()) {
        n.nativeView()->setEnclosingClipView(clip);
        n.nativeView()->setFrame({origin, n.frame.size});
    }
    if (n.kind == NodeKind::offset) origin = {origin.x + n.node->v[0], origin.y + n.node->v[1]};
    const std::shared_ptr<ClipView>* inner = &clip;
    if (n.kind == NodeKind::scroll && n.scroll) {
        origin = {origin.x - n.scroll->offset.x, origin.y - n.scroll->offset.y};
        n.scroll->clip->scrolledTo(n.scroll->offset);
        inner = &n.scroll->clip;
    }
    for (auto& c : n.children)
        if (c && !c->ghost) placeNativeViews(*c, origin, *inner);
}

void ClipView::scrolledTo(Point offset) {
    const bool moved = offset_ && *offset_ != offset;
    offset_ = offset;
    if (!moved || !posts_ || observers_.empty()) return;
    std::vector<std::function<void()>> told;
    told.reserve(observers_.size());
    for (const auto& o : observers_) told.push_back(o.second);
    MainQueue::async([told = std::move(told)] {
        for (const auto& f : told) f();
    });
}

Point HostingView::hostOrigin() const {
    // This view's top-left corner in its window, y down from the top of the outermost view.
    double x = 0, y = 0;
    const NativeView* v = this;
    while (const NativeView* sup = v->superview()) {
        const Rect f = v->frame();
        x += f.minX();
        y += sup->isFlipped() ? f.minY() : sup->frame().height() - f.maxY();
        v = sup;
    }
    return {x, y};
}

void HostingView::collectFrameChanges(const RNode& n, Point origin,
                                      std::vector<std::function<void()>>& handlers) {
    if (n.ghost) return;
    origin = {origin.x + n.frame.minX(), origin.y + n.frame.minY()};
    if (n.kind == NodeKind::geometryReader && n.node->frameChanged()) {
        const Rect global{origin, n.frame.size};
        auto it = elements_.find(n.id);
        if (it != elements_.end()) {
            std::optional<Rect>& last = it->second.kept().lastGlobal;
            if (last && *last != global)
                handlers.push_back([f = n.node->frameChanged(), global] { f(global); });
            last = global;
        }
        return;
    }
    if (n.kind == NodeKind::offset) origin = {origin.x + n.node->v[0], origin.y + n.node->v[1]};
    for (const auto& c : n.children)
        if (c) collectFrameChanges(*c, origin, handlers);
}

void HostingView::collectScrollVisibility(const RNode& n, Point origin, Rect viewport,
                                          std::vector<std::function<void()>>& handlers) {
    if (n.ghost) return;
    origin = {origin.x + n.frame.minX(), origin.y + n.frame.minY()};
    if (n.kind == NodeKind::geometryReader) {
        const auto* spec = static_cast<const ScrollVisibilitySpec*>(n.node->spec.get());
        if (!spec || !spec->action) return;
        const Rect frame{origin, n.frame.size};
        const double area = frame.width() * frame.height();
        const Rect shown = frame.intersection(viewport);
        const double fraction = area > 0 && !shown.isNull() ? shown.width() * shown.height() / area : 0;
        const bool visible = fraction > spec->threshold;
        auto it = elements_.find(n.id);
        if (it == elements_.end()) return;
        std::optional<bool>& last = it->second.kept().lastVisible;
        if (last != visible)
            handlers.push_back([action = spec->action, visible] { action(visible); });
        last = visible;
        return;
    }
    if (n.kind == NodeKind::offset) origin = {origin.x + n.node->v[0], origin.y + n.node->v[1]};
    if (n.kind == NodeKind::scroll && n.scroll) {
        const Rect port = Rect{origin, n.frame.size}.intersection(viewport);
        viewport = port.isNull() ? Rect{origin, Size{0, 0}} : port;
        origin = {origin.x - n.scroll->offset.x, origin.y - n.scroll->offset.y};
    }
    for (const auto& c : n.children)
        if (c) collectScrollVisibility(*c, origin, viewport, handlers);
}

void HostingView::releaseSpareDrawing() {
    NativeView::releaseSpareDrawing();
    if (updating_) return;
    for (auto& entry : elements_) {
        Element& e = entry.second;
        if (!e.recording) continue;
        const std::vector<drawing::DrawItem>& items = e.recording->part.items;
        if (std::any_of(items.begin(), items.end(), [](const drawing::DrawItem& item) {
                return item.picture && item.picture.use_count() == 1;
            }))
            e.recording.reset();
    }
}

void HostingView::releaseDrawing() {
    NativeView::releaseDrawing();
    if (released_ || !root_ || updating_ || tickScheduled_ || isStale() || isMenuOpen()) return;
    for (const auto& entry : elements_)
        if (!entry.second.ghosts.empty()) return;
    root_.reset();
    // An element holding nothing but what its node says (no stored value, observation, animated
    // value, scroll or lazy state, native view, key, observer, timer or reading) goes too: the
    // tree brings it back alike.
    std::erase_if(elements_, [](const auto& entry) {
        const Element& e = entry.second;
        return !(e.lastNode && e.lastNode->kind == NodeKind::lifecycle) &&
               (!e.state || e.state->values.empty()) && e.subscriptions.empty() && !e.tracks &&
               !e.hasKey && !e.keptIfAny();
    });
    for (auto& entry : elements_) {
        Element& e = entry.second;
        e.lastDrawn.reset();
        e.recording = {};
        // Without its last node an element evaluates its body again; the node it was given is
        // the one it had, so the body is the one it made, read from the same state.
        e.lastNode.reset();
        e.lastBody = {};
        e.lastChildren = {};
        e.envNode.reset();
        e.envIn.reset();
        e.envOut.reset();
        if (Element::Kept* kept = e.keptIfAny(); kept && kept->lazy) {
            kept->lazy->cache.clear();
            kept->lazy->builtFrom.reset();
        }
    }
    sharedEnvs_ = {};
    released_ = true;
}

void HostingView::remakeIfReleased() const {
    // The tree is a product of the elements, which stayed: making it again changes nothing a
    // caller sees but the tree's own storage.
    if (released_ && !updating_) const_cast<HostingView*>(this)->updateNow();
}

bool HostingView::isStale() const {
    return needsUpdate_ || !root_ || now() >= nextGhostEnd_ - Track::kEpsilon;
}

Size HostingView::fittingSize() {
    if (needsUpdate_ || !root_) updateNow();
    Size s = root_ ? measure(*root_, {}) : Size{0, 0};
    return s;
}

namespace {
// Finds the recording a clean component's element keeps of its drawn subtree.
template <class Elements>
HostFindKept hostKeptRecordings(const Elements& elements) {
    return [&elements](const RNode& n) -> HostKeptRecording* {
        const auto it = elements.find(n.id);
        if (it == elements.end() || it->second.lastDrawn.get() != &n) return nullptr;
        auto& recording = it->second.recording;
        if (!recording) recording = std::make_unique<HostKeptRecording>();
        return recording.get();
    };
}
}  // namespace

void detail::setSkipsHiddenParts(bool on) {
    gSkippingHidden.store(on, std::memory_order_relaxed);
}

std::uint64_t detail::hiddenPartsSkipped() {
    return gHiddenSkipped;
}

drawing::Image HostingView::render(std::optional<double> scale) {
    if (needsUpdate_ || !root_) updateNow();
    drawing::RenderSurface surface(contentSize_, scale.value_or(backingScaleFactor()));
    if (root_) {
        const HostFindKept find = hostKeptRecordings(elements_);
        HostDrawingScope scope(find);
        draw(surface.context(), *root_, now());
    }
    return surface.takeImage("HostingView");
}

void HostingView::drawContent(drawing::GraphicsContext& g) const {
    NativeView::drawContent(g);
    remakeIfReleased();
    if (!root_) return;
    const HostFindKept find = hostKeptRecordings(elements_);
    HostDrawingScope scope(find);
    draw(g, *root_, now());
}

std::shared_ptr<RNode> RNode::makeHolding() {
    auto both = std::make_shared<detail::WithPart<RNode, Held>>();
    RNode* r = &both->owner;
    r->held_.lend(both->part);
    return std::shared_ptr<RNode>(std::move(both), r);
}

View detail::stillCanvas(std::function<void(drawing::GraphicsContext&, Size)> draw) {
    auto node = Node::makeWith<Node::Calls>(NodeKind::canvas);
    node->draw() = std::move(draw);
    node->flags[0] = true;
    return View(std::shared_ptr<const Node>(std::move(node)));
}

std::vector<const RNode*> HostingView::hitChain(Point p) const {
    std::vector<const RNode*> chain;
    remakeIfReleased();
    if (root_) hit(*root_, p, now(), chain);
    return chain;
}

std::vector<const RNode*> HostingView::pathTo(const RNode* node) const {
    std::vector<const RNode*> path;
    if (root_) findPath(*root_, node, path);
    return path;
}

Rect HostingView::frameOf(const RNode* node) const {
    double x = 0, y = 0;
    const double t = now();
    for (const RNode* n : pathTo(node)) {
        x += n->frame.minX();
        y += n->frame.minY();
        if (n != node && n->kind == NodeKind::offset) {
            x += presentedValue(*n, Attr::offsetX, t, n->node->v[0]);
            y += presentedValue(*n, Attr::offsetY, t, n->node->v[1]);
        }
        if (n != node && n->kind == NodeKind::position) {
            const Point d = positionLag(*n, t);
            x += d.x;
            y += d.y;
        }
        if (n != node && n->kind == NodeKind::scroll) {
            x -= n->scroll->offset.x;
            y -= n->scroll->offset.y;
        }
    }
    return {x, y, node->frame.width(), node->frame.height()};
}

std::optional<drawing::Image> ImageRenderer::render(const View& view, Proposal proposal,
                                                    double scale, const EnvironmentValues& env) {
    if (gRenderFailing.load()) return std::nullopt;
    HostingView host(view);
    host.environment() = env;
    if (proposal.width && proposal.height) host.setFrame({0, 0, *proposal.width, *proposal.height});
    host.updateNow();
    const Size size = host.contentSize();
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    drawing::RenderSurface surface(size, scale);
    if (host.root()) draw(surface.context(), *host.root(), host.now());
    ++gRenders;
    return surface.takeImage("ImageRenderer");
}

std::uint64_t ImageRenderer::renders() {
    return gRenders.load();
}

void ImageRenderer::setFailing(bool failing) {
    gRenderFailing.store(failing);
}

namespace {
Size hostMeasure(RNode& n, Proposal p) {
    return measure(n, p);
}
void hostPlace(RNode& n, Rect frame) {
    place(n, frame);
}
}  // namespace

Size detail::measure(RNode& n, Proposal p) {
    return hostMeasure(n, p);
}

void detail::place(RNode& n, Rect frame) {
    hostPlace(n, frame);
}

}  // namespace platform::ui
