#pragma once
#include <string>

#include "persistence/SaveDataValue.h"
#include "platform/Component.h"
#include "platform/text/DateTime.h"

namespace VeltoEngine {

// A named timer of foreground seconds, counted while it is not paused. Its total and its paused
// flag are save data (group "SAFETIMER"), banked on every save, so it goes on across runs.
// One updater, made before the first scene, advances every timer.
//
// Keys are the name made safe (letters, digits and "_" kept), so names that differ only in
// other characters share their values.
class SafeTimer {
public:
    // Calls the timers every frame with the unscaled frame time; one live instance.
    class Updater : public Platform::Component {
    public:
        static Updater* _pInstance();

    protected:
        void OnCreate() override;
        void OnFrame() override;
        void OnDestroy() override;
    };

    inline static const std::string LOG_TAG = "[SafeTimer] ";

    SafeTimer(std::string timerID, bool paused, bool pauseForPopups);
    // Leaves the list, which would otherwise point at a freed timer.
    ~SafeTimer();
    SafeTimer(const SafeTimer&) = delete;
    SafeTimer& operator=(const SafeTimer&) = delete;

    bool _pIsPaused();
    void _pIsPaused(bool value);
    bool _pIsRunning() { return !_pIsPaused(); }
    float _pSavedTime();
    void _pSavedTime(float value);
    float _pTimeSecs();
    Platform::TimeSpan _pTimeSpan();
    std::string _pLogTag() const;

    void Reset(bool andPause);
    void ResetTime();
    void Pause();
    void Resume();
    // Counts even while paused.
    void AddTime(float dt);

    // Run once before the first scene, after the save-data facade's set-up.
    static void StaticInit();
    static void OnAppOpen();
    static void OnAppClose();
    static void OnSave();
    static void SaveTimers();
    static void StaticUpdate(float dt);
    static void IncrementTimers(float dt);
    static void CheckAddClosedForPopupTime(float closedForPopupTime);

private:
    std::string _timerID;
    bool _pauseForPopups;
    float _timeSinceSave = 0;
    SaveData::SaveDataValue<float> _savedTime;
    SaveData::SaveDataValue<bool> _isPaused;
};

}  // namespace VeltoEngine
