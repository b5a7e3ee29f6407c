/*
 * Brings the developer aids in line with one configuration: the two owned scope windows and the
 * process-wide aids each get their own flag, so one call covers both kinds.
 */
#include "Kestramond/diagnostics/RingScopes.h"

#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/diagnostics/LiveLog.h"
#include "Kestramond/tours/IntroTestButtons.h"
#include "Kestramond/triggers/FingerBadge.h"

namespace kestramond {

void RingScopes::sync(const RadialConfig& config) {
    if (config.showFlickScope)
        flickScopeWindow_.show();
    else
        flickScopeWindow_.hide();
    LiveLog::shared().sync(config.showLiveLog);
    FingerBadge::shared().sync(config.showFingerBadge);
    frameScopeWindow_.sync(config.showFPS);
    IntroTestButtons::sync(config.showIntroTestButtons);
}

}  // namespace kestramond
