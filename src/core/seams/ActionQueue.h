#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/seams/SimpleIntegerIdGenerator.h"
#include "platform/Callback.h"
#include "platform/Event.h"

// An ordered queue of actions that run when its owner lets them. A synchronous action has
// ended when its callback returns; an asynchronous one stays active until reported complete.
class ActionQueue final {
public:
    enum class EActionState { NULL_ = 0, WAITING = 1, ACTIVE = 2, COMPLETE = 3, CANCELLED = 4 };
    enum class EActionStart { LAST = 0, NEXT = 1, NOW = 2 };
    enum class EActionRemovePolicy { ON_ALL_ENDED = 0, ON_ONE_ENDED = 1, UNMANAGED = 2 };

    using Action = Platform::Callback<void()>;
    using OnActionAdded = Platform::Callback<void(int)>;
    // Any object's identity; none means no group.
    using GroupId = const void*;

    class Node {
    public:
        int _actionId = -1;
        Action _action;
        bool _isAsync = false;
        std::string _name;
        EActionState _state = EActionState::NULL_;

    private:
        friend class ActionQueue;
        bool listed_ = false;  // still in the queue's list
    };

    ActionQueue();
    explicit ActionQueue(std::string name);
    ActionQueue(const ActionQueue&) = delete;
    ActionQueue& operator=(const ActionQueue&) = delete;

    void SetActionRemovePolicy(EActionRemovePolicy removePolicy) { _removePolicy = removePolicy; }

    // The new action's id, or -1 without an action.
    int AddAction(Action action, OnActionAdded onActionAdded = nullptr, bool isAsyncAction = false,
                  std::string name = {}, GroupId groupId = nullptr, EActionStart start = EActionStart::LAST);
    void OnActionComplete(int actionId);

    // While the predicate allows (none always does).
    void DoActions(const std::function<bool()>& isNextActionAllowed);
    void DoActions(std::nullptr_t) { DoActions(std::function<bool()>()); }
    // While fewer than `maxActions` are active or taken in this call.
    void DoActions(int maxActions);
    // While less than `maxSeconds` have passed on the given clock.
    void DoActions(double maxSeconds, const std::function<double()>& getSystemSeconds);

    void CancelAction(int actionId);
    void CancelActions(GroupId groupId);
    bool IsAllActionsEnded(GroupId groupId) const;
    void Reset();

    bool _pIsEmpty() const { return _nextNode >= static_cast<int>(_nodes.size()); }
    bool _pIsAllActionsEnded() const { return _pIsEmpty() && _numActive == 0; }
    int _pTotalCount() const { return static_cast<int>(_nodes.size()); }
    int _pActiveCount() const { return _numActive; }

    Platform::Event<int> _pOnActionStarted;
    Platform::Event<int> _pOnActionEnded;
    Platform::Event<> _pOnAllActionsEnded;

    static const char* StateName(EActionState state);

private:
    using NodePtr = std::shared_ptr<Node>;

    static VeltoEngine::SimpleIntegerIdGenerator& _sActionIdGenerator();
    std::string Tag() const;
    NodePtr FindNode(int actionId) const;
    int IndexOf(const Node* node) const;
    // Starts the entry at _nextNode.
    void Step();
    void EndAction(const NodePtr& node, EActionState endState);

    std::string _name;
    EActionRemovePolicy _removePolicy = EActionRemovePolicy::ON_ALL_ENDED;
    std::vector<NodePtr> _nodes;
    std::unordered_map<GroupId, std::vector<int>> _actionGroups;
    int _nextNode = 0;
    int _numActive = 0;
};
