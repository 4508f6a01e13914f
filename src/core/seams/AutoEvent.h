#pragma once
#include "platform/Event.h"

namespace VeltoEngine {

// An event with a permanent list and a one-shot list that is emptied at every raise.
template <class... Args>
class AutoEvent {
    static_assert(sizeof...(Args) <= 4, "AutoEvent takes up to four arguments");

public:
    Platform::Event<Args...> _pOnEvent;
    Platform::Event<Args...> _pOnNextEvent;

    // The one-shot list is taken after the permanent callbacks ran, so one they subscribe runs
    // now; one subscribed by a one-shot callback waits for the next raise.
    void OnEvent(Args... args) {
        _pOnEvent.Raise(args...);
        _pOnNextEvent.RaiseAndClear(args...);
    }
};

}  // namespace VeltoEngine
