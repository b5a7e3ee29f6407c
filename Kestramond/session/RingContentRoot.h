#pragma once

// The root view the ring panel hosts for a model: the ring's content view, centred in a frame
// that fills the panel.

#include "Platform/ui/View.h"

namespace kestramond {

class KestramondModel;

platform::ui::View ringContentRoot(KestramondModel& model);

}  // namespace kestramond
