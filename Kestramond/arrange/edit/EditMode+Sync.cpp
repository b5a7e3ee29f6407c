// The open ring follows the saved configuration: every shown pill is replaced by its saved
// version, found by id. In arrange mode only the content changes (each pill keeps the seat it has
// on the ring); outside arrange the ring also drops deleted pills and, on a verbatim universal or
// deck layer whose set of pills changed, is rebuilt whole.

#include <algorithm>
#include <unordered_set>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// Carries saved changes into an open ring in two stages: first the session's layers, then the rows
// and petals the model shows. SyncRules does the matching for both, looking pills up by id in one
// index that it holds by reference, so the index must outlive it. syncVisibleSlicesFromConfig
// decides whether animation is switched off, and syncVisibleSlicesBody does the work. It stops
// after the layers during a rigid commit, and after a content patch in arrange mode; otherwise it
// goes on to drop, rebuild and reseat pills, with each step reading what the one before it left.
struct SyncRules {
    const EditMode::SliceIndex& index;
    bool apps = false;
    bool appsFixedEight = false;

    // Null means that the configuration has no pill with this id. The patching methods then leave
    // the shown pill alone, and removing it is a separate, later step.
    const SliceConfig* stored(const SliceConfig& pill) const {
        const auto found = index.find(pill.id);
        return found == index.end() ? nullptr : found->second;
    }
    // The stored copy as the ring shows it: an app switcher gives its pills the launcher look,
    // and its top-level pills their app's name and seat.
    SliceConfig shown(const SliceConfig& stored, const SliceConfig& was, bool isFace) const {
        SliceConfig out = stored;
        // The seat passed in is the one the pill had on the ring, not the stored one. For other
        // kinds of ring the stored copy is returned unchanged.
        if (apps) RingHand::applyLauncherIdentity(out, was.slot, appsFixedEight, isFace);
        return out;
    }
    // Children first, then the pill itself.
    void refresh(std::vector<SliceConfig>& pills, bool isFace) const {
        for (SliceConfig& pill : pills) {
            // The recursion comes before the lookup, so children are refreshed even under a pill
            // that has no saved copy itself. Where the pill has one, its children are replaced
            // along with it.
            if (pill.children) refresh(*pill.children, true);
            if (const SliceConfig* s = stored(pill)) {
                SliceConfig next = shown(*s, pill, isFace);
                if (!(next == pill)) pill = std::move(next);
            }
        }
    }
    // The shown pills replaced by their stored copies; `keepSlot` keeps each pill's shown seat.
    bool patch(std::vector<SliceConfig>& pills, bool isFace, bool keepSlot) const {
        bool changed = false;
        for (SliceConfig& pill : pills) {
            const SliceConfig* s = stored(pill);
            if (!s) continue;
            SliceConfig next = shown(*s, pill, isFace);
            // Set before the comparison, so a difference in seat alone is no change: shown in slot
            // 2 and stored in slot 5 with equal content, the pill stays in slot 2 and the result
            // is false.
            if (keepSlot) next.slot = pill.slot;
            if (next == pill) continue;
            pill = std::move(next);
            changed = true;
        }
        return changed;
    }
};

}  // namespace

// Without a model there is no ring to update. During a rigid commit the body runs with animation
// off, so whatever it publishes takes effect without a transition.
void EditMode::syncVisibleSlicesFromConfig() {
    if (!model()) return;
    KestramondModel& m = *model();
    if (arrangeDrag().dragState().arrangeCommitRigid)
        platform::ui::withAnimation(std::nullopt, [this, &m] { syncVisibleSlicesBody(m); });
    else
        syncVisibleSlicesBody(m);
}

void EditMode::syncVisibleSlicesBody(KestramondModel& m) {
    // 1.
    const RadialConfig& config = ConfigManager::shared().config();
    // Built once and used for the whole pass, so layers, rows and petals are matched against the
    // same saved state.
    const SliceIndex index = sliceIndex();
    const double began = platform::Clock::shared().uptime();
    const SessionMenu& menu = session().sessionMenu();
    SyncRules rules{index};
    rules.apps = menu.kind == RingKind::apps;
    if (rules.apps) {
        const auto stored = config.menus.find("apps");
        rules.appsFixedEight = stored != config.menus.end() && stored->second.fixedEightSlots;
    }

    // 2, 3.
    std::vector<Layer> layers = session().effectiveLayers();
    // Works on a copy, so the session's own layers stay available for the comparison in step 4.
    for (Layer& layer : layers) rules.refresh(layer.slices, false);
    if (menu.key) {
        for (Layer& layer : layers) {
            // A refresh by id can change pills but not add or remove them. A verbatim layer
            // therefore takes its whole list from storage: site keys from siteSlices, other keys
            // from menus. If no entry is found, the refreshed pills remain.
            if (!menu.verbatim.contains(layer.id)) continue;
            if (MenuStoreKey::isSite(*menu.key)) {
                if (const auto site = config.siteSlices.find(*menu.key);
                    site != config.siteSlices.end())
                    layer.slices = site->second;
            } else if (const auto stored = config.menus.find(*menu.key);
                       stored != config.menus.end()) {
                if (std::optional<MenuLayer<SliceConfig>> same = stored->second.layer(layer.id))
                    layer.slices = std::move(same->slices);
            }
        }
    }
    // 4.
    if (layers != session().effectiveLayers()) {
        // Runs only when a layer really differs, and the keys are published after the new layers
        // are in place.
        session().setEffectiveLayers(std::move(layers));
        ringComposition().publishOpenRingKeys();
    }

    // 5.
    if (arrangeDrag().dragState().arrangeCommitRigid) {
        DebugLog::write("[LIVEEDIT] mid-commit — snapshot refreshed, model patch skipped");
        return;
    }
    // Patched as copies and written back only where they differ, so the model is not touched for
    // an unchanged list.
    std::vector<SliceConfig> rows = m.slices.peek();
    std::vector<SliceConfig> petals = m.satelliteSlices.peek();
    const bool folderOpen = m.satelliteParent.peek().has_value();

    // 6. Arrange mode: content only, every pill keeps its seat.
    if (m.editArrangeMode.peek()) {
        const bool rowsChanged = rules.patch(rows, false, true);
        // With the folder closed the petals are not patched. They count as children, hence the
        // face flag, as in the refresh above.
        const bool petalsChanged = folderOpen && rules.patch(petals, true, true);
        if (rowsChanged || petalsChanged)
            arrangeDrag().publishReorder([&] {
                if (rows != m.slices.peek()) m.slices = rows;
                if (petals != m.satelliteSlices.peek()) m.satelliteSlices = petals;
            });
        DebugLog::write("[LIVEEDIT] arrange — content-only patch (ONE WRITER LAW)");
        return;
    }

    // 7. In place.
    rules.patch(rows, false, false);
    // Outside arrange mode the seats are not kept, so a pill moved in the configuration takes its
    // saved slot.
    if (folderOpen) rules.patch(petals, true, false);
    arrangeDrag().publishReorder([&] {
        // 8.1.
        if (rows != m.slices.peek()) m.slices = rows;
        if (petals != m.satelliteSlices.peek()) m.satelliteSlices = petals;
        // While a submenu stands in for the root, the rows are not the root's pills, so the
        // rebuild, the dropping and the reseating in 8.2 and 8.4 are skipped.
        const bool rootShown = !m.submenuParent.peek().has_value();
        // 8.2.
        if (rootShown && session().lane() != TriggerStep::Lane::compass) {
            // Stays null unless the current layer is a verbatim one of a universal or deck ring
            // and its index is in range. Without it the ring can lose pills below but is not
            // rebuilt.
            const Layer* reference = nullptr;
            const int current = session().currentLayer();
            const std::vector<Layer>& shownLayers = session().effectiveLayers();
            if ((menu.kind == RingKind::universal || menu.kind == RingKind::deck) &&
                current >= 0 && current < static_cast<int>(shownLayers.size()) &&
                menu.verbatim.contains(shownLayers[static_cast<std::size_t>(current)].id))
                reference = &shownLayers[static_cast<std::size_t>(current)];
            const std::vector<SliceConfig>& now = m.slices.peek();
            bool rebuilt = false;
            if (reference && std::none_of(now.begin(), now.end(), [](const SliceConfig& p) {
                    return p.isAltSubstituted;
                })) {
                // The ring's own placeholders are never stored: they do not count.
                std::unordered_set<platform::Uuid> want, have;
                // Sets ignore order, so a mere reordering does not rebuild. Saved A, B, C against
                // a ring of A, B and a fabricated add seat differ by C and do; saved B, A against
                // A, B do not.
                for (const SliceConfig& p : reference->slices) want.insert(p.id);
                for (const SliceConfig& p : now)
                    if (!(p.isAddSeat && p.isFabricated)) have.insert(p.id);
                if (want != have) {
                    const std::vector<SliceConfig> whole =
                        withAddSeats(ArrangeMode::rowNormalized(reference->slices));
                    platform::ui::withAnimation(std::nullopt, [&] { m.slices = whole; });
                    DebugLog::write("[LIVEEDIT] identity change → wholesale ring rebuild (" +
                                    std::to_string(reference->slices.size()) + " mains)");
                    rebuilt = true;
                }
            }
            if (!rebuilt) {
                std::vector<SliceConfig> kept = m.slices.peek();
                const std::size_t before = kept.size();
                // Substituted alternatives and add seats are exempt, because a missing entry in
                // the index does not mean that they were deleted.
                std::erase_if(kept, [&index](const SliceConfig& p) {
                    return !p.isAltSubstituted && !p.isAddSeat && !index.contains(p.id);
                });
                if (kept.size() != before) m.slices = std::move(kept);
            }
        }
        // 8.3. A petal deleted from the folder leaves it; the ring's own seats stay.
        if (const std::optional<int> parent = m.satelliteParent.peek();
            parent && *parent >= 0 && *parent < static_cast<int>(m.slices.peek().size())) {
            const SliceConfig* folder =
                rules.stored(m.slices.peek()[static_cast<std::size_t>(*parent)]);
            // Petals are dropped only when the parent pill has a saved copy with a children list;
            // without one the shown petals stay as they are.
            if (folder && folder->children) {
                std::vector<SliceConfig> kept = m.satelliteSlices.peek();
                const std::size_t before = kept.size();
                std::erase_if(kept, [&index](const SliceConfig& p) {
                    return !p.isAltSubstituted && !p.isAddSeat && !index.contains(p.id);
                });
                if (kept.size() != before) m.satelliteSlices = std::move(kept);
            }
        }
        // 8.4.
        if (rootShown) {
            // Runs last, because the steps above may have emptied seats: the rows are normalized
            // again and get their add seats, and are written only if that changes them.
            std::vector<SliceConfig> seated =
                withAddSeats(ArrangeMode::rowNormalized(m.slices.peek()));
            if (seated != m.slices.peek()) m.slices = std::move(seated);
        }
    });
    // Called after publishing, so the fixed slots are refreshed from the final rows.
    ringComposition().refreshFixedSlots();
    DebugLog::write(logText("[LIVEEDIT] refreshed %d preview pills in place in %.1f ms",
                            static_cast<int>(m.slices.peek().size()),
                            (platform::Clock::shared().uptime() - began) * 1000));
}

}  // namespace kestramond
