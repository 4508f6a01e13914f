#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Callback.h"

namespace Platform {

// A list of callbacks run in subscription order. A raise runs over the list as it was when
// the raise began: additions and removals during a raise take effect from the next one.
// The same callback may be added twice (and then runs twice); removing takes away its most
// recent subscription. Callbacks whose target object has been destroyed are dropped.
template <class... Args>
class Event {
public:
    using CallbackType = Callback<void(Args...)>;

    // Returns the stored callback: keep it to remove a lambda later.
    CallbackType Add(CallbackType cb) {
        if (!cb) return cb;
        Mutable().push_back(cb);
        return cb;
    }
    Event& operator+=(CallbackType cb) {
        Add(std::move(cb));
        return *this;
    }

    bool Remove(const CallbackType& cb) {
        if (!list_) return false;
        auto& l = *list_;
        for (std::size_t i = l.size(); i-- > 0;) {
            if (l[i] == cb) {
                Mutable().erase(Mutable().begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    Event& operator-=(const CallbackType& cb) {
        Remove(cb);
        return *this;
    }

    bool Contains(const CallbackType& cb) const {
        return list_ && std::find(list_->begin(), list_->end(), cb) != list_->end();
    }
    void Clear() { list_.reset(); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }
    bool Empty() const { return Count() == 0; }

    void Raise(Args... args) {
        if (!list_ || list_->empty()) return;
        std::shared_ptr<std::vector<CallbackType>> snapshot = list_;
        bool sawDead = false;
        for (const auto& cb : *snapshot) {
            if (!cb.IsTargetAlive()) {
                sawDead = true;
                continue;
            }
            cb(args...);
        }
        if (sawDead) DropDead();
    }
    void operator()(Args... args) { Raise(args...); }

    // One-shot form: the list is taken and cleared before any callback runs, so a callback
    // that subscribes again is kept for the next raise.
    void RaiseAndClear(Args... args) {
        if (!list_) return;
        std::shared_ptr<std::vector<CallbackType>> taken = std::move(list_);
        list_.reset();
        for (const auto& cb : *taken) {
            if (cb.IsTargetAlive()) cb(args...);
        }
    }

private:
    std::vector<CallbackType>& Mutable() {
        if (!list_) {
            list_ = std::make_shared<std::vector<CallbackType>>();
        } else if (list_.use_count() > 1) {
            list_ = std::make_shared<std::vector<CallbackType>>(*list_);
        }
        return *list_;
    }
    void DropDead() {
        if (!list_) return;
        auto& l = Mutable();
        l.erase(std::remove_if(l.begin(), l.end(), [](const CallbackType& c) { return !c.IsTargetAlive(); }),
                l.end());
    }

    std::shared_ptr<std::vector<CallbackType>> list_;
};

}  // namespace Platform
