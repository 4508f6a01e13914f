#pragma once
#include <memory>
#include <type_traits>

#include "platform/Object.h"

namespace VeltoEngine::Detail {

// The engine object behind `p`, or none (also for plain types, which the platform cannot cast).
template <class T>
const Platform::Object* ObjectOrNone(const T* p) {
    if constexpr (std::is_polymorphic_v<T>) {
        return Platform::AsObject(p);
    } else {
        (void)p;
        return nullptr;
    }
}

// A non-owning pointer that reads as none once the engine object behind it is destroyed.
// Unlike the platform's handle it also holds plain (non-object) types, which never expire.
template <class T>
class WeakSlot {
public:
    WeakSlot() = default;
    explicit WeakSlot(T* p) { Set(p); }

    void Set(T* p) {
        ptr_ = p;
        life_.reset();
        if (const Platform::Object* o = ObjectOrNone(p)) life_ = o->Life();
    }
    void Clear() {
        ptr_ = nullptr;
        life_.reset();
    }
    T* Get() const { return (life_ && !life_->alive) ? nullptr : ptr_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Platform::ObjectLife> life_;
};

}  // namespace VeltoEngine::Detail
