#pragma once

// The card glass style the whole program draws with, published so that long-lived panels follow
// a change without being rebuilt. Set from the configuration when first used and kept equal to
// it by the ring controller. Main thread only.

#include <string>

#include "Platform/ui/Observation.h"

namespace kestramond {

class CardGlassChoice : public platform::ui::ObservableObject {
public:
    static CardGlassChoice& shared();

    platform::ui::Published<std::string> style{this};

private:
    CardGlassChoice();
};

}  // namespace kestramond
