#pragma once

// The callbacks through which edit mode serves the full pill editor's shell: every save, live
// change, pick request and close of the editor goes back to the ring through these.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct EditorShellHandlers {
    using AppChosen = std::function<void(const std::string& bundleId, const std::string& name)>;
    using ChildrenChosen = std::function<void(std::vector<SliceConfig>)>;
    using PillChosen = std::function<void(const SliceConfig&)>;

    // The current pill of the live configuration, or none when it no longer exists.
    std::function<std::optional<SliceConfig>(const platform::Uuid&)> pill;
    std::function<void(const platform::Uuid&, const SliceConfig&)> saveMain;
    // The main pill's id and its new alternative.
    std::function<void(const platform::Uuid&, const SliceConfig&)> saveAlt;
    std::function<void(const SliceConfig&)> liveChange;
    std::function<void(AppChosen)> pickApp;
    std::function<void(const platform::Uuid&, std::vector<SliceConfig>, ChildrenChosen)>
        configureChildren;
    // Once, when the window closes.
    std::function<void()> closed;
    // Calls the continuation only if the close may go ahead; empty: closes need no asking.
    std::function<void(std::function<void()>)> confirmClose;
    std::function<void()> discardLive;
    std::optional<std::string> menuSearchBundleId;
    // Answers yes when it took over (and then closes the shell itself).
    std::function<bool(const platform::Uuid&)> openFolderWorkspace;
    std::function<void(PillChosen)> pickPreset;
};

}  // namespace kestramond
