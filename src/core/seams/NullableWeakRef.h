#pragma once
#include <optional>

#include "platform/Object.h"

// A weak reference that reads as none when empty or when its target has been destroyed.
// The handle is made on the first write and afterwards only retargeted.
template <class T>
class NullableWeakRef {
public:
    T* _pTarget() const { return _ref ? _ref->Get() : nullptr; }
    void _pTarget(T* value) {
        if (!_ref) {
            _ref.emplace(value);
        } else {
            _ref->Reset(value);
        }
    }

private:
    std::optional<Platform::Ref<T>> _ref;
};
