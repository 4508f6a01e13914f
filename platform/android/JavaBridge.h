#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Platform {

// The bridge to the Android runtime. Off Android it runs in-process against fake classes (the
// table in FakeAndroidClasses.cpp), records every call and can be told to make a class, a
// method or a system service fail with a chosen Java exception.

// A Java exception raised through the bridge.
class JavaException : public std::runtime_error {
public:
    JavaException(std::string javaClass, const std::string& message)
        : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)) {}
    const std::string& JavaClassName() const { return javaClass_; }

private:
    std::string javaClass_;
};

class JavaValue;

// A handle on a Java object; the default handle is Java's null.
class JavaObject {
public:
    JavaObject() = default;

    bool IsNull() const { return !instance_; }
    explicit operator bool() const { return !IsNull(); }
    // Empty for null.
    const std::string& ClassName() const;
    // Unique within a run, from 1; 0 for null.
    int Id() const;

    // Instance calls by method name; calling on null throws a NullPointerException.
    JavaValue CallWith(const std::string& method, std::vector<JavaValue> args) const;
    template <class R = void, class... A>
    R Call(const std::string& method, A&&... args) const;

    // The fake object's own state (what it was made with); null when unset.
    JavaValue Field(const std::string& name) const;
    void SetField(const std::string& name, JavaValue value) const;

    friend bool operator==(const JavaObject& a, const JavaObject& b) { return a.instance_ == b.instance_; }

private:
    friend class JavaBridge;
    struct Instance;
    explicit JavaObject(std::shared_ptr<Instance> instance) : instance_(std::move(instance)) {}
    std::shared_ptr<Instance> instance_;
};

using JavaLongArray = std::vector<std::int64_t>;
using JavaIntArray = std::vector<std::int32_t>;
using JavaStringArray = std::vector<std::string>;

// A value crossing the bridge: an argument or a result.
class JavaValue {
public:
    enum class Kind { Null, Bool, Int, Long, String, LongArray, IntArray, Object, StringArray };

    JavaValue() = default;
    JavaValue(bool v) : v_(v) {}
    JavaValue(std::int32_t v) : v_(v) {}
    JavaValue(std::int64_t v) : v_(v) {}
    JavaValue(std::string v) : v_(std::move(v)) {}
    JavaValue(const char* v) : v_(std::string(v ? v : "")) {}
    JavaValue(JavaLongArray v) : v_(std::move(v)) {}
    JavaValue(JavaIntArray v) : v_(std::move(v)) {}
    JavaValue(JavaStringArray v) : v_(std::move(v)) {}
    JavaValue(JavaObject v) {
        if (!v.IsNull()) v_ = std::move(v);
    }

    Kind GetKind() const { return static_cast<Kind>(v_.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }

    // The value as a C++ type; another kind throws a ClassCastException (null reads as a null object).
    template <class T>
    T As() const {
        if constexpr (std::is_same_v<T, JavaObject>) {
            if (IsNull()) return JavaObject();
        }
        if (const T* p = std::get_if<T>(&v_)) return *p;
        throw JavaException("java.lang.ClassCastException", "a " + std::string(KindName(GetKind())) + " is not a " +
                                                                KindName(KindOf<T>()));
    }

    // Java-like: 20L, 40, "text", long[]{0, 20}, int[]{0, 40}, String[]{"a", "b"}, <android.os.Vibrator>, null.
    std::string ToString() const;
    static const char* KindName(Kind kind);

    template <class T>
    static constexpr Kind KindOf() {
        if constexpr (std::is_same_v<T, bool>) return Kind::Bool;
        else if constexpr (std::is_same_v<T, std::int32_t>) return Kind::Int;
        else if constexpr (std::is_same_v<T, std::int64_t>) return Kind::Long;
        else if constexpr (std::is_same_v<T, std::string>) return Kind::String;
        else if constexpr (std::is_same_v<T, JavaLongArray>) return Kind::LongArray;
        else if constexpr (std::is_same_v<T, JavaIntArray>) return Kind::IntArray;
        else if constexpr (std::is_same_v<T, JavaObject>) return Kind::Object;
        else if constexpr (std::is_same_v<T, JavaStringArray>) return Kind::StringArray;
        else return Kind::Null;
    }

    friend bool operator==(const JavaValue& a, const JavaValue& b) { return a.v_ == b.v_; }

private:
    // In the order of Kind.
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::string, JavaLongArray, JavaIntArray, JavaObject,
                 JavaStringArray>
        v_;
};

// A Java class found by its Java name; an unknown one throws a ClassNotFoundException.
class JavaClass {
public:
    explicit JavaClass(std::string name);
    const std::string& Name() const { return name_; }

    JavaValue CallStaticWith(const std::string& method, std::vector<JavaValue> args) const;
    template <class R = void, class... A>
    R CallStatic(const std::string& method, A&&... args) const;
    JavaValue GetStaticWith(const std::string& field) const;
    template <class R>
    R GetStatic(const std::string& field) const {
        return GetStaticWith(field).As<R>();
    }

private:
    std::string name_;
};

// One call through the bridge, recorded before it runs (a call that throws is recorded too).
struct JavaCall {
    std::string className;  // the class, or the class of the object called
    int objectId = 0;       // 0 for static calls and field reads
    std::string method;     // or the static field read
    bool isStatic = false;
    bool isField = false;
    std::vector<JavaValue> args;

    // "static android.os.VibrationEffect.createOneShot(20L, 40)", "android.os.Vibrator.cancel()",
    // "static com.example.Holder.field".
    std::string ToString() const;
};

// The fake classes: what the bridge answers off Android.
struct JavaFakeMethod {
    using Body = std::function<JavaValue(const JavaObject& self, const std::vector<JavaValue>& args)>;
    std::string name;
    bool isStatic = false;
    // Parameter kinds for overloads; an Object parameter takes null too.
    std::vector<JavaValue::Kind> params;
    Body body;
};
struct JavaFakeClass {
    std::string name;
    std::vector<JavaFakeMethod> methods;
    // Static fields, read anew each time (so objects made per run stay per run).
    std::vector<std::pair<std::string, std::function<JavaValue()>>> staticFields;
};

class JavaBridge {
public:
    // The record of this run, in call order; it empties with the reset.
    static const std::vector<JavaCall>& Calls();
    static std::vector<std::string> CallTexts();
    static void ClearCalls();

    // From now on (for the run) the class lookup, every call of `method` (empty: any method) on
    // the class, or `getSystemService(service)` throws `javaClass` with `message`.
    static void FailClass(const std::string& className, const std::string& javaClass,
                          const std::string& message = "failure");
    static void FailMethod(const std::string& className, const std::string& method, const std::string& javaClass,
                           const std::string& message = "failure");
    static void FailService(const std::string& service, const std::string& javaClass,
                            const std::string& message = "failure");

    // From now on (for the run) every call of `method` on the class answers `value` (null too)
    // instead of running the fake, and no longer fails. FailMethod on it undoes this.
    static void Answer(const std::string& className, const std::string& method, JavaValue value);

    // Adds or replaces a fake class for the run.
    static void DefineClass(JavaFakeClass fakeClass);

    // A new object of a fake class; one object per key for the run with Shared.
    static JavaObject NewObject(const std::string& className);
    static JavaObject Shared(const std::string& key, const std::string& className);

    // The system service behind `getSystemService(name)`: null for a name the table lacks.
    static JavaObject SystemService(const std::string& name);

    // The activity holder the platform offers its Java side through.
    static const char* const ACTIVITY_HOLDER_CLASS;

private:
    friend class JavaObject;
    friend class JavaClass;
    static JavaValue Invoke(const std::string& className, const JavaObject* self, const std::string& method,
                            std::vector<JavaValue> args);
};

// The table of fake classes and system services (FakeAndroidClasses.cpp).
namespace AndroidFakes {
std::vector<JavaFakeClass> Classes();
// Service name to the class of the object getSystemService gives.
std::vector<std::pair<std::string, std::string>> Services();
}  // namespace AndroidFakes

namespace Detail {
template <class R>
R JavaResult(JavaValue value) {
    if constexpr (std::is_void_v<R>) {
        (void)value;
    } else if constexpr (std::is_same_v<R, JavaValue>) {
        return value;
    } else {
        return value.template As<R>();
    }
}
}  // namespace Detail

template <class R, class... A>
R JavaObject::Call(const std::string& method, A&&... args) const {
    return Detail::JavaResult<R>(CallWith(method, std::vector<JavaValue>{JavaValue(std::forward<A>(args))...}));
}

template <class R, class... A>
R JavaClass::CallStatic(const std::string& method, A&&... args) const {
    return Detail::JavaResult<R>(CallStaticWith(method, std::vector<JavaValue>{JavaValue(std::forward<A>(args))...}));
}

}  // namespace Platform
