#pragma once

// The ring the sprite benchmark and the redraw tests share: 8 root pills with dials at seats 2
// and 5 (system volume and brightness, levels known), one tinted pill, one pill with an
// alternate, and a folder of 7 petals at seat 0.

#include <string>
#include <vector>

#include "Kestramond/view/KestramondModel.h"

namespace bench {

inline kestramond::SliceConfig spriteBenchPill(const std::string& label, const char* icon) {
    kestramond::SliceConfig p;
    p.id = platform::Uuid::random();
    p.label = label;
    p.icon = icon;
    return p;
}

inline void loadSpriteBenchRing(kestramond::KestramondModel& model) {
    using kestramond::SliceConfig;
    kestramond::AppearanceConfig look = model.appearance.peek();
    look.pillSize = 56;
    look.orbitRadius = 110;
    model.appearance = look;
    std::vector<SliceConfig> pills;
    const char* icons[] = {"folder", "safari",  "speaker.wave.2", "terminal",
                           "mail",   "sun.max", "music.note",     "calendar"};
    for (int i = 0; i < 8; ++i)
        pills.push_back(spriteBenchPill("Pill " + std::to_string(i), icons[i]));
    pills[0].actionType = "submenu";
    pills[0].label = "Folder";
    pills[2].actionType = "dial";
    pills[2].hotkey = "sys:volume+";
    pills[2].script = "sys:volume-";
    pills[5].actionType = "dial";
    pills[5].hotkey = "sys:brightness+";
    pills[5].script = "sys:brightness-";
    pills[3].tint = "#3A7BD5";
    SliceConfig alt = spriteBenchPill("Alternate", "star");
    pills[6].altActionBox = std::vector<SliceConfig>{alt};
    std::vector<SliceConfig> petals;
    for (int i = 0; i < 7; ++i)
        petals.push_back(spriteBenchPill("Petal " + std::to_string(i), "doc"));
    pills[0].children = petals;
    model.slices = pills;
}

// Opens the folder at seat 0 with its petals at rest.
inline void openSpriteBenchFolder(kestramond::KestramondModel& model) {
    model.satelliteParent = 0;
    model.satelliteSlices = *model.slices()[0].children;
    model.fanOpen = true;
    model.satOpenT = 1;
}

}  // namespace bench
