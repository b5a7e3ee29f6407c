#pragma once

// One band of the open ring: a layer-backed view whose layer holds the band's sprites as layers.
// A band is rebuilt only when model state its last build read changed (one observation tracking
// per ring), when a clock object of the model announces a change routed to its kind, or when the
// view tree updates it; every dirty band is applied together, once per turn of the main run loop
// (before it waits) or once per frame while the frame clock runs, in one transaction without
// implicit animation. While the ring moves bands are built without tracking and tracked again
// once it stops. Main thread only, except a tracking's change handler, which runs on the writing
// thread and only posts to the main queue.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/RingBandSlot.h"
#include "Kestramond/view/sprites/GooFieldPicture.h"
#include "Kestramond/view/sprites/RingSprite.h"
#include "Kestramond/view/sprites/SpriteIds.h"
#include "Kestramond/view/sprites/SpriteSpec.h"
#include "Platform/drawing/GooRenderer.h"
#include "Platform/drawing/Layer.h"
#include "Platform/runtime/Timer.h"
#include "Platform/ui/Environment.h"
#include "Platform/ui/NativeView.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

// Developer statistics of the refresh cycle: tracked passes, loose builds and re-tracks.
struct RingBandTracks {
    int n = 0;
    double ms = 0;
    int bands = 0;
    int loose = 0;
    double looseMs = 0;
    int structural = 0;
};
// Developer cost of band placements in the current window of a second.
struct RingBandCost {
    int applies = 0;
    int sprites = 0;
    int described = 0;
    double build = 0;  // ms
    double total = 0;  // ms
    double since = 0;  // media time of the window's start
};

class RingLayerView : public platform::ui::NativeView {
public:
    using Layer = platform::drawing::Layer;
    using LayerRef = std::shared_ptr<Layer>;

    // What a sprite layer shows now. The first record differs from anything a sprite can ask
    // for, so the first pass sets every property.
    struct Shown {
        platform::Point position{std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::quiet_NaN()};
        platform::Size size{0, 0};
        platform::Transform3D transform;
        float opacity = -1;
        double blur = -1;
        double order = std::numeric_limits<double>::quiet_NaN();
    };
    // What a piece layer shows now.
    struct PieceState {
        std::optional<SpriteSpec> spec;  // what its bitmap was rendered from
        // A spec of its own for the piece's next description to write over in place.
        std::optional<SpriteSpec> spare;
        double scale = 0;
        float opacity = -1;
        platform::Size size{0, 0};
        double blur = 0;
    };
    // What the band's sprites recede for: the open folder and the closing ring.
    struct Recede {
        std::optional<int> folder;
        KestramondModel::ClosingRing closing = KestramondModel::ClosingRing::none;
        bool operator==(const Recede&) const = default;
    };
    // One band build.
    struct Build {
        std::vector<RingSprite> sprites;
        Recede recede;
        std::optional<GooFieldPicture> goo;
    };
    // The presented state of a removed sprite layer, or where an eased pose starts.
    struct PoseFrom {
        float opacity = 1;
        double blur = 0;
        platform::Transform3D transform;
        double at = 0;
    };
    struct PendingFlags {
        bool describe = false;
        SpriteIds flagged;
    };
    struct LastPose {
        platform::Point p;
        double o = 0;
        platform::Transform3D t;
    };
    using Tracks = RingBandTracks;
    using Cost = RingBandCost;
    // The models whose tracked pass waits for a change, in a list that keeps its storage: a ring
    // armed again on every hover change allocates nothing. Pointers are compared, never followed.
    struct ArmedRings {
        std::vector<const KestramondModel*> models;
        void insert(const KestramondModel* model) {
            if (!count(model)) models.push_back(model);
        }
        std::size_t erase(const KestramondModel* model) { return std::erase(models, model); }
        std::size_t count(const KestramondModel* model) const {
            return std::find(models.begin(), models.end(), model) != models.end() ? 1 : 0;
        }
        void clear() { models.clear(); }
    };

    explicit RingLayerView(RingBandSlot slot);
    ~RingLayerView() override;
    RingLayerView(const RingLayerView&) = delete;
    RingLayerView& operator=(const RingLayerView&) = delete;
    // Band views are made in code by the band wrapper, from a slot; there is no other way.
    RingLayerView() = delete;

    // ---- Stored fields ----
    RingBandSlot slot;
    platform::ui::ColorScheme scheme = platform::ui::ColorScheme::dark;
    std::unordered_map<std::string, LayerRef> layers;
    std::unordered_map<std::string, LayerRef> pieceLayers;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> pieceKeys;
    std::unordered_map<std::string, PieceState> pieceShown;
    std::unordered_map<std::string, Shown> shown;
    bool poseDirty = true;
    bool contentDirty = true;
    SpriteIds dirtyPieces;
    bool untracked = false;
    // Ids of the sprites the last tracked pass built.
    SpriteIds trackedIDs;
    SpriteIds armedPieces;
    SpriteIds deferredUnseen;
    std::unordered_map<std::string, RingSprite::Vector> vectorShown;
    int specCheckTick = 0;
    std::unordered_set<std::string> specStaleLogged;
    std::unordered_map<std::string, SpriteSpec> specSuspects;
    std::weak_ptr<platform::ui::NativeView> hostCache;
    LayerRef root;
    std::optional<Recede> lastRecede;
    const KestramondModel* watched = nullptr;
    std::vector<platform::ui::Cancellation> subscriptions;
    std::unordered_map<std::string, LastPose> lastPose;
    double placedAt = 0;
    std::unordered_map<std::string, double> depCheckAt;
    std::unordered_set<std::string> depLogged;
    std::optional<platform::Timer> copyClock;
    PendingFlags pendingFlags;
    // The goo band's renderer, made at its first placement.
    std::shared_ptr<platform::drawing::GooRenderer> gooRenderer;

    // ---- Shared state of every band view ----
    // Every band view alive, in creation order.
    static const std::vector<RingLayerView*>& live();
    static inline double movingUntil = 0;
    static inline double clockAt = -std::numeric_limits<double>::infinity();
    static inline ArmedRings ringArmed;
    static inline double lastEasingUpdate = -std::numeric_limits<double>::infinity();
    // Written by a tracking's change handler on the writing thread.
    static inline std::atomic<double> lastOtherTrigger{0};
    // Null actions for every key a placed layer may change.
    static const platform::drawing::LayerActions& still();
    static inline std::map<std::string, int, std::less<>> whyDirty;
    static inline int armed = 0;
    static inline Tracks tracks;
    static inline std::unordered_map<std::string, PoseFrom> leaving;
    static inline int probeDiffs = 0;
    static inline Cost cost;

    // ---- The content ----
    const std::optional<KestramondContent>& content() const { return content_; }
    // Setting a view of another model (or the first) starts watching that model's clocks.
    void setContent(std::optional<KestramondContent> content);

    // ---- The refresh cycle ----
    void dirty(std::string_view reason);
    void apply();
    Build build();
    static void frameTick(bool moving, const KestramondModel* ring);
    static int applyDirty();
    static void applyGroup(const KestramondModel& model, const std::vector<RingLayerView*>& bands);
    static void applyAll(platform::ui::NativeView& view);

    // ---- Placement ----
    void place(Build build, double buildMs);
    void pose(Layer& layer, const RingSprite& sprite, Shown& shown,
              const std::optional<PoseFrom>& easeFrom, bool easing, double scale);
    std::shared_ptr<platform::ui::NativeView> hostingAncestor() const;
    // The ring frame's top-left corner relative to this view's origin (y down); (0, 0) without a
    // hosting ancestor.
    platform::Point ringOffset(const KestramondContent& content);
    // "<sprite id>|<piece key>", memoised per sprite.
    const std::string& pieceKey(const std::string& spriteId, const std::string& key);

    // ---- Blur and cost ----
    static std::vector<platform::drawing::Filter> blurFilters(double radius);
    static bool setBlur(Layer& layer, double radius, bool keep, double scale);
    static void noteCost(double build, double total, int sprites, int described);

    // ---- The goo band (drawn by the goo renderer) ----
    void placeGoo(std::optional<GooFieldPicture> picture);
    static void tickGooFields(double now);
    static void tickGoo(const KestramondContent& content, double now);

    // ---- NativeView ----
    std::string className() const override { return "RingLayerView"; }
    bool isFlipped() const override { return true; }
    platform::ui::NativeView* hitTest(platform::Point) override { return nullptr; }
    void setFrameOrigin(platform::Point origin) override;
    void setFrameSize(platform::Size size) override;
    void viewDidMoveToWindow() override;
    void viewDidMoveToSuperview() override;
    // Off screen at idle: the goo renderer's drawables and fields go (the entrance draws its goo
    // afresh).
    void releaseDrawing() override;
    void releaseSpareDrawing() override;

private:
    // The specs one placement evaluated, by piece key (pointing into `pieceKeys`, which keeps
    // them through the placement). Kept between placements so that its list keeps its storage.
    struct Described {
        std::vector<std::pair<const std::string*, SpriteSpec>> specs;
        const SpriteSpec* find(const std::string& key) const {
            for (const auto& entry : specs)
                if (*entry.first == key) return &entry.second;
            return nullptr;
        }
        std::size_t count(const std::string& key) const { return find(key) ? 1 : 0; }
        std::size_t size() const { return specs.size(); }
    };

    void watch(KestramondModel& model);
    void checkDependency(const std::string& subject, const std::string& list);
    void syncCopyClock();
    bool takesPart() const { return poseDirty || contentDirty || !dirtyPieces.empty(); }
    static void trackRing(const KestramondModel& model);
    static void installObserver();
    static void markModel(const KestramondModel* model, std::string_view reason);

    // A piece a tracking watches: its band (by serial, which no later band reuses, so a handler
    // outliving its band finds none) and its key's place in the band's watched keys.
    struct PieceWatch {
        std::uint64_t band = 0;
        std::uint32_t key = 0;
    };
    // The place of a piece key in `watchKeys_`, added at its first watch; kept while the band
    // lives, so a handler still waiting names the same key.
    std::uint32_t watchIndex(const std::string& key);
    // Main thread: a watched piece's inputs changed; it is described again on the next pass.
    static void pieceChanged(PieceWatch watch);

    // Piece description: which specs this pass evaluates.
    void describe(const std::vector<RingSprite>& sprites, const PendingFlags& flags,
                  Described& described);
    void checkStaleSpecs(const std::vector<RingSprite>& sprites, const Described& described);

    std::optional<KestramondContent> content_;
    // This band among every band made in the process.
    std::uint64_t serial_ = 0;
    // The keys of the pieces trackings have watched, and each key's place among them.
    std::vector<std::string> watchKeys_;
    std::unordered_map<std::string, std::uint32_t> watchIndices_;
    // Sprite ids of the pass being placed (kept to reuse its storage).
    std::vector<std::string_view> seen_;
    // The sprites of the last placement, their closures dropped: the next build writes over
    // them. A build made while this band places (a nested pass) finds it empty and makes its own.
    std::vector<RingSprite> kept_;
    // The described list of the last placement, emptied; a placement within a placement of this
    // band finds it taken and makes its own.
    Described described_;
    // Keeps a build's sprites as `kept_`, their closures dropped.
    void keep(std::vector<RingSprite>& sprites);
};

}  // namespace kestramond
