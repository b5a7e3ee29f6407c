#pragma once

// The observable state one open strip's views draw: the controller creates it when it shows the
// strip and is its main writer. The model itself keeps the pills' hover (with the name bubble
// that follows after a second of rest), picks which pills of a folder a strip shows, and asks
// for the thumbnails around the visible part of a directory strip. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/layout/FlipSpring.h"
#include "KestramondCore/strips/DirectoryStrip.h"
#include "KestramondCore/strips/FolderStrip.h"
#include "Platform/drawing/Image.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"
#include "Platform/runtime/WorkItem.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class FolderStripModel : public std::enable_shared_from_this<FolderStripModel> {
public:
    template <class T>
    using Observed = platform::ui::Observed<T>;
    using Id = platform::Uuid;

    static constexpr double kBubbleWait = 1;
    static constexpr double kBubbleFade = 0.12;

    // Models live behind a shared pointer: delayed work holds them weakly.
    static std::shared_ptr<FolderStripModel> make(const SliceConfig& folder,
                                                  const std::optional<std::string>& app,
                                                  const std::string& lane);

    Observed<SliceConfig> folder;
    Observed<std::optional<Id>> hovered;
    Observed<std::optional<Id>> bubble;
    Observed<std::optional<Id>> popped;
    Observed<std::set<Id>> leaving;
    Observed<std::set<Id>> arriving;
    Observed<int> popAll{0};
    Observed<bool> marked{false};
    Observed<bool> dropping{false};
    Observed<double> appearScale{1.0};
    Observed<bool> dragging{false};
    Observed<FolderStrip::Orientation> orientation{FolderStrip::Orientation::horizontal};
    Observed<std::optional<platform::Point>> arrival;
    Observed<double> arrivalScale{1.0};
    Observed<double> arrivalFade{1.0};
    Observed<platform::Size> inset;
    Observed<bool> flipping{false};
    Observed<FolderStrip::Hold> hold{FolderStrip::Hold::free()};
    Observed<bool> altLayerActive{false};
    Observed<FlipSpring> flip;
    Observed<double> travelAngle{0.0};
    Observed<platform::Size> travelOffset;
    Observed<double> hatch{1.0};
    Observed<std::optional<int>> badge;
    Observed<std::optional<std::vector<DirectoryStrip::Entry>>> dirEntries;
    Observed<int> scrollHome{0};
    Observed<int> firstVisible{0};

    std::optional<platform::drawing::Image> appIcon;
    std::string lane;
    std::optional<platform::WorkItem> bubbleTask;
    std::function<void(const std::optional<Id>&)> onPillHover;
    std::optional<std::string> dirPath;
    double scrollOffset = 0;

    // The pills a strip shows for a folder pill: its children without the blank ones.
    static std::vector<SliceConfig> pills(const SliceConfig& folder);
    // How many pills `pills` gives, without copying them (asked many times a frame).
    static int pillCount(const SliceConfig& folder);

    void hoverEntered(const Id& id);
    void hoverLeft(const Id& id);
    void prepareThumbs();
    void setEntries(std::vector<DirectoryStrip::Entry> entries);

    // The strip pill size from the live configuration's ring pill size.
    static double stripPill();

    explicit FolderStripModel(const SliceConfig& folder) : folder(folder) {}

private:
    void hideBubble();
};

}  // namespace kestramond
