/*
 * Moves the holder's asset list into a static cache, which both a platform reset and the holder's
 * destruction empty, so that the next lookup asks a holder again.
 */
#include "startup/VeltoScriptableObjectReference.h"

#include <utility>

#include "platform/Reset.h"

VeltoScriptableObjectReference::AssetArray& VeltoScriptableObjectReference::_scriptableObjectsArray() {
    static AssetArray cache;
    static const bool registered = Platform::ResetRegistry::Add([] { cache = AssetArray(); });
    (void)registered;
    return cache;
}

VeltoScriptableObjectReference::AssetArray VeltoScriptableObjectReference::GetAllScriptableObjects() {
    VeltoScriptableObjectReference* holder = _pInstance();
    if (holder == nullptr) return {};
    AssetArray taken = std::move(holder->_scriptableObjects);
    // A moved-from array is not sure to be empty, so it is emptied outright.
    holder->_scriptableObjects = AssetArray();
    return taken;
}

void VeltoScriptableObjectReference::OnDestroy() {
    VeltoMonoSingleton<VeltoScriptableObjectReference>::OnDestroy();
    _scriptableObjectsArray() = AssetArray();
}
