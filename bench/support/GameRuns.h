#pragma once
// Whole runs of the game in this process, started as the program starts them, for the game
// benchmarks: fresh and saved data folders, and a record seeded with a long, fully bought train.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>

#include "Program.h"
#include "game/characters/Passenger.h"
#include "game/ftue/FtueController.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "game/world/Tile.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/io/Paths.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Bench {

inline std::string TempFolder(const char* prefix) { return Platform::Paths::MakeTempDirectory(prefix); }

inline void RemoveFolder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

inline std::string CopyFolder(const std::string& from, const char* prefix) {
    const std::string to = TempFolder(prefix);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive |
                                        std::filesystem::copy_options::overwrite_existing);
    return to;
}

// Data folders made once and shared by the benchmarks of one program, removed when it ends.
struct KeptFolders {
    std::map<int, std::string> byKey;
    ~KeptFolders() {
        for (const auto& entry : byKey) RemoveFolder(entry.second);
    }
    template <class Make>
    const std::string& Get(int key, Make make) {
        auto it = byKey.find(key);
        if (it == byKey.end()) it = byKey.emplace(key, make()).first;
        return it->second;
    }
};

// A headless run on `dataDir`; every run begins as a new start of the program would.
struct GameRun {
    explicit GameRun(const std::string& dataDir) {
        Platform::ResetRegistry::ResetAll();
        Platform::Log::SetEcho(false);
        Carriages::Options o;
        o.headless = true;
        o.dataDir = dataDir;
        program = std::make_unique<Carriages::Program>(o);
        started = program->Start() == Carriages::kExitOk;
    }
    ~GameRun() {
        if (started) program->Finish();
        program.reset();
        Platform::ResetRegistry::ResetAll();
    }
    // Frames until `done` holds or `limit` frames ran; whether it held.
    bool RunUntil(const std::function<bool()>& done, long limit) {
        for (long i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!program->Frame()) return false;
        }
        return done();
    }
    std::unique_ptr<Carriages::Program> program;
    bool started = false;
};

inline bool InState(GameManager::EGameState s) { return GameManager::_pGameState() == s; }

inline int RidingPassengers() {
    int n = 0;
    if (Platform::Runtime* rt = Platform::Runtime::Current())
        for (Passenger* p : rt->FindObjectsOfType<Passenger>()) n += p->_pIsOnTrain() ? 1 : 0;
    return n;
}

// A folder whose record holds `carriages` standard carriages with every tile bought and the
// lesson done: one run adds the carriages to the record, a second buys every tile they lay out.
// Empty when a run does not reach the moving train.
inline std::string SeedLongTrain(int carriages) {
    const std::string dir = TempFolder("carriages-bench-seed-");
    const auto moving = [] { return InState(GameManager::EGameState::MOVE_TRAIN); };
    {
        GameRun run(dir);
        if (!run.started || !run.RunUntil(moving, 1200)) {
            RemoveFolder(dir);
            return {};
        }
        auto& list = GameManager::_pSaveData()->_data->_trainCarriages;
        while (static_cast<int>(list.size()) < carriages) list.push_back(Carriage::ECarriageType::STANDARD);
        GameManager::_pSaveData()->_data->_isFtueComplete = true;
        Platform::PlayerPrefs::SetInt(FtueController::SAVE_KEY_STAGE, FtueController::LAST_STAGE);
    }
    {
        GameRun run(dir);
        if (!run.started || !run.RunUntil(moving, 1200)) {
            RemoveFolder(dir);
            return {};
        }
        for (const auto& ref : GameManager::_pTiles())
            if (Tile* t = ref.Get(); t && !t->_pIsUnlocked()) {
                t->OverrideResourcesForFtue({});
                t->Unlock(false);
            }
    }
    return dir;
}

}  // namespace Bench
