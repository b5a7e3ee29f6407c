#pragma once

// The layout coverage run: fifty named states of the ring (the chosen folder opening, torn,
// carried, closing and fired; the root ring emerging, leaning, with its dials, torn, fired and
// armed; arrange mode on both rings) each drawn by the real content view into a window far off
// screen, with two pictures of each in the coverage folder, while the layout shadow checks every
// frame. The ring faces sheet draws the first layer of each main menu and a ring of sample pills
// at every face size into the same folder. Developer builds only ("com.kestramond.dev.
// layoutCoverage", "com.kestramond.dev.ringFaces"); the live ring is never touched. Main thread.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/AppearanceConfig.h"
#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/diagnostics/EmergeParity.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class KestramondModel;

struct LayoutCoverage {
    // One state of the run: its name (in log lines and file names) and what it sets on a model
    // already in the base state, given the folder's index, its children and the ring's centre.
    struct Scene {
        std::string name;
        std::function<void(KestramondModel&, int, const std::vector<SliceConfig>&,
                           platform::Point)>
            setup;
    };
    // One ring of the faces sheet.
    struct Sheet {
        std::string name;
        std::vector<SliceConfig> pills;
        bool fixedEight = false;
    };

    static constexpr double kSceneSide = 1100;
    static constexpr double kSheetSide = 700;

    // The off-screen windows of the run in progress (the faces sheet's too) and the folder.
    static std::vector<EmergeParity::Hosted>& windows();
    static std::filesystem::path shotDir();

    static void observe();
    static void run(const std::optional<std::string>& only = std::nullopt);
    static void ringFaces();

    // ---- The scenes ----
    // The fifty scenes for layer pills `layer`, folder `folder` and the look `look`.
    static std::vector<Scene> scenes(const std::vector<SliceConfig>& layer, int folder,
                                     const AppearanceConfig& look);
    // The whole ring emerged with the folder's fan open, pulled out along its seat.
    static void baseState(KestramondModel& model, const std::vector<SliceConfig>& layer,
                          int folder, const AppearanceConfig& look);
    // From the ring's centre to the folder's pull-out.
    static platform::Point reach(const std::vector<SliceConfig>& layer, int folder,
                                 const AppearanceConfig& look);
    static void rootOnly(KestramondModel& model);
    static void close(KestramondModel& model, int folder, const std::vector<SliceConfig>& children,
                      double t);
    static void arrangeFan(KestramondModel& model);
    // Seats an alternative on pill min(i, count − 1) (a copy of the next pill) unless it has a
    // seated one; its id.
    static std::optional<platform::Uuid> parkAlt(std::vector<SliceConfig>& pills, int i, int slot);
    // The run's folder among the layer's pills; none without a folder with children.
    static std::optional<int> chooseFolder(const std::vector<SliceConfig>& layer,
                                           const std::optional<std::string>& preferred);

    // ---- The faces sheet ----
    static std::vector<Sheet> sheets();
};

}  // namespace kestramond
