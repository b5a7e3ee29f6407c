#pragma once

// The root view the ring panel hosts for a model. The ring's composition is not built yet: until
// it is, this draws a plain stand-in (the hub and one disc per root pill on the orbit), so the
// session runs end to end. The composition replaces this one function.

#include "Platform/ui/View.h"

namespace kestramond {

class KestramondModel;

platform::ui::View ringContentRoot(KestramondModel& model);

}  // namespace kestramond
