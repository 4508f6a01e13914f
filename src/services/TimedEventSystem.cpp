/*
 * Keeps a list of countdowns, looked up by id, and ends them once the clock reaches their expiry.
 * StartEvent stamps an item with an expiry and marks it active; Update later marks it expired,
 * runs its callback and raises the end event. Time passing does not change the flags by itself, so
 * an item can be overdue and still active. ToJson and FromJson carry the list through text, after
 * which Initialise must rebuild the dates.
 */
#include "services/TimedEventSystem.h"

#include "core/data/JsonExtensions.h"
#include "platform/Log.h"
#include "platform/text/Regional.h"
#include "services/InternetTime.h"

using Platform::DateTime;
using Platform::JsonNode;
using Platform::Log;
using Platform::RegionalFormat;

void TimedEventSystem::EventItem::Initialise() {
    if (_expiryDateTimeStr.empty()) return;
    if (!DateTime::TryParse(_expiryDateTimeStr, _expiryDate, RegionalFormat::Invariant())) {
        Log::Error(DEBUG_LOG_PREFIX + "Initialise: Unreadable expiry \"" + _expiryDateTimeStr + "\" of id: " + _id +
                   "; it reads as the zero date");
        // The zero date lies before the clock's now, so an active item with a callback ends on the
        // next Update.
        _expiryDate = DateTime::MinValue();
    }
}

void TimedEventSystem::EventItem::SetExpiryDateTime(DateTime t) {
    _expiryDateTimeStr = t.ToString(RegionalFormat::Invariant());
    _expiryDate = DateTime();
    Initialise();
}

void TimedEventSystem::Initialise() {
    for (EventItem& item : _eventItems) item.Initialise();
}

TimedEventSystem::EventItem* TimedEventSystem::Find(const std::string& id) {
    for (EventItem& item : _eventItems)
        if (item._id == id) return &item;
    return nullptr;
}

const TimedEventSystem::EventItem* TimedEventSystem::Find(const std::string& id) const {
    for (const EventItem& item : _eventItems)
        if (item._id == id) return &item;
    return nullptr;
}

const TimedEventSystem::EventItem* TimedEventSystem::TryGetEventItem(const ITimedEvent* ev) const {
    return ev != nullptr ? Find(ev->_pTimedEventId()) : nullptr;
}

TimedEventSystem::EventItem& TimedEventSystem::GetOrCreateEventItem(const std::string& id) {
    if (EventItem* item = Find(id)) return *item;
    _eventItems.emplace_back(id);
    return _eventItems.back();
}

void TimedEventSystem::StartEvent(const std::string& id, double duration) {
    Log::Info(DEBUG_LOG_PREFIX + " StartEvent - id: " + id + ", duration: " + Platform::Numbers::ToText(duration) +
              " secs");
    // A restart replaces the expiry but keeps the callback. With a duration of 90 at 10:00:00 the
    // event is due at 10:01:30; zero or less makes it due at the next Update.
    const DateTime expiry = InternetTime::_pFallbackNow().AddSeconds(duration);
    EventItem& item = GetOrCreateEventItem(id);
    item.SetExpiryDateTime(expiry);
    item._hasExpired = false;
    item._isActive = true;
    // Raised last, so handlers see the event already active. The item is not used after this, as a
    // handler may add items and move the list.
    _OnAnyEventStart.Raise(id);
}

bool TimedEventSystem::HasEventExpired(const ITimedEvent* ev) const {
    const EventItem* item = TryGetEventItem(ev);
    return item != nullptr && item->_hasExpired;
}

bool TimedEventSystem::IsEventActive(const ITimedEvent* ev) const {
    const EventItem* item = TryGetEventItem(ev);
    return item != nullptr && item->_isActive;
}

DateTime TimedEventSystem::GetEventExpiryDateTime(const ITimedEvent* ev) const {
    const EventItem* item = TryGetEventItem(ev);
    return item != nullptr ? item->GetExpiryDateTime() : DateTime::MinValue();
}

// Works before the event is started too: the item waits, inactive, with its callback. A second
// registration replaces the first.
void TimedEventSystem::RegisterEvent(const ITimedEvent* ev, std::function<void()> onComplete) {
    if (ev == nullptr) return;
    const std::string id = ev->_pTimedEventId();
    Log::Info(DEBUG_LOG_PREFIX + " RegisterEvent - id: " + id);
    GetOrCreateEventItem(id)._onComplete = std::move(onComplete);
}

void TimedEventSystem::UnRegisterEvent(const ITimedEvent* ev) {
    if (ev == nullptr) return;
    EventItem* item = Find(ev->_pTimedEventId());
    if (item == nullptr) return;
    Log::Info(DEBUG_LOG_PREFIX + " UnRegisterEvent - id: " + item->_id);
    // The item keeps its expiry and flags; without a callback Update leaves it alone, even past
    // its time.
    item->_onComplete = nullptr;
}

void TimedEventSystem::ForceEventFinished(const ITimedEvent* ev) {
    if (ev == nullptr) return;
    EventItem& item = GetOrCreateEventItem(ev->_pTimedEventId());
    if (!item._isActive) return;
    item.SetExpiryDateTime(InternetTime::_pFallbackNow());
    item._hasExpired = true;
    item._isActive = false;
}

void TimedEventSystem::Update() {
    // Read at most once a pass, and only when an item is waiting, so one pass judges its items by
    // the same instant.
    std::optional<DateTime> now;
    // Items added by a callback are visited next time; the list may grow (and move) meanwhile,
    // so items are reached by index.
    const std::size_t count = _eventItems.size();
    // The second bound is for a callback that loads saved events, which can swap in a shorter
    // list.
    for (std::size_t i = 0; i < count && i < _eventItems.size(); ++i) {
        EventItem& item = _eventItems[i];
        if (!item._onComplete || item._hasExpired || !item._isActive) continue;
        if (!now) now = InternetTime::_pFallbackNow();
        if (item._expiryDate > *now) continue;
        _tmpItem = i;
        // The flags first, so a callback that starts its own event again is not undone.
        item._hasExpired = true;
        item._isActive = false;
        // Copies, because the callback may unregister itself or add items, and either would pull
        // the function or the item away while it is in use.
        const std::function<void()> onComplete = item._onComplete;
        const std::string id = item._id;
        onComplete();
        _OnAnyEventEnd.Raise(id);
    }
    _tmpItem.reset();
}

const TimedEventSystem::EventItem* TimedEventSystem::GetEventByIndex(int i) const {
    if (i < 0 || i >= static_cast<int>(_eventItems.size())) return nullptr;
    return &_eventItems[static_cast<std::size_t>(i)];
}

std::vector<TimedEventSystem::EventItem> TimedEventSystem::GetAllActiveEvents() const {
    std::vector<EventItem> out;
    for (const EventItem& item : _eventItems)
        if (item._isActive) out.push_back(item);
    return out;
}

// An item registered but never started counts as neither active nor expired, so the two counts
// need not add up to the total.
int TimedEventSystem::_pNumActiveEvents() const {
    int n = 0;
    for (const EventItem& item : _eventItems) n += item._isActive ? 1 : 0;
    return n;
}

int TimedEventSystem::_pNumExpiredEvents() const {
    int n = 0;
    for (const EventItem& item : _eventItems) n += item._hasExpired ? 1 : 0;
    return n;
}

std::string TimedEventSystem::ToJson() const {
    Platform::JsonRef items = JsonNode::MakeArray();
    for (const EventItem& item : _eventItems) {
        Platform::JsonRef o = JsonNode::MakeObject();
        o->Set("_id", JsonNode::Make(item._id));
        o->Set("_expiryDateTimeStr", JsonNode::Make(item._expiryDateTimeStr));
        o->Set("_hasExpired", JsonNode::Make(item._hasExpired));
        o->Set("_isActive", JsonNode::Make(item._isActive));
        items->Add(o);
    }
    Platform::JsonRef root = JsonNode::MakeObject();
    root->Set("_eventItems", items);
    return root->ToJson();
}

std::optional<TimedEventSystem> TimedEventSystem::FromJson(const std::string& json) {
    Platform::JsonRef root = Extensions::LoadJson(json);
    if (!root || !root->IsObject()) return std::nullopt;
    TimedEventSystem system;
    Platform::JsonRef items = root->Get("_eventItems");
    if (!items) return system;
    if (!items->IsArray()) return std::nullopt;
    for (const Platform::JsonRef& e : items->Elements()) {
        // One element of the wrong kind refuses the whole text, so the caller does not get part of
        // a list; a text with no "_eventItems" gives an empty system instead.
        if (!e || !e->IsObject()) return std::nullopt;
        EventItem item(Extensions::TryGetString(e, "_id"));
        item._expiryDateTimeStr = Extensions::TryGetString(e, "_expiryDateTimeStr");
        item._hasExpired = Extensions::TryGetBool(e, "_hasExpired");
        item._isActive = Extensions::TryGetBool(e, "_isActive");
        system._eventItems.push_back(std::move(item));
    }
    return system;
}
