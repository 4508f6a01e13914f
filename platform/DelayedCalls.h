#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace Platform {

class Component;
class MethodInfo;
class Runtime;

// Calls of a component's registered method by name after some seconds of game time, once or
// repeating. They go on while the component is disabled or its object inactive, and end when
// the component is destroyed.
void Invoke(Component& target, std::string_view method, float delaySeconds);
void InvokeRepeating(Component& target, std::string_view method, float delaySeconds, float repeatRate);
void CancelInvoke(Component& target);
void CancelInvoke(Component& target, std::string_view method);
bool IsInvoking(const Component& target);
bool IsInvoking(const Component& target, std::string_view method);
// Destroys the object after some seconds of game time (at once for 0 or less, at the frame's
// end); nothing happens when it is gone by then.
void Destroy(Object* object, float delaySeconds);

// The runtime's pending calls, run at the frame's waits, in the order they fall due.
class DelayedCalls {
public:
    explicit DelayedCalls(Runtime& rt);
    void Add(Component& target, std::string_view method, float delay, float rate);
    void Cancel(const Component& target, std::string_view method, bool allMethods);
    bool Pending(const Component& target, std::string_view method, bool anyMethod) const;
    void AddDestroy(Object& object, float delay);

private:
    struct Entry {
        Ref<Component> target;
        std::string method;
        const MethodInfo* info;
        double due;
        float rate;  // 0 for a single call
        std::size_t order;
        bool cancelled;
    };
    void Run();

    Runtime& rt_;
    struct DestroyEntry {
        Ref<Object> object;
        double due;
    };
    std::vector<Entry> entries_;
    std::vector<DestroyEntry> destroys_;
    std::size_t nextOrder_ = 0;
};

}  // namespace Platform
