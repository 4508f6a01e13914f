#include "platform/android/JavaBridge.h"

#include <map>
#include <optional>

#include "platform/Reset.h"

namespace Platform {

struct JavaObject::Instance {
    std::string className;
    int id = 0;
    std::map<std::string, JavaValue> fields;
};

namespace {
struct Failure {
    std::string javaClass;
    std::string message;
};

struct BridgeState {
    std::map<std::string, JavaFakeClass> classes;
    std::map<std::string, std::string> services;
    std::vector<JavaCall> calls;
    std::map<std::string, Failure> classFailures;
    std::map<std::pair<std::string, std::string>, Failure> methodFailures;
    std::map<std::pair<std::string, std::string>, JavaValue> answers;
    std::map<std::string, Failure> serviceFailures;
    std::map<std::string, JavaObject> shared;
    int nextId = 1;
    bool filled = false;
};

BridgeState& State() {
    static BridgeState state;
    static const bool registered = ResetRegistry::Add([] { state = BridgeState{}; });
    (void)registered;
    if (!state.filled) {
        state.filled = true;
        for (JavaFakeClass& c : AndroidFakes::Classes()) {
            std::string name = c.name;
            state.classes[name] = std::move(c);
        }
        for (auto& [service, className] : AndroidFakes::Services()) state.services[service] = className;
    }
    return state;
}

[[noreturn]] void Throw(const Failure& f) { throw JavaException(f.javaClass, f.message); }

const JavaFakeClass& FindClass(const std::string& name) {
    BridgeState& s = State();
    if (auto f = s.classFailures.find(name); f != s.classFailures.end()) Throw(f->second);
    auto it = s.classes.find(name);
    if (it == s.classes.end()) throw JavaException("java.lang.ClassNotFoundException", "class not found: " + name);
    return it->second;
}

bool Matches(const JavaFakeMethod& m, const std::vector<JavaValue>& args) {
    if (m.params.size() != args.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const JavaValue::Kind want = m.params[i];
        const JavaValue::Kind have = args[i].GetKind();
        if (want == have) continue;
        // Java passes null for any reference.
        if (have == JavaValue::Kind::Null && want != JavaValue::Kind::Bool && want != JavaValue::Kind::Int &&
            want != JavaValue::Kind::Long)
            continue;
        return false;
    }
    return true;
}

std::string Signature(const std::string& method, const std::vector<JavaValue>& args) {
    std::string out = method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += JavaValue::KindName(args[i].GetKind());
    }
    return out + ")";
}
}  // namespace

const char* const JavaBridge::ACTIVITY_HOLDER_CLASS = "com.carriages.platform.ActivityHolder";

// ---- values ----

const char* JavaValue::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "boolean";
        case Kind::Int: return "int";
        case Kind::Long: return "long";
        case Kind::String: return "String";
        case Kind::LongArray: return "long[]";
        case Kind::IntArray: return "int[]";
        case Kind::Object: return "Object";
        case Kind::StringArray: return "String[]";
    }
    return "?";
}

namespace {
template <class T>
std::string JoinArray(const char* prefix, const std::vector<T>& values) {
    std::string out = prefix;
    out += "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(values[i]);
    }
    return out + "}";
}
}  // namespace

std::string JavaValue::ToString() const {
    switch (GetKind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return std::get<bool>(v_) ? "true" : "false";
        case Kind::Int: return std::to_string(std::get<std::int32_t>(v_));
        case Kind::Long: return std::to_string(std::get<std::int64_t>(v_)) + "L";
        case Kind::String: return "\"" + std::get<std::string>(v_) + "\"";
        case Kind::LongArray: return JoinArray("long[]", std::get<JavaLongArray>(v_));
        case Kind::IntArray: return JoinArray("int[]", std::get<JavaIntArray>(v_));
        case Kind::Object: return "<" + std::get<JavaObject>(v_).ClassName() + ">";
        case Kind::StringArray: {
            std::string out = "String[]{";
            const auto& values = std::get<JavaStringArray>(v_);
            for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", \"" : "\"") + values[i] + "\"";
            return out + "}";
        }
    }
    return "?";
}

// ---- objects and classes ----

const std::string& JavaObject::ClassName() const {
    static const std::string none;
    return instance_ ? instance_->className : none;
}

int JavaObject::Id() const { return instance_ ? instance_->id : 0; }

JavaValue JavaObject::CallWith(const std::string& method, std::vector<JavaValue> args) const {
    if (IsNull()) throw JavaException("java.lang.NullPointerException", "call of " + method + " on a null object");
    return JavaBridge::Invoke(instance_->className, this, method, std::move(args));
}

JavaValue JavaObject::Field(const std::string& name) const {
    if (!instance_) return {};
    auto it = instance_->fields.find(name);
    return it == instance_->fields.end() ? JavaValue() : it->second;
}

void JavaObject::SetField(const std::string& name, JavaValue value) const {
    if (instance_) instance_->fields[name] = std::move(value);
}

JavaClass::JavaClass(std::string name) : name_(std::move(name)) { FindClass(name_); }

JavaValue JavaClass::CallStaticWith(const std::string& method, std::vector<JavaValue> args) const {
    return JavaBridge::Invoke(name_, nullptr, method, std::move(args));
}

JavaValue JavaClass::GetStaticWith(const std::string& field) const {
    BridgeState& s = State();
    s.calls.push_back(JavaCall{name_, 0, field, true, true, {}});
    if (auto f = s.methodFailures.find({name_, field}); f != s.methodFailures.end()) Throw(f->second);
    if (auto f = s.methodFailures.find({name_, ""}); f != s.methodFailures.end()) Throw(f->second);
    for (const auto& [fieldName, read] : FindClass(name_).staticFields)
        if (fieldName == field) return read ? read() : JavaValue();
    throw JavaException("java.lang.NoSuchFieldError", name_ + "." + field);
}

JavaValue JavaBridge::Invoke(const std::string& className, const JavaObject* self, const std::string& method,
                             std::vector<JavaValue> args) {
    BridgeState& s = State();
    const bool isStatic = self == nullptr;
    s.calls.push_back(JavaCall{className, isStatic ? 0 : self->Id(), method, isStatic, false, args});
    if (auto f = s.methodFailures.find({className, method}); f != s.methodFailures.end()) Throw(f->second);
    if (auto f = s.methodFailures.find({className, ""}); f != s.methodFailures.end()) Throw(f->second);
    if (auto a = s.answers.find({className, method}); a != s.answers.end()) return a->second;
    // Copy the body out: a body may define classes and so change the table under it.
    JavaFakeMethod::Body body;
    for (const JavaFakeMethod& m : FindClass(className).methods) {
        if (m.name == method && m.isStatic == isStatic && Matches(m, args)) {
            body = m.body;
            break;
        }
    }
    if (!body) throw JavaException("java.lang.NoSuchMethodError", className + "." + Signature(method, args));
    return body(isStatic ? JavaObject() : *self, args);
}

// ---- the record and the fakes ----

std::string JavaCall::ToString() const {
    std::string out = (isStatic ? "static " : "") + className + "." + method;
    if (isField) return out;
    out += "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i].ToString();
    }
    return out + ")";
}

const std::vector<JavaCall>& JavaBridge::Calls() { return State().calls; }

std::vector<std::string> JavaBridge::CallTexts() {
    std::vector<std::string> out;
    for (const JavaCall& c : State().calls) out.push_back(c.ToString());
    return out;
}

void JavaBridge::ClearCalls() { State().calls.clear(); }

void JavaBridge::FailClass(const std::string& className, const std::string& javaClass, const std::string& message) {
    State().classFailures[className] = Failure{javaClass, message};
}

void JavaBridge::FailMethod(const std::string& className, const std::string& method, const std::string& javaClass,
                            const std::string& message) {
    State().methodFailures[{className, method}] = Failure{javaClass, message};
    State().answers.erase({className, method});
}

void JavaBridge::Answer(const std::string& className, const std::string& method, JavaValue value) {
    State().methodFailures.erase({className, method});
    State().answers[{className, method}] = std::move(value);
}

void JavaBridge::FailService(const std::string& service, const std::string& javaClass, const std::string& message) {
    State().serviceFailures[service] = Failure{javaClass, message};
}

void JavaBridge::DefineClass(JavaFakeClass fakeClass) {
    std::string name = fakeClass.name;
    State().classes[name] = std::move(fakeClass);
}

JavaObject JavaBridge::NewObject(const std::string& className) {
    BridgeState& s = State();
    auto instance = std::make_shared<JavaObject::Instance>();
    instance->className = className;
    instance->id = s.nextId++;
    return JavaObject(std::move(instance));
}

JavaObject JavaBridge::Shared(const std::string& key, const std::string& className) {
    BridgeState& s = State();
    auto it = s.shared.find(key);
    if (it != s.shared.end()) return it->second;
    JavaObject made = NewObject(className);
    s.shared[key] = made;
    return made;
}

JavaObject JavaBridge::SystemService(const std::string& name) {
    BridgeState& s = State();
    if (auto f = s.serviceFailures.find(name); f != s.serviceFailures.end()) Throw(f->second);
    auto it = s.services.find(name);
    if (it == s.services.end()) return JavaObject();
    return Shared("service:" + name, it->second);
}

}  // namespace Platform
