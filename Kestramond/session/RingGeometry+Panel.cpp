// The ring panel's life: made once with its view tree, sized for the largest ring, warmed off
// view shortly after launch, and parked invisible after every close.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingContentRoot.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Kestramond/windows/FirstClickHostingView.h"
#include "Kestramond/windows/StationarySpace.h"
#include "KestramondCore/input/SpaceSwipe.h"
#include "KestramondCore/layout/PillReaction.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {}  // namespace kestramond
