#pragma once
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/reflection/Registry.h"

namespace Platform {

class Value;

// What a bound call passes to its method: nothing, the constant stored with it, or the
// argument its event was raised with.
enum class BoundArgument { None = 0, Bool = 1, Int = 2, Float = 3, Text = 4, Object = 5, RunTime = 6 };

// A call set in scene data: a method registered on the target component, called by name.
struct BoundCall {
    Ref<Object> target;
    std::string method;
    BoundArgument argument = BoundArgument::None;
    bool boolArgument = false;
    int intArgument = 0;
    float floatArgument = 0;
    std::string textArgument;
    Ref<Object> objectArgument;

    // Logs an error and calls nothing when the target is gone, the method is not registered on
    // it or the argument does not fit. `runTimeArgument` serves calls that take the event's.
    bool Invoke(const Value* runTimeArgument = nullptr) const;
};

// Runs each call in order.
void InvokeAll(const std::vector<BoundCall>& calls, const Value* runTimeArgument = nullptr);

// An event whose bound calls come from scene data, ahead of the listeners added in code.
// Copies take the bound calls only: listeners belong to the object they were added on.
class BoundEvent : public Event<> {
public:
    std::vector<BoundCall> calls;

    BoundEvent() = default;
    BoundEvent(const BoundEvent& other) : Event<>(), calls(other.calls) {}
    BoundEvent& operator=(const BoundEvent& other) {
        calls = other.calls;
        return *this;
    }

    void Raise();
    // The bound calls that take the event's argument get `runTimeArgument`; listeners added in
    // code are raised without it.
    void Raise(const Value& runTimeArgument);
    void operator()() { Raise(); }
};

}  // namespace Platform
