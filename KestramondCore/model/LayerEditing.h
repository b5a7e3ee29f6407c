#pragma once

// The pure rules behind editing a menu's layers that do not need the pill type. The edits on a
// menu value itself (remove, rename, keys, start layer, restore) are members of `MenuLayers`.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestramond {

// What setting a layer key would do.
struct LayerKeyVerdict {
    enum class Kind { duplicate, set, cleared, unchanged, noSuchLayer };
    Kind kind = Kind::unchanged;
    int index = 0;  // with `duplicate`: the layer that already holds the key

    // Another layer, at `ofIndex`, already has the key.
    static constexpr LayerKeyVerdict duplicate(int ofIndex) { return {Kind::duplicate, ofIndex}; }
    static constexpr LayerKeyVerdict set() { return {Kind::set, 0}; }
    static constexpr LayerKeyVerdict cleared() { return {Kind::cleared, 0}; }
    static constexpr LayerKeyVerdict unchanged() { return {Kind::unchanged, 0}; }
    static constexpr LayerKeyVerdict noSuchLayer() { return {Kind::noSuchLayer, 0}; }
    bool operator==(const LayerKeyVerdict&) const = default;
};

// The centred row of layer buttons: one per layer and one to add a layer.
struct LayerRow {
    static constexpr int maxLayers = 12;

    struct Extent {
        double left = 0;
        double right = 0;
        bool operator==(const Extent&) const = default;
    };

    static int buttonCount(int layers);
    // The centre of button `index`, from the row's centre.
    static double offset(int index, int count, double pitch);
    // The row's outer edges from its centre.
    static Extent extent(int count, double pitch, double diameter);
    // The index `by` steps from `from`, wrapping at both ends; none when there is nowhere to go.
    static std::optional<int> stepped(int from, int count, int by);
    // `lift` points from the hub: in a view whose y points down, and on screen where it points up.
    static double viewY(double hubY, double lift);
    static double screenY(double hubY, double lift);
    static Extent union_(const Extent& a, const std::optional<Extent>& b);
};

struct ArrangeLayerSwitch {
    static bool allowed(bool dragLive, bool deleteCardUp);
};

struct ArrangeLayerEdit {
    static bool allowed(bool folderOnScreen);
};

struct ArrangeUndo {
    enum class Route { here, switchFirst, restoreMenu, gone, otherMenu };
    static Route route(bool structural, bool sameMenu, bool layerExists, bool layerShowing);
};

struct LayerNames {
    // The name, trimmed and lower-cased, equals a lane name lower-cased; an empty name never does.
    static bool echoesALane(std::string_view name, const std::vector<std::string>& laneNames);
};

namespace detail {
// A layer name as stored: white space and line breaks trimmed from both ends.
std::string trimmedLayerName(std::string_view name);
// A layer key as compared and stored: white space (not line breaks) trimmed from both ends.
std::string trimmedLayerKey(std::string_view key);
// A focus key as stored: one of the focus key names exactly (`FocusKeys::offered`), else the
// empty text.
std::string acceptedFocusKey(std::string_view key);
}  // namespace detail

}  // namespace kestramond
