#pragma once
#include "core/seams/TypeNames.h"
#include "core/seams/WeakSlot.h"
#include "platform/Log.h"
#include "platform/Reset.h"

// One global slot per service type. It only stores: it never looks for or makes an instance.
template <class T>
class Facades {
public:
    Facades() = delete;

    static void Register(T* instance) {
        auto& slot = Slot();
        if (instance != nullptr && slot.Get() != nullptr) {
            Platform::Log::Warning(
                "Overwritten pre-existing singleton reference for " + VeltoEngine::Detail::FullTypeName<T>(),
                VeltoEngine::Detail::ObjectOrNone(instance));
        }
        slot.Set(instance);
    }

    // A destroyed object reads as none.
    static T* Instance() { return Slot().Get(); }

private:
    static VeltoEngine::Detail::WeakSlot<T>& Slot() {
        static VeltoEngine::Detail::WeakSlot<T> _instance;
        static const bool registered = Platform::ResetRegistry::Add([] { _instance.Clear(); });
        (void)registered;
        return _instance;
    }
};
