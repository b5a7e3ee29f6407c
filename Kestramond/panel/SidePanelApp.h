#pragma once

// What the side panel's switches ask of the app shell, which applies each: it sets the field on
// a copy of the configuration, saves, applies the change and logs the new value; and the
// onboarding it opens. The application's delegate answers. Main thread.

#include <string>

namespace kestramond {

class SidePanelApp {
public:
    virtual void setTrail(bool on) = 0;
    virtual void setGlideTrail(bool on) = 0;
    virtual void setPomodoro(bool on) = 0;
    virtual void setHyperKey(bool on) = 0;
    virtual void setCursorScope(const std::string& raw) = 0;
    virtual void setCustomPointer(bool on) = 0;
    virtual void setSpotlight(bool on) = 0;
    virtual void setRoundBottomCorners(bool on) = 0;
    virtual void openOnboarding() = 0;

protected:
    ~SidePanelApp() = default;
};

}  // namespace kestramond
