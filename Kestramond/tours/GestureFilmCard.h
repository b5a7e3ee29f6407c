#pragma once

// A looping gesture film in a card, built from the live configuration: the pill editor's
// open-as cards and the onboarding's pages and lessons show one per gesture they teach. The film
// starts when the card is made: a card given a new identity starts it over.

#include <string>

#include "KestramondCore/guides/GestureDemo.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct GestureFilmCard {
    GestureDemo::Kind kind = GestureDemo::Kind::openAsSubmenu;
    std::string keyId = "control";
    double width = 320;
    double cornerRadius = 12;

    bool operator==(const GestureFilmCard&) const = default;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
