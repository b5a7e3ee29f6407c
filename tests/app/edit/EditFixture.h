#pragma once

// The open ring of the arrange fixture with edit mode's object at hand, and builders for the
// saved menus the finding tests walk.

#include <string>
#include <vector>

#include "../arrange/ArrangeFixture.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/hand/folders/RingFolders.h"

namespace kestramond::testing {

class EditFixture : public ArrangeFixture {
protected:
    EditMode& edit() { return ring->editMode(); }

    // Stores `rows` as the only layer of the menu `key` (made when missing).
    static void storeMenu(const std::string& key, std::vector<SliceConfig> rows) {
        editConfig([&](RadialConfig& c) {
            MenuLayers<SliceConfig>& menu = c.menus[key];
            if (menu.layers.empty()) {
                menu.layers.resize(1);
                menu.layers[0].name = "A";
                menu.startLayerID = menu.layers[0].id;
            }
            menu.layers.resize(1);
            menu.layers[0].slices = std::move(rows);
        });
    }
    static void storeSite(const std::string& key, std::vector<SliceConfig> rows) {
        editConfig([&](RadialConfig& c) { c.siteSlices[key] = std::move(rows); });
    }
    static const std::vector<SliceConfig>& storedMenu(const std::string& key) {
        return ConfigManager::shared().config().menus.at(key).layers.at(0).slices;
    }
    static SliceConfig folder(std::string label, std::vector<SliceConfig> children) {
        SliceConfig f = pill(std::move(label));
        f.actionType = "submenu";
        f.children = std::move(children);
        return f;
    }
    // Opens the ring the live editor tests use: Mail (with an alternative), Safari and the
    // folder Docs, on seats 0 to 2; answers them as saved.
    std::vector<SliceConfig> openMailSafariDocs() {
        std::vector<SliceConfig> rows{withAlt(pill("Mail")), pill("Safari"),
                                      folder("Docs", pills(2, "d"))};
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i].slot = static_cast<int>(i);
        openStored(rows);
        return stored();
    }
};

}  // namespace kestramond::testing
