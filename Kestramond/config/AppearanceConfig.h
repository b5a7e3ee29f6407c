#pragma once

// The look of the ring and of the veil behind it. Every key is optional when read: a missing
// key keeps the built-in default, so `{}` reads as the default appearance. Values are stored
// as read; the readers clamp what they need.

#include <string>

#include "Platform/foundation/Coding.h"

namespace kestramond {

// Each field once: type, name (also its JSON key), built-in default.
#define KESTRAMOND_APPEARANCE_FIELDS(X)          \
    X(double, pillSize, 62)                      \
    X(double, orbitRadius, 108)                  \
    X(double, pillCornerRadius, 16)              \
    X(double, hubSize, 64)                       \
    X(double, iconSize, 22)                      \
    X(double, labelSize, 10)                     \
    X(bool, showLabels, true)                    \
    X(bool, reduceTransparency, false)           \
    X(bool, backdropEnabled, true)               \
    X(double, backdropStrength, 1.0)             \
    X(double, backdropGrain, 0.3)                \
    X(double, veilBlurRadius, 40)                \
    X(double, veilSaturation, 1.0)               \
    X(double, veilScale, 0.5)                    \
    X(double, backdropGrainScale, 1.0)           \
    X(double, veilTopFade, 0.35)                 \
    X(std::string, cardGlass, "frost")           \
    X(double, backdropTint, 0)                   \
    X(double, spotBlurRadius, 24)                \
    X(double, spotGrain, 0)                      \
    X(double, spotTint, 0)                       \
    X(bool, backdropSpotlight, false)            \
    X(bool, veilTunerInArrange, false)           \
    X(double, backdropSpotlightSize, 1.2)        \
    X(double, backdropSpotlightSoftness, 0.62)   \
    X(bool, glassPad, false)                     \
    X(bool, glassFull, false)                    \
    X(double, backdropSpotlightFloor, 0.2)       \
    X(double, innerRadius, 45)                   \
    X(double, outerRadius, 130)                  \
    X(std::string, backgroundColor, "#1e1e2eE6") \
    X(std::string, sliceColor, "#313244")        \
    X(std::string, hoverColor, "#585b70")        \
    X(std::string, textColor, "#cdd6f4")         \
    X(std::string, borderColor, "#6c7086")       \
    X(double, fontSize, 11)

struct AppearanceConfig {
#define KESTRAMOND_APPEARANCE_DECLARE(type, name, fallback) type name = fallback;
    KESTRAMOND_APPEARANCE_FIELDS(KESTRAMOND_APPEARANCE_DECLARE)
#undef KESTRAMOND_APPEARANCE_DECLARE

    // Made, copied, compared and destroyed out of line: every configuration and design profile
    // holds one.
    AppearanceConfig();
    AppearanceConfig(const AppearanceConfig&);
    AppearanceConfig(AppearanceConfig&&) noexcept;
    AppearanceConfig& operator=(const AppearanceConfig&);
    AppearanceConfig& operator=(AppearanceConfig&&) noexcept;
    ~AppearanceConfig();

    bool operator==(const AppearanceConfig&) const;

    static AppearanceConfig fromJSON(const platform::JsonReader& reader);
    platform::Json toJSON() const;
};

}  // namespace kestramond
