// Standing down while the user takes a screenshot. Stand-in that records its call until built.
#include "Kestramond/AppDelegate.h"
#include "Kestramond/StandInCalls.h"

namespace kestramond {

void AppDelegate::watchForScreenCapture() { StandInCalls::record("AppDelegate.watchForScreenCapture"); }

}  // namespace kestramond
