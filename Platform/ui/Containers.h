#pragma once

// Containers: scroll views and their reader, lazy stacks and grids that make views only for the
// rows that show (plus one screen either side), grouped forms with sections, lists with a
// selection, and dividers.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/View.h"

namespace platform::ui {

class HostingView;

// Content larger than the view along `axis`, moved by the scroll position the view keeps.
View ScrollView(View content, Axis axis = Axis::vertical, bool showsIndicators = true);

// A scroll view whose position follows a binding: the text id (`.id(std::string)`) of the view
// at its leading edge. Setting the binding scrolls until that view's `anchor` point meets the
// viewport's; scrolling by hand stores the id of the first text-identified view (in document
// order, nested scroll views aside) that still shows at the leading edge. `onGeometryChange`
// hears the content offset and the viewport size after every update that changes either.
// `restOn`, when set, names where the offset along the axis comes to rest once the wheel has
// been still for `restDelay` seconds.
struct ScrollOptions {
    Binding<std::optional<std::string>> position;
    UnitPoint anchor{0, 0};
    std::function<void(Point offset, Size viewport)> onGeometryChange;
    std::function<double(double)> restOn;
    double restDelay = 0.12;
};
View ScrollView(View content, Axis axis, bool showsIndicators, ScrollOptions options);

// Scrolls the scroll views inside a `ScrollViewReader` to the view with an id: an `.id(x)`, a
// `ForEach` id or a lazy container's item id. `anchor` none: the least scroll that shows it.
class ScrollViewProxy {
public:
    ScrollViewProxy(HostingView* host, std::weak_ptr<bool> alive, std::uint64_t reader)
        : host_(host), alive_(std::move(alive)), reader_(reader) {}
    template <class T>
    void scrollTo(const T& id, std::optional<UnitPoint> anchor = std::nullopt) const {
        scrollToKey(valueKey(id), anchor);
    }
    void scrollToKey(std::uint64_t key, std::optional<UnitPoint> anchor) const;

private:
    HostingView* host_;
    std::weak_ptr<bool> alive_;
    std::uint64_t reader_;
};

View ScrollViewReader(std::function<View(const ScrollViewProxy&)> make);

// A section of a lazy container: an optional header (pinned to the top of the scroll view while
// its rows pass under it, when the container pins), `count` rows made by `make`, identified by
// `idOf` (default: the index).
struct LazySection {
    View header;
    int count = 0;
    std::function<View(int)> make;
    std::function<std::uint64_t(int)> idOf;
};
template <class T>
std::function<std::uint64_t(int)> idsOf(std::vector<T> ids) {
    return [ids = std::move(ids)](int i) { return valueKey(ids[static_cast<std::size_t>(i)]); };
}

View LazyVStack(std::vector<LazySection> sections, double spacing = 8,
                HorizontalAlignment alignment = HorizontalAlignment::center,
                bool pinnedHeaders = false);
View LazyVStack(int count, std::function<View(int)> make, double spacing = 8,
                HorizontalAlignment alignment = HorizontalAlignment::center);
View LazyHStack(int count, std::function<View(int)> make, double spacing = 8,
                VerticalAlignment alignment = VerticalAlignment::center);

// A grid column: fixed, flexible (sharing what is left) or adaptive (as many as fit).
struct GridItem {
    enum class Kind { fixed, flexible, adaptive };
    Kind kind = Kind::flexible;
    double minimum = 10;
    double maximum = std::numeric_limits<double>::infinity();
    double spacing = 8;
    static GridItem fixed(double size, double spacing = 8) {
        return {Kind::fixed, size, size, spacing};
    }
    static GridItem flexible(double minimum = 10,
                             double maximum = std::numeric_limits<double>::infinity(),
                             double spacing = 8) {
        return {Kind::flexible, minimum, maximum, spacing};
    }
    static GridItem adaptive(double minimum,
                             double maximum = std::numeric_limits<double>::infinity(),
                             double spacing = 8) {
        return {Kind::adaptive, minimum, maximum, spacing};
    }
};
View LazyVGrid(std::vector<GridItem> columns, std::vector<LazySection> sections,
               double spacing = 8, HorizontalAlignment alignment = HorizontalAlignment::center,
               bool pinnedHeaders = false);
View LazyVGrid(std::vector<GridItem> columns, int count, std::function<View(int)> make,
               double spacing = 8);

// A line between rows (in a horizontal stack: between columns).
View Divider();

// A grouped form: sections as cards, their rows apart by dividers, headers above and footers
// below in the secondary style; it scrolls. Labelled controls put their label at the leading
// edge and the control at the trailing edge.
View Form(std::vector<View> sections);
View Section(std::vector<View> rows, View header = {}, View footer = {});
View Section(std::string header, std::vector<View> rows, std::string footer = {});

// A list of rows identified by strings, the selected one highlighted; a click selects, and the
// arrow keys move the selection while the list has focus.
View List(Binding<std::optional<std::string>> selection, std::vector<std::string> ids,
          std::function<View(const std::string&)> row);

}  // namespace platform::ui
