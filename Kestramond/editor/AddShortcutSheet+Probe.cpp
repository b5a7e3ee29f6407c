// The developer snapshot probe: on a distributed notification, the pill editor is rendered off
// screen in five states (a pill closed and with its swatches open, a pill with follow-up steps,
// a new step, an edited step) into PNG files of the caches folder.

#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/PillDispatch.h"
#include "KestramondCore/model/MacroSteps.h"
#include "KestramondCore/model/StepCondition.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Paths.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;

namespace {

constexpr const char* kProbeFinder = "com.apple.finder";
constexpr const char* kProbeStepURL = "https://www.notion.so";

SliceConfig probeStepsPill() {
    SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
    pill.label = "Recording";
    pill.icon = "record.circle";
    pill.hotkey = "shift+cmd+3";
    pill.actionType = "hotkey";
    pill.thenSteps = std::vector<SliceConfig>{
        SliceConfig::step({ActionType::wait, "150", std::nullopt}),
        SliceConfig::step({ActionType::hotkey, "r", std::nullopt}),
        SliceConfig::step(
            {ActionType::launch, kProbeFinder, StepCondition::notFront(kProbeFinder)}),
    };
    return pill;
}

// The first configured pill with follow-up steps, else the made-up one.
SliceConfig probePillWithSteps() {
    for (const PillDispatch::ConfigPill& entry : PillDispatch::allConfigPills()) {
        if (!entry.slice.thenSteps || entry.slice.thenSteps->empty()) continue;
        DebugLog::write("[PILLEDITOR] steps snapshot uses '" + entry.label + "' (" +
                        std::to_string(entry.slice.thenSteps->size()) + " steps)");
        return entry.slice;
    }
    return probeStepsPill();
}

void probeRender(const std::string& state) {
    AddShortcutSheet::probeOpensSwatches = state == "open";
    const bool stepMode = state.starts_with("step-");
    AddShortcutSheet sheet;
    sheet.onCancel = [] {};
    sheet.onCommit = [](const SliceConfig&) {};
    if (stepMode) {
        if (state == "step-edit")
            sheet.original = SliceConfig::step({ActionType::url, kProbeStepURL, std::nullopt});
        sheet.allowAltAction = false;
        std::vector<std::string> kinds;
        for (ActionType k : StepSeed::editorKinds()) kinds.emplace_back(k.rawValue());
        sheet.allowedTypes = kinds;
        sheet.stepMode = true;
    } else {
        sheet.original =
            state == "steps" ? probePillWithSteps() : SliceConfig::launch(kProbeFinder, true);
        sheet.allowAltAction = true;
    }
    auto host =
        std::make_shared<ui::HostingView>(ui::View(std::move(sheet))
                                              .background(ui::ColorView(Color::white(0.14)))
                                              .environment(&ui::EnvironmentValues::colorScheme,
                                                           platform::drawing::ColorScheme::dark));
    const platform::Size fit = host->fittingSize();
    // Off every screen, never ordered in.
    platform::Window window({-20000, -20000, fit.width, fit.height},
                            platform::StyleMask::borderless, platform::BackingStore::buffered,
                            false);
    window.setContentView(host);
    host->setFrame({0, 0, fit.width, fit.height});
    host->updateNow();
    DebugLog::write("[PILLEDITOR] snapshot " + state + ": fitting " +
                    std::to_string(static_cast<long long>(fit.width)) + "x" +
                    std::to_string(static_cast<long long>(fit.height)));
    const platform::drawing::Image image = host->render();
    // The folder is not made here: without it nothing is written.
    if (image.hasPixels())
        (void)image.writePng(platform::Paths::caches() / ("pill-editor-" + state + ".png"));
    AddShortcutSheet::probeOpensSwatches = false;
}

}  // namespace

void AddShortcutSheet::observeSnapshotProbe() {
    if (!AppPaths::isDevBuild()) return;
    // Any sender; what the notification carries is not read.
    platform::DistributedNotificationCenter::default_().addObserver(
        kSnapshotNotification, [](const platform::Notification&) {
            for (const char* state : {"closed", "open", "steps", "step-new", "step-edit"})
                probeRender(state);
        });
}

}  // namespace kestramond
