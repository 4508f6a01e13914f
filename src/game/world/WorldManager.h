#pragma once
#include <string>
#include <vector>

#include "core/seams/VeltoMonoSingleton.h"
#include "game/world/IWorldResetMember.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

// Streams terrain sections and rail pieces ahead of the train, and shifts the moving world back
// along the track whenever the streamed front passes the reset position, so coordinates stay
// small. One per game scene.
class WorldManager : public VeltoMonoSingleton<WorldManager> {
    PLATFORM_REFLECT(WorldManager, Platform::Component,
                     f.Field("_zResetPos", &Self::_zResetPos);
                     f.Field("_terrainSize", &Self::_terrainSize);
                     f.Field("_trackSize", &Self::_trackSize);
                     f.Field("_pickupArrowObj", &Self::_pickupArrowObj);
                     f.Field("_trainTrackObj", &Self::_trainTrackObj);
                     f.Field("_dontDestroyOnLoad", &Self::_dontDestroyOnLoad);
                     f.Field("_isAutoInitialise", &Self::_isAutoInitialise);
                     f.Field("_allowBeingDestroyed", &Self::_allowBeingDestroyed));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[WorldManager] ";
    static constexpr float GROUND_LEVEL = -4.5f;
    static constexpr float TRACK_LEVEL = -3.29f;
    static constexpr float STREAM_INTERVAL = 0.5f;
    // A section is recycled once the train is this many squared section lengths from it.
    static constexpr float RECYCLE_DISTANCE_SQ_FACTOR = 0.75f;
    static constexpr int START_SECTION_COUNT = 5;
    static constexpr float TRACK_SHIFT_FACTOR = 4.5f;
    static constexpr float OUTLINE_WIDTH = 2.25f;

    // Set in the editor.
    float _zResetPos = 0;
    float _terrainSize = 0;
    float _trackSize = 0;
    Platform::Ref<Platform::SceneObject> _pickupArrowObj;
    Platform::Ref<Platform::SceneObject> _trainTrackObj;

    // Working state, oldest first.
    std::vector<Platform::Ref<Platform::SceneObject>> _activeTerrainSections;
    std::vector<Platform::Ref<Platform::SceneObject>> _activeTrackSections;
    float _currentZPos = 0;
    float _currentTrackZPos = 0;
    Platform::Ref<Platform::SceneObject> _startTerrain;

    WorldManager();

    static Platform::Event<>& _OnWorldResetBegin();
    static Platform::Event<>& _OnWorldResetEnd();

    // Adds a member unless it is already listed.
    static void RegisterWorldResetMember(IWorldResetMember* member);
    // Removes it when listed.
    static void UnRegisterWorldResetMember(IWorldResetMember* member);
    static const std::vector<IWorldResetMember*>& _pWorldResetMembers();

    void Init();
    void ResetWorld();
    void SpawnTerrain(float zPos);
    void SpawnTrack(float zPos);
    void RemoveOldestTerrain();
    void MoveOldestTrack();

    // Nothing in the game calls these.
    bool IsDestinationReachedable(const Platform::Vector3& from, const Platform::Vector3& to, int navLayer) const;
    void DisableResources(const std::vector<Platform::SceneObject*>& resources);
    // Gives each object a disabled outline; early in the first lesson, before the world
    // streams, a pickup just ahead of its parent's origin also gets an arrow over it.
    void AddOutlineIfNeeded(const std::vector<Platform::SceneObject*>& resourceObjs);

    // One message per broken rule of the editor values (also logged as errors on creation);
    // empty when the world can stream.
    std::vector<std::string> CheckSceneData() const;

    // A reset fell due while the train was stopped at a station and waits for it to leave.
    bool _pIsResetWaiting() const { return _resetWaiting; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Platform::Routine StreamRoutine();
    Platform::Routine ResetRoutine();
    void Subscribe();
    void Unsubscribe();

    bool _subscribed = false;
    bool _initialised = false;
    bool _resetWaiting = false;
};
