#include "Kestramond/arrange/LayerPopoverModel.h"

#include "Kestramond/config/ConfigManager.h"

namespace kestramond {

namespace {

template <class T>
void layerPopoverWrite(platform::ui::Published<T>& field, const T& value) {
    if (!(field.get() == value)) field = value;
}

}  // namespace

void LayerPopoverModel::reset() {
    layerPopoverWrite(keyWarning, std::optional<std::string>());
    layerPopoverWrite(confirmingDelete, false);
}

bool LayerPopoverModel::reload() {
    const radial::Menus& menus = ConfigManager::shared().config().menus;
    const auto menu = menus.find(menuKey);
    if (menu == menus.end()) return false;
    const std::optional<int> index = menu->second.index(layerID);
    if (!index) return false;
    const MenuLayer<SliceConfig>& layer = menu->second.layers[static_cast<std::size_t>(*index)];
    layerPopoverWrite(number, *index + 1);
    // A draft that holds no edit follows the saved name, so an undo made while the popover is
    // open is not written back when it closes.
    if (nameDraft.get() == storedName.get()) layerPopoverWrite(nameDraft, layer.name);
    layerPopoverWrite(storedName, layer.name);
    layerPopoverWrite(storedKey, layer.key);
    layerPopoverWrite(storedFocusKey, layer.focusKey);
    layerPopoverWrite(isStart, menu->second.startLayerID == layerID);
    layerPopoverWrite(layerCount, static_cast<int>(menu->second.layers.size()));
    layerPopoverWrite(pillCount,
                      static_cast<int>(MenuLayers<SliceConfig>::archive(layer.slices).size()));
    layerPopoverWrite(keyShift, menu->second.keyShiftNote(layerID));
    return true;
}

}  // namespace kestramond
