#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/Object.h"

namespace Platform {

namespace detail {
std::uint64_t NextCallbackId();
}

template <class Sig>
class Callback;

// A callable with identity. Made from an object and a member function, or from a free
// function, it equals any other made from the same; a lambda's identity is this value
// (and its copies). Bound to an engine object, it reads as dead once that object is destroyed.
template <class R, class... Args>
class Callback<R(Args...)> {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}

    Callback(R (*fn)(Args...)) {
        if (!fn) return;
        fn_ = fn;
        std::memcpy(key_.fn.data(), &fn, sizeof(fn));
        key_.kind = Kind::Free;
    }

    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Callback> && !std::is_pointer_v<std::decay_t<F>> &&
                 std::is_invocable_r_v<R, F&, Args...>)
    Callback(F&& f) : fn_(std::forward<F>(f)) {
        key_.kind = Kind::Unique;
        key_.unique = detail::NextCallbackId();
    }

    template <class T, class U>
        requires std::is_base_of_v<U, T>
    Callback(T* obj, R (U::*mf)(Args...)) {
        BindMember(obj, mf, [obj, mf](Args... a) -> R { return (obj->*mf)(std::forward<Args>(a)...); });
    }
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    Callback(const T* obj, R (U::*mf)(Args...) const) {
        BindMember(obj, mf, [obj, mf](Args... a) -> R { return (obj->*mf)(std::forward<Args>(a)...); });
    }

    // A lambda tied to an object's lifetime and identity: equal to another made with the
    // same object and tag.
    template <class T, class F>
    static Callback Bound(T* obj, std::uintptr_t tag, F&& f) {
        Callback cb;
        cb.fn_ = std::forward<F>(f);
        cb.key_.kind = Kind::Member;
        cb.key_.target = obj;
        std::memcpy(cb.key_.fn.data(), &tag, sizeof(tag));
        cb.life_ = LifeOf(obj);
        return cb;
    }

    R operator()(Args... args) const { return fn_(std::forward<Args>(args)...); }
    explicit operator bool() const { return static_cast<bool>(fn_); }

    // False once the object it was bound to has been destroyed.
    bool IsTargetAlive() const { return !life_ || life_->alive; }
    const void* Target() const { return key_.target; }

    friend bool operator==(const Callback& a, const Callback& b) {
        if (a.key_.kind != b.key_.kind) return false;
        switch (a.key_.kind) {
            case Kind::Empty: return true;
            case Kind::Unique: return a.key_.unique == b.key_.unique;
            default: return a.key_.target == b.key_.target && a.key_.fn == b.key_.fn;
        }
    }

private:
    enum class Kind : std::uint8_t { Empty, Free, Member, Unique };
    struct Key {
        Kind kind = Kind::Empty;
        const void* target = nullptr;
        std::array<unsigned char, 16> fn{};
        std::uint64_t unique = 0;
    };

    template <class T>
    static std::shared_ptr<ObjectLife> LifeOf(const T* obj) {
        if constexpr (std::is_polymorphic_v<T>) {
            if (const Object* o = AsObject(obj)) return o->Life();
        }
        return nullptr;
    }

    template <class T, class MF, class F>
    void BindMember(const T* obj, MF mf, F&& f) {
        static_assert(sizeof(MF) <= 16);
        if (!obj) return;
        fn_ = std::forward<F>(f);
        key_.kind = Kind::Member;
        key_.target = obj;
        std::memcpy(key_.fn.data(), &mf, sizeof(mf));
        life_ = LifeOf(obj);
    }

    std::function<R(Args...)> fn_;
    Key key_;
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace Platform
