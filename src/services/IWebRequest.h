#pragma once
#include "platform/Event.h"

// A request that a queue can run: the queue subscribes to its result, then sends it, and
// expects the result once, when the request has ended either way.
class IWebRequest {
public:
    virtual ~IWebRequest() = default;
    virtual void Send() = 0;
    virtual Platform::Event<>& _pOnResult() = 0;
};
