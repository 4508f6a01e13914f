/*
 * Turns block requests from many callers into one switch on the current UI event dispatcher.
 * RequestInputBlocked hands each request to a shared BooleanStateRequests object, which writes
 * through SetInputBlocked and reads through _pIsInputBlocked. No separate flag exists: the stored
 * reference to the switched-off dispatcher is itself the blocked state. A reset clears that
 * reference, the requests and the menu flag together.
 */
#include "ui/input/QGUIInputBlocker.h"

#include <memory>

#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "core/scene/SceneObjectExtensions.h"
#include "platform/Log.h"
#include "platform/Reset.h"

namespace VeltoEngine {

namespace {
struct BlockerState {
    std::unique_ptr<BooleanStateRequests> blockRequests;
    Platform::Ref<Platform::UiEventDispatcher> blockedEventSystem;
    bool isDebugMenuAdded = false;
};
BlockerState& State() {
    static BlockerState state;
    static const bool registered = Platform::ResetRegistry::Add([] {
        state.blockRequests.reset();
        state.blockedEventSystem.Reset();
        state.isDebugMenuAdded = false;
    });
    (void)registered;
    return state;
}
std::string Path(const Platform::UiEventDispatcher& d) { return ::Extensions::GetFullName(d); }
}  // namespace

BooleanStateRequests& QGUIInputBlocker::_pBlockRequests() {
    BlockerState& s = State();
    // Made on first use, and again after a reset has dropped it.
    if (!s.blockRequests) {
        s.blockRequests = std::make_unique<BooleanStateRequests>([](bool value) { SetInputBlocked(value); },
                                                                 [] { return _pIsInputBlocked(); }, false,
                                                                 BooleanStateRequests::ERequestField::SOURCE);
    }
    return *s.blockRequests;
}

bool QGUIInputBlocker::_pIsInputBlocked() { return State().blockedEventSystem.Get() != nullptr; }

Platform::UiEventDispatcher* QGUIInputBlocker::_pBlockedEventSystem() { return State().blockedEventSystem.Get(); }

void QGUIInputBlocker::RequestInputBlocked(bool wantBlocked, const BooleanStateRequests::Source& requester,
                                           int priority) {
    Platform::Log::Info(std::string(LOG_TAG) + "RequestInputBlocked: " + (wantBlocked ? "True" : "False") +
                        " from: " + requester.ToString() + ", priority: " + std::to_string(priority));
    _pBlockRequests().RequestState(wantBlocked, requester, priority, true);
    CheckAddDebugMenu();
}

void QGUIInputBlocker::CheckAddDebugMenu() {
    BlockerState& s = State();
    // Every request comes through here, so the flag keeps the root menu from being registered
    // twice.
    if (s.isDebugMenuAdded) return;
    VeltoDebugMenuManager::RegisterRootDebugMenu(_pBlockRequests().CreateDebugMenu("INPUT BLOCKER"));
    s.isDebugMenuAdded = true;
}

void QGUIInputBlocker::SetInputBlocked(bool wantBlocked) {
    const std::string prefix = std::string(LOG_TAG) + "SetInputBlocked: ";
    Platform::Log::Info(prefix + (wantBlocked ? "True" : "False"));
    BlockerState& s = State();
    if (wantBlocked) {
        Platform::UiEventDispatcher* current = Platform::UiEventDispatcher::Current();
        // Nothing is stored on this path, so _pIsInputBlocked keeps its earlier answer.
        if (!current) {
            Platform::Log::Error(prefix + "No current event dispatcher to block");
            return;
        }
        Platform::Log::Info(prefix + "Blocking " + Path(*current), current);
        // Remembered because the current dispatcher may be a different one by the time of
        // unblocking, and the one switched off here is the one to switch back on.
        s.blockedEventSystem.Reset(current);
        current->SetEnabled(false);
        return;
    }
    Platform::UiEventDispatcher* blocked = s.blockedEventSystem.Get();
    if (!blocked) {
        Platform::Log::Error(prefix + "No blocked event dispatcher to unblock");
        return;
    }
    Platform::Log::Info(prefix + "Unblocking " + Path(*blocked), blocked);
    blocked->SetEnabled(true);
    // From here on _pIsInputBlocked answers false.
    s.blockedEventSystem.Reset();
}

}  // namespace VeltoEngine
