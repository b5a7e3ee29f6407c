#pragma once

// The goo's shapes of one frame: which bodies join the shared field, which stand alone, which
// belong to the fading pair, the isolated pill, the holes under badges and the tint cap's spot;
// with the closing folder's petal bodies and the goo tick that steps the physics. Built once per
// goo band pass; only the folder's solo latches, its reset bridges and the tick's stamp change.

#include <optional>
#include <utility>
#include <vector>

#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/clocks/GooSpringState.h"
#include "Kestramond/view/layers/GooPhysics.h"
#include "KestramondCore/layout/GooField.h"
#include "Platform/drawing/GooPicture.h"
#include "Platform/drawing/Path.h"

namespace kestramond {

class GooPictureBuilder {
public:
    using Path = platform::drawing::Path;
    using Picture = platform::drawing::GooPicture;

    struct RootBody {
        Path path;
        std::vector<platform::drawing::GooCut> cuts;
    };
    struct AnchorDisc {
        Path disc;
        std::optional<platform::drawing::GooCapSpot> capSpot;
    };
    struct TintCap {
        Path path;
        platform::drawing::Color colour;
        double r = 0;
        double t = 0;
    };

    GooPictureBuilder(const KestramondModel& model, GooSpringState& root, GooSpringState& sat,
                      double hubSwallowT, const GooReads& reads)
        : model_(model), root_(root), sat_(sat), hubSwallowT_(hubSwallowT), reads_(reads) {}

    Picture gooPicture();
    RootBody rootGooBody(int index, platform::Point at, double clock, bool underCover) const;
    std::optional<Path> gooHubDisc(double hubScale) const;
    AnchorDisc arrangeAnchorDisc(int index, platform::Point at, double clock) const;
    std::optional<TintCap> tintCap(const platform::drawing::GooCapSpot& spot) const;
    std::vector<std::pair<Path, GooField::Layer>> closingPetalBodies() const;
    // The "[SATCLOSE]" line; none unless a petal fired or a folder tears, at most every 0.2 s
    // (0.05 s while tearing) of media time.
    std::optional<std::string> closingProbeLine(double now) const;

    // A closed polygon through `points` moved by `centre`.
    static Path polygon(const std::vector<platform::Point>& points, platform::Point centre);
    // The same polygon added to `path`.
    static void addPolygon(Path& path, const std::vector<platform::Point>& points,
                           platform::Point centre);

    static inline double lastCloseProbe = -1e9;

private:
    void openPetalBody(int j, platform::Point anchor, const std::optional<FanPicture>& fan,
                       const std::optional<GooReads::Bloom>& bloom, Picture& picture);
    void append(Picture& picture, Path path, GooField::Layer layer) const;

    const KestramondModel& model_;
    GooSpringState& root_;
    GooSpringState& sat_;
    double hubSwallowT_;
    const GooReads& reads_;
};

// Steps the goo over dt, the media time since the last tick, at most 0.05 s, times the
// animation speed (the developer override, else 0.12 with slow animations, else 1); a dt longer
// than a 60 Hz frame is stepped in equal pieces no longer than one.
void tickGooPhysics(KestramondModel& model, GooPhysics::States states, const GooReads& reads,
                    double now);

}  // namespace kestramond
