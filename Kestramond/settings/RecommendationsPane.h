#pragma once

// The settings window's "Suggestions" tab: the proposed ring setups (apply or dismiss), the most
// used shortcuts named from their apps' menus (each can become a pill), and the privacy switch,
// status and delete button of the usage data. Main thread.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Kestramond/usage/RecommendationEngine.h"
#include "Platform/ui/View.h"

namespace kestramond {

// What the pane shows and does; it lives as long as the pane's identity.
class RecommendationsModel : public std::enable_shared_from_this<RecommendationsModel> {
public:
    static constexpr const char* kDismissedKey = "dismissedProposalIDs";
    static constexpr std::size_t kTopShortcuts = 20;

    RecommendationsModel();

    std::vector<SetupProposal> proposals;
    std::vector<ShortcutStat> topShortcuts;
    int collectedDays = 0;
    std::string sinceLabel;
    bool trackingOn = true;
    std::set<std::string> dismissedIDs;
    std::set<std::string> appliedIDs;
    bool confirmingDelete = false;
    // Menu item titles by "bundle id|canonical chord key".
    std::map<std::string, std::string> actionLabels;
    // Read by the label scan off the main thread.
    std::atomic<int> labelGeneration{0};
    // The newest refresh: an older one's results, done later, are dropped.
    std::atomic<int> refreshGeneration{0};
    // Called after every change the pane shows.
    std::function<void()> changed;

    std::vector<SetupProposal> visibleProposals() const;
    void refresh();
    void resolveActionLabels();
    std::vector<SliceConfig> named(const std::vector<SliceConfig>& pills,
                                   const std::optional<std::string>& bundleId) const;
    std::optional<std::string> actionTitle(const ShortcutStat& stat) const;
    void apply(const SetupProposal& proposal);
    void dismissProposal(const SetupProposal& proposal);
    void makePill(const ShortcutStat& stat);
    void setTracking(bool on);
    void deleteEverything();
    void notify() {
        if (changed) changed();
    }

private:
    void recomputeTopShortcuts();
};

struct RecommendationsPane {
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const RecommendationsPane&) const = default;
};

}  // namespace kestramond
