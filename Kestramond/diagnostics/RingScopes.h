#pragma once

// The developer aids one ring controller keeps (menu/DeveloperScopes.h): the frame scope and the
// flick oscilloscope it owns, and the process-wide live log, finger badge and intro test buttons
// it brings in line with the configuration. Main thread.

#include "Kestramond/diagnostics/FlickScopeWindowController.h"
#include "Kestramond/diagnostics/FrameScopeWindowController.h"
#include "Kestramond/menu/DeveloperScopes.h"

namespace kestramond {

class RingScopes : public DeveloperScopes {
public:
    void sync(const RadialConfig& config) override;
    void menuDidOpen() override { frameScopeWindow_.menuDidOpen(); }
    void menuDidClose() override { frameScopeWindow_.menuDidClose(); }
    void ingestMove(platform::Point p) override { flickScopeWindow_.ingestMove(p); }
    int frameScopeOpenToken() const override { return frameScopeWindow_.openToken(); }

private:
    FrameScopeWindowController frameScopeWindow_;
    FlickScopeWindowController flickScopeWindow_;
};

}  // namespace kestramond
