#pragma once
#include "core/seams/VeltoMonoSingleton.h"
#include "platform/Object.h"
#include "platform/assets/DataAsset.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"

// Lists data assets so they are part of the build without being resources. Its list moves into
// a static cache on the first lookup and is answered from there until the holder goes away.
class VeltoScriptableObjectReference : public VeltoMonoSingleton<VeltoScriptableObjectReference> {
    PLATFORM_REFLECT(VeltoScriptableObjectReference, Platform::Component,
                     f.Field("_scriptableObjects", &Self::_scriptableObjects);
                     f.Field("_dontDestroyOnLoad", &Self::_dontDestroyOnLoad);
                     f.Field("_isAutoInitialise", &Self::_isAutoInitialise);
                     f.Field("_allowBeingDestroyed", &Self::_allowBeingDestroyed));

public:
    using AssetArray = Platform::Array<Platform::Ref<Platform::DataAsset>>;

    // Set in the editor.
    AssetArray _scriptableObjects;

    // The first listed asset that is a T, or none.
    template <class T>
    static T* GetScriptableObject() {
        AssetArray& cache = _scriptableObjectsArray();
        if (cache.empty()) cache = GetAllScriptableObjects();
        for (const auto& asset : cache)
            if (T* t = dynamic_cast<T*>(asset.Get())) return t;
        return nullptr;
    }
    // Takes the holder's list (found or made on demand), leaving the holder's field empty.
    static AssetArray GetAllScriptableObjects();

protected:
    void OnDestroy() override;

private:
    static AssetArray& _scriptableObjectsArray();
};
