#pragma once
#include <functional>
#include <string>

// An owner of a named countdown kept by the timed-event controller.
class ITimedEvent {
public:
    virtual ~ITimedEvent() = default;
    virtual std::string _pTimedEventId() const = 0;
    virtual void StartTimedEvent(ITimedEvent* timedEvent, double duration) = 0;
    virtual void RegisterTimedEvent(ITimedEvent* timedEvent, std::function<void()> onComplete) = 0;
    virtual void UnRegisterTimedEvent(ITimedEvent* timedEvent) = 0;
};
