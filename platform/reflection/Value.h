#pragma once
#include <memory>
#include <string>

#include "platform/Object.h"
#include "platform/reflection/TypeInfo.h"

namespace Platform {

// A typed value for by-name access: either its own storage or a view of storage elsewhere
// (a field of an object, an element of a list). A Value is a handle: copies share what they
// point at, and Clone() makes an independent copy.
//
// A view of something inside an engine object reads as none once that object is destroyed;
// a view into a list is good until the list changes size.
class Value {
public:
    Value() = default;

    // A value holding its own copy of `value` (any registered value type).
    template <class T>
    static Value Of(T value);
    // A value holding a new default value of the type; none for classes and the root.
    static Value Default(const TypeInfo& type);
    // A view of storage of the given type.
    static Value View(const TypeInfo& type, void* address, std::shared_ptr<ObjectLife> anchor = nullptr);
    // A view of storage inside `within` (a field, an element): it lives as long as that does.
    static Value View(const TypeInfo& type, void* address, const Value& within);
    // A view of a live engine object as its registered dynamic type; none for none or a
    // destroyed object, or when no type of its chain is registered.
    static Value OfObject(Object* object);

    const TypeInfo* Type() const { return type_; }
    bool HasValue() const { return Address() != nullptr; }
    explicit operator bool() const { return HasValue(); }
    // The storage; none when empty or when the object the view lies in has been destroyed.
    void* Address() const;

    // The stored value as a T: value types need the exact type, classes accept any base.
    template <class T>
    T* Get() const;

    // A copy with storage of its own (none for views of objects).
    Value Clone() const;
    // Copies `from` into this value's storage (see AssignInto); false on a mismatch.
    bool Assign(const Value& from) const;
    // Writes `from` into storage of `type`: the same type is copied; a reference takes any
    // reference or object view whose object is of its target type; none resets a value type to
    // its default and empties a reference or a nullable text. False (nothing written) otherwise.
    static bool AssignInto(const TypeInfo& type, void* destination, const Value& from);

    // References and object views: the engine object; none otherwise.
    Object* ReferencedObject() const;
    // A reference as a view of the object it points at (with its dynamic type); an object view
    // is returned as it is; anything else gives none.
    Value Deref() const;

    // A short text for logs and inspectors.
    std::string ToString() const;

private:
    const TypeInfo* type_ = nullptr;
    void* address_ = nullptr;
    std::shared_ptr<void> owned_;
    std::shared_ptr<ObjectLife> anchor_;
    bool anchored_ = false;
};

}  // namespace Platform

#include "platform/reflection/Registry.h"

namespace Platform {

template <class T>
Value Value::Of(T value) {
    using U = std::remove_cvref_t<T>;
    static_assert(!std::is_base_of_v<Object, U>, "engine objects are viewed with Value::OfObject");
    static_assert(detail::IsCovered<U>::value, "not a type the registry holds by value");
    const TypeInfo& type = Registry::TypeOf<U>();
    Value v;
    v.type_ = &type;
    auto holder = std::make_shared<U>(std::move(value));
    v.address_ = holder.get();
    v.owned_ = std::move(holder);
    return v;
}

template <class T>
T* Value::Get() const {
    void* p = Address();
    if (!p) return nullptr;
    const TypeInfo& want = Registry::TypeOf<std::remove_cv_t<T>>();
    if (type_ == &want) return static_cast<T*>(p);
    if (want.IsClass() && type_->IsClass()) {
        if (void* up = type_->CastTo(p, want)) return static_cast<T*>(up);
        // Interfaces are outside the base chain; ask the object itself.
        if (type_->Ops().toObject && want.Ops().fromObject)
            return static_cast<T*>(want.Ops().fromObject(type_->Ops().toObject(p)));
    }
    return nullptr;
}

}  // namespace Platform
