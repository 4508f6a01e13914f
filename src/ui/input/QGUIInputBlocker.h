#pragma once
#include <string>

#include "core/seams/BooleanStateRequests.h"
#include "platform/ui/UiEventDispatcher.h"

namespace VeltoEngine {

// Blocks all UI input for many requesters by switching off the current UI event dispatcher
// while the highest-priority request wants it blocked. The immediate-mode GUI is not touched.
class QGUIInputBlocker {
public:
    QGUIInputBlocker() = delete;

    static constexpr const char* LOG_TAG = "[QGUIInputBlocker] ";

    static void RequestInputBlocked(bool wantBlocked, const BooleanStateRequests::Source& requester, int priority = 0);
    static void SetInputBlocked(bool wantBlocked);
    static void CheckAddDebugMenu();

    static bool _pIsInputBlocked();
    static Platform::UiEventDispatcher* _pBlockedEventSystem();
    static BooleanStateRequests& _pBlockRequests();
};

}  // namespace VeltoEngine
