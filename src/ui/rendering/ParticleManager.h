#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/SceneObject.h"

// Holds the templates of the particle effects and hands them out through static getters of
// the live instance (none without one). The first manager stays the live one.
class ParticleManager : public Platform::Component {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[ParticleManager] ";
    using Template = Platform::Ref<Platform::SceneObject>;

    // Templates set in the editor.
    std::vector<Template> _hits;
    Template _finalBlowHitFX;
    Template _paintImpactFX;
    Template _heliFloorFX;
    Template _celebrateConfettiFX;
    Template _colorChangeFX;
    Template _dustImpactFX;
    Template _dustChunkRevealFX;
    Template _bloodFX;
    Template _collectItemFX;
    Template _grassPullFX;
    Template _footStepDustFX;

    static ParticleManager* _pInstance();

    static Platform::SceneObject* GetPaintImpactFX();
    static Platform::SceneObject* Get_HeliFloorFX();
    static Platform::SceneObject* Get_CelebrateConfettiFX();
    static Platform::SceneObject* Get_ColorChangeFX();
    static Platform::SceneObject* Get_DustChunkRevealFX();
    static Platform::SceneObject* Get_DustTrailFX();
    static Platform::SceneObject* Get_PushedBackDustFX();
    // One of the hits, each equally likely.
    static Platform::SceneObject* Get_RandomHitFX();
    static Platform::SceneObject* Get_FinalBlowHitFX();
    static Platform::SceneObject* Get_CollectItemFX();
    static Platform::SceneObject* Get_GrassPullFX();
    static Platform::SceneObject* Get_FootstepDustFX();

protected:
    void OnFirstFrame() override;
    void OnDestroy() override;
};
