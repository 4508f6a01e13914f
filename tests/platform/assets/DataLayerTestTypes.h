#pragma once
// Registered types shared by the field-registry, file and instantiation tests.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/DataAsset.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"

namespace DataLayerTest {

enum class Mood { Calm, Happy = 5, Angry = -2 };

struct Cargo {
    std::string kind;
    int count = 0;
    Platform::Ref<Platform::SceneObject> target;
};

// One field of every kind the files and copies carry.
class Probe : public Platform::Component {
public:
    bool flag = false;
    int count = 0;
    std::int64_t big = 0;
    std::uint64_t huge = 0;
    float speed = 0;
    double precise = 0;
    std::string title;
    std::optional<std::string> note;
    Mood mood = Mood::Calm;
    Platform::Vector3 offset;
    Platform::Quaternion turn = Platform::Quaternion::Identity();
    Platform::Color tint;
    Platform::Rect area;
    Platform::Bounds box;
    Platform::Matrix4x4 matrix;
    Platform::Ref<Platform::SceneObject> other;
    Platform::Ref<Probe> peer;
    Platform::Ref<Platform::Transform> anchor;
    Platform::Ref<Platform::SceneObject> prefab;
    Platform::Array<int> slots;
    std::vector<std::string> labels;
    std::vector<Platform::Ref<Probe>> peers;
    std::vector<Cargo> cargo;
    std::vector<bool> bits;
    Platform::Array<Mood> moods;

    // What the creation hook saw, to show fields are in place before it runs.
    int countAtCreate = -1;

protected:
    void OnCreate() override { countAtCreate = count; }
};

// Writes "<label>:create" and "<label>:enable" into a shared trace.
class Tracer : public Platform::Component {
public:
    std::string label;
    static std::vector<std::string>& Trace();

protected:
    void OnCreate() override { Trace().push_back(label + ":create"); }
    void OnEnable() override { Trace().push_back(label + ":enable"); }
};

class BaseProbe : public Platform::Component {
public:
    int shared = 1;
    int baseOnly = 0;
    int fired = 0;
    virtual void Fire() { fired += 1; }
};

class DerivedProbe : public BaseProbe {
public:
    int shared = 2;
    float extra = 0;
    void Fire() override { fired += 10; }
};

// Reaches its private members only through the in-class registration.
class Secretive : public Platform::Component {
    PLATFORM_REFLECT(Secretive, Platform::Component, f.Field("_hidden", &Secretive::_hidden);
                     f.Property("_pValue", &Secretive::_pValue, &Secretive::_pValue);
                     f.Property("_pTwice", &Secretive::Twice); f.Method("Poke", &Secretive::Poke);
                     f.StoredProperty("level", &Secretive::Level, &Secretive::SetLevel));

public:
    float _pValue() const { return value_; }
    void _pValue(float v) {
        value_ = v;
        ++writes;
    }
    int Twice() const { return _hidden * 2; }
    int Hidden() const { return _hidden; }
    int Level() const { return level_; }
    void SetLevel(int level) {
        level_ = level;
        hiddenWhenLevelSet = _hidden;
    }
    int hiddenWhenLevelSet = -1;
    int pokes = 0;
    int writes = 0;

private:
    void Poke() { ++pokes; }
    int _hidden = 7;
    float value_ = 0;
    int level_ = 0;
};

class Settings : public Platform::DataAsset {
public:
    int lives = 3;
    std::string title = "untitled";
    std::vector<float> speeds;
    Platform::Ref<Platform::SceneObject> coin;
};

// Never registered.
class Unlisted : public Platform::Component {
public:
    int value = 0;
};

// An unregistered subclass of a registered one.
class LooseProbe : public DerivedProbe {};

}  // namespace DataLayerTest

// A second type with the short name "Cargo", so that short name alone finds nothing.
namespace DataLayerTestOther {
struct Cargo {
    int weight = 0;
};
}  // namespace DataLayerTestOther
