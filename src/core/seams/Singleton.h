#pragma once
#include "core/seams/WeakSlot.h"

// A set-once holder of one reference: set only while empty, cleared only by the value it holds.
template <class T>
class Singleton {
public:
    T* _pInstance() const { return _instance.Get(); }
    // A value sets it (only while empty); none clears whatever is held.
    void _pInstance(T* value) {
        if (value != nullptr) {
            Set(value);
        } else {
            Unset(_instance.Get());
        }
    }
    bool _pExists() const { return _instance.Get() != nullptr; }

    bool Set(T* inst) { return Set(_instance, inst); }
    bool Unset(T* inst) { return Unset(_instance, inst); }

    static bool Set(VeltoEngine::Detail::WeakSlot<T>& field, T* inst) {
        if (inst == nullptr || field.Get() != nullptr) return false;
        field.Set(inst);
        return true;
    }
    static bool Unset(VeltoEngine::Detail::WeakSlot<T>& field, T* inst) {
        if (inst == nullptr || field.Get() != inst) return false;
        field.Clear();
        return true;
    }

private:
    VeltoEngine::Detail::WeakSlot<T> _instance;
};
