#pragma once

// The state of a recording in progress (see Damage.h): what a recording graphics context keeps
// besides Cairo's transform, so that each primitive it is given becomes a `DrawItem`: the clip
// (as a box on the device), the groups and offscreen drawings around it, their effects' spread,
// and a fingerprint of all of them. Main thread only.

#include <array>
#include <cstdint>
#include <vector>

#include "Platform/drawing/Color.h"
#include "Platform/drawing/Damage.h"
#include "Platform/geometry/Rect.h"

namespace platform::drawing {

// How far a group's effect spreads what was drawn in it, on the device: a blur by `margin`, a
// shadow by `margin` around what was drawn moved by (dx, dy). `reach`: how far the effect reads
// past a clip (its group is cut to the clip before it is blurred).
struct GroupSpread {
    double dx = 0, dy = 0;
    double margin = 0;
    int reach = 0;
};

// Whether a primitive comes out alike in a group that starts elsewhere by whole pixels (Cairo
// makes a group as large as its clip, so a drawing limited to a few rectangles starts it at
// another corner): geometry, text, gradients and pictures put down by `detail::paintImage` do;
// a surface sampled through another map is rounded around the group's corner, and its group
// must start where it did.
enum class GroupStart { anywhere, own };

class GraphicsContext;

// What a recording put down for one part of a drawing (a subtree of views that stays as it is
// from frame to frame), so that the next recording puts the same items down again without
// drawing it: as they are while the transform and everything around the part stay, moved by
// whole pixels when only its place changed and nothing around it cut or spread it.
struct RecordedPart {
    std::vector<DrawItem> items;
    std::vector<PixelRect> groups;
    // At its start: the user-to-device transform (xx yx xy yy x0 y0), the clip, the fingerprint
    // of what lies around, the operator, the device; what the part leaves the colour scheme at.
    std::array<double, 6> transform{};
    Rect clip;
    std::uint64_t print = 0;
    std::uint64_t around = 0;
    int op = 2;
    PixelRect surface;
    ColorScheme schemeAfter = ColorScheme::light;
    // The device pixels its items touch.
    PixelRect bounds;
    // Each item's box on the device before it was rounded out to pixels.
    std::vector<Rect> boxes;
    // An item of it needs the group around it to start where it did (`GroupStart::own`).
    bool pinsGroup = false;
    // Movable: no group, effect or unbounded operator in or around it. Its primitives lay within
    // `reached` before the clip it started in cut them, which it did along x or y or neither.
    bool movable = true;
    bool cutX = false, cutY = false;
    Rect reached = Rect::null();
};

class DrawRecorder {
public:
    using Homography = std::array<double, 9>;  // row vectors [x y 1]

    // Items go to `out`; `surface`: the device pixels a drawing can touch.
    DrawRecorder(DrawRecord& out, PixelRect surface);

    void save();
    void restore();
    // Cuts the clip to `deviceBox` (the clip path's box on the device); `fingerprint`: the path
    // on the device.
    void clip(const Rect& deviceBox, std::uint64_t fingerprint);
    // The compositing operator (Cairo's numbering); an unbounded one (one that clears what its
    // source leaves transparent) touches the whole clip.
    void setOperator(int op);
    int op() const { return state_.op; }

    // Everything until the matching end is composited as one group.
    void beginGroup(std::uint64_t fingerprint, GroupSpread spread = {});
    void endGroup();
    // Everything until the matching end is drawn offscreen in a device of its own and put back
    // through `toParent` (that device to the current one), `spread` pixels wider (a blur, the
    // sampling); only `innerClip` (in that device) of it shows. Nothing inside sees a clip of the
    // drawing being recorded; the picture put back is one primitive, as wide as `innerClip`,
    // whose fingerprint holds all that was drawn in it.
    void beginOffscreen(const Homography& toParent, const Rect& innerClip, double spread,
                        std::uint64_t fingerprint);
    void endOffscreen();

    // A primitive touching `deviceBox`, drawing what `fingerprint` says; `reach`: how far past
    // the clip its own drawing reads (a shadow blurred from a mask cut to the clip); `start`:
    // whether the group it is drawn in must start where it did for it to come out alike.
    void add(const Rect& deviceBox, std::uint64_t fingerprint, int reach = 0,
             GroupStart start = GroupStart::own);
    // A primitive whose pixels come out the same under any clip of whole pixels and in a group
    // starting anywhere (each worked out from its own device place): a drawing limited to some
    // rectangles may cut it. Inside an offscreen drawing, or a blur or a shadow, it is recorded
    // as `add` records it.
    void addCutAlike(const Rect& deviceBox, std::uint64_t fingerprint);
    // A picture drawn into the device rectangle `placed` by a map that neither turns nor warps
    // it, through `detail::paintImage` (so that a clip of whole pixels cuts it alike);
    // `placement`: the fingerprint of everything but the picture.
    void addPicture(const Rect& placed, std::uint64_t placement, const Image& picture);
    // The box of the current clip on the current device.
    const Rect& clipBox() const { return state_.clip; }

    // A part starts at the current state with `transform`; its end keeps what was recorded
    // since into `out`. Parts nest.
    void beginPart(const std::array<double, 6>& transform);
    void endPart(RecordedPart& out, ColorScheme schemeAfter);
    // Puts a part's items down again if they hold at the current state and `transform` (brought
    // to the new place when it only moved by whole pixels); false when it must be drawn.
    bool replay(RecordedPart& part, const std::array<double, 6>& transform);
    // The fingerprint of everything around the next primitive (groups, clips, operator).
    std::uint64_t context() const { return state_.print; }

private:
    struct State {
        Rect clip;
        std::uint64_t print = 0;
        int op = 2;  // over
    };
    struct Entry {
        enum class Kind { save, group, offscreen } kind = Kind::save;
        State saved;
        GroupSpread spread;
        Homography toParent{};
        double offscreenSpread = 0;
        std::size_t firstItem = 0;
        Rect innerClip;
        std::uint64_t savedAround = 0;
        bool effect = false;
        // A group's box on the device (empty inside an offscreen drawing), kept in the record
        // when something in it must find the group starting at that box's corner.
        PixelRect box;
        bool pinned = false;
    };

    struct OpenPart {
        std::array<double, 6> transform{};
        Rect clip;
        std::uint64_t print = 0, around = 0;
        int op = 2;
        std::size_t firstItem = 0, firstGroup = 0;
        bool movable = true;
        bool pins = false;
        bool cutX = false, cutY = false;
        Rect reached = Rect::null();
    };
    // The innermost group open (outside any offscreen drawing) keeps its corner.
    void pinGroup();
    // What every part open now learns of a primitive's box before the clip cut it (`bounded`:
    // drawn with an operator that leaves what lies outside it alone).
    void reachParts(const Rect& box, bool bounded);

    DrawRecord& out_;
    PixelRect surface_;
    State state_;
    std::vector<Entry> stack_;
    // A fingerprint of the groups and offscreen drawings open (what `add` applies to a box).
    std::uint64_t around_ = 0;
    // Groups and offscreen drawings open that move or spread what is drawn in them.
    int effects_ = 0;
    std::vector<OpenPart> parts_;
    // The box of each item recorded (from `boxesBase_` on), as a part keeps it.
    std::vector<Rect> boxes_;
    std::size_t boxesBase_ = 0;
};

// The same through a context that records (`GraphicsContext::recorder`), with its transform;
// `replayPart` is false on a context that draws.
void beginRecordedPart(GraphicsContext& g);
void endRecordedPart(GraphicsContext& g, RecordedPart& out);
bool replayPart(GraphicsContext& g, RecordedPart& part);
// On a context that draws: whether a part recorded at this state would touch no pixel the clip
// lets through (it was recorded at this transform and operator, in a clip holding this one).
bool partMissesClip(const GraphicsContext& g, const RecordedPart& part);

}  // namespace platform::drawing
