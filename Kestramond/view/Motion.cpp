/*
 * Turns a call site's spring numbers into an animation. The spring method checks reduce motion
 * first and returns before touching the preferences; otherwise it takes them from a cache that
 * readPrefs fills.
 */
#include "Kestramond/view/Motion.h"

#include <memory>

#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

Motion::SpringPrefs Motion::readPrefs(const platform::UserDefaults& defaults) {
    SpringPrefs prefs;
    const double response = defaults.doubleValue("springResponse").value_or(0);
    const double damping = defaults.doubleValue("springDamping").value_or(0);
    // A missing key arrives as 0, so missing, 0 and -1 all give 0.3, while a stored 0.05 is kept.
    prefs.response = response > 0 ? response : 0.3;
    prefs.damping = damping > 0 ? damping : 0.62;
    prefs.uniform = defaults.boolean("uniformSprings").value_or(false);
    return prefs;
}

DefaultsCache<Motion::SpringPrefs>& Motion::springPrefsStore() {
    // Made on first use; a test starts from none, as a fresh process does.
    static auto* slot = new std::unique_ptr<DefaultsCache<SpringPrefs>>();
    if (!*slot) {
        *slot = std::make_unique<DefaultsCache<SpringPrefs>>(&Motion::readPrefs);
        // The reset destroys the cache, so a reference returned earlier must not be kept across
        // it.
        platform::ResetHooks::add("Motion.springPrefsStore", [] { slot->reset(); });
    }
    return **slot;
}

platform::ui::Animation Motion::spring(double response, double damping) {
    if (platform::Workspace::shared().reduceMotion()) return platform::ui::Animation::easeOut(0.12);
    const SpringPrefs prefs = springPrefsStore().value();
    if (prefs.uniform) return platform::ui::Animation::spring(prefs.response, prefs.damping, 0);
    return platform::ui::Animation::spring(response, damping, 0);
}

}  // namespace kestramond
