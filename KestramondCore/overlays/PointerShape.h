#pragma once

// The program's own pointer: the shapes it can take, the system cursors it can recognise, and the
// rules from a recognised cursor to a shape and from the focused element to whether typing hides
// the pointer. Both lists are stored as their case names. Pure; any thread.

#include <array>
#include <optional>
#include <string_view>

namespace kestramond {

enum class PointerShape { dot, textBeam, resizeH, resizeV, resizeDiag, hand, notAllowed };

inline constexpr std::array<PointerShape, 7> kAllPointerShapes = {
    PointerShape::dot,        PointerShape::textBeam, PointerShape::resizeH,   PointerShape::resizeV,
    PointerShape::resizeDiag, PointerShape::hand,     PointerShape::notAllowed};

std::string_view rawValue(PointerShape shape);
// None for a text that names no shape.
std::optional<PointerShape> pointerShape(std::string_view raw);

enum class SystemCursorKind {
    arrow,
    iBeam,
    iBeamVertical,
    crosshair,
    pointingHand,
    openHand,
    closedHand,
    resizeLeft,
    resizeRight,
    resizeLeftRight,
    columnResize,
    frameResizeH,
    resizeUp,
    resizeDown,
    resizeUpDown,
    rowResize,
    frameResizeV,
    frameResizeDiag,
    notAllowed,
    dragCopy,
    dragLink,
    contextualMenu,
    disappearingItem,
    // A cursor the catalogue lacks.
    unknown,
    // A cursor two catalogued cursors of different shapes share.
    ambiguous,
};

inline constexpr int kSystemCursorKindCount = 25;
// Every kind, in declaration order.
const std::array<SystemCursorKind, kSystemCursorKindCount>& allSystemCursorKinds();

std::string_view rawValue(SystemCursorKind kind);
// None for a text that names no kind.
std::optional<SystemCursorKind> systemCursorKind(std::string_view raw);

struct PointerContext {
    // The accessibility roles that count as text entry.
    static constexpr std::array<std::string_view, 5> textRoles = {
        "AXTextField", "AXTextArea", "AXSearchField", "AXComboBox", "AXSecureTextField"};

    // While a menu is open the pointer is always a dot.
    static PointerShape shape(SystemCursorKind kind, bool menuOpen);
    // Two readings of one cursor image: the first when both give the same shape, else ambiguous.
    static SystemCursorKind merge(SystemCursorKind first, SystemCursorKind second);
    static bool hidesOnKeyDown(bool focusedIsText, bool cmdOrCtrl, bool isSynthetic, bool menuOpen);
    static bool isTextRole(std::optional<std::string_view> role,
                           std::optional<std::string_view> subrole);
};

}  // namespace kestramond
