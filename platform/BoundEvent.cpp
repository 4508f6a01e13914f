/*
 * Turns calls stored as data into real method calls: the target's registered type is searched for
 * the method by name, and the chosen argument is wrapped in a Value for it. Raising an event runs
 * its bound calls first, in list order, then the listeners added in code. A call that fails logs
 * its reason and returns false, and the ones after it still run.
 */
#include "platform/BoundEvent.h"

#include "platform/Log.h"
#include "platform/reflection/Value.h"

namespace Platform {

PLATFORM_REGISTER_ENUM(Platform::BoundArgument, None, Bool, Int, Float, Text, Object, RunTime);
PLATFORM_REGISTER(Platform::BoundCall, void,
    f.Field("target", &Self::target);
    f.Field("method", &Self::method);
    f.Field("argument", &Self::argument);
    f.Field("boolArgument", &Self::boolArgument);
    f.Field("intArgument", &Self::intArgument);
    f.Field("floatArgument", &Self::floatArgument);
    f.Field("textArgument", &Self::textArgument);
    f.Field("objectArgument", &Self::objectArgument));
PLATFORM_REGISTER(Platform::BoundEvent, void, f.Field("calls", &Self::calls));

namespace {
constexpr const char* kTag = "[BoundEvent] ";
}

bool BoundCall::Invoke(const Value* runTimeArgument) const {
    Object* object = target.Get();
    if (!object) {
        Log::Error(std::string(kTag) + "no target for '" + method + "'");
        return false;
    }
    // The lookup uses the type registered for the object itself, not the declared Object, so
    // methods of the concrete component can be found. The type may be null, which ends in the same
    // error as an unknown method, with "?" as the type name.
    const TypeInfo* type = Registry::TypeOf(*object);
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) {
        Log::Error(std::string(kTag) + "no method '" + method + "' on " + (type ? type->Name() : std::string("?")),
                   object);
        return false;
    }
    bool called = false;
    switch (argument) {
        case BoundArgument::None:
            // A method with a parameter bound without a constant gets the parameter's default.
            called = m->ParameterType() ? m->Invoke(*object, Value()) : m->Invoke(*object);
            break;
        case BoundArgument::Bool: called = m->Invoke(*object, Value::Of(boolArgument)); break;
        case BoundArgument::Int: called = m->Invoke(*object, Value::Of(intArgument)); break;
        case BoundArgument::Float: called = m->Invoke(*object, Value::Of(floatArgument)); break;
        case BoundArgument::Text: called = m->Invoke(*object, Value::Of(textArgument)); break;
        case BoundArgument::Object: called = m->Invoke(*object, Value::OfObject(objectArgument.Get())); break;
        // The method decides whether the event's argument is used: one without a parameter is
        // called plainly and the argument is dropped. When the event was raised without an
        // argument, a method with a parameter gets an empty Value.
        case BoundArgument::RunTime:
            called = m->ParameterType() ? m->Invoke(*object, runTimeArgument ? *runTimeArgument : Value())
                                        : m->Invoke(*object);
            break;
    }
    if (!called) Log::Error(std::string(kTag) + "the argument does not fit '" + method + "'", object);
    return called;
}

void InvokeAll(const std::vector<BoundCall>& calls, const Value* runTimeArgument) {
    // A call may change the list (a handler rebinding its button): run over a copy.
    const std::vector<BoundCall> snapshot = calls;
    // Each target is resolved only when its turn comes, so a call whose target went away during an
    // earlier one logs an error instead of running.
    for (const BoundCall& call : snapshot) call.Invoke(runTimeArgument);
}

void BoundEvent::Raise() {
    if (!calls.empty()) InvokeAll(calls);
    // The base must be named here: a plain Raise() would find this same method and recurse without
    // end.
    Event<>::Raise();
}

void BoundEvent::Raise(const Value& runTimeArgument) {
    // Only calls set to RunTime read this value. A call set to Int with 5 stored still passes 5,
    // whatever the event was raised with.
    if (!calls.empty()) InvokeAll(calls, &runTimeArgument);
    Event<>::Raise();
}

}  // namespace Platform
