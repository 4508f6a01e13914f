#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Object.h"

class VeltoDebugMenu;

// One on-or-off state that many callers influence through prioritised requests: the highest
// priority decides, a disagreement at that priority goes to ResolveConflict, and with no
// request the state is the default. The state itself lives with the owner, read and written
// through the two callbacks; it is written only when the desired state differs.
class BooleanStateRequests {
public:
    using DSetState = std::function<void(bool value)>;
    using DGetState = std::function<bool()>;

    // Which fields of a request identify it (a set of flags).
    enum class ERequestField : unsigned {
        NULL_ = 0,
        SOURCE = 1,
        PRIORITY = 2,
        STATE = 4,
        DEFAULT_ID_FIELDS = SOURCE,
    };

    static constexpr const char* LOG_TAG = "[BooleanStateRequests] ";
    static constexpr int DEFAULT_PRIORITY = 0;

    // A ready-made source whose text form is its name.
    class Context {
    public:
        explicit Context(std::string name = "Anon") : _name(std::move(name)) {}
        std::string ToString() const { return _name; }
        std::string _name;
    };

    // Who filed a request. Engine objects (and interfaces they implement) are held by handle,
    // so a destroyed source is never read; any other source is held by shared ownership.
    // Compares by identity.
    class Source {
    public:
        Source() = default;
        Source(std::nullptr_t) {}
        Source(const Platform::Object* object);
        template <class T>
            requires(!std::is_base_of_v<Platform::Object, T> && std::is_polymorphic_v<T>)
        Source(const T* p) : Source(Platform::AsObject(p)) {}
        template <class T>
        Source(std::shared_ptr<T> plain) {
            if (!plain) return;
            if constexpr (requires(const T& t) { t.ToString(); }) {
                text_ = [p = plain.get()] { return std::string(p->ToString()); };
            } else {
                text_ = [] { return Platform::DemangledTypeName(typeid(T), false); };
            }
            id_ = std::move(plain);
        }

        // None, or an engine object that has been destroyed.
        bool IsNone() const;
        // The engine object, while it lives; none for plain sources.
        const Platform::Object* Object() const;
        // "null" for none and for a destroyed object.
        std::string ToString() const;

        friend bool operator==(const Source& a, const Source& b) { return a.id_.get() == b.id_.get(); }

    private:
        std::shared_ptr<const void> id_;  // the object's life block, or the plain source itself
        const Platform::Object* object_ = nullptr;
        std::function<std::string()> text_;
    };

    struct Request {
        Source _source;
        int _priority = DEFAULT_PRIORITY;
        bool _state = false;
    };

    // Applies the state at once. Empty callbacks are misuse (std::invalid_argument).
    BooleanStateRequests(DSetState setState, DGetState getState, bool defaultState = false,
                         ERequestField requestIdFields = ERequestField::DEFAULT_ID_FIELDS);
    virtual ~BooleanStateRequests() = default;
    BooleanStateRequests(const BooleanStateRequests&) = delete;
    BooleanStateRequests& operator=(const BooleanStateRequests&) = delete;

    // True files or updates the matching request; false withdraws it.
    void RequestState(bool wantRequest, const Source& source, int priority = DEFAULT_PRIORITY, bool wantState = true);
    void SetDefaultState(bool defaultState);
    void Clear();
    // In list order; the action may file or withdraw requests, the one it is given included.
    void ForEachStateRequest(const std::function<void(const Source& source, int priority, bool state)>& action) const;

    bool _pDefaultState() const { return _defaultState; }
    const std::vector<Request>& _pRequests() const { return _requests; }
    // What the requests ask for now; computing it applies nothing.
    bool GetDesiredState();
    // The text the debug page shows.
    std::string GetDebugText();
    // A debug page showing the requests, continuously refreshed, with one button "Reset State";
    // for the caller to register. The page outlives nothing: once the arbiter is gone it shows
    // nothing and its button does nothing.
    std::shared_ptr<VeltoDebugMenu> CreateDebugMenu(const std::string& menuName);

protected:
    // Decides when the requests at the top priority disagree.
    virtual bool ResolveConflict(int priority);

private:
    bool Matches(const Request& request, const Source& source, int priority, bool state) const;
    void ApplyState();

    DSetState _setState;
    DGetState _getState;
    bool _defaultState;
    ERequestField _requestIdFields;
    std::vector<Request> _requests;
    // Pages reach the arbiter through this; it dies with the arbiter.
    std::shared_ptr<BooleanStateRequests*> self_ = std::make_shared<BooleanStateRequests*>(this);
};

constexpr BooleanStateRequests::ERequestField operator|(BooleanStateRequests::ERequestField a,
                                                        BooleanStateRequests::ERequestField b) {
    return static_cast<BooleanStateRequests::ERequestField>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasField(BooleanStateRequests::ERequestField set, BooleanStateRequests::ERequestField field) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(field)) != 0;
}
