/*
 * Finds the low-fidelity material for a normal one, through a map once Init has built it and by
 * scanning the rows before that. Both ways give the first matching row.
 */
#include "ui/rendering/LowFidelityMaterialLookUp.h"

#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(LowFidelityMaterialLookUp::Row, void, f.Field("_normalMaterial", &Self::_normalMaterial);
                  f.Field("_loFiMaterial", &Self::_loFiMaterial));
PLATFORM_REGISTER(LowFidelityMaterialLookUp, Platform::DataAsset, f.Field("_rows", &Self::_rows));

Platform::Material* LowFidelityMaterialLookUp::GetLowFidelityMaterial(Platform::Material* normalMaterial) const {
    if (!Platform::IsAlive(normalMaterial)) return nullptr;
    return _dict ? GetLoFiMaterial_Fast(normalMaterial) : GetLoFiMaterial_Slow(normalMaterial);
}

void LowFidelityMaterialLookUp::Initialise() {
    VeltoScriptableSingleton::Initialise();
    Init();
}

void LowFidelityMaterialLookUp::Init() {
    // Starts from an empty map, so Init can run again. The map is a snapshot: later changes to the
    // rows show only after another Init.
    _dict.emplace();
    for (const Row& row : _rows)
        if (Platform::Material* normal = row._normalMaterial.Get())
            _dict->try_emplace(normal->GetInstanceID(), row._loFiMaterial);
}

Platform::Material* LowFidelityMaterialLookUp::GetLoFiMaterial_Fast(Platform::Material* normalMaterial) const {
    auto it = _dict->find(normalMaterial->GetInstanceID());
    return it == _dict->end() ? nullptr : it->second.Get();
}

Platform::Material* LowFidelityMaterialLookUp::GetLoFiMaterial_Slow(Platform::Material* normalMaterial) const {
    for (const Row& row : _rows)
        if (row._normalMaterial.Get() == normalMaterial) return row._loFiMaterial.Get();
    return nullptr;
}
