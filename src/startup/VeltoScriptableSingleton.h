#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/seams/TypeNames.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Reset.h"
#include "platform/assets/DataAsset.h"
#include "platform/assets/Resources.h"
#include "startup/VeltoScriptableObjectReference.h"

// Base of a data asset that exists once. T is the concrete asset type deriving from it; it is
// found on first use among the resources under T's short name, else in the holder's list,
// else made empty with a warning.
template <class T>
class VeltoScriptableSingleton : public Platform::DataAsset {
public:
    static T* _pInstance();
    // An instance is held; never looks for or makes one.
    static bool _pExists() { return State()._instance.Get() != nullptr; }

    // Runs once on the instance when it is found or made.
    virtual void Initialise() {}

protected:
    VeltoScriptableSingleton() = default;

private:
    struct StaticState {
        Platform::Ref<T> _instance;
        // Instances made empty belong to no resource store; kept until the reset, since a
        // destroyed one may still be pointed at.
        std::vector<std::unique_ptr<T>> made;
    };
    static StaticState& State() {
        static StaticState state;
        static const bool registered = Platform::ResetRegistry::Add([] {
            state._instance.Reset();
            state.made.clear();
        });
        (void)registered;
        return state;
    }
};

template <class T>
T* VeltoScriptableSingleton<T>::_pInstance() {
    StaticState& s = State();
    // A destroyed asset reads as none, so the search runs again.
    if (T* held = s._instance.Get()) return held;

    T* found = Platform::Resources::LoadDataAsset<T>(VeltoEngine::Detail::ShortTypeName<T>());
    if (found == nullptr) found = VeltoScriptableObjectReference::GetScriptableObject<T>();
    if (found == nullptr) {
        Platform::Log::Warning("VeltoScriptableSingleton instance of type [" + VeltoEngine::Detail::FullTypeName<T>() +
                               "] couldn't be found. Does it exist? Is it in a Resources folder, or has it been added "
                               "to the VeltoScriptableObjectReference?");
        auto made = std::make_unique<T>();
        found = made.get();
        s.made.push_back(std::move(made));
    }
    s._instance.Reset(found);
    found->Initialise();
    return s._instance.Get();
}
