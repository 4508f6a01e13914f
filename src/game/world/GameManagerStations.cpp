// The game manager's stations.
#include <string>

#include "core/data/CollectionExtensions.h"
#include "game/ftue/FtueController.h"
#include "game/train/Station.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/assets/Instantiate.h"

namespace {

Station* StationOf(Platform::SceneObject* obj) { return obj ? obj->GetComponent<Station>() : nullptr; }

void DestroyObject(Platform::SceneObject* obj) {
    if (!obj) return;
    if (Platform::Runtime* rt = Platform::Runtime::Current()) rt->Destroy(obj);
}

}  // namespace

Station* GameManager::_pCurrentStation() { return _currentStation.Get(); }
// Only changes which station is current; the earlier one is not destroyed.
void GameManager::_pCurrentStation(Station* station) { _currentStation.Reset(station); }

void GameManager::SpawnStation() {
    if (GameManager* gm = _pInstance()) gm->SpawnHaven();
}

// Picks a prefab and a distance, creates the station, removes the one it replaces and places the
// new one ahead of the train. During the tutorial's stage 0 the choice follows a fixed list,
// otherwise a shuffled order.
void GameManager::SpawnHaven() {
    if (_pBlockHavenSpawning) return;
    // Kept before the reference is overwritten, as it is the only way left to reach the old
    // station.
    Station* replaced = _currentStation.Get();
    float d = _stationDist;
    bool spawned = false;
    if (FtueController::_pIsFtueActive() && _currentStage == 0) {
        const auto index = static_cast<std::size_t>(_pStationFtueIndex);
        Platform::SceneObject* prefab = index < _stationssFtue.size() ? _stationssFtue[index].Get() : nullptr;
        if (prefab) {
            _currentStation.Reset(StationOf(Platform::Instantiate(prefab)));
            spawned = true;
        }
        // The distance list has its own length check, so it may be shorter than the prefab list;
        // the general distance then applies.
        if (index < _stationDistsFtue.size()) d = _stationDistsFtue[index];
    } else if (_currentTrainParams && !_currentTrainParams->_stationPrefabs.empty()) {
        const auto& prefabs = _currentTrainParams->_stationPrefabs;
        // Filled once with every prefab index and kept for later spawns.
        if (_stationIndexs.empty()) {
            for (int i = 0; i < static_cast<int>(prefabs.size()); ++i) _stationIndexs.push_back(i);
            Extensions::Shuffle(_stationIndexs);
        }
        // The spawn count walks through the order and wraps around. With the order 2, 0, 1 the
        // counts 0, 1 and 2 give prefabs 2, 0 and 1.
        _currentStationIndex = _stationIndexs[static_cast<std::size_t>(_stationSpawnCount) % _stationIndexs.size()];
        // The order may have been built for another train with more prefabs, so the index is
        // checked against the present list.
        Platform::SceneObject* prefab = _currentStationIndex < static_cast<int>(prefabs.size())
                                            ? prefabs[static_cast<std::size_t>(_currentStationIndex)].Get()
                                            : nullptr;
        if (prefab) {
            _currentStation.Reset(StationOf(Platform::Instantiate(prefab)));
            spawned = true;
        }
    }
    // Without a new station the current one stays as it is: not counted, logged or moved.
    Station* station = _currentStation.Get();
    if (!spawned || !station) return;
    // Only one station stands at a time: an older one's crowd would never board, yet it would
    // refill after every departure.
    if (replaced && replaced != station && replaced->_pState() != Station::EState::DESTROYED)
        DestroyObject(replaced->GetSceneObject());
    Platform::Log::Info("SpawnHaven: ");
    ++_stationSpawnCount;
    // A completed round gets a new order: with three entries, after the third and sixth station.
    if (!_stationIndexs.empty() && _stationSpawnCount % static_cast<int>(_stationIndexs.size()) == 0)
        Extensions::Shuffle(_stationIndexs);
    Train* train = _train.Get();
    // The distance counts from the train's present position: 100 with the train at z 250 gives
    // 350.
    station->OnSpawn(d + (train ? train->GetTransform()->Position().z : 0.0f), false);
}

void GameManager::RemoveStation() {
    if (Station* station = _currentStation.Get()) DestroyObject(station->GetSceneObject());
    // Cleared at once, so no later call works with the station just destroyed.
    _currentStation.Reset();
}
