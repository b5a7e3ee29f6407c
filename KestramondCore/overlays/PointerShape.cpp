/*
 * Reduces the many system cursor kinds to the few shapes the pointer can take, and holds the rules
 * for hiding it during typing. Names are read by enum value and parsed by searching the list of
 * values, so both directions share one table per enum. Merging two readings of the cursor relies
 * on the same reduction, comparing the shapes they lead to and not the kinds themselves.
 */
#include "KestramondCore/overlays/PointerShape.h"

#include <algorithm>

namespace kestramond {

namespace {

constexpr std::array<std::string_view, 7> kPointerShapeNames = {
    "dot", "textBeam", "resizeH", "resizeV", "resizeDiag", "hand", "notAllowed"};

// Entries must follow the enum's order, because the kind's value is the index. A name left out
// would still compile and leave the last entry empty.
constexpr std::array<std::string_view, kSystemCursorKindCount> kCursorKindNames = {
    "arrow",           "iBeam",          "iBeamVertical", "crosshair",    "pointingHand",
    "openHand",        "closedHand",     "resizeLeft",    "resizeRight",  "resizeLeftRight",
    "columnResize",    "frameResizeH",   "resizeUp",      "resizeDown",   "resizeUpDown",
    "rowResize",       "frameResizeV",   "frameResizeDiag", "notAllowed", "dragCopy",
    "dragLink",        "contextualMenu", "disappearingItem", "unknown",   "ambiguous"};

}  // namespace

std::string_view rawValue(PointerShape shape) { return kPointerShapeNames[static_cast<int>(shape)]; }

std::optional<PointerShape> pointerShape(std::string_view raw) {
    for (PointerShape shape : kAllPointerShapes)
        if (rawValue(shape) == raw) return shape;
    return std::nullopt;
}

const std::array<SystemCursorKind, kSystemCursorKindCount>& allSystemCursorKinds() {
    // Built once, on the first call, with initialisation that is safe across threads. The cast
    // requires the kinds to be numbered from 0 without gaps.
    static const auto all = [] {
        std::array<SystemCursorKind, kSystemCursorKindCount> kinds{};
        for (int i = 0; i < kSystemCursorKindCount; ++i) kinds[i] = static_cast<SystemCursorKind>(i);
        return kinds;
    }();
    return all;
}

std::string_view rawValue(SystemCursorKind kind) { return kCursorKindNames[static_cast<int>(kind)]; }

// "unknown" and "ambiguous" are names of kinds and parse as such; nothing is returned only for
// text outside the table.
std::optional<SystemCursorKind> systemCursorKind(std::string_view raw) {
    for (SystemCursorKind kind : allSystemCursorKinds())
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

PointerShape PointerContext::shape(SystemCursorKind kind, bool menuOpen) {
    // An open menu overrides the cursor below it, whatever its kind.
    if (menuOpen) return PointerShape::dot;
    using K = SystemCursorKind;
    switch (kind) {
        case K::iBeam:
        case K::iBeamVertical:
            return PointerShape::textBeam;
        case K::resizeLeft:
        case K::resizeRight:
        case K::resizeLeftRight:
        case K::columnResize:
        case K::frameResizeH:
            return PointerShape::resizeH;
        case K::resizeUp:
        case K::resizeDown:
        case K::resizeUpDown:
        case K::rowResize:
        case K::frameResizeV:
            return PointerShape::resizeV;
        case K::frameResizeDiag:
            return PointerShape::resizeDiag;
        case K::pointingHand:
        case K::openHand:
        case K::closedHand:
            return PointerShape::hand;
        case K::notAllowed:
            return PointerShape::notAllowed;
        // Kinds without a look of their own, among them `arrow`, `crosshair`, `unknown` and
        // `ambiguous`, are drawn as the dot.
        default:
            return PointerShape::dot;
    }
}

SystemCursorKind PointerContext::merge(SystemCursorKind first, SystemCursorKind second) {
    // `resizeLeft` and `resizeRight` both lead to `resizeH`, so the first is kept; `arrow` and
    // `iBeam` differ and give `ambiguous`. The menu counts as closed here, since an open one would
    // make every pair look equal.
    return shape(first, false) == shape(second, false) ? first : SystemCursorKind::ambiguous;
}

bool PointerContext::hidesOnKeyDown(bool focusedIsText, bool cmdOrCtrl, bool isSynthetic,
                                    bool menuOpen) {
    return focusedIsText && !cmdOrCtrl && !isSynthetic && !menuOpen;
}

bool PointerContext::isTextRole(std::optional<std::string_view> role,
                                std::optional<std::string_view> subrole) {
    // Without a role the subrole is not consulted.
    if (!role) return false;
    if (std::find(textRoles.begin(), textRoles.end(), *role) != textRoles.end()) return true;
    // An editable area may report a role that is not in `textRoles`, so its subrole can still mark
    // it as text.
    return subrole && *subrole == "AXContentEditable";
}

}  // namespace kestramond
