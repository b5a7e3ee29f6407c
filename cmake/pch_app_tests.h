// Precompiled for the application's test programs: besides the test header, the fixtures and
// the application headers most of them include (each program's unit would parse them again).
#pragma once
#include "cmake/pch_tests.h"

#include <cmath>
#include <filesystem>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
