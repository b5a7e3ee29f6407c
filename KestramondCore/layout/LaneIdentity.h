#pragma once

#include <optional>
#include <string>

#include "KestramondCore/model/PillProtocols.h"

namespace kestramond {

// The launcher look some lanes give their pills (icon alone, no label, no tint), and whether a
// pill's label is hidden. Generic over any pill type with a face (`LaneFace`).
struct LaneIdentity {
    // Whether the pill has an icon that can stand on its own: its own icon, an app's icon, a
    // site's icon or a window's.
    template <LaneFace Face>
    static bool canDrawIcon(const Face& face) {
        if (!face.faceIcon().empty()) return true;
        const std::optional<std::string> kind = face.faceActionType();
        if (!kind) return false;
        auto filled = [](const std::optional<std::string>& s) { return s && !s->empty(); };
        if (*kind == "launch" || *kind == "appContext" || *kind == "appHotkey")
            return filled(face.faceBundleId());
        if (*kind == "url") return face.faceUseFavicon() && filled(face.faceScript());
        if (*kind == "window") return filled(face.faceScript());
        return false;
    }

    // Gives the pill, its alternative and all its descendants the launcher look. Idempotent.
    template <LaneFace Face>
    static void applyLauncherLook(Face& face) {
        if (canDrawIcon(face)) face.setFaceHideLabel(true);
        face.setFaceTint(std::nullopt);
        face.setFaceGlyphColor(std::nullopt);
        walkFaces(face, [](Face& inner) { applyLauncherLook(inner); });
    }

    // Applies `body` to the face's alternative and to each of its children, one level deep,
    // writing the changed values back; the face itself is not passed to `body`.
    template <LaneFace Face, class Body>
    static void walkFaces(Face& face, Body&& body) {
        if (auto alt = face.faceAlt()) {
            body(*alt);
            face.setFaceAlt(std::move(alt));
        }
        if (auto children = face.faceChildren()) {
            for (auto& child : *children) body(child);
            face.setFaceChildren(std::move(children));
        }
    }

    // A new pill hides its label on a launcher ring or when it opens an app; an existing pill
    // keeps its stored choice (none meaning shown).
    static bool hidesLabel(std::optional<bool> stored, bool isNew, bool onLauncher, bool opensApp) {
        if (isNew) return onLauncher || opensApp;
        return stored.value_or(false);
    }
};

}  // namespace kestramond
