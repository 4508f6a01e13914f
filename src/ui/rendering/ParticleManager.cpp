/*
 * Keeps one static reference to a manager and answers the static getters from its fields. The
 * reference is taken on a manager's first frame, so the getters give null before that, and it is
 * dropped when that manager is destroyed or the reset registry runs its callbacks. Single
 * templates go through one helper that takes the field as a member pointer; the random hit draws
 * from a list instead.
 */
#include "ui/rendering/ParticleManager.h"

#include "core/data/CollectionExtensions.h"
#include "platform/Reset.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(ParticleManager, Platform::Component, f.Field("_hits", &Self::_hits);
                  f.Field("_finalBlowHitFX", &Self::_finalBlowHitFX); f.Field("_paintImpactFX", &Self::_paintImpactFX);
                  f.Field("_heliFloorFX", &Self::_heliFloorFX);
                  f.Field("_celebrateConfettiFX", &Self::_celebrateConfettiFX);
                  f.Field("_colorChangeFX", &Self::_colorChangeFX); f.Field("_dustImpactFX", &Self::_dustImpactFX);
                  f.Field("_dustChunkRevealFX", &Self::_dustChunkRevealFX); f.Field("_bloodFX", &Self::_bloodFX);
                  f.Field("_collectItemFX", &Self::_collectItemFX); f.Field("_grassPullFX", &Self::_grassPullFX);
                  f.Field("_footStepDustFX", &Self::_footStepDustFX));

namespace {
// The statics are set up on the first call, so the reset callback is registered once.
Platform::Ref<ParticleManager>& Instance() {
    static Platform::Ref<ParticleManager> instance;
    static const bool registered = Platform::ResetRegistry::Add([] { instance.Reset(); });
    (void)registered;
    return instance;
}

// Null means either no live manager or a template left unset; the result does not tell which.
Platform::SceneObject* From(ParticleManager::Template ParticleManager::*field) {
    ParticleManager* m = Instance().Get();
    return m ? (m->*field).Get() : nullptr;
}
}  // namespace

ParticleManager* ParticleManager::_pInstance() { return Instance().Get(); }

void ParticleManager::OnFirstFrame() {
    Component::OnFirstFrame();
    // A later manager leaves the reference alone. If the first is then destroyed, the later one
    // does not step in, since its first frame has passed.
    if (!Instance()) Instance().Reset(this);
}

void ParticleManager::OnDestroy() {
    // A surplus manager going away must not cut off the live one.
    if (Instance().Get() == this) Instance().Reset();
    Component::OnDestroy();
}

Platform::SceneObject* ParticleManager::GetPaintImpactFX() { return From(&ParticleManager::_paintImpactFX); }
Platform::SceneObject* ParticleManager::Get_HeliFloorFX() { return From(&ParticleManager::_heliFloorFX); }
Platform::SceneObject* ParticleManager::Get_CelebrateConfettiFX() { return From(&ParticleManager::_celebrateConfettiFX); }
Platform::SceneObject* ParticleManager::Get_ColorChangeFX() { return From(&ParticleManager::_colorChangeFX); }
Platform::SceneObject* ParticleManager::Get_DustChunkRevealFX() { return From(&ParticleManager::_dustChunkRevealFX); }
// These two answer other fields than their names say; callers rely on what they answer.
Platform::SceneObject* ParticleManager::Get_DustTrailFX() { return From(&ParticleManager::_bloodFX); }
Platform::SceneObject* ParticleManager::Get_PushedBackDustFX() { return From(&ParticleManager::_dustImpactFX); }
Platform::SceneObject* ParticleManager::Get_FinalBlowHitFX() { return From(&ParticleManager::_finalBlowHitFX); }
Platform::SceneObject* ParticleManager::Get_CollectItemFX() { return From(&ParticleManager::_collectItemFX); }
Platform::SceneObject* ParticleManager::Get_GrassPullFX() { return From(&ParticleManager::_grassPullFX); }
Platform::SceneObject* ParticleManager::Get_FootstepDustFX() { return From(&ParticleManager::_footStepDustFX); }

Platform::SceneObject* ParticleManager::Get_RandomHitFX() {
    ParticleManager* m = Instance().Get();
    // The list is checked before the draw, as an empty one has nothing to pick. The picked entry
    // may itself be unset and give null.
    if (m == nullptr || m->_hits.empty()) return nullptr;
    return CollectionExtensions::GetRandom(m->_hits).Get();
}
