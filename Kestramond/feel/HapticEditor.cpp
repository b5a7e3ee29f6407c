/*
 * Edits one feel's haptic pattern as a list of taps and shows the window for it. show() aims the
 * one model at a feel, its steps and a commit callback, then brings the window forward. Edits
 * change the list and then pass through changed(), which cleans it, corrects the selection, hands
 * it to the callback and plays it. Dragging a wait skips that step until waitDragEnded, and tryLab
 * plays a tap without touching the list. Snapshots use a model of their own.
 */
#include "Kestramond/feel/HapticEditor.h"

#include <algorithm>
#include <cmath>

#include "Kestramond/feel/FeelSnapshot.h"
#include "Kestramond/feel/Haptics.h"
#include "Platform/appkit/Application.h"
#include "Platform/runtime/SharedInstance.h"

namespace kestramond {

namespace {

constexpr double kHapticEditorWidth = 640;
constexpr double kHapticEditorHeight = 560;
constexpr double kHapticEditorSnapshotHeight = 620;
// An index into HapticPattern::presets(), used without a range check, so the snapshot needs at
// least five presets.
constexpr std::size_t kHapticEditorRising = 4;

}  // namespace

// ---- The model ---------------------------------------------------------------------------------

void HapticEditorModel::aim(HapticFeel moment, std::vector<HapticStep> list, Commit action) {
    // Drops the previous feel's callback along with its list, so later edits reach the new one.
    // Nothing is committed or played here.
    feel = moment;
    steps = std::move(list);
    selected = 0;
    commit = std::move(action);
}

// Also false for an empty list, where `selected` rests at 0.
bool HapticEditorModel::selectionValid() const {
    return selected() >= 0 && selected() < static_cast<std::int64_t>(steps().size());
}

void HapticEditorModel::changed(bool feelIt) {
    // Cleaning comes first because it may shorten the list. The selection is then lowered to fit:
    // with three taps and the last one deleted, selected 2 becomes 1. The callback therefore
    // receives the cleaned list, the same one that is played.
    steps = HapticPattern::sanitized(steps());
    const auto count = static_cast<std::int64_t>(steps().size());
    selected = std::min(selected(), count == 0 ? std::int64_t{0} : count - 1);
    if (commit) commit(steps());
    if (feelIt) Haptics::play(steps());
}

void HapticEditorModel::setPulse(std::int32_t pulse) {
    if (!selectionValid()) return;
    const auto at = static_cast<std::size_t>(selected());
    steps.modify([&](auto& list) { list[at].pulse = pulse; });
    changed(true);
}

void HapticEditorModel::addStep() {
    if (steps().size() >= HapticPattern::maxSteps) return;
    // A new tap repeats the last one's pulse; an empty list starts from the feel's default.
    const std::int64_t pulse = steps().empty() ? feel().pulse() : steps().back().pulse;
    steps.modify([&](auto& list) { list.push_back({pulse, HapticPattern::defaultGapMs}); });
    selected = static_cast<std::int64_t>(steps().size()) - 1;
    changed(true);
}

void HapticEditorModel::deleteSelected() {
    // The last remaining tap cannot be deleted. After a deletion the same index points at the tap
    // that followed.
    if (steps().size() < 2 || !selectionValid()) return;
    const auto at = static_cast<std::ptrdiff_t>(selected());
    steps.modify([&](auto& list) { list.erase(list.begin() + at); });
    changed(true);
}

void HapticEditorModel::resetToApp() {
    // For a feel opened from Feel Studio, committing this list makes setSteps remove the stored
    // pattern.
    steps = std::vector<HapticStep>{{feel().pulse(), 0}};
    selected = 0;
    changed(true);
}

void HapticEditorModel::choosePreset(std::size_t index) {
    const auto& presets = HapticPattern::presets();
    if (index >= presets.size()) return;
    steps = presets[index].steps;
    selected = 0;
    changed(true);
}

void HapticEditorModel::dragWait(double value) {
    if (!selectionValid()) return;
    const auto at = static_cast<std::size_t>(selected());
    // Whole milliseconds: 120.4 is kept as 120. The range is not checked until changed() cleans
    // the list at the end of the drag.
    const auto ms = static_cast<std::int64_t>(std::round(value));
    steps.modify([&](auto& list) { list[at].gapMs = ms; });
}

void HapticEditorModel::waitDragEnded() {
    changed(true);
}

void HapticEditorModel::tryLab() {
    if (!selectionValid()) return;
    const auto& step = steps()[static_cast<std::size_t>(selected())];
    Haptics::lab(static_cast<std::int32_t>(step.pulse), static_cast<float>(labA()),
                 static_cast<float>(labB()));
}

std::string HapticEditorModel::summary() const {
    const auto& list = steps();
    // A single tap has no length worth showing, so its wait is left out.
    if (list.size() == 1) return "1 tap";
    return std::to_string(list.size()) + " taps \u00b7 " +
           std::to_string(HapticPattern::length(list)) + " ms";
}

std::string HapticEditorModel::sentence(const std::vector<HapticStep>& steps) {
    std::string out;
    // The first tap's gap is skipped, since a gap is the wait before its tap. Taps A and B with a
    // gap of 120 on B read "A → 120 ms → B".
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string name = HapticFeel::pulseName(static_cast<std::int32_t>(steps[i].pulse));
        if (i == 0)
            out = name;
        else
            out += " \u2192 " + std::to_string(steps[i].gapMs) + " ms \u2192 " + name;
    }
    return out;
}

// ---- The window --------------------------------------------------------------------------------

HapticEditor& HapticEditor::shared() {
    return platform::SharedInstance<HapticEditor>::get("HapticEditor",
                                                       [] { return new HapticEditor; });
}

void HapticEditor::show(HapticFeel moment, std::vector<HapticStep> steps,
                        HapticEditorModel::Commit commit) {
    // Aimed before the window is made, so its first page already has the right feel.
    model_.aim(moment, std::move(steps), std::move(commit));
    if (!window_) {
        window_ = std::make_shared<platform::Window>(
            platform::Rect(0, 0, kHapticEditorWidth, kHapticEditorHeight),
            platform::StyleMask::titled | platform::StyleMask::closable |
                platform::StyleMask::fullSizeContentView,
            platform::BackingStore::buffered, false);
        // The page holds a plain pointer to model_, which the shared editor keeps for as long as
        // it lives.
        host_ = std::make_shared<platform::ui::HostingView>(HapticEditorRoot{&model_});
        window_->setContentView(host_);
        host_->setFrame({0, 0, kHapticEditorWidth, kHapticEditorHeight});
        window_->setDelegate(this);
        window_->center();
    }
    // Set at each showing, because the same window serves every feel.
    window_->setTitle("Feeling for \u201c" + std::string(moment.title()) + "\u201d");
    platform::Application::shared().activate(true);
    window_->makeKeyAndOrderFront();
    host_->updateNow();
}

void HapticEditor::observeSnapshotProbe() {
    FeelSnapshot::observe(kSnapshotNotification, [] { writeSnapshot(); });
}

std::optional<std::filesystem::path> HapticEditor::writeSnapshot() {
    auto model = std::make_shared<HapticEditorModel>();
    // The empty callback keeps the snapshot from changing any stored pattern.
    model->aim(HapticFeel::fire, HapticPattern::presets()[kHapticEditorRising].steps,
               [](const std::vector<HapticStep>&) {});
    model->selected = 1;
    return FeelSnapshot::write(HapticEditorRoot{model.get()},
                               {kHapticEditorWidth, kHapticEditorSnapshotHeight},
                               "feel-haptic-editor.png", "[FEELSTUDIO] haptic editor snapshot");
}

}  // namespace kestramond
