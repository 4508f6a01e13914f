#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/json/JsonNode.h"
#include "platform/text/DateTime.h"
#include "services/ITimedEvent.h"

// Named countdowns whose expiry is read from the trusted clock: when the clock passes an
// event's expiry and its owner has registered a callback, the callback runs once and the end
// event is raised. Items are kept for good, one per id.
class TimedEventSystem {
public:
    inline static const std::string DEBUG_LOG_PREFIX = "[TimedEventSystem] ";

    class EventItem {
    public:
        EventItem() = default;
        explicit EventItem(std::string id) : _id(std::move(id)) {}

        std::string _id;
        // Written and read in the invariant format, so it keeps its meaning across runs.
        std::string _expiryDateTimeStr;
        bool _hasExpired = false;
        bool _isActive = false;
        std::function<void()> _onComplete;  // not saved
        Platform::DateTime _expiryDate;     // not saved

        // Reads the expiry from its text; a text that does not parse gives the zero date.
        void Initialise();
        // Kept to whole seconds, as the text holds them.
        void SetExpiryDateTime(Platform::DateTime t);
        Platform::DateTime GetExpiryDateTime() const { return _expiryDate; }
    };

    void Initialise();
    void StartEvent(const std::string& id, double duration);
    bool HasEventExpired(const ITimedEvent* ev) const;
    bool IsEventActive(const ITimedEvent* ev) const;
    // The zero date for an event without an item.
    Platform::DateTime GetEventExpiryDateTime(const ITimedEvent* ev) const;
    void RegisterEvent(const ITimedEvent* ev, std::function<void()> onComplete);
    void UnRegisterEvent(const ITimedEvent* ev);
    // Ends an active event now, with no callback and no end event.
    void ForceEventFinished(const ITimedEvent* ev);
    // Ends the events that are due. Events started by a callback are visited next time.
    void Update();

    const EventItem* GetEventByIndex(int i) const;
    std::vector<EventItem> GetAllActiveEvents() const;
    const EventItem* TryGetEventItem(const ITimedEvent* ev) const;
    EventItem& GetOrCreateEventItem(const std::string& id);

    int _pNumEvents() const { return static_cast<int>(_eventItems.size()); }
    int _pNumActiveEvents() const;
    int _pNumExpiredEvents() const;

    // {"_eventItems":[{"_id","_expiryDateTimeStr","_hasExpired","_isActive"}, ...]}.
    std::string ToJson() const;
    // None for a text that is not such an object; items are not yet initialised.
    static std::optional<TimedEventSystem> FromJson(const std::string& json);

    Platform::Event<std::string> _OnAnyEventStart;
    Platform::Event<std::string> _OnAnyEventEnd;

private:
    EventItem* Find(const std::string& id);
    const EventItem* Find(const std::string& id) const;

    std::vector<EventItem> _eventItems;
    // The index of the item the update is visiting.
    std::optional<std::size_t> _tmpItem;
};
