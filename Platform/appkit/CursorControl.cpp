#include "Platform/appkit/CursorControl.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<CursorControl*> installedCursorControl{nullptr};
}

CursorControl* CursorControl::installed() { return installedCursorControl.load(); }

void CursorControl::install(CursorControl* control) { installedCursorControl.store(control); }

}  // namespace platform
