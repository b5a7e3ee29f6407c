#pragma once

// One pill: what it shows, what it does, where it sits, its folder contents, its alternative
// and its following steps. A plain value; its JSON object is part of config.json and of every
// other file that stores pills.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/config/LayoutPlacement.h"
#include "Kestramond/config/NotionOpenIn.h"
#include "Kestramond/config/SequenceStep.h"
#include "KestramondCore/layout/FaceSize.h"
#include "KestramondCore/layout/FolderOpenStyle.h"
#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/model/MacroSteps.h"
#include "KestramondCore/model/PillProtocols.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct SliceConfig;

// Every field once, in declaration order: type, name, JSON key, how it is coded, default.
//   id        missing reads as a fresh id; always written
//   required  missing or null fails the pill; always written
//   always    missing reads as the default; always written
//   optional  missing reads as absent; written only when present
//   seat      an optional seat number (see `decodeSeat`)
//   memory    never read or written; decoding leaves the default
#define KESTRAMOND_SLICE_FIELDS(X)                                                                \
    X(platform::Uuid, id, "id", id, platform::Uuid::random())                                     \
    X(std::optional<std::string>, name, "name", optional, std::nullopt)                           \
    X(std::string, label, "label", required, std::string())                                       \
    X(std::string, icon, "icon", required, std::string())                                         \
    X(std::string, hotkey, "hotkey", required, std::string())                                     \
    X(std::optional<double>, dialSensitivity, "dialSensitivity", optional, std::nullopt)          \
    X(std::optional<double>, dialStep, "dialStep", optional, std::nullopt)                        \
    X(std::optional<std::string>, dialTurnFace, "dialTurnFace", optional, std::nullopt)           \
    X(std::optional<std::string>, dialCorner, "dialCorner", optional, std::nullopt)               \
    X(bool, isFabricated, "", memory, false)                                                      \
    X(bool, isAddSeat, "", memory, false)                                                         \
    X(bool, isPractice, "", memory, false)                                                        \
    X(std::optional<std::string>, actionType, "actionType", optional, std::nullopt)               \
    X(std::optional<std::string>, bundleId, "bundleId", optional, std::nullopt)                   \
    X(std::optional<std::string>, script, "script", optional, std::nullopt)                       \
    X(std::optional<std::vector<LayoutPlacement>>, placements, "placements", optional,            \
      std::nullopt)                                                                               \
    X(std::optional<std::vector<SliceConfig>>, children, "children", optional, std::nullopt)      \
    X(std::optional<std::string>, tint, "tint", optional, std::nullopt)                           \
    X(std::optional<std::string>, glyphColor, "glyphColor", optional, std::nullopt)               \
    X(std::optional<int>, slot, "slot", seat, std::nullopt)                                       \
    X(bool, unlinked, "unlinked", always, false)                                                  \
    X(bool, glyphPill, "glyphPill", always, false)                                                \
    X(std::optional<FaceSize>, faceSize, "faceSize", optional, std::nullopt)                      \
    X(FolderOpenStyle, openAs, "openAs", always, FolderOpenStyle::submenu)                        \
    X(bool, requireConfirm, "requireConfirm", always, false)                                      \
    X(std::optional<NotionOpenIn>, notionOpenIn, "notionOpenIn", optional, std::nullopt)          \
    X(bool, hardPress, "hardPress", always, false)                                                \
    X(bool, clickOnly, "clickOnly", always, false)                                                \
    X(double, undoSeconds, "undoSeconds", always, 0.0)                                            \
    X(bool, useFavicon, "useFavicon", always, false)                                              \
    X(std::optional<std::vector<SequenceStep>>, steps, "steps", optional, std::nullopt)           \
    X(std::optional<std::vector<SliceConfig>>, thenSteps, "then", optional, std::nullopt)         \
    X(std::optional<std::string>, stepCondition, "stepCondition", optional, std::nullopt)         \
    X(bool, pasteThenReturn, "pasteThenReturn", always, false)                                    \
    X(bool, hideLabel, "hideLabel", always, false)                                                \
    X(std::optional<std::string>, notes, "notes", optional, std::nullopt)                         \
    X(std::optional<std::vector<SliceConfig>>, altActionBox, "altAction", optional, std::nullopt) \
    X(bool, isSyntheticConfirm, "", memory, false)                                                \
    X(bool, isAltSubstituted, "", memory, false)

struct SliceConfig {
#define KESTRAMOND_SLICE_DECLARE(type, name, key, coding, fallback) type name = fallback;
    KESTRAMOND_SLICE_FIELDS(KESTRAMOND_SLICE_DECLARE)
#undef KESTRAMOND_SLICE_DECLARE

    // The keys of the stored object this version does not read (a newer version's, hand-added
    // ones), as they were: written back beside the known keys, so a save never drops them.
    // Null when there were none.
    platform::Json unknownKeys;

    // Copies, moves and destruction are out of line: a pill has 39 fields and is copied in many
    // places, each of which emitted the whole copy inline.
    SliceConfig() = default;
    SliceConfig(const SliceConfig&);
    SliceConfig(SliceConfig&&) noexcept;
    SliceConfig& operator=(const SliceConfig&);
    SliceConfig& operator=(SliceConfig&&) noexcept;
    ~SliceConfig();

    // Field by field, all 39 fields, the in-memory flags, the unknown keys and the ids of steps
    // and placements included.
    bool operator==(const SliceConfig&) const = default;

    // --- JSON -------------------------------------------------------------------------------
    static SliceConfig fromJSON(const platform::JsonReader& reader);
    platform::Json toJSON() const;
    // One pill object as text; throws `platform::DecodingError`.
    static SliceConfig decode(std::string_view json);
    // Pretty-printed with sorted keys.
    std::string encode() const;

    // --- Constructors -----------------------------------------------------------------------
    // An empty pill with this id; it is faceless.
    static SliceConfig blank(const platform::Uuid& id);
    static SliceConfig launch(const std::string& bundleId, bool iconOnly);
    static SliceConfig file(const std::string& path, const std::string& label);
    // A pill that carries one macro step as its action.
    static SliceConfig step(const MacroConversion::Step& step);

    // --- The alternative: the first element of `altActionBox` -------------------------------
    std::optional<SliceConfig> altAction() const;
    void setAltAction(std::optional<SliceConfig> alt);

    // --- Predicates and operations ----------------------------------------------------------
    bool isFaceless() const;
    bool isParent() const;
    bool opensWindows() const;
    bool isAppVolumeDial() const;
    bool ownsAltInRow() const;
    bool isActionComplete() const;
    void promoteFirstStep();
    void copyAction(const SliceConfig& other);
    std::string stepsIdentity() const;

    // --- The core's views of a pill ---------------------------------------------------------
    std::vector<SliceConfig> subPills() const;
    void setSubPills(std::vector<SliceConfig> pills);
    std::optional<SliceConfig> altPill() const {
        return altAction();
    }
    void setAltPill(std::optional<SliceConfig> alt) {
        setAltAction(std::move(alt));
    }
    std::optional<SliceConfig> altItem() const {
        return altAction();
    }
    void setAltItem(std::optional<SliceConfig> alt) {
        setAltAction(std::move(alt));
    }
    static SliceConfig blankHost() {
        return blank(platform::Uuid::random());
    }

    const std::string& faceIcon() const {
        return icon;
    }
    void setFaceIcon(std::string text) {
        icon = std::move(text);
    }
    bool faceHideLabel() const {
        return hideLabel;
    }
    void setFaceHideLabel(bool flag) {
        hideLabel = flag;
    }
    const std::optional<std::string>& faceTint() const {
        return tint;
    }
    void setFaceTint(std::optional<std::string> text) {
        tint = std::move(text);
    }
    const std::optional<std::string>& faceGlyphColor() const {
        return glyphColor;
    }
    void setFaceGlyphColor(std::optional<std::string> text) {
        glyphColor = std::move(text);
    }
    const std::optional<std::string>& faceActionType() const {
        return actionType;
    }
    const std::optional<std::string>& faceBundleId() const {
        return bundleId;
    }
    const std::optional<std::string>& faceScript() const {
        return script;
    }
    bool faceUseFavicon() const {
        return useFavicon;
    }
    std::optional<SliceConfig> faceAlt() const {
        return altAction();
    }
    void setFaceAlt(std::optional<SliceConfig> alt) {
        setAltAction(std::move(alt));
    }
    const std::optional<std::vector<SliceConfig>>& faceChildren() const {
        return children;
    }
    void setFaceChildren(std::optional<std::vector<SliceConfig>> list) {
        children = std::move(list);
    }
};

static_assert(PillTree<SliceConfig> && DualListItem<SliceConfig> && LaneFace<SliceConfig>);

}  // namespace kestramond
