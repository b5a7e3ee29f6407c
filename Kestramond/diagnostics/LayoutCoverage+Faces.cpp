// The ring faces sheet: the first layer of each main menu, and a ring of sample pills at every
// face size, each drawn off screen into "faces-<name>.png" in the coverage folder.

#include <algorithm>
#include <memory>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/LayoutCoverage.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/layout/FaceSize.h"
#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

// Seconds. Sheet i is drawn at 0.8 + 0.15 × i after the run starts, so the third sheet is drawn at
// 1.1 s; the windows go 0.5 s after the last one.
constexpr double kFacesShotAfter = 0.8;
constexpr double kFacesStagger = 0.15;
constexpr double kFacesCleanUpAfter = 0.5;
// The browser whose context ring the sheet draws.
constexpr std::string_view kFacesBrowser = "com.apple.Safari";

// `pill` at each size, each a pill of its own that hides its label.
void facesSized(const SliceConfig& pill, std::initializer_list<FaceSize> sizes,
                std::vector<SliceConfig>& into) {
    // The copies end up side by side in one ring, so each needs a fresh id; with a shared one,
    // anything looked up by id couldn't tell the sizes apart.
    for (FaceSize size : sizes) {
        SliceConfig copy = pill;
        copy.id = platform::Uuid::random();
        copy.faceSize = size;
        copy.hideLabel = true;
        into.push_back(std::move(copy));
    }
}

// Brings the view up to date first, so the picture holds the model's present state, then draws it
// at the window's own scale.
void facesShot(const EmergeParity::Hosted& hosted, const LayoutCoverage::Sheet& sheet, bool last) {
    hosted.view->updateNow();
    const platform::drawing::Image picture = hosted.view->render(hosted.window->backingScaleFactor());
    std::string file = sheet.name;
    // A name "a:b" is saved as "faces-a-b.png", while the log line keeps the name with its colon.
    std::replace(file.begin(), file.end(), ':', '-');
    (void)platform::Files::createDirectories(LayoutCoverage::shotDir());
    (void)picture.writePng(LayoutCoverage::shotDir() / ("faces-" + file + ".png"));
    DebugLog::write([&sheet] {
        return "[LAYOUT] ring faces '" + sheet.name + "' drawn (" +
               std::to_string(sheet.pills.size()) + " rows)";
    });
    // Only the last sheet books the clean-up. The stagger puts its shot after the others, so no
    // window is taken away before it has been drawn.
    if (!last) return;
    platform::MainQueue::asyncAfter(kFacesCleanUpAfter, [] {
        for (const EmergeParity::Hosted& h : LayoutCoverage::windows()) h.window->orderOut();
        LayoutCoverage::windows().clear();
    });
}

}  // namespace

// Menus that are absent or have no layers are skipped, while the "sizes" sheet is added in any
// case, so the list is never empty and there is a last sheet to clean up after.
std::vector<LayoutCoverage::Sheet> LayoutCoverage::sheets() {
    const RadialConfig config = ConfigManager::shared().config();
    const std::string keys[] = {std::string(MenuStoreKey::universal),
                                std::string(MenuStoreKey::deck), std::string(MenuStoreKey::window),
                                std::string(MenuStoreKey::contextPrefix) + std::string(kFacesBrowser),
                                std::string(MenuStoreKey::contextPrefix) + "notion.id"};
    std::vector<Sheet> out;
    for (const std::string& key : keys) {
        const auto menu = config.menus.find(key);
        if (menu == config.menus.end() || menu->second.layers.empty()) continue;
        // The menu's own eight-slot setting goes along, as ringFaces() seats the pills by it.
        out.push_back({key, menu->second.layers.front().slices, menu->second.fixedEightSlots});
    }
    SliceConfig hotkey;
    hotkey.id = platform::Uuid::random();
    hotkey.label = "Reload";
    hotkey.icon = "arrow.clockwise";
    hotkey.hotkey = "cmd+r";
    // Marked as eight slots: three hotkey faces and three app faces make six, and a dial from the
    // deck menu adds two more for a full ring.
    Sheet sizes{"sizes", {}, true};
    facesSized(hotkey, {FaceSize::small, FaceSize::medium, FaceSize::big}, sizes.pills);
    facesSized(SliceConfig::launch("com.apple.finder", true),
               {FaceSize::small, FaceSize::medium, FaceSize::big}, sizes.pills);
    if (const auto deck = config.menus.find(std::string(MenuStoreKey::deck));
        deck != config.menus.end() && !deck->second.layers.empty()) {
        // The first dial of the deck's first layer is enough, and it is shown at medium and big
        // only. Without a deck or a dial the sheet keeps its six pills.
        for (const SliceConfig& pill : deck->second.layers.front().slices)
            if (ActionType::from(pill.actionType) == ActionType::dial) {
                facesSized(pill, {FaceSize::medium, FaceSize::big}, sizes.pills);
                break;
            }
    }
    out.push_back(std::move(sizes));
    return out;
}

void LayoutCoverage::ringFaces() {
    const RadialConfig config = ConfigManager::shared().config();
    const std::vector<Sheet> list = sheets();
    // The list is shared with the coverage run; windows still held from an earlier run are dropped
    // before new ones are added.
    windows().clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Sheet& sheet = list[i];
        auto model = std::make_shared<KestramondModel>();
        model->appearance = config.appearance;
        model->appIconScale = config.switcherIconScale;
        // A sheet without fixed slots leaves the override empty. Otherwise the table is worked out
        // from this sheet's pills over eight slots.
        model->seatTableOverride =
            sheet.fixedEight ? std::optional<std::vector<int>>(DualList::slotTable(sheet.pills, 8))
                             : std::nullopt;
        model->isOffscreenCopy = true;
        model->slices = sheet.pills;
        // The ring is put straight into its arrived state, with the body fully out, rather than
        // played in from the start.
        model->isPresented = true;
        model->emergence.bodyT = 1.0;
        model->emergeKind = KestramondModel::EmergeKind::arrive;
        const EmergeParity::Hosted hosted = EmergeParity::hostAt(
            model, {EmergeParity::kOffscreen, EmergeParity::kOffscreen}, kSheetSide,
            EmergeParity::content(*model));
        windows().push_back(hosted);
        // Raised after hosting, so the mounted view sees the value change.
        model->emergePulse = model->emergePulse.peek() + 1;
        const bool last = i + 1 == list.size();
        // The closure copies the window and the sheet, because the list is local and gone when the
        // timer fires.
        platform::MainQueue::asyncAfter(kFacesShotAfter + kFacesStagger * static_cast<double>(i),
                                        [hosted, sheet, last] { facesShot(hosted, sheet, last); });
    }
}

}  // namespace kestramond
