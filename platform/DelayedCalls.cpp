/*
 * Keeps delayed method calls and delayed destroys, timed in game time, and carries out those that
 * are due once per frame, after the frame hooks. The free functions at the end reach the current
 * runtime's instance and forward to it. Cancelling only marks an entry; the pass itself removes
 * marked entries when it finishes, which keeps the positions it works with valid while called
 * methods add or cancel calls.
 */
#include "platform/DelayedCalls.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/reflection/Registry.h"

namespace Platform {

DelayedCalls::DelayedCalls(Runtime& rt) : rt_(rt) {
    rt_.AddStageHandler(FrameStage::AfterFrameHooks, [this] { Run(); });
}

void DelayedCalls::Add(Component& target, std::string_view method, float delay, float rate) {
    // The name is resolved now and the result kept, so an unknown method is reported where it was
    // requested and the pass needs no lookup.
    const TypeInfo* type = Registry::TypeOf(target);
    const MethodInfo* info = type ? type->FindMethod(method) : nullptr;
    if (!info) {
        Log::Error("[DelayedCalls] Invoke: " + target.ToString() + " has no method registered as \"" +
                       std::string(method) + "\"",
                   &target);
        return;
    }
    if (rate < 0.0f) rate = 0.0f;
    // A request at game time 10 with delay 2 is due at 12, and a negative delay counts as 0. The
    // rising order number settles ties between equal due times.
    entries_.push_back({Ref<Component>(&target), std::string(method), info,
                        Time::GameTimeAsDouble() + std::max(0.0f, delay), rate, nextOrder_++, false});
}

void DelayedCalls::Cancel(const Component& target, std::string_view method, bool allMethods) {
    // Erasing here would shift the indices a running pass holds, because a called method may
    // cancel others or itself.
    for (auto& e : entries_)
        if (e.target.Raw() == &target && (allMethods || e.method == method)) e.cancelled = true;
}

bool DelayedCalls::Pending(const Component& target, std::string_view method, bool anyMethod) const {
    // A one-time call is marked before it is invoked, so from inside its own method it no longer
    // counts as pending.
    for (const auto& e : entries_)
        if (!e.cancelled && e.target.Get() == &target && (anyMethod || e.method == method)) return true;
    return false;
}

void DelayedCalls::AddDestroy(Object& object, float delay) {
    destroys_.push_back({Ref<Object>(&object), Time::GameTimeAsDouble() + std::max(0.0f, delay)});
}

void DelayedCalls::Run() {
    const double now = Time::GameTimeAsDouble();
    if (!destroys_.empty()) {
        // Due objects are gathered first and destroyed after the erase, so that nothing triggered
        // by a destroy can change the list while it is being filtered.
        std::vector<Ref<Object>> dueNow;
        std::erase_if(destroys_, [&](const DestroyEntry& d) {
            if (!d.object) return true;
            if (d.due > now) return false;
            dueNow.push_back(d.object);
            return true;
        });
        for (const Ref<Object>& o : dueNow)
            if (Object* obj = o.Get()) rt_.Destroy(obj);
    }
    if (entries_.empty()) return;
    // Calls added while these run wait for the next pass.
    const std::size_t n = entries_.size();
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < n; ++i)
        if (!entries_[i].cancelled && entries_[i].due <= now) due.push_back(i);
    // Runs late calls in the order they were due: with 1.5 and 1.2 both passed in one frame, 1.2
    // goes first.
    std::stable_sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
        return entries_[a].due != entries_[b].due ? entries_[a].due < entries_[b].due
                                                  : entries_[a].order < entries_[b].order;
    });
    for (std::size_t i : due) {
        // Index stays valid: entries are only appended during the pass and removed after it.
        Entry& e = entries_[i];
        if (e.cancelled) continue;
        Component* target = e.target.Get();
        if (!target) {
            e.cancelled = true;
            continue;
        }
        // The entry is updated before its method runs, so a repeating method that cancels itself
        // stays cancelled. The next time counts from the due time, not from now, so late frames
        // cause no drift: due 1.0 at rate 0.5, reached at 1.6, runs once, becomes due at 1.5 and
        // runs again next pass.
        if (e.rate > 0.0f) {
            e.due += e.rate;
        } else {
            e.cancelled = true;
        }
        // The call works on copies and the entry is not touched afterwards, because a method that
        // adds a call can make the vector reallocate and leave the reference dangling.
        const MethodInfo* info = e.info;
        rt_.SafeCall(target, "delayed call", [info, target] { info->Invoke(*target); });
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.cancelled || !e.target; }),
                   entries_.end());
}

void Invoke(Component& target, std::string_view method, float delaySeconds) {
    Runtime::Get().Service<DelayedCalls>().Add(target, method, delaySeconds, 0.0f);
}

void InvokeRepeating(Component& target, std::string_view method, float delaySeconds, float repeatRate) {
    // Add treats a rate of 0 as a one-time call, so without this check a bad rate would quietly
    // run once.
    if (repeatRate <= 0.0f) {
        Log::Error("[DelayedCalls] InvokeRepeating: the repeat rate of \"" + std::string(method) +
                       "\" must be above 0",
                   &target);
        return;
    }
    Runtime::Get().Service<DelayedCalls>().Add(target, method, delaySeconds, repeatRate);
}

// The empty name is ignored, since the flag matches every method of the target.
void CancelInvoke(Component& target) { Runtime::Get().Service<DelayedCalls>().Cancel(target, {}, true); }

void CancelInvoke(Component& target, std::string_view method) {
    Runtime::Get().Service<DelayedCalls>().Cancel(target, method, false);
}

bool IsInvoking(const Component& target) { return Runtime::Get().Service<DelayedCalls>().Pending(target, {}, true); }

bool IsInvoking(const Component& target, std::string_view method) {
    return Runtime::Get().Service<DelayedCalls>().Pending(target, method, false);
}

void Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    // Without a delay the request goes straight to the runtime instead of waiting for the next
    // pass.
    if (delaySeconds <= 0.0f) {
        Runtime::Get().Destroy(object);
        return;
    }
    Runtime::Get().Service<DelayedCalls>().AddDestroy(*object, delaySeconds);
}

}  // namespace Platform
