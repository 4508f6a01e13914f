#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/reflection/Registry.h"
#include "platform/text/DateTime.h"
#include "services/ITimedEvent.h"
#include "services/TimedEventSystem.h"

namespace VeltoEngine::SaveData {
class SaveDataGroup;
}

// The front door of the timed events, and the component that advances them every frame and
// keeps them in the save data ("D" in the group "TEC"). The calls that start or register an
// event make the component (object "TimedEventManager") when there is none.
class TimedEventController : public Platform::Component {
    PLATFORM_REFLECT(TimedEventController, Platform::Component);

public:
    inline static const std::string SAVE_DATA_GROUP_ID = "TEC";
    inline static const std::string SAVE_DATA_KEY = "D";
    inline static const std::string DEBUG_LOG_PREFIX = "[TimedEventController] ";
    inline static const std::string OBJECT_NAME = "TimedEventManager";

    struct Stats {
        int _registered = 0;
        int _expired = 0;
        int _active = 0;
    };

    // Durations in seconds.
    static void StartEvent(ITimedEvent* timedEvent, double duration);
    static void AddToEventTime(ITimedEvent* timedEvent, double additionalTime);
    static void DeductFromEventTime(ITimedEvent* timedEvent, double deductedTime);
    static void RegisterTimedEvent(ITimedEvent* timedEvent, std::function<void()> onComplete);
    static void UnRegisterTimedEvent(ITimedEvent* timedEvent);
    static void ForceEventFinished(ITimedEvent* timedEvent);
    static bool IsEventActive(ITimedEvent* timedEvent);
    static Platform::TimeSpan GetRemaingEventTime(ITimedEvent* timedEvent);
    static std::string GetRemainingTimeFormatted(ITimedEvent* timedEvent);
    static std::vector<TimedEventSystem::EventItem> GetAllActiveEvents();

    static Stats EditorGetStats();
    static std::optional<std::string> EditorGetEventIdByIndex(int index);
    static Platform::DateTime EditorGetEventExpiryByIndex(int index);

    // Days, hours, minutes and seconds that are not zero ("1d 1h 1m", "-1m -30s"); seconds only
    // under a day; "0s" when nothing is left.
    static std::string TimeSpanToFormattedStringStrippedMinimised(Platform::TimeSpan span);

    static TimedEventController* _pInstance();
    static TimedEventSystem& _pEventSystem();

    // Stores the system's JSON text under "D" of the group "TEC".
    static void Save();
    // Replaces the system with the stored one, when there is one.
    static void Load();

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    static void EnsureInstance();
    static VeltoEngine::SaveData::SaveDataGroup& SaveGroup();
};
