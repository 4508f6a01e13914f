/*
 * Settles one boolean from a list of prioritised requests. RequestState, SetDefaultState and Clear
 * change the list or the default, then go through ApplyState, which works out the desired value
 * and calls the setter only if the getter disagrees. Sources compare by identity: an engine object
 * by its life block, a plain source by its own pointer. A request whose object has been destroyed
 * still counts until it is withdrawn, overwritten or cleared.
 */
#include "core/seams/BooleanStateRequests.h"

#include <climits>
#include <stdexcept>

#include "core/debugmenu/VeltoDebugMenu.h"
#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "platform/Log.h"

using Field = BooleanStateRequests::ERequestField;

BooleanStateRequests::Source::Source(const Platform::Object* object) {
    // Filing with a destroyed object counts as filing with none.
    if (!Platform::IsAlive(object)) return;
    object_ = object;
    // Sharing the life block keeps its alive flag readable after the object is gone; object_ must
    // not be dereferenced before that flag is checked.
    id_ = object->Life();
}

bool BooleanStateRequests::Source::IsNone() const { return !id_ || (object_ != nullptr && Object() == nullptr); }

const Platform::Object* BooleanStateRequests::Source::Object() const {
    if (object_ == nullptr) return nullptr;
    // The cast holds only because object_ is set together with a life block. For a plain source
    // id_ points at the source itself, so the null check above has to come first.
    const auto* life = static_cast<const Platform::ObjectLife*>(id_.get());
    return life->alive ? object_ : nullptr;
}

std::string BooleanStateRequests::Source::ToString() const {
    if (!id_) return "null";
    if (object_ != nullptr) {
        const Platform::Object* o = Object();
        return o != nullptr ? o->ToString() : "null";
    }
    return text_ ? text_() : "null";
}

BooleanStateRequests::BooleanStateRequests(DSetState setState, DGetState getState, bool defaultState,
                                           ERequestField requestIdFields)
    : _setState(std::move(setState)),
      _getState(std::move(getState)),
      _defaultState(defaultState),
      _requestIdFields(requestIdFields) {
    if (!_setState || !_getState) throw std::invalid_argument("BooleanStateRequests needs both state callbacks");
    // With no requests yet this yields the default, so the virtual ResolveConflict is not reached
    // during construction.
    ApplyState();
}

// Only the fields chosen at construction are compared. With SOURCE alone a source has one request;
// with SOURCE | PRIORITY it can hold one per priority; with NULL_ every request matches, so the
// list never grows past one entry.
bool BooleanStateRequests::Matches(const Request& request, const Source& source, int priority, bool state) const {
    if (HasField(_requestIdFields, Field::SOURCE) && !(request._source == source)) return false;
    if (HasField(_requestIdFields, Field::PRIORITY) && request._priority != priority) return false;
    if (HasField(_requestIdFields, Field::STATE) && request._state != state) return false;
    return true;
}

// With the default id fields, a source that files (priority 0, true) and then (priority 5, false)
// ends with one entry, the second. Withdrawing it then works with any priority and state, as
// neither is compared.
void BooleanStateRequests::RequestState(bool wantRequest, const Source& source, int priority, bool wantState) {
    if (wantRequest) {
        if (source.IsNone()) {
            Platform::Log::Error(std::string(LOG_TAG) + "Can not add request with null source!");
            return;
        }
        bool found = false;
        for (Request& r : _requests) {
            if (!Matches(r, source, priority, wantState)) continue;
            found = true;
            // An exact repeat returns without ApplyState, so it does not reassert a state that was
            // changed behind the arbiter's back.
            if (r._source == source && r._state == wantState && r._priority == priority) return;
            // When SOURCE is not an id field the match may belong to another source, which loses
            // the entry to the new one.
            r._source = source;
            r._state = wantState;
            r._priority = priority;
            break;
        }
        if (!found) _requests.push_back(Request{source, priority, wantState});
        ApplyState();
        return;
    }

    // A source kept from while its object lived still matches its own request by identity.
    if (source.IsNone()) Platform::Log::Warning(std::string(LOG_TAG) + "Removing request with null source!");
    for (auto it = _requests.begin(); it != _requests.end(); ++it) {
        if (!Matches(*it, source, priority, wantState)) continue;
        _requests.erase(it);
        ApplyState();
        return;
    }
}

void BooleanStateRequests::SetDefaultState(bool defaultState) {
    _defaultState = defaultState;
    ApplyState();
}

void BooleanStateRequests::Clear() {
    _requests.clear();
    ApplyState();
}

void BooleanStateRequests::ForEachStateRequest(
    const std::function<void(const Source&, int, bool)>& action) const {
    if (!action) return;
    // A copy: the action may change the list under the walk.
    const std::vector<Request> snapshot = _requests;
    for (const Request& r : snapshot) action(r._source, r._priority, r._state);
}

// One walk finds the top priority and whether it is disputed. For (0, true), (5, false), (5, true)
// the second entry raises the priority to 5 and the third marks a conflict, so ResolveConflict(5)
// decides. A later entry at 6 would clear the conflict and win alone.
bool BooleanStateRequests::GetDesiredState() {
    if (_requests.empty()) return _defaultState;
    int priority = INT_MIN;
    bool state = _defaultState;
    bool conflict = false;
    for (const Request& r : _requests) {
        if (r._priority > priority) {
            priority = r._priority;
            state = r._state;
            conflict = false;
        } else if (r._priority == priority && r._state != state) {
            conflict = true;
        }
    }
    return conflict ? ResolveConflict(priority) : state;
}

// GetDebugText also reaches this through GetDesiredState, so an override runs whenever the debug
// text is built, not only when the state is applied.
bool BooleanStateRequests::ResolveConflict(int priority) {
    (void)priority;
    return _defaultState;
}

void BooleanStateRequests::ApplyState() {
    const bool desired = GetDesiredState();
    if (_getState() != desired) _setState(desired);
}

std::string BooleanStateRequests::GetDebugText() {
    auto text = [](bool b) { return b ? "True" : "False"; };
    std::string out = std::string("Current State: ") + text(_getState()) + "\n";
    out += std::string("Desired State: ") + text(GetDesiredState()) + "\n";
    out += "Requests:\n";
    const std::vector<Request> snapshot = _requests;  // text forms are the sources' own code
    for (const Request& r : snapshot)
        out += r._source.ToString() + ": " + text(r._state) + " (" + std::to_string(r._priority) + ")\n";
    return out;
}

std::shared_ptr<VeltoDebugMenu> BooleanStateRequests::CreateDebugMenu(const std::string& menuName) {
    auto menu = std::make_shared<VeltoDebugMenu>(menuName, true);
    // The menu captures a weak pointer because a shared one would keep the block alive and leave
    // it pointing at a destroyed arbiter.
    std::weak_ptr<BooleanStateRequests*> self = self_;
    menu->AddInfoTextFunction(
        [self] {
            auto alive = self.lock();
            return alive ? (*alive)->GetDebugText() : std::string();
        },
        false);
    menu->AddButton(std::make_shared<VeltoDebugMenuButton>(*menu, std::string("Reset State"), [self] {
        // Only the requests go; a default set through SetDefaultState stays and becomes the
        // desired state.
        if (auto alive = self.lock()) (*alive)->Clear();
    }));
    return menu;
}
