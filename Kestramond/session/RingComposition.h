#pragma once

// The open ring's composition: the layers a lane composes (+Composition), the rows the model shows
// and their fixed seats, the current layer published to the model and the keys and state that
// follow it (+CurrentLayer). Main thread only.

#include "Kestramond/session/RingPart.h"
#include "Kestramond/session/RingSession.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

class RingComposition : public RingPart {
public:
    explicit RingComposition(RingSession& session);
    ~RingComposition();
    RingComposition(const RingComposition&) = delete;
    RingComposition& operator=(const RingComposition&) = delete;

    static RingSession::ComposedRing composeRing(const RingLane& lane, const RadialConfig& config,
                                                 bool siteFolder);
    int startLayerIndex() const;
    void recomposeSessionRing();
    std::vector<SliceConfig> resolvedSlices(bool display) const;
    // The same into `rows`, over the pills it holds (their storage reused).
    void resolvedSlices(bool display, std::vector<SliceConfig>& rows) const;
    std::vector<SliceConfig> visibleSlices() const { return resolvedSlices(false); }
    void refreshFixedSlots();
    static int deepestSliceCount(const std::vector<SliceConfig>& pills);
    static int maxSliceCountAcrossLayers(const std::vector<Layer>& layers);
    static std::optional<SliceConfig> altInSeat(const SliceConfig& pill);
    void applyCurrentLayer(KestramondModel& model);
    void publishLayer(KestramondModel& model, const Layer& layer);
    void refreshModelForCurrentSlices(bool rebuildsContent);
    void publishOpenRingKeys();
    void syncHardPressPassthrough();
    std::set<int> currentRootDisabled() const;
    void updateSearchMatches();

    // What the other objects set.
    void setLiveHostView(std::shared_ptr<platform::ui::HostingView> liveHostView) {
        liveHostView_ = std::move(liveHostView);
    }
    // What the other objects and tests read.
    const std::shared_ptr<platform::ui::HostingView>& liveHostView() const { return liveHostView_; }

private:
    std::shared_ptr<platform::ui::HostingView> liveHostView_;
};

}  // namespace kestramond
