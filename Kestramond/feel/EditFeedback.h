#pragma once

// The one signal that an edit has landed: the `snap` haptic and then the `edit` sound, each
// following its own switch. Main thread; both start on their own queues.

namespace kestramond {

struct EditFeedback {
    static void play();
};

}  // namespace kestramond
