#pragma once
#include <memory>
#include <string>
#include <type_traits>

namespace Platform {

class Object;

// Shared by an object and every handle to it; outlives the object so handles never dangle.
struct ObjectLife {
    Object* object = nullptr;
    bool alive = true;
};

// Base of every engine object (scene objects, components, assets).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    virtual const std::string& Name() const { return name_; }
    virtual void SetName(std::string value) { name_ = std::move(value); }

    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<ObjectLife>& Life() const { return life_; }

    // The type's short name (without namespaces): the registered name when the type is
    // registered, else the C++ name.
    virtual std::string TypeName() const;
    // The same with namespaces.
    std::string FullTypeName() const;
    // "name (Type)".
    virtual std::string ToString() const;

protected:
    // Called by the runtime once the object's destruction hooks have run.
    void MarkDestroyed() { life_->alive = false; }
    friend class Runtime;

private:
    std::shared_ptr<ObjectLife> life_;
    std::string name_;
    int instanceId_;
};

// True when `o` points at an object that has not been destroyed.
inline bool IsAlive(const Object* o) { return o != nullptr && o->IsAlive(); }

std::string DemangledTypeName(const std::type_info& info, bool withNamespace);

template <class T>
const Object* AsObject(const T* p) {
    if (p == nullptr) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<const Object*>(p);
    } else {
        return dynamic_cast<const Object*>(p);
    }
}

// A handle to an engine object that reads as none once the object is destroyed and
// compares by identity. Works for interfaces implemented by objects too.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : ptr_(other.Raw()), life_(other.LifeBlock()) {}

    void Reset(T* p = nullptr) {
        ptr_ = p;
        const Object* o = AsObject(p);
        life_ = o ? o->Life() : nullptr;
        if (!o) ptr_ = nullptr;
    }

    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    // True when the handle was set to an object that has since been destroyed.
    bool WasDestroyed() const { return life_ && !life_->alive; }

    // Identity comparison: two handles are equal when they were made from the same object
    // (or are both empty). A destroyed object's handle equals none, as the library expects.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    // A template, so a plain T* matches exactly: otherwise C++20's rewritten comparisons make
    // the built-in pointer comparison (through the conversion to T*) an equal candidate.
    template <class U>
        requires std::is_convertible_v<U*, const T*>
    friend bool operator==(const Ref& a, U* b) {
        return a.Get() == b;
    }

    T* Raw() const { return ptr_; }
    const std::shared_ptr<ObjectLife>& LifeBlock() const { return life_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

template <class T>
Ref<T> MakeRef(T* p) {
    return Ref<T>(p);
}

}  // namespace Platform
