#pragma once

// An open ring in arrange mode for drag tests: the root ring's pills on fixed seats with a held
// seat, or an open folder's petals, the seats' screen points and the pill size, and a counter of
// writes to view-model properties (equal values included).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../menu/OpenRingFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/arrange/SatHover.h"
#include "Platform/ui/Animation.h"

namespace kestramond::testing {

class ArrangeFixture : public OpenRingFixture {
protected:
    void TearDown() override { OpenRingFixture::TearDown(); }

    double pillSize() const { return ConfigManager::shared().config().appearance.pillSize; }

    // The root ring in arrange mode on `rows`, nothing held yet; a row without a slot takes its
    // index as its seat, as the fixed ring stores them.
    void arrangeRoot(std::vector<SliceConfig> rows) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].slot) rows[i].slot = static_cast<int>(i);
        openStored(rows);
        model->editArrangeMode = true;
        RingMetrics::fixedSlotTable = DualList::slotTable(rows, 8);
    }
    // Opens the universal menu's start layer, stored with `rows`, as the ring's only layer.
    void openStored(const std::vector<SliceConfig>& rows) {
        RadialConfig copy = ConfigManager::shared().config();
        const LayerRef ref = *copy.editableStartRef("universal");
        copy.setSlices(rows, ref);
        ConfigManager::shared().save(std::move(copy));
        Layer shown = layer("A", rows);
        shown.id = ref.layerID;
        ring->stateForTesting().sessionMenu.key = "universal";
        openOn({shown});
    }
    LayerRef storedRef() const { return *ring->arrangeMode().currentEditRef(); }
    std::vector<SliceConfig> stored() const {
        return *ConfigManager::shared().config().slices(storedRef());
    }
    // Lifts the root pill at `index` as a main drag.
    void holdRoot(int index) {
        const std::vector<int>& table = *RingMetrics::fixedSlotTable;
        ring->arrangeDrag().dragStateForTesting().editDragBaseTable = table;
        ring->arrangeDrag().dragStateForTesting().editDragSourceSlot =
            table[static_cast<std::size_t>(index)];
        model->editDragIndex = index;
    }
    // Lifts the alternative of root row `row`, its press at the hub.
    void holdAlt(int row) {
        ring->arrangeDrag().dragStateForTesting().editDragBaseTable = *RingMetrics::fixedSlotTable;
        ring->arrangeDrag().baseSlotTableForTesting() = *RingMetrics::fixedSlotTable;
        ring->arrangeDrag().dragStateForTesting().editPressPoint = hub();
        model->editDragAltIndex = row;
    }
    platform::Point seat(int s) const { return *ring->arrangeMode().slotScreenPoint(s); }
    platform::Point shelf(int s) const {
        return *ring->arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::root, s);
    }
    // `d` points from `from` toward the outside of the ring along the seat's spoke.
    platform::Point outward(platform::Point from, double d) const {
        const platform::Point c = hub();
        const double length = from.distance(c);
        return from + (from - c) * (d / length);
    }

    // An open folder under root pill `parent` of `roots` with `petals`.
    void openFolder(int roots, int parent, std::vector<SliceConfig> petals) {
        std::vector<SliceConfig> rows = pills(roots);
        rows[static_cast<std::size_t>(parent)].actionType = "submenu";
        rows[static_cast<std::size_t>(parent)].children = petals;
        arrangeRoot(rows);
        model->satelliteParent = parent;
        model->fanOpen = true;
        model->satelliteSlices = petals;
    }

    // Three root rows; row 1 is a folder of "main0", "main1" whose alternate is the folder "Alt"
    // of "alt0"…"alt2", open on show as the satellite. Returns the rows as stored.
    std::vector<SliceConfig> openAlternateFolder() {
        std::vector<SliceConfig> rows = pills(3);
        rows[1].actionType = "submenu";
        rows[1].children = pills(2, "main");
        SliceConfig alt = pill("Alt");
        alt.actionType = "submenu";
        alt.children = pills(3, "alt");
        rows[1].setAltAction(alt);
        arrangeRoot(rows);
        model->satelliteParent = 1;
        model->satelliteSlices = *alt.children;
        return stored();
    }

    // The universal menu stored with `count` layers named "A", "B", …, each holding two pills
    // ("a0", "a1", …) on their seats, layer 1 the start; the ring arranges layer 1.
    void arrangeLayers(std::size_t count, std::size_t pillsEach) {
        RadialConfig copy = ConfigManager::shared().config();
        MenuLayers<SliceConfig>& menu = copy.menus.at("universal");
        menu.layers.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            menu.layers[i].name = std::string(1, static_cast<char>('A' + i));
            menu.layers[i].slices =
                pills(static_cast<int>(pillsEach), std::string(1, static_cast<char>('a' + i)));
            for (std::size_t s = 0; s < pillsEach; ++s)
                menu.layers[i].slices[s].slot = static_cast<int>(s);
        }
        menu.startLayerID = menu.layers[0].id;
        ConfigManager::shared().save(std::move(copy));
        ring->stateForTesting().sessionMenu.key = "universal";
        ring->stateForTesting().sessionMenu.kind = RingKind::universal;
        ring->ringComposition().recomposeSessionRing();
        ring->stateForTesting().currentLayerID = ring->effectiveLayers()[0].id;
        ring->setVisible(true);
        model->slices = ring->effectiveLayers()[0].slices;
        model->editArrangeMode = true;
        ring->arrangeMode().publishArrangeLayerRow();
    }

    // The universal menu's layers get the keys "1", "2", …; the ring and its layer row follow.
    void keyLayers() {
        RadialConfig copy = ConfigManager::shared().config();
        std::vector<MenuLayer<SliceConfig>>& layers = copy.menus.at("universal").layers;
        for (std::size_t i = 0; i < layers.size(); ++i) layers[i].key = std::to_string(i + 1);
        ConfigManager::shared().save(std::move(copy));
        ring->ringComposition().recomposeSessionRing();
        ring->arrangeMode().publishArrangeLayerRow();
    }
    const MenuLayers<SliceConfig>& menu() const {
        return ConfigManager::shared().config().menus.at("universal");
    }
    platform::Uuid layerID(int i) const { return menu().layers.at(static_cast<std::size_t>(i)).id; }

    std::vector<std::string> labels(const std::vector<SliceConfig>& rows) const {
        std::vector<std::string> out;
        for (const SliceConfig& row : rows) out.push_back(row.label);
        return out;
    }

    // Counts every write to `property` (an unchanged value counts too) while it lives, and the
    // animation each write ran under.
    template <class T>
    struct WriteCount {
        explicit WriteCount(platform::ui::Observed<T>& p) : property(p) {
            property.willSet = [this](const T&) {
                ++writes;
                animations.push_back(platform::ui::currentAnimation());
            };
        }
        ~WriteCount() { property.willSet = nullptr; }
        platform::ui::Observed<T>& property;
        int writes = 0;
        std::vector<std::optional<platform::ui::Animation>> animations;
    };
};

}  // namespace kestramond::testing
