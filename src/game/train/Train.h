/*
 * Declares the component that holds the train's speed, its carriages and the lists of agents and
 * characters aboard. Other code polls it through the _p accessors, as the wheel visuals do each
 * frame with the moving flag and the current speed. Waiting for boarders and adding a carriage
 * with animation are routines, so they can spread over frames beside the per-frame hook. The
 * counters declared static belong to no single Train and keep their values when one is destroyed,
 * while the rest of the state starts afresh with each object. Goal tracking is declared here too,
 * but the current-goal accessor yields null.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/characters/CharacterBase.h"
#include "game/train/Carriage.h"
#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "game/world/IWorldResetMember.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/navigation/NavigationSurface.h"
#include "platform/reflection/Registry.h"
#include "ui/widgets/Reactions.h"

// The one train: built from the saved carriage list, it runs along +z with a speed model,
// stops at stations and carries the characters that ride it as its children.
class Train : public Platform::Component, public IWorldResetMember {
    // Each entry ties a string to a member, so a renamed member needs its entry changed too.
    // PassengersCycleThroughTrain is registered because it is called by name. Run-time state such
    // as _currentSpeed has no entry here.
    PLATFORM_REFLECT(Train, Platform::Component,
        f.Field("_baseSpeed", &Self::_baseSpeed);
        f.Field("_accelerationFrac", &Self::_accelerationFrac);
        f.Field("_ftueSpeed", &Self::_ftueSpeed);
        f.Field("_initialResources", &Self::_initialResources);
        f.Field("_frontSection", &Self::_frontSection);
        f.Field("_backSection", &Self::_backSection);
        f.Field("_carriageSection", &Self::_carriageSection);
        f.Field("_frontDriveWheels", &Self::_frontDriveWheels);
        f.Field("_rightWheelDustFXObj", &Self::_rightWheelDustFXObj);
        f.Field("_raftGoals", &Self::_raftGoals);
        f.Field("_pGoalCompleteReact", &Self::_pGoalCompleteReact);
        f.Method("PassengersCycleThroughTrain", &Self::PassengersCycleThroughTrain));

    static constexpr const char* DEBUG_LOG_PREFIX = "[Train] ";
    // How long a stop waits for boarders before it leaves without them.
    static constexpr float BOARDING_WAIT_LIMIT_SECONDS = 60.0f;

    // A level goal; nothing in the game creates or starts one.
    struct Goal {
        // The values are written out, so reordering the names changes no number; give a new type
        // an unused value.
        enum class EGoalType : std::int32_t { COLLECT_RESOURCE = 0, SAVE_SURVIVORS = 1, EXPAND_RAFT = 2, SOS_BEACON = 3 };
        EGoalType _type = EGoalType::COLLECT_RESOURCE;
        std::string _displayText;
        std::string _id;
        int _currentValue = 0;
        int _targetValue = 0;
        int _rewardValue = 0;
        GlobalDefines::EResourceType _targetResourceCollectionType = GlobalDefines::EResourceType::WOOD;

        const std::string& _pDisplayText() const { return _displayText; }
        const std::string& _pID() const { return _id; }
        // Passing the target counts as well as meeting it: 12 of 10 is complete. A default Goal
        // has 0 of 0 and so already reads as complete.
        bool _pIsComplete() const { return _currentValue >= _targetValue; }
        // Counts towards the target from here on; the reward is at least 1.
        void Initialise(Train* train, int locked = 0);
        void UnInitialise();
        void OnResourceChanged(GlobalDefines::EResourceType type, int delta);
        void OnHelperSaved(int savedCount);
        void OnTileUnlocked(int tilesStillLocked);
        void OnSOSBeaconRepair(int cost);

    private:
        // Private, so outside code reports progress through the On handlers above, although
        // _currentValue itself can be written by anyone.
        void Add(int amount);
        // A plain pointer that does not own the train. Goals are stored by value in _raftGoals, so
        // copying one copies this pointer and active_ too, and growing the vector can move goals
        // and invalidate pointers to them.
        Train* train_ = nullptr;
        bool active_ = false;
    };
    // Caps enemy boarding by tile count; nothing reads it.
    struct ZombieBoardingCap {
        int _numTiles = 0;
        int _cap = 0;
    };

    // Editor fields.
    float _baseSpeed = 4.0f;
    float _accelerationFrac = 0.382f;
    float _ftueSpeed = 10.0f;
    Platform::Ref<Platform::SceneObject> _initialResources;
    Platform::Ref<Platform::SceneObject> _frontSection;
    Platform::Ref<Platform::SceneObject> _backSection;
    Platform::Ref<Platform::Transform> _carriageSection;
    std::vector<Platform::Ref<Platform::SceneObject>> _frontDriveWheels;
    Platform::Ref<Platform::SceneObject> _rightWheelDustFXObj;
    std::vector<Goal> _raftGoals;
    Platform::Ref<ReactBounce> _pGoalCompleteReact;

    // Completed station stops of this run of the application; never reset.
    static int _trainStationsCompleteSinceLaunch;
    // Shared by all Train objects, so a new train starts with the count the last one left until
    // something resets it.
    static int _helpersSavedCount;
    // While set, Move does nothing; nothing in the game sets it.
    static bool _pIsMovementBlocked;
    static bool _pIsZombieBoardingBlocked;
    // Enemies boarded during a horde; this game has none, so it stays 0 (tests set it).
    static int _zombiesBoardedCount;
    // Static, so it can be asked without a Train at hand.
    static int _pZombiesBoardedCount() { return _zombiesBoardedCount; }
    // Belong to the helpers: read only by dormant code, lowered when a helper takes a tile.
    static int _helpersAtHomeTrainCount;
    static int _helpersRoamingHomeTrainCount;

    ~Train() override;

    // Reads the flag and not the speed. WheelTrail tests this first and uses _pCurrentSpeed only
    // while it is true.
    bool _pIsMoving() const { return _isMoving; }
    // Gives _potentialSpeed, which is 0 on a new object, and not the editor's _baseSpeed.
    float _pMaximumSpeed() const { return _potentialSpeed; }
    float _pCurrentSpeed() const { return _currentSpeed; }
    bool _pArrivedAtStation() const { return _arrivedAtStation; }
    // This and the other list accessors hand out the live list, not a copy. Adding or removing
    // riders inside a loop over it can invalidate the loop's iterators, so copy the list first if
    // the body may do that.
    const std::vector<Platform::Ref<CharacterBase>>& _pHelpersOnTrain() const { return _helpersOnTrain; }
    const std::vector<Platform::Ref<Carriage>>& _pCarriages() const { return _carriages; }
    // A counter kept apart from _carriages; use the list's own size when indexing into it.
    int _pCarriageCount() const { return _carriageCount; }
    const std::vector<Platform::Ref<Platform::SceneObject>>& _pBoardingStairs() const { return _boardingStairsObjs; }
    const std::vector<Platform::Ref<Platform::SceneObject>>& _pAlightStairs() const { return _alightStairsObjs; }
    // The raw pointer is null while the reference is unset, so test it before use.
    Platform::Transform* _pCarriagePurchaseCamTarget() const { return _purchaseCarriageTransform.Get(); }
    Platform::SceneObject* _pFrontCompartmentSection() const { return _frontCompartmentSection.Get(); }
    const Platform::Vector3& _pCurrentCarriageSectionOffset() const { return _currentCarriageSectionOffset; }
    int _pHelpersTakenToNextLevelCount() const { return _helpersTakenToNextLevelCount; }
    int _pCurrentGoalIndex() const { return _currentGoalIndex; }
    // Null whatever _raftGoals and _currentGoalIndex hold, so callers must handle having no goal.
    Goal* _pCurrentTrainGoal() const { return nullptr; }
    static int _pHelpersSavedCount() { return _helpersSavedCount; }
    const std::vector<Platform::Ref<Platform::NavigationAgent>>& _pAgentsOnTrain() const { return _agentsOnTrain; }
    const std::vector<Platform::Ref<CharacterBase>>& _pPassengersOnTrain() const { return _passengersOnTrain; }
    Platform::AudioSource* _pTrainMoveAudioSource() const { return _trainMoveAS.Get(); }

    // IWorldResetMember
    void RegisterWorldResetMember() override;
    void UnRegisterWorldResetMember() override;
    void ResetWorldPosition(float offsetPosition) override;

    // These four hooks do nothing or return 0 here; a subclass overrides them to give helpers an
    // effect or a level a requirement.
    virtual void OnAddHelperToHomeTrain() {}
    virtual void OnRemoveHelperFromHomeTrain() {}
    virtual int HelpersRequiredForNextLevel() { return 0; }
    virtual int HelpersRequiredForPrevLevel() { return 0; }
    // Builds the train from the saved carriage list.
    virtual void Initialise();

    void Move();
    void Stop();
    void OnPurchasedCarriage(Carriage::ECarriageType carriageType, bool animate);

    void AddAgent(Platform::NavigationAgent* agent, bool persistent);
    // Takes a character, while RemoveAgent takes a navigation agent. The two kinds are held in
    // separate lists, so match the call to the list.
    void RemovePassenger(CharacterBase* passenger);
    void RemoveAgent(Platform::NavigationAgent* agent);
    int GetNavMeshLayerMask();
    // This frame's displacement.
    Platform::Vector3 RelativeVelocity() const;
    Platform::SceneObject* GetAlightForCarriageObj(const Platform::Vector3& from, Carriage* carriage) const;
    Platform::SceneObject* GetNearestBoardingObj(const Platform::Vector3& from) const;
    void ShowBoarding();
    void ShowAlight();
    void HideBoarding();
    void HideAlight();
    void ToggleInitialResources(bool isActive);
    // Adds to the running value instead of replacing or multiplying it: from 0, calls with 0.5 and
    // 0.25 leave 0.75. To end a boost, pass the same amount negated.
    void ApplyJetSpeedMutliplier(float speedMultiplier) { _jetSpeedMultiplier += speedMultiplier; }

    void OnSaveHelper(CharacterBase* helper);
    void ResetSavedHelperCount();
    void ClearCurrentGoal();
    // Static, so it has no train of its own and cannot reach _raftGoals or _currentGoalIndex
    // directly.
    static void ResetGoals();
    // Ignores the cost and does not forward to the Goal method of the same name.
    void OnSOSBeaconRepair(int cost) { (void)cost; }
    void OnCompleteGoal() {}

    // Called by name 0.82 s after the train comes to rest at a station.
    void PassengersCycleThroughTrain();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

    void OnGameStateChanged(GameManager::EGameState state);
    void AddCarriage(Platform::SceneObject* carriageObj);
    // The reference is taken by value so that the routine keeps its own copy across its waits; a
    // C++ reference parameter could outlive the caller's argument.
    Platform::Routine AddCarriageAnimate(Platform::Ref<Platform::SceneObject> carriageObj);
    Platform::Routine TrainWaitForPassengerToBoard();
    void UpdateLocomotion();
    void UpdateAgents();
    void SwaySection(Platform::SceneObject* section, float magnitude);
    void LoadCarriages();

public:
    // Run-time state, read through the properties above.
    bool _isMoving = false;
    float _potentialSpeed = 0;
    float _currentSpeed = 0;
    bool _arrivedAtStation = false;
    float _deltaTime = 0;
    // Sum of the amounts passed to ApplyJetSpeedMutliplier; 0 means no boost has been added, not a
    // factor of zero.
    float _jetSpeedMultiplier = 0;
    Platform::Ref<Platform::AudioSource> _trainMoveAS;
    Platform::Ref<Platform::Transform> _transform;
    Platform::Ref<Platform::NavigationSurface> _navMeshSurface;
    std::vector<Platform::Ref<Platform::NavigationAgent>> _agentsOnTrain;
    std::vector<Platform::Ref<CharacterBase>> _passengersOnTrain;
    std::vector<Platform::Ref<CharacterBase>> _helpersOnTrain;
    std::vector<Platform::Ref<Carriage>> _carriages;
    int _carriageCount = 0;
    std::vector<Platform::Ref<Platform::SceneObject>> _boardingStairsObjs;
    std::vector<Platform::Ref<Platform::SceneObject>> _alightStairsObjs;
    Platform::Vector3 _currentCarriageSectionOffset;
    Platform::Ref<Platform::SceneObject> _frontCompartmentSection;
    Platform::Ref<Platform::Transform> _purchaseCarriageTransform;
    Platform::Vector3 _baseFrontAngles;
    Platform::Vector3 _baseFrontCompartmentAngles;
    Platform::Vector3 _baseRightDustPos;
    Platform::Vector3 _baseRightDustScale;
    int _helpersTakenToNextLevelCount = 0;
    int _currentGoalIndex = 0;
};
