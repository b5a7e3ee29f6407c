#pragma once

// Installs a downloaded community preset: refuses one that carries a pill that may not travel,
// and otherwise merges its pills into the menu it targets and saves the configuration. Main
// thread only.

#include <string>
#include <vector>

#include "Kestramond/config/CommunityPreset.h"
#include "Kestramond/config/SliceConfig.h"

namespace kestramond {

struct PresetInstaller {
    static constexpr const char* kRefusedToast =
        "Preset refused — it contains pills that are not allowed";

    // Where the preset's pills land, as the library shows it.
    static std::string destination(const CommunityPreset& preset);
    // How many pills were added: 0 when refused, when nothing was new, or when there is no
    // target layer.
    static int install(const CommunityPreset& preset);

private:
    // Appends copies (fresh id, no seat) of the incoming pills whose lower-cased label is not
    // already a label of the target list as it stood before; returns how many.
    static int merge(const std::vector<SliceConfig>& incoming, std::vector<SliceConfig>& target);
};

}  // namespace kestramond
