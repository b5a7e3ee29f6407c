/*
 * Builds scroll views, lazy stacks and grids, forms and lists, and lays out lazy containers so
 * that rows are made just around the visible window. resolveLazy picks the lines to make from the
 * LazyState kept with the element, lazyMeasure reports a length from known and estimated lines,
 * and lazyPlace measures and places the rows made and writes lengths and window back to that
 * state. When the rows made do not fit what shows, lazyPlace asks for another pass, so layout
 * settles over rounds. scrollTo uses the same estimates to reach rows not made yet.
 */
#include "Platform/ui/Containers.h"

#include <algorithm>
#include <cmath>

#include "Platform/ui/Controls.h"
#include "Platform/ui/HostParts.h"

namespace platform::ui {

namespace {

constexpr double kContainersInfinity = std::numeric_limits<double>::infinity();
// Before a lazy container has been seen: how much of it to make, and a row's guessed length.
constexpr double kContainersFirstWindow = 600;
constexpr double kContainersFirstEstimate = 24;

std::shared_ptr<Node> containersNode(NodeKind kind) {
    auto n = std::make_shared<Node>();
    n->kind = kind;
    return n;
}

View containersLazy(std::shared_ptr<LazySpec> spec) {
    auto n = containersNode(NodeKind::lazyStack);
    n->spec = std::move(spec);
    return View(std::move(n));
}

std::vector<LazySectionSpec> containersSections(std::vector<LazySection> sections) {
    std::vector<LazySectionSpec> out;
    for (auto& s : sections)
        out.push_back({std::move(s.header), s.count, std::move(s.make), std::move(s.idOf)});
    return out;
}

bool containersVertical(const LazySpec& spec) {
    return spec.axis == Axis::vertical;
}

// Length on the scrolling axis; containersCross gives the other one. A row 300 wide and 40 high is
// 40 along in a vertical stack and 300 along in a horizontal one.
double containersAlong(Size s, bool vertical) {
    return vertical ? s.height : s.width;
}
double containersCross(Size s, bool vertical) {
    return vertical ? s.width : s.height;
}

}  // namespace

// --- Builders ----------------------------------------------------------------------------------

View ScrollView(View content, Axis axis, bool showsIndicators) {
    auto n = containersNode(NodeKind::scroll);
    n->children.push_back(std::move(content));
    n->spec = std::make_shared<const ScrollSpec>(ScrollSpec{axis, showsIndicators, {}});
    return View(std::move(n));
}

View ScrollView(View content, Axis axis, bool showsIndicators, ScrollOptions options) {
    auto n = containersNode(NodeKind::scroll);
    n->children.push_back(std::move(content));
    n->spec = std::make_shared<const ScrollSpec>(ScrollSpec{axis, showsIndicators, std::move(options)});
    return View(std::move(n));
}

View ScrollViewReader(std::function<View(const ScrollViewProxy&)> make) {
    auto n = containersNode(NodeKind::scrollReader);
    n->spec = std::make_shared<const ScrollReaderSpec>(ScrollReaderSpec{std::move(make)});
    return View(std::move(n));
}

// A proxy may outlive its host, so host_ is used only while the flag behind alive_ still exists
// and is true. Otherwise the call does nothing.
void ScrollViewProxy::scrollToKey(std::uint64_t key, std::optional<UnitPoint> anchor) const {
    auto alive = alive_.lock();
    if (!alive || !*alive || !host_) return;
    host_->scrollTo(reader_, key, anchor);
}

namespace {
// A vertical lazy stack, or a grid when it has columns.
View containersVerticalLazy(std::vector<GridItem> columns, std::vector<LazySection> sections,
                            double spacing, HorizontalAlignment alignment, bool pinnedHeaders) {
    // Empty columns make this a stack, whose rows are placed by the alignment. With columns, items
    // are centred in their cells and the alignment places just the headers.
    auto spec = std::make_shared<LazySpec>();
    spec->axis = Axis::vertical;
    spec->spacing = spacing;
    spec->alignment = {alignment, VerticalAlignment::top};
    spec->pinnedHeaders = pinnedHeaders;
    spec->sections = containersSections(std::move(sections));
    spec->columns = std::move(columns);
    return containersLazy(std::move(spec));
}
}  // namespace

View LazyVStack(std::vector<LazySection> sections, double spacing, HorizontalAlignment alignment,
                bool pinnedHeaders) {
    return containersVerticalLazy({}, std::move(sections), spacing, alignment, pinnedHeaders);
}

View LazyVStack(int count, std::function<View(int)> make, double spacing,
                HorizontalAlignment alignment) {
    // Without idOf the rows are keyed by index, so what is kept under a row's identity stays with
    // the index, not with the data, when items are inserted or removed.
    return LazyVStack({LazySection{{}, count, std::move(make), {}}}, spacing, alignment, false);
}

View LazyHStack(int count, std::function<View(int)> make, double spacing,
                VerticalAlignment alignment) {
    auto spec = std::make_shared<LazySpec>();
    spec->axis = Axis::horizontal;
    spec->spacing = spacing;
    spec->alignment = {HorizontalAlignment::leading, alignment};
    spec->sections = containersSections({LazySection{{}, count, std::move(make), {}}});
    return containersLazy(std::move(spec));
}

View LazyVGrid(std::vector<GridItem> columns, std::vector<LazySection> sections, double spacing,
               HorizontalAlignment alignment, bool pinnedHeaders) {
    // An empty list would be read as a plain stack by the lazy layout, so a grid gets one default
    // column.
    if (columns.empty()) columns.push_back({});
    return containersVerticalLazy(std::move(columns), std::move(sections), spacing, alignment,
                                  pinnedHeaders);
}

View LazyVGrid(std::vector<GridItem> columns, int count, std::function<View(int)> make,
               double spacing) {
    return LazyVGrid(std::move(columns), {LazySection{{}, count, std::move(make), {}}}, spacing);
}

View Divider() {
    return View(containersNode(NodeKind::divider));
}

// --- Forms and lists ---------------------------------------------------------------------------

namespace {

// A section has two looks, chosen when its body runs by the inForm flag in the environment: a
// plain column outside a form, a bordered card with small header and footer inside one.
struct ContainersSection {
    std::vector<View> rows;
    View header;
    View footer;

    View body(Context& ctx) const {
        if (!ctx.env().control().inForm) {
            std::vector<View> all;
            if (!header.isEmpty()) all.push_back(header);
            for (const auto& r : rows) all.push_back(r);
            if (!footer.isEmpty()) all.push_back(footer);
            return VStack(std::move(all), 8, HorizontalAlignment::leading);
        }
        std::vector<View> lines;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Empty rows are dropped before the divider is added, so a divider falls only between
            // two shown rows: A, empty, B gives A, divider, B.
            if (rows[i].isEmpty()) continue;
            if (!lines.empty()) lines.push_back(Divider().padding(EdgeInsets{0, 10, 0, 10}));
            lines.push_back(rows[i]
                                .flexFrame(0, std::nullopt, kContainersInfinity, 22, std::nullopt,
                                           std::nullopt, Alignment::leading())
                                .padding(EdgeInsets{7, 10, 7, 10}));
        }
        const RoundedRectangle card{8};
        std::vector<View> all;
        if (!header.isEmpty())
            all.push_back(header.font(Font::system(11, FontWeight::semibold))
                              .foreground(Color::secondary)
                              .padding(EdgeInsets{0, 10, 0, 10}));
        // The border lies over the rows, so it must not take part in hit testing; otherwise it
        // could take clicks meant for the controls under it.
        all.push_back(VStack(std::move(lines), 0, HorizontalAlignment::leading)
                          .background(fill(card, Color::quaternary))
                          .overlay(strokeBorder(card, Color::separator, strokeWidth(1))
                                       .allowsHitTesting(false)));
        if (!footer.isEmpty())
            // A wrapped footer reads from the card's leading edge, as a note under a form does.
            all.push_back(footer.font(Font::system(11))
                              .foreground(Color::secondary)
                              .multilineTextAlignment(TextAlignment::leading)
                              .padding(EdgeInsets{0, 10, 0, 10}));
        return VStack(std::move(all), 6, HorizontalAlignment::leading);
    }
};

// The selection lives in the caller's binding, and the list itself keeps just whether it has the
// focus. Taps and arrow keys write the binding; the look of each row is worked out from it when
// the body runs. A selected row is white on the accent colour with focus, and in the primary
// colour on a faint fill without.
struct ContainersList {
    Binding<std::optional<std::string>> selection;
    std::vector<std::string> ids;
    std::function<View(const std::string&)> row;

    View body(Context& ctx) const {
        auto focused = ctx.state<bool>("focused", false);
        const auto selected = selection.get();
        const bool hasFocus = focused.get();
        const Color accent = ctx.env().accentColor;
        std::vector<std::pair<std::uint64_t, View>> rows;
        // The handlers can run after this body returns, so they hold their own copies of the
        // binding and, below, of the ids.
        const auto binding = selection;
        for (const auto& id : ids) {
            const bool on = selected && *selected == id;
            View r = row(id)
                         .foreground(on && hasFocus ? Color::white(1) : Color::primary)
                         .flexFrame(0, std::nullopt, kContainersInfinity, 24, std::nullopt,
                                    std::nullopt, Alignment::leading())
                         .padding(EdgeInsets{0, 8, 0, 8})
                         .background(when(on,
                                          [&] {
                                              return fill(RoundedRectangle{5},
                                                          hasFocus ? accent
                                                                   : Color::primary.opacity(0.1));
                                          }))
                         .contentShape(Rectangle{})
                         .onTapGesture([binding, id] {
                             // A tap on the row already selected writes nothing, so the binding is
                             // set only for a real change.
                             if (binding.get() != std::optional<std::string>(id)) binding.set(id);
                         })
                         .tag(id);
            // Keyed by id and not by position, so a row keeps its identity when the ids are
            // reordered. The ids must differ, as two equal ones would get the same key.
            rows.emplace_back(valueKey(id), std::move(r));
        }
        const auto order = ids;
        ControlInfo info;
        info.kind = ControlInfo::Kind::focusable;
        info.focusable = true;
        info.focusChanged = [focused](bool on) { focused.set(on); };
        info.valueText = selected.value_or("");
        info.keyDown = [binding, order](const KeyPress& key) {
            // An empty list ignores the arrows as well, which keeps order.size() - 1 below from
            // wrapping round.
            if ((key.keyCode != keys::upArrow && key.keyCode != keys::downArrow) || order.empty())
                return KeyPressResult::ignored;
            const auto now = binding.get();
            auto it = now ? std::find(order.begin(), order.end(), *now) : order.end();
            // With nothing selected, or a selected id that is not in the list, down starts at the
            // first row and up at the last. Otherwise the step stops at the ends: with three rows,
            // down from index 2 gives min(3, 2) = 2, and up from 0 gives max(-1, 0) = 0, which
            // needs the signed type.
            std::size_t at;
            if (it == order.end())
                at = key.keyCode == keys::downArrow ? 0 : order.size() - 1;
            else if (key.keyCode == keys::downArrow)
                at = std::min<std::size_t>(static_cast<std::size_t>(it - order.begin()) + 1,
                                           order.size() - 1);
            else
                at = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - order.begin() - 1, 0));
            // At either end the row found is the current one: the binding is left alone, yet the
            // key still counts as handled.
            if (now != std::optional<std::string>(order[at])) binding.set(order[at]);
            return KeyPressResult::handled;
        };
        return detail::controlNode(ScrollView(VStack({ForEachKeyed(std::move(rows))}, 1,
                                                     HorizontalAlignment::leading)
                                                  .padding(4)),
                                   std::move(info));
    }
};

}  // namespace

View Form(std::vector<View> sections) {
    // The flag is set in the environment around the whole stack, and that is how a
    // ContainersSection inside it knows to draw its card.
    return ScrollView(VStack(std::move(sections), 18, HorizontalAlignment::leading)
                          .padding(20)
                          .environmentChange([](EnvironmentValues& env) {
                              env.changeControls([](ControlEnvironment& c) { c.inForm = true; });
                          }));
}

View Section(std::vector<View> rows, View header, View footer) {
    return View(ContainersSection{std::move(rows), std::move(header), std::move(footer)});
}

View Section(std::string header, std::vector<View> rows, std::string footer) {
    // An empty string becomes an empty View and not an empty Text, because the section body leaves
    // out a header or footer only when isEmpty() holds.
    return Section(std::move(rows), header.empty() ? View{} : Text(std::move(header)),
                   footer.empty() ? View{} : Text(std::move(footer)));
}

View List(Binding<std::optional<std::string>> selection, std::vector<std::string> ids,
          std::function<View(const std::string&)> row) {
    return View(ContainersList{std::move(selection), std::move(ids), std::move(row)});
}

// --- Lazy layout -------------------------------------------------------------------------------

std::uint64_t detail::lazyItemKey(const LazySectionSpec& section, int item) {
    // The key is both part of the row's identity in resolveLazy and what scrollTo looks for, so
    // idOf must give different keys within a section. resolveLazy mixes in the section index as
    // well, but a scroll takes the first match it meets in any section.
    return section.idOf ? section.idOf(item) : valueKey(item);
}

// For a single adaptive column the count is the largest n whose n minimums and n - 1 spacings fit,
// hence the spacing added on both sides of the division. A length of 320 with minimum 100 and
// spacing 10 gives floor(330 / 110) = 3. A minimum under 1 counts as 1, and the result is at least
// 1, which lazyLines needs to advance.
int detail::lazyColumnCount(const LazySpec& spec, double crossLength) {
    if (spec.columns.empty()) return 1;
    if (spec.columns.size() == 1 && spec.columns[0].kind == GridItem::Kind::adaptive) {
        const auto& c = spec.columns[0];
        // With no cross length to go by, one column is made; lazyPlace then counts again with the
        // real length and asks for another pass if the count differs.
        if (crossLength <= 0) return 1;
        const int n = static_cast<int>(std::floor((crossLength + c.spacing) /
                                                  (std::max(1.0, c.minimum) + c.spacing)));
        return std::max(1, n);
    }
    return static_cast<int>(spec.columns.size());
}

// `columns` must be the count lazyColumnCount gave for this same spec: the last branch indexes
// widths by spec.columns, and the stack branch writes widths[0].
std::vector<double> detail::lazyColumnWidths(const LazySpec& spec, double crossLength,
                                             int columns) {
    std::vector<double> widths(static_cast<std::size_t>(columns), 0);
    if (spec.columns.empty()) {
        widths[0] = crossLength;
        return widths;
    }
    if (spec.columns.size() == 1 && spec.columns[0].kind == GridItem::Kind::adaptive) {
        const auto& c = spec.columns[0];
        // A length of 320 in three columns with spacing 10 gives (320 - 20) / 3 = 100 each. The
        // upper bound is raised to the minimum where it is smaller, since std::clamp needs its
        // bounds in order.
        const double each = (crossLength - c.spacing * (columns - 1)) / columns;
        for (auto& w : widths) w = std::clamp(each, c.minimum, std::max(c.minimum, c.maximum));
        return widths;
    }
    // Fixed columns take their size; flexible ones share what is left, within their bounds.
    double left = crossLength;
    // A length of 300 with spacing 10 and columns fixed 80, flexible, flexible leaves 300 - 20 -
    // 80 = 200, so 100 for each flexible one. An adaptive column beside others counts as flexible.
    // What one column gains or loses by its bounds is not shared out again, so the widths may not
    // add up to crossLength.
    int flexible = 0;
    for (std::size_t i = 0; i < spec.columns.size(); ++i) {
        const auto& c = spec.columns[i];
        if (i + 1 < spec.columns.size()) left -= c.spacing;
        if (c.kind == GridItem::Kind::fixed)
            left -= (widths[i] = c.minimum);
        else
            ++flexible;
    }
    for (std::size_t i = 0; i < spec.columns.size(); ++i) {
        const auto& c = spec.columns[i];
        if (c.kind == GridItem::Kind::fixed) continue;
        widths[i] = std::clamp(left / std::max(1, flexible), c.minimum,
                               std::max(c.minimum, c.maximum));
    }
    return widths;
}

// Flattens the sections into lines: a header line where there is a header, then lines of up to
// `columns` items. Seven items in three columns give lines that start at items 0, 3 and 6 and hold
// 3, 3 and 1. The index of a line here is also its index in LazyState::extents and the `line` of a
// slot.
std::vector<LazyLine> detail::lazyLines(const LazySpec& spec, int columns) {
    std::vector<LazyLine> lines;
    for (std::size_t s = 0; s < spec.sections.size(); ++s) {
        const auto& section = spec.sections[s];
        if (!section.header.isEmpty()) lines.push_back({static_cast<int>(s), true, 0, 0});
        for (int i = 0; i < section.count; i += columns)
            lines.push_back({static_cast<int>(s), false, i, std::min(columns, section.count - i)});
    }
    return lines;
}

namespace {

// Where each line starts along the axis, with measured lengths where known.
std::vector<double> containersStarts(const LazyState& st, const LazySpec& spec, double* total) {
    // NaN marks a line not measured yet, which counts as the estimate. Extents 20, NaN, 30 with
    // estimate 24 and spacing 4 start at 0, 24 and 52; the total is 82, as the spacing after the
    // last line is taken off again.
    std::vector<double> starts(st.extents.size(), 0);
    double at = 0;
    for (std::size_t i = 0; i < st.extents.size(); ++i) {
        starts[i] = at;
        at += (std::isnan(st.extents[i]) ? st.estimate : st.extents[i]) + spec.spacing;
    }
    if (total) *total = st.extents.empty() ? 0 : at - spec.spacing;
    return starts;
}

// The lines that meet [from, to] along the axis.
std::pair<int, int> containersRange(const LazyState& st, const std::vector<double>& starts,
                                    double from, double to) {
    int first = -1, last = -1;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const double len = std::isnan(st.extents[i]) ? st.estimate : st.extents[i];
        if (starts[i] + len < from) continue;
        if (starts[i] > to) break;
        if (first < 0) first = static_cast<int>(i);
        last = static_cast<int>(i);
    }
    return {first, last};
}

}  // namespace

// Picks lines by the window and lengths the last placement left in LazyState, resolves their rows
// and headers, and hands lines and slots on to lazyPlace in a LazyPass. r.children and the slots
// must keep the same order, because lazyPlace and findKeyed read slots[i] for child i.
void HostingView::resolveLazy(const View& view, std::uint64_t id, Pass& pass, RNode& r) {
    Element& e = elements_[id];
    const LazySpec& spec = *static_cast<const LazySpec*>(view.node()->spec.get());
    std::shared_ptr<LazyState>& lazy = e.kept().lazy;
    if (!lazy) lazy = std::make_shared<LazyState>();
    LazyState& st = *lazy;
    // The cached row views came from the former view's closures and may show old data, so another
    // view starts with an empty cache. The measured lengths stay, as they are still a good first
    // guess.
    if (st.builtFrom != view.shared()) {
        st.cache.clear();
        st.builtFrom = view.shared();
    }
    const bool vertical = containersVertical(spec);
    const int columns = detail::lazyColumnCount(spec, st.crossLength);
    auto out = std::make_shared<LazyPass>();
    out->state = lazy;
    out->columns = columns;
    out->lines = detail::lazyLines(spec, columns);
    // Lengths are stored by line index, so they mean nothing once the number of lines changes. All
    // go back to unknown, while the estimate is kept.
    if (st.extents.size() != out->lines.size()) st.extents.assign(out->lines.size(), NAN);
    if (st.estimate <= 0) st.estimate = kContainersFirstEstimate;
    // A new container makes rows for its first window by the length of its first row, measured
    // across the host, rather than by a guess (a guess too short makes rows it then drops).
    std::shared_ptr<RNode> probe;
    const auto& firstLine = out->lines.empty() ? LazyLine{} : out->lines.front();
    // Zero means no probe, as when there are no lines or the first is a header. The id must be
    // mixed exactly as addItem mixes cid below, or the probe would not be recognised there and the
    // row would be resolved twice under two ids.
    const std::uint64_t probeId =
        out->lines.empty() || firstLine.header || firstLine.itemCount <= 0
            ? 0
            : mixKey(mixKey(id, 0x1a2b00 + static_cast<std::uint64_t>(firstLine.section)),
                     detail::lazyItemKey(
                         spec.sections[static_cast<std::size_t>(firstLine.section)],
                         firstLine.firstItem));
    if (probeId && !st.hasWindow &&
        std::all_of(st.extents.begin(), st.extents.end(), [](double x) { return std::isnan(x); })) {
        const auto& section = spec.sections[static_cast<std::size_t>(firstLine.section)];
        auto& made = st.cache[{firstLine.section, firstLine.firstItem}];
        if (made.isEmpty()) made = section.make(firstLine.firstItem);
        probe = resolve(made, probeId, pass);
        if (probe) {
            // A stack offers the row the host's cross length, so that wrapped text gets about its
            // real height. A grid's cell is not that wide, so its first item is measured with no
            // offer.
            const double across = containersCross(frame().size, vertical);
            const std::optional<double> offered =
                across > 0 && spec.columns.empty() ? std::optional<double>(across) : std::nullopt;
            const double along = containersAlong(
                detail::measure(*probe, vertical ? Proposal{offered, std::nullopt}
                                                 : Proposal{std::nullopt, offered}),
                vertical);
            if (along > 0) st.estimate = along;
        }
    }
    // What shows, plus one screen either side.
    double from = 0, to = kContainersFirstWindow;
    // A window from 500 to 900 is 400 long and gives the range 100 to 1300. Without a window the
    // host's length stands in for it, and nothing is added before the start: 400 gives 0 to 800.
    if (st.hasWindow) {
        const double a = vertical ? st.window.minY() : st.window.minX();
        const double len = vertical ? st.window.height() : st.window.width();
        from = a - len;
        to = a + 2 * len;
    } else {
        const double own = containersAlong(frame().size, vertical);
        if (own > 0) to = 2 * own;
    }
    const auto starts = containersStarts(st, spec, nullptr);
    const auto [first, last] = containersRange(st, starts, from, to);
    // lazyPlace compares these with the lines that show, to tell whether the rows made still cover
    // them. Both are -1 when no line met the range.
    st.firstLine = first;
    st.lastLine = last;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<RNode>>> rows, headers;
    std::vector<LazySlot> rowSlots, headerSlots;
    std::vector<int> headerLines;
    auto addItem = [&](int line, const LazyLine& l, int item, int column) {
        const auto& section = spec.sections[static_cast<std::size_t>(l.section)];
        const std::uint64_t key = detail::lazyItemKey(section, item);
        // A view made in an earlier pass is used again. An empty entry counts as not made, so an
        // item whose make returns an empty view is asked for it again in each pass that covers it.
        auto& made = st.cache[{l.section, item}];
        if (made.isEmpty()) made = section.make(item);
        const std::uint64_t cid = mixKey(mixKey(id, 0x1a2b00 + static_cast<std::uint64_t>(l.section)), key);
        // The first row, made already to size the rest.
        if (auto c = probe && cid == probeId ? std::move(probe) : resolve(made, cid, pass)) {
            rows.emplace_back(cid, std::move(c));
            rowSlots.push_back({line, item, column, key});
        }
    };
    auto addHeader = [&](int line) {
        // The pinned search below can come upon a header the main loop has added already; it must
        // not be resolved twice under one id.
        if (std::find(headerLines.begin(), headerLines.end(), line) != headerLines.end()) return;
        headerLines.push_back(line);
        const LazyLine& l = out->lines[static_cast<std::size_t>(line)];
        const auto& section = spec.sections[static_cast<std::size_t>(l.section)];
        // Mixed from another constant than the item ids, to keep a section's header apart from its
        // rows.
        const std::uint64_t cid = mixKey(mixKey(id, 0x4ead00), static_cast<std::uint64_t>(l.section));
        if (auto c = resolve(section.header, cid, pass)) {
            headers.emplace_back(cid, std::move(c));
            // An item of -1 marks a header: lazyPlace gives it the full cross length, and
            // findKeyed passes over it, so the key of 0 is not matched.
            headerSlots.push_back({line, -1, 0, 0});
        }
    };
    if (first >= 0) {
        for (int line = first; line <= last; ++line) {
            const LazyLine& l = out->lines[static_cast<std::size_t>(line)];
            if (l.header) {
                addHeader(line);
                continue;
            }
            for (int k = 0; k < l.itemCount; ++k) addItem(line, l, l.firstItem + k, k);
        }
        // A pinned header stays while any of its section shows.
        if (spec.pinnedHeaders) {
            const int section = out->lines[static_cast<std::size_t>(first)].section;
            for (int line = first; line >= 0; --line) {
                const LazyLine& l = out->lines[static_cast<std::size_t>(line)];
                if (l.section != section) break;
                if (l.header) addHeader(line);
            }
        }
    }
    // Headers come last, so pinned ones draw over the rows passing under them.
    r.children.clear();
    for (auto& c : rows) r.children.push_back(c.second);
    for (auto& c : headers) r.children.push_back(c.second);
    out->slots = std::move(rowSlots);
    out->slots.insert(out->slots.end(), headerSlots.begin(), headerSlots.end());
    e.lastChildren.clear();
    for (auto& c : rows) e.lastChildren.push_back(c);
    for (auto& c : headers) e.lastChildren.push_back(c);
    r.hold().lazy = std::move(out);
    pass.lazies.push_back(lazy);
}

// The length along the axis comes from stored and estimated line lengths, so no unmade row has to
// be made for it; the answer shifts as more lines are measured.
Size detail::lazyMeasure(RNode& n, Proposal p) {
    const LazySpec& spec = *static_cast<const LazySpec*>(n.node->spec.get());
    const bool vertical = containersVertical(spec);
    LazyState& st = *n.lazy()->state;
    double total = 0;
    containersStarts(st, spec, &total);
    const std::optional<double> cross = vertical ? p.width : p.height;
    double crossLength;
    if (cross && std::isfinite(*cross)) {
        crossLength = *cross;
    } else if (!spec.columns.empty()) {
        // A grid's ideal cross length: its columns at their least.
        crossLength = 0;
        // For two columns of at least 100 with spacing 10 the sum is 220, and taking off the last
        // spacing gives 210. A single adaptive column counts once, so its ideal is one column.
        for (const auto& c : spec.columns) crossLength += c.minimum + c.spacing;
        crossLength = std::max(0.0, crossLength - spec.columns.back().spacing);
    } else {
        // Only children made in this pass are measured, so a stack without a finite offer can grow
        // wider when a wider row is made later.
        crossLength = 0;
        for (const auto& c : n.children)
            if (c) crossLength = std::max(crossLength, containersCross(measure(*c, {}), vertical));
    }
    return vertical ? Size{crossLength, total} : Size{total, crossLength};
}

// Measures the children made, records lengths and window in LazyState for the next resolveLazy,
// then places each child. The viewport and the children's rectangles are in the container's own
// coordinates, starting at 0.
void detail::lazyPlace(RNode& n, Rect frame, Rect viewport) {
    n.frame = frame;
    const LazySpec& spec = *static_cast<const LazySpec*>(n.node->spec.get());
    const bool vertical = containersVertical(spec);
    LazyPass& lp = *n.lazy();
    LazyState& st = *lp.state;
    const double cross = containersCross(frame.size, vertical);
    // The columns follow the width: a new count makes the rows again in another round.
    if (!spec.columns.empty() && detail::lazyColumnCount(spec, cross) != lp.columns)
        st.wantsAnotherPass = true;
    st.crossLength = cross;
    if (st.extents.size() != lp.lines.size()) st.extents.assign(lp.lines.size(), NAN);
    // This pass goes on with the count its lines were made for, even when the new length calls for
    // another, because slot.column indexes these widths.
    lp.columnWidths = detail::lazyColumnWidths(spec, cross, lp.columns);
    // Measure the rows made, then record their lines' lengths.
    std::vector<Size> sizes(n.children.size());
    // A line left at -1 had no child measured in this pass and keeps the length stored for it. A
    // grid line takes its longest item: 30 and 44 make 44.
    std::vector<double> lineLength(lp.lines.size(), -1);
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        RNode* c = n.children[i].get();
        if (!c) continue;
        const LazySlot& slot = lp.slots[i];
        // A header is offered the full cross length even in a grid; an item is offered its own
        // column.
        std::optional<double> offered = cross;
        if (slot.item >= 0 && !spec.columns.empty())
            offered = lp.columnWidths[static_cast<std::size_t>(slot.column)];
        sizes[i] = measure(*c, vertical ? Proposal{offered, std::nullopt}
                                        : Proposal{std::nullopt, offered});
        auto& len = lineLength[static_cast<std::size_t>(slot.line)];
        len = std::max(len, containersAlong(sizes[i], vertical));
    }
    double sum = 0;
    int measured = 0;
    for (std::size_t l = 0; l < lp.lines.size() && l < st.extents.size(); ++l) {
        // A line measured before at another length: the container's own length, taken from
        // the lengths it knew, is out of date; another round lays it out at the new one.
        if (lineLength[l] >= 0 && !std::isnan(st.extents[l]) &&
            std::abs(st.extents[l] - lineLength[l]) > 1e-9)
            st.wantsAnotherPass = true;
        if (lineLength[l] >= 0) st.extents[l] = lineLength[l];
        if (!std::isnan(st.extents[l])) {
            sum += st.extents[l];
            ++measured;
        }
    }
    // The mean of all known lines, so 20, 30 and 40 give 30. With none known the former estimate
    // stays, which also avoids a division by zero.
    if (measured > 0) st.estimate = sum / measured;
    // Taken after the new lengths are stored, so that the rows are placed by the sizes just
    // measured and do not overlap or leave gaps.
    const auto starts = containersStarts(st, spec, nullptr);
    // Place each row on its line; a pinned header stays at the top of what shows.
    const double viewTop = vertical ? viewport.minY() : viewport.minX();
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        RNode* c = n.children[i].get();
        if (!c) continue;
        const LazySlot& slot = lp.slots[i];
        const auto line = static_cast<std::size_t>(slot.line);
        double along = starts[line];
        const double len = containersAlong(sizes[i], vertical);
        double crossAt = 0;
        if (slot.item >= 0 && !spec.columns.empty()) {
            // With columns of 100 and spacing 10, the third column starts at 220. A lone adaptive
            // entry describes every column, so its spacing is used for each step.
            for (int k = 0; k < slot.column; ++k) {
                const auto& col = spec.columns.size() == 1 ? spec.columns[0]
                                                           : spec.columns[static_cast<std::size_t>(k)];
                crossAt += lp.columnWidths[static_cast<std::size_t>(k)] + col.spacing;
            }
            const double w = lp.columnWidths[static_cast<std::size_t>(slot.column)];
            // Items are centred in their cell both ways: one 60 wide in a column of 100 moves in
            // by 20, and one 30 long in a line of 44 moves down by 7.
            crossAt += (w - containersCross(sizes[i], vertical)) / 2;
            along += (st.extents[line] - len) / 2;
        } else {
            // The alignment becomes a fraction of the free space, so a centred row with 40 free
            // starts at 20. A row larger than the container has negative free space and sticks
            // out, on both sides when centred.
            const double free = cross - containersCross(sizes[i], vertical);
            const double f = vertical ? (spec.alignment.horizontal == HorizontalAlignment::leading ? 0
                                         : spec.alignment.horizontal == HorizontalAlignment::center
                                             ? 0.5
                                             : 1)
                                      : (spec.alignment.vertical == VerticalAlignment::top ? 0
                                         : spec.alignment.vertical == VerticalAlignment::center
                                             ? 0.5
                                             : 1);
            crossAt = free * f;
        }
        if (slot.item < 0 && spec.pinnedHeaders && viewTop > along) {
            // The section ends where its last line ends.
            std::size_t end = line;
            while (end + 1 < lp.lines.size() && lp.lines[end + 1].section == lp.lines[line].section)
                ++end;
            const double sectionEnd =
                starts[end] + (std::isnan(st.extents[end]) ? st.estimate : st.extents[end]);
            // In a section from 0 to 300 with a header 30 long, a view top of 200 puts the header
            // at 200, but 290 puts it at 270, so the end of its section pushes it out. The outer
            // max keeps it from rising above its own line.
            along = std::max(along, std::min(viewTop, sectionEnd - len));
        }
        const Rect at = vertical ? Rect{crossAt, along, sizes[i].width, sizes[i].height}
                                 : Rect{along, crossAt, sizes[i].width, sizes[i].height};
        place(*c, at);
    }
    // What shows of it now; the next update makes the rows around it when they are missing.
    const Rect own{0, 0, frame.width(), frame.height()};
    const Rect seen = viewport.intersection(own);
    // With nothing in view the window shrinks to an empty one at the viewport's origin, so the
    // next resolveLazy looks for lines at that single point.
    st.window = seen.isNull() || seen.isEmpty() ? Rect{viewport.origin, Size{0, 0}} : seen;
    st.hasWindow = true;
    const double a = vertical ? st.window.minY() : st.window.minX();
    const double b = vertical ? st.window.maxY() : st.window.maxX();
    const auto [first, last] = containersRange(st, starts, a, b);
    // The lines that show must lie within the lines made. A lastLine of -1 means the pass made
    // none.
    if (first >= 0 && (first < st.firstLine || last > st.lastLine || st.lastLine < 0))
        st.wantsAnotherPass = true;
    // Rows made on a guess far past one screen either side are let go in another round.
    const auto [keepFirst, keepLast] = containersRange(st, starts, a - (b - a), b + (b - a));
    if (keepFirst >= 0 && (st.firstLine < keepFirst - 1 || st.lastLine > keepLast + 1))
        st.wantsAnotherPass = true;
}

// --- Scrolling to a view -----------------------------------------------------------------------

const RNode* detail::findKeyed(const RNode* n, std::uint64_t key) {
    // A ghost hides its whole subtree from the search, so no scroll goes to a view in it.
    if (!n || n->ghost) return nullptr;
    if (n->kind == NodeKind::identity && n->node->key == key) return n;
    // A lazy row is found by its item key even without an identity node of its own. Only rows made
    // in the last pass have slots; containersLazyOwner looks for the others.
    if (n->kind == NodeKind::lazyStack && n->lazy())
        for (std::size_t i = 0; i < n->children.size(); ++i)
            if (n->lazy()->slots[i].item >= 0 && n->lazy()->slots[i].key == key)
                return n->children[i].get();
    for (const auto& c : n->children)
        if (const RNode* f = findKeyed(c.get(), key)) return f;
    return nullptr;
}

namespace {

const RNode* containersFindId(const RNode* n, std::uint64_t id) {
    if (!n) return nullptr;
    if (n->id == id) return n;
    for (const auto& c : n->children)
        if (const RNode* f = containersFindId(c.get(), id)) return f;
    return nullptr;
}

// The scroll views on the way from `root` to `target`, innermost last.
void containersScrollsTo(const RNode* n, const RNode* target, std::vector<const RNode*>& path,
                         bool& found) {
    // `path` works as a stack: a node is pushed on the way down and popped when the target is not
    // below it. Once `found` is set nothing more is popped, which leaves the chain from the root
    // to the target.
    if (!n || found) return;
    path.push_back(n);
    if (n == target) {
        found = true;
        return;
    }
    for (const auto& c : n->children) {
        containersScrollsTo(c.get(), target, path, found);
        if (found) return;
    }
    path.pop_back();
}

// The innermost scroll view around `target`.
// The first scroll view of the tree, depth first.
const RNode* containersFirstScroll(const RNode* n) {
    if (!n) return nullptr;
    // The scroll state is checked along with the kind, since the callers use it without a check of
    // their own.
    if (n->kind == NodeKind::scroll && n->scroll) return n;
    for (const auto& c : n->children)
        if (const RNode* f = containersFirstScroll(c.get())) return f;
    return nullptr;
}

// Walks the chain from its end, so the innermost of nested scroll views wins; a target that is
// itself a scroll view counts too. A target outside the tree leaves the path empty and gives null.
const RNode* containersScrollAround(const RNode* root, const RNode* target) {
    std::vector<const RNode*> path;
    bool found = false;
    containersScrollsTo(root, target, path, found);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if ((*it)->kind == NodeKind::scroll) return *it;
    return nullptr;
}

}  // namespace

Point detail::scrollOffsetFor(const HostingView& host, const RNode& scroll, Rect target,
                              std::optional<UnitPoint> anchor) {
    const ScrollState& st = *scroll.scroll;
    // This frame and `target` are both in the host's coordinates, where the content is already
    // shifted by the offset. Adding the offset undoes that: a target at 150 in a view at 50,
    // scrolled by 300, lies at 400 in the content.
    const Rect view = host.frameOf(&scroll);
    // The target in the content's coordinates.
    const Rect t{target.minX() - view.minX() + st.offset.x, target.minY() - view.minY() + st.offset.y,
                 target.width(), target.height()};
    // An anchor lines up the same fraction of target and viewport: a target at 500, 40 long, in a
    // viewport of 200 with 0.5 gives 500 + 20 - 100 = 420. Without an anchor the move is the least
    // that shows the target: from offset 0 it goes to 340, from 600 to 500, and 400 stays, as the
    // target shows already.
    auto axis = [](double at, double len, double offset, double viewport,
                   std::optional<double> unit) {
        if (unit) return at + len * *unit - viewport * *unit;
        if (at < offset) return at;
        if (at + len > offset + viewport) return at + len - viewport;
        return offset;
    };
    const bool vertical = static_cast<const ScrollSpec*>(scroll.node->spec.get())->axis ==
                          Axis::vertical;
    Point out = st.offset;
    if (vertical)
        out.y = axis(t.minY(), t.height(), st.offset.y, st.viewport.height,
                     anchor ? std::optional<double>(anchor->y) : std::nullopt);
    else
        out.x = axis(t.minX(), t.width(), st.offset.x, st.viewport.width,
                     anchor ? std::optional<double>(anchor->x) : std::nullopt);
    // The inner max matters when the content is smaller than the viewport: the upper bound would
    // be negative, and std::clamp needs its bounds in order.
    out.x = std::clamp(out.x, 0.0, std::max(0.0, st.content.width - st.viewport.width));
    out.y = std::clamp(out.y, 0.0, std::max(0.0, st.content.height - st.viewport.height));
    return out;
}

namespace {

// A lazy container under `n` that has an item with `key` it has not made: it, the item's line.
const RNode* containersLazyOwner(const RNode* n, std::uint64_t key, int& line) {
    // Compares keys without making any view, though it may call idOf for every item up to the
    // match. `line` is written only when an owner is found.
    if (!n) return nullptr;
    if (n->kind == NodeKind::lazyStack && n->lazy()) {
        const LazySpec& spec = *static_cast<const LazySpec*>(n->node->spec.get());
        for (std::size_t l = 0; l < n->lazy()->lines.size(); ++l) {
            const LazyLine& ln = n->lazy()->lines[l];
            if (ln.header) continue;
            const auto& section = spec.sections[static_cast<std::size_t>(ln.section)];
            for (int k = 0; k < ln.itemCount; ++k)
                if (detail::lazyItemKey(section, ln.firstItem + k) == key) {
                    line = static_cast<int>(l);
                    return n;
                }
        }
    }
    for (const auto& c : n->children)
        if (const RNode* f = containersLazyOwner(c.get(), key, line)) return f;
    return nullptr;
}

}  // namespace

// The result tells whether there is a scroll view, not whether it moved; an update is asked for
// only when the offset changes.
bool HostingView::scrollFirstToOrigin() {
    if (!root_) updateNow();
    const RNode* scroll = containersFirstScroll(root_.get());
    if (!scroll) return false;
    if (scroll->scroll->offset != Point{0, 0}) {
        scroll->scroll->offset = {0, 0};
        setNeedsUpdate();
    }
    return true;
}

std::optional<Point> HostingView::firstScrollOffset() const {
    const RNode* scroll = containersFirstScroll(root());
    if (!scroll) return std::nullopt;
    return scroll->scroll->offset;
}

// A target that has a node gets its offset from its real frame; an item not made yet gets one from
// a guessed frame. The key is searched for under the reader, but the scroll view from the root, so
// a reader placed inside the scroll view works too.
void HostingView::scrollTo(std::uint64_t readerId, std::uint64_t key,
                           std::optional<UnitPoint> anchor) {
    if (!root_) updateNow();
    const RNode* reader = containersFindId(root_.get(), readerId);
    if (!reader) return;
    if (const RNode* target = detail::findKeyed(reader, key)) {
        const RNode* scroll = containersScrollAround(root_.get(), target);
        if (!scroll) return;
        scroll->scroll->offset = detail::scrollOffsetFor(*this, *scroll, frameOf(target), anchor);
        setNeedsUpdate();
        return;
    }
    // Not made yet: scroll to where the lazy container guesses it is, then finish after the
    // rows there are made.
    int line = 0;
    const RNode* lazy = containersLazyOwner(reader, key, line);
    if (!lazy) return;
    const RNode* scroll = containersScrollAround(root_.get(), lazy);
    if (!scroll) return;
    const LazySpec& spec = *static_cast<const LazySpec*>(lazy->node->spec.get());
    const LazyState& st = *lazy->lazy()->state;
    const auto starts = containersStarts(st, spec, nullptr);
    const Rect own = frameOf(lazy);
    const double len = std::isnan(st.extents[static_cast<std::size_t>(line)])
                           ? st.estimate
                           : st.extents[static_cast<std::size_t>(line)];
    const Rect guess = containersVertical(spec)
                           ? Rect{own.minX(), own.minY() + starts[static_cast<std::size_t>(line)],
                                  own.width(), len}
                           : Rect{own.minX() + starts[static_cast<std::size_t>(line)], own.minY(),
                                  len, own.height()};
    scroll->scroll->offset = detail::scrollOffsetFor(*this, *scroll, guess, anchor);
    // The guess is off by the sum of the errors before it: 100 unmeasured lines taken as 24 that
    // are really 26 put the target 200 further on. The key and anchor are therefore kept with the
    // scroll state.
    scroll->scroll->pending = ScrollTarget{key, anchor};
    scroll->scroll->pendingTries = 3;
    setNeedsUpdate();
}

}  // namespace platform::ui
