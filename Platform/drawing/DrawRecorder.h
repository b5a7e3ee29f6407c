#pragma once

// The state of a recording in progress (see Damage.h): what a recording graphics context keeps
// besides Cairo's transform, so that each primitive it is given becomes a `DrawItem`: the clip
// (as a box on the device), the groups and offscreen drawings around it, their effects' spread,
// and a fingerprint of all of them. Main thread only.

#include <array>
#include <cstdint>
#include <vector>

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
    // the clip its own drawing reads (a shadow blurred from a mask cut to the clip).
    void add(const Rect& deviceBox, std::uint64_t fingerprint, int reach = 0);
    // A picture drawn into the device rectangle `placed` by a map that neither turns nor warps
    // it, through `detail::paintImage` (so that a clip of whole pixels cuts it alike);
    // `placement`: the fingerprint of everything but the picture.
    void addPicture(const Rect& placed, std::uint64_t placement, const Image& picture);
    // The box of the current clip on the current device.
    const Rect& clipBox() const { return state_.clip; }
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
    };

    DrawRecord& out_;
    PixelRect surface_;
    State state_;
    std::vector<Entry> stack_;
};

}  // namespace platform::drawing
