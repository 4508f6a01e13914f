/*
 * Declares the base that characters build on: references to scene components, health, and an owned
 * list of behaviours with a pointer to the current one. Behaviours are added first, each tied to
 * its character, and are then started by id; when one ends, the hooks let a subclass pick the
 * next. Behaviours steer the character through the virtual methods, so a subclass can change how a
 * step is carried out without touching them.
 */
#pragma once
#include <memory>
#include <type_traits>
#include <vector>

#include "game/characters/BehaviourBase.h"
#include "game/characters/IDamageable.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderer.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Image.h"

class Station;
class Tile;

// Every character of the game: a navigation agent, an animator and a list of behaviours, of
// which at most one is current. Finishing a behaviour tells the character, where subclasses
// chain the next one.
class CharacterBase : public Platform::Component, public IDamageable {
    // Registers the serialised fields under their names. The protected members are not listed, so
    // they are filled in at run time.
    PLATFORM_REFLECT(CharacterBase, Platform::Component,
        f.Field("_moveSpeed", &Self::_moveSpeed);
        f.Field("_visual", &Self::_visual);
        f.Field("_feetDustPfx", &Self::_feetDustPfx);
        f.Field("_takeDamagePfx", &Self::_takeDamagePfx);
        f.Field("_landingDustPfx", &Self::_landingDustPfx);
        f.Field("_progressDial", &Self::_progressDial);
        f.Field("_progressDialFill", &Self::_progressDialFill));

    using EBehaviour = BehaviourBase::EBehaviour;

    // Nothing in this class hands this value to the agent; SetNavAgentSpeed does that with the
    // speed it is given.
    float _moveSpeed = 17.0f;
    Platform::Ref<Platform::Transform> _visual;
    Platform::Ref<Platform::ParticleSystem> _feetDustPfx;
    Platform::Ref<Platform::ParticleSystem> _takeDamagePfx;
    Platform::Ref<Platform::ParticleSystem> _landingDustPfx;
    Platform::Ref<Platform::SceneObject> _progressDial;
    Platform::Ref<Platform::Image> _progressDialFill;

    // Raised by TakeDamage.
    Platform::Event<> _OnTakeDamage;

    CharacterBase() = default;
    ~CharacterBase() override;

    Platform::SkinnedMeshRenderer* _pRender() const { return _render.Get(); }
    // This and the getters like it return null when the component was not found or OnCreate has
    // not run yet, so callers have to check.
    Platform::NavigationAgent* _pNavMeshAgent() const { return _navMeshAgent.Get(); }
    Platform::Animator* _pAnimator() const { return _animator.Get(); }
    Platform::Transform* _pTransform() const { return _transform.Get(); }
    Platform::Transform* _pVisualTransform() const { return _visual.Get(); }
    float _pMoveSpeed() const { return _moveSpeed; }
    Platform::Vector3 _pPosition() const;
    Platform::Vector3 _pLocalPosition() const;
    Station* _pStation() const { return _station.Get(); }
    CharacterBase* _pEnemy() const { return _enemy.Get(); }
    Tile* _pWorkTile() const { return _workTile.Get(); }
    Tile* _pTileUnderFoot() const { return _tileUnderFoot.Get(); }
    int _pHealth() const override { return _currentHealth; }
    virtual bool _pIsDead() const { return _currentHealth <= 0; }
    const std::vector<std::unique_ptr<BehaviourBase>>& _pBehaviours() const { return _behaviours; }
    BehaviourBase* _pCurrentBehaviour() const { return _currentBehaviour; }
    const Platform::NavigationPath& _pPath() const { return _path; }

    // Makes a behaviour of class T for this character and appends it.
    template <class T>
    T* InitialiseAndAddBehaviour(bool requiresUpdate) {
        // Turns a wrong type into a readable compile error.
        static_assert(std::is_base_of_v<BehaviourBase, T>);
        auto behaviour = std::make_unique<T>();
        T* raw = behaviour.get();
        // Initialise runs before the behaviour joins the list, so it cannot yet be found by
        // TryStartBehaviour.
        raw->Initialise(this, requiresUpdate);
        _behaviours.push_back(std::move(behaviour));
        // The list keeps ownership. The pointer stays valid when the vector grows, because only
        // the unique_ptr moves and not the behaviour.
        return raw;
    }

    // Finishes the current behaviour, then starts the first one with the id. A request made
    // from inside that finish is refused, so only the requested behaviour runs afterwards.
    virtual bool TryStartBehaviour(EBehaviour behaviour, BehaviourBase::Parameters parameters = {});
    virtual void FinishCurrentBehaviour();
    virtual void AbortCurrentBehaviour();
    // Gives NONE between behaviours, which includes the time inside a finish hook once the pointer
    // has been cleared.
    EBehaviour GetBehaviour() const;
    // These hooks take the id of the behaviour concerned. The start hook is empty here, while the
    // other two clear the current behaviour, so overrides of those must keep doing that.
    virtual void OnBehaviourStart(EBehaviour behaviour);
    virtual void OnBehaviourFinish(EBehaviour behaviour);
    virtual void OnAbortBehaviour(EBehaviour behaviour);

    virtual void SetNavMeshAgentAreaMask(int mask);
    virtual void ResetAnimatorLocalTransform();
    virtual void ResetAnimatorLocalTransformOverTime();
    // Enabling an agent that is off places it where the character stands.
    virtual void ToggleNavAgent(bool isEnabled);
    virtual void ToggleNavAgentUpdateRotation(bool isEnabled);
    virtual void SetNavAgentDestination(const Platform::Vector3& destination);
    virtual void ToggleFeetDust(bool isActive);
    virtual void ToggleProgressDial(bool isActive);
    virtual void UpdateProgressDial(float amount);
    virtual void Kill();
    virtual void ResetAnimatorParams();
    virtual void UpdateLocomotion(float deltaTime);
    virtual bool UpdateCheckForStation();
    virtual void UpdateCheckForTrainCarriage();
    virtual void UpdateTileUnderFoot();
    virtual void UpdateTilePurchasing();
    // No floor: the health may go below zero.
    void TakeDamage(int damage, CharacterBase* attacker) override;

    // Forwards to SetNavMeshAgentAreaMask, so an override of that method takes effect here too.
    void SetNavAgentAreaMask(int layerMask);
    void SetNavAgentSpeed(float speed);
    void PlayLandingDustPfx();
    void PlayHayLandingDustPfx();
    void SetEnemy(CharacterBase* enemy) { _enemy.Reset(enemy); }

protected:
    void OnCreate() override;

    Platform::Ref<Platform::Animator> _animator;
    Platform::Ref<Platform::SkinnedMeshRenderer> _render;
    Platform::Ref<Platform::NavigationAgent> _navMeshAgent;
    // Owns the behaviours. Order matters when two share an id, as the search stops at the first.
    std::vector<std::unique_ptr<BehaviourBase>> _behaviours;
    // Points into _behaviours and owns nothing; an entry must not be removed while it is current.
    BehaviourBase* _currentBehaviour = nullptr;
    Platform::Ref<Platform::Transform> _transform;
    Platform::Ref<Station> _station;
    Platform::Ref<CharacterBase> _enemy;
    Platform::Ref<Tile> _workTile;
    Platform::Ref<Tile> _tileUnderFoot;
    // Starts at 0, so _pIsDead is true until a subclass sets a health.
    int _currentHealth = 0;
    // Reused for each route; it holds the last path that was planned, even after the agent is
    // switched off.
    Platform::NavigationPath _path;

private:
    // True only while TryStartBehaviour is finishing the old behaviour.
    bool switching_ = false;
};
