#pragma once

// What decoding config.json found about its menus: the legacy migration when the file had no
// "menus" key, and notes for the log. The caller creates it empty, passes it to the decoder and
// reads it afterwards; the decoder only appends.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/LegacyMenus.h"

namespace kestramond {

class LayersDecodeReport {
public:
    // The name under which the report travels with a decoding.
    static constexpr std::string_view userInfoKey = "kestramond.layersDecodeReport";

    std::optional<LegacyMigration<SliceConfig>> migration;
    std::vector<std::string> notes;
};

}  // namespace kestramond
