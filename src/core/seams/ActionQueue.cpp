/*
 * Runs queued callbacks in list order and tracks each one until it completes or is cancelled.
 * _nextNode divides the list into entries already stepped over and entries still to come; the
 * DoActions overloads call Step under different limits. Step ends a synchronous action itself,
 * while an asynchronous one stays ACTIVE until OnActionComplete or CancelAction. Those paths meet
 * in EndAction, which raises the end events and applies the remove policy. Callbacks and event
 * handlers may re-enter the queue, so state and listed_ are checked again after them.
 */
#include "core/seams/ActionQueue.h"

#include <algorithm>
#include <utility>

#include "platform/Log.h"
#include "platform/Reset.h"

VeltoEngine::SimpleIntegerIdGenerator& ActionQueue::_sActionIdGenerator() {
    static VeltoEngine::SimpleIntegerIdGenerator generator;
    // A static's initialiser runs once, so the reset hook is registered a single time however many
    // ids are drawn. The generator is shared by all queues, which keeps ids distinct between them
    // until it is reset.
    static const bool registered = Platform::ResetRegistry::Add([] { generator.Reset(); });
    (void)registered;
    return generator;
}

const char* ActionQueue::StateName(EActionState state) {
    switch (state) {
        case EActionState::NULL_: return "NULL";
        case EActionState::WAITING: return "WAITING";
        case EActionState::ACTIVE: return "ACTIVE";
        case EActionState::COMPLETE: return "COMPLETE";
        case EActionState::CANCELLED: return "CANCELLED";
    }
    return "UNKNOWN";
}

ActionQueue::ActionQueue() : ActionQueue("unnamed queue") {}

ActionQueue::ActionQueue(std::string name) : _name(std::move(name)) {}

std::string ActionQueue::Tag() const { return "[ActionQueue:" + _name + "] "; }

ActionQueue::NodePtr ActionQueue::FindNode(int actionId) const {
    for (const NodePtr& n : _nodes)
        if (n->_actionId == actionId) return n;
    return nullptr;
}

int ActionQueue::IndexOf(const Node* node) const {
    for (std::size_t i = 0; i < _nodes.size(); ++i)
        if (_nodes[i].get() == node) return static_cast<int>(i);
    return -1;
}

int ActionQueue::AddAction(Action action, OnActionAdded onActionAdded, bool isAsyncAction, std::string name,
                           GroupId groupId, EActionStart start) {
    // An empty action is refused before an id is drawn or the added-callback is called.
    if (!action) return -1;
    auto node = std::make_shared<Node>();
    node->_actionId = _sActionIdGenerator()._pNew();
    node->_action = std::move(action);
    node->_isAsync = isAsyncAction;
    node->_name = name.empty() ? std::string("unnamed action") : std::move(name);
    node->_state = EActionState::WAITING;
    node->listed_ = true;
    const int id = node->_actionId;

    // The group and the list are both filled before the added-callback runs, so the callback can
    // already cancel the action by id or by group.
    if (groupId != nullptr) _actionGroups[groupId].push_back(id);
    if (start == EActionStart::LAST) {
        _nodes.push_back(node);
    } else {
        // Places the action ahead of those still to come: with _nextNode 2 in a list of five, it
        // lands at index 2 and the former entry there moves to 3.
        const int at = std::min(_nextNode, static_cast<int>(_nodes.size()));
        _nodes.insert(_nodes.begin() + at, node);
    }

    if (onActionAdded && onActionAdded.IsTargetAlive()) onActionAdded(id);

    // Start this action itself, even if the added-callback put another one before it; one that
    // the callback already started, cancelled or dropped is left as it is.
    if (start == EActionStart::NOW && node->listed_ && node->_state == EActionState::WAITING) {
        const int at = IndexOf(node.get());
        // Step takes whatever stands at _nextNode, so the node has to be moved there first. If
        // _nextNode is 2 and the callback put another action at 2, this one sits at 3; it moves
        // back to 2 and the other waits at 3.
        if (at > _nextNode) {
            _nodes.erase(_nodes.begin() + at);
            _nodes.insert(_nodes.begin() + _nextNode, node);
        }
        if (at >= _nextNode) Step();
    }
    return id;
}

// Requires _nextNode to be a valid index; the callers check this, as nothing here does.
void ActionQueue::Step() {
    NodePtr node = _nodes[static_cast<std::size_t>(_nextNode)];
    // Advancing before any callback runs lets a nested DoActions go on with the following action
    // instead of meeting this one again.
    ++_nextNode;
    switch (node->_state) {
        case EActionState::WAITING: {
            node->_state = EActionState::ACTIVE;
            ++_numActive;
            _pOnActionStarted.Raise(node->_actionId);
            // A start handler may have ended the action or reset the queue; its callback must then
            // not run.
            if (node->_state != EActionState::ACTIVE || !node->listed_) return;
            // The callback may complete, cancel or reset its own action or the queue: the node
            // stays alive through `node`, the callback through this local.
            Action callback = std::move(node->_action);
            node->_action = nullptr;
            // With a dead target the call is skipped, yet a synchronous action still ends as
            // COMPLETE below.
            if (callback && callback.IsTargetAlive()) callback();
            if (!node->_isAsync && node->_state == EActionState::ACTIVE && node->listed_)
                EndAction(node, EActionState::COMPLETE);
            return;
        }
        case EActionState::CANCELLED:
            return;
        default:
            Platform::Log::Error(Tag() + "Unexpected action state: " + StateName(node->_state));
            return;
    }
}

void ActionQueue::EndAction(const NodePtr& node, EActionState endState) {
    if (node->_state == endState) return;
    // An action cancelled while WAITING was never counted, so the count drops just for ACTIVE
    // ones.
    if (node->_state == EActionState::ACTIVE) --_numActive;
    // The new state is set before the event, so handlers that query the queue already see this
    // action as ended.
    node->_state = endState;
    node->_action = nullptr;
    _pOnActionEnded.Raise(node->_actionId);

    if (_pIsAllActionsEnded()) {
        _pOnAllActionsEnded.Raise();
        // A handler may have queued another action; resetting now would drop it unseen.
        if (_removePolicy == EActionRemovePolicy::ON_ALL_ENDED && _pIsAllActionsEnded()) Reset();
    }

    if (_removePolicy == EActionRemovePolicy::ON_ONE_ENDED) {
        // The index is looked up after the events, since handlers may have changed or reset the
        // list; -1 means the node has already gone.
        const int at = IndexOf(node.get());
        if (at >= 0) {
            node->listed_ = false;
            _nodes.erase(_nodes.begin() + at);
            // Removing an earlier entry shifts the rest down: with _nextNode 3 and index 1
            // removed, 2 now names the same upcoming action.
            if (at < _nextNode) --_nextNode;
        }
    }
}

void ActionQueue::OnActionComplete(int actionId) {
    NodePtr node = FindNode(actionId);
    if (!node) {
        Platform::Log::Warning(Tag() + "Failed to find action " + std::to_string(actionId));
        return;
    }
    switch (node->_state) {
        case EActionState::ACTIVE:
            EndAction(node, EActionState::COMPLETE);
            return;
        // An asynchronous action may still report its end after being cancelled; that is accepted
        // silently.
        case EActionState::CANCELLED:
            return;
        default:
            Platform::Log::Error(Tag() + "Unexpected action state: " + StateName(node->_state));
            return;
    }
}

void ActionQueue::DoActions(const std::function<bool()>& isNextActionAllowed) {
    // The list is read afresh before every question: actions added by running ones are reached.
    while (!_pIsEmpty()) {
        // Without a predicate the loop runs until nothing is left to step.
        if (isNextActionAllowed && !isNextActionAllowed()) return;
        Step();
    }
}

void ActionQueue::DoActions(int maxActions) {
    // Actions already running use up part of the limit: with maxActions 3 and one active, at most
    // two steps follow. An action that ends during the loop does not give its place back.
    int taken = _numActive;
    while (!_pIsEmpty()) {
        if (taken >= maxActions) return;
        ++taken;
        Step();
    }
}

void ActionQueue::DoActions(double maxSeconds, const std::function<double()>& getSystemSeconds) {
    if (!getSystemSeconds) {
        Platform::Log::Error(Tag() + "DoActions: no clock given for the time budget; nothing is started");
        return;
    }
    const double startTime = getSystemSeconds();
    while (!_pIsEmpty()) {
        // Time is checked between actions, so one long callback can overrun the budget.
        if (getSystemSeconds() - startTime >= maxSeconds) return;
        Step();
    }
}

void ActionQueue::CancelAction(int actionId) {
    NodePtr node = FindNode(actionId);
    if (!node) return;
    // Ending it again would announce its end twice to listeners that count them.
    if (node->_state == EActionState::COMPLETE || node->_state == EActionState::CANCELLED) return;
    EndAction(node, EActionState::CANCELLED);
}

void ActionQueue::CancelActions(GroupId groupId) {
    if (groupId == nullptr) return;
    auto it = _actionGroups.find(groupId);
    if (it == _actionGroups.end()) return;
    const std::vector<int> ids = it->second;  // cancelling may reset the queue and its groups
    for (int id : ids) CancelAction(id);
}

bool ActionQueue::IsAllActionsEnded(GroupId groupId) const {
    if (groupId == nullptr) return _pIsAllActionsEnded();
    auto it = _actionGroups.find(groupId);
    // A group with no record counts as ended, which is also the answer after Reset has cleared the
    // groups.
    if (it == _actionGroups.end()) return true;
    for (int id : it->second) {
        NodePtr node = FindNode(id);
        // An id whose node has left the list counts as ended; a WAITING or ACTIVE one holds the
        // group open.
        if (node && node->_state != EActionState::COMPLETE && node->_state != EActionState::CANCELLED) return false;
    }
    return true;
}

void ActionQueue::Reset() {
    // Step and AddAction may still hold a node further up the call stack; the cleared flag tells
    // them it was dropped. No end events are raised for dropped actions.
    for (const NodePtr& n : _nodes) n->listed_ = false;
    _nodes.clear();
    _actionGroups.clear();
    _nextNode = 0;
    _numActive = 0;
}
