/*
 * Checks the run-time type registry from three sides: the type descriptors themselves, reading and
 * writing fields through type-erased Values, and registered members found by name. Tests obtain a
 * TypeInfo from a C++ type or an object, look up a field, property or method on it, then apply
 * that to a live object and compare with the object's own members. Descriptors are compared by
 * address throughout, so the registry has to hand out one TypeInfo per type. Objects come from
 * SceneObject::Create, with components added to them.
 */
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Registry.h"
#include "platform/reflection/Value.h"
#include "platform/assets/DataLayerTestTypes.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using namespace Platform;
using namespace DataLayerTest;
using Testing::LogCapture;

namespace {

// One row of expected answers for a type. The element pointer is null for each kind except arrays
// and lists, and the loop relies on that.
struct KindCase {
    const TypeInfo* type;
    TypeKind kind;
    const char* name;
    bool primitive;
    const TypeInfo* element;
};

TEST(RegistryTypes, KindsNamesAndElements) {
    const KindCase cases[] = {
        {&Registry::TypeOf<bool>(), TypeKind::Bool, "bool", true, nullptr},
        {&Registry::TypeOf<int>(), TypeKind::Int, "int", true, nullptr},
        {&Registry::TypeOf<std::int64_t>(), TypeKind::Long, "long", true, nullptr},
        {&Registry::TypeOf<std::uint64_t>(), TypeKind::ULong, "ulong", true, nullptr},
        {&Registry::TypeOf<float>(), TypeKind::Float, "float", true, nullptr},
        {&Registry::TypeOf<double>(), TypeKind::Double, "double", true, nullptr},
        {&Registry::TypeOf<std::string>(), TypeKind::Text, "string", false, nullptr},
        {&Registry::TypeOf<std::optional<std::string>>(), TypeKind::Text, "string?", false, nullptr},
        {&Registry::TypeOf<Mood>(), TypeKind::Enum, "Mood", false, nullptr},
        {&Registry::TypeOf<Vector3>(), TypeKind::Record, "Vector3", false, nullptr},
        {&Registry::TypeOf<Cargo>(), TypeKind::Record, "Cargo", false, nullptr},
        {&Registry::TypeOf<Probe>(), TypeKind::Class, "Probe", false, nullptr},
        {&Registry::TypeOf<Ref<Probe>>(), TypeKind::Reference, "Ref<Probe>", false, nullptr},
        {&Registry::TypeOf<Array<int>>(), TypeKind::Array, "int[]", false, &Registry::TypeOf<int>()},
        {&Registry::TypeOf<std::vector<Cargo>>(), TypeKind::List, "List<Cargo>", false, &Registry::TypeOf<Cargo>()},
        {&Registry::TypeOf<std::vector<bool>>(), TypeKind::List, "List<bool>", false, &Registry::TypeOf<bool>()},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.type->Kind(), c.kind);
        EXPECT_EQ(c.type->Name(), c.name);
        EXPECT_EQ(c.type->IsPrimitive(), c.primitive);
        EXPECT_EQ(c.type->ElementType(), c.element);
        EXPECT_EQ(c.type->IsArray(), c.kind == TypeKind::Array);
        EXPECT_EQ(c.type->IsList(), c.kind == TypeKind::List);
        // A non-null element in the row doubles as the expected answer here, so a new array or
        // list row must fill it in.
        EXPECT_EQ(c.type->IsArrayOrList(), c.element != nullptr);
        // Every base chain ends at the one root, and no type is its own base.
        EXPECT_TRUE(c.type->Is(Registry::Root()));
        EXPECT_FALSE(c.type->Is(*c.type));
    }
    // A reference keeps its target apart from ElementType, which the table above expects to be
    // null for Ref<Probe>.
    EXPECT_EQ(Registry::TypeOf<Ref<Probe>>().ReferencedType(), &Registry::TypeOf<Probe>());
    // Is asks for a strict base, so even the root, which ends every chain above, does not count as
    // its own base.
    EXPECT_FALSE(Registry::Root().Is(Registry::Root()));
}

TEST(RegistryTypes, ClassChainsAndLookupByName) {
    const TypeInfo& derived = Registry::TypeOf<DerivedProbe>();
    EXPECT_EQ(derived.FullName(), "DataLayerTest::DerivedProbe");
    EXPECT_TRUE(derived.Is(Registry::TypeOf<BaseProbe>()));
    EXPECT_TRUE(derived.Is(Registry::TypeOf<Component>()));
    EXPECT_TRUE(derived.Is(Registry::TypeOf<Object>()));
    EXPECT_FALSE(Registry::TypeOf<BaseProbe>().Is(derived));

    EXPECT_EQ(Registry::FindType("DataLayerTest::DerivedProbe"), &derived);
    // A short name is enough as long as a single registered type carries it.
    EXPECT_EQ(Registry::FindType("DerivedProbe"), &derived);
    EXPECT_EQ(Registry::FindType("Platform::Vector3"), &Registry::TypeOf<Vector3>());
    // Two registered types share the short name: only the full names find them.
    EXPECT_EQ(Registry::FindType("Cargo"), nullptr);
    EXPECT_EQ(Registry::FindType("DataLayerTestOther::Cargo"), &Registry::TypeOf<DataLayerTestOther::Cargo>());
    EXPECT_EQ(Registry::FindType("NoSuchType"), nullptr);
}

TEST(RegistryTypes, BasesAreSearchedFirstAndListedFirst) {
    const TypeInfo& derived = Registry::TypeOf<DerivedProbe>();
    // Both BaseProbe and DerivedProbe declare "shared". FindField starts at the base and so
    // returns BaseProbe's, while FindDeclaredField looks at the type itself and returns the
    // derived one.
    const MemberInfo* shared = derived.FindField("shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(&shared->DeclaringType(), &Registry::TypeOf<BaseProbe>());
    EXPECT_EQ(&derived.FindDeclaredField("shared")->DeclaringType(), &derived);

    std::vector<std::string> names;
    for (const MemberInfo* m : derived.Fields()) names.push_back(m->Name());
    // A hidden field is not merged with the one that hides it: "shared" appears once for each
    // declaring class, with the base's fields in front.
    EXPECT_EQ(names, (std::vector<std::string>{"shared", "baseOnly", "shared", "extra"}));

    // Reading by name through the base's field on a derived object reads the base's storage.
    SceneObject* o = SceneObject::Create("o");
    auto* d = o->AddComponent<DerivedProbe>();
    // The two fields need different values, or the reads below could not tell which storage was
    // used.
    d->BaseProbe::shared = 11;
    d->shared = 22;
    EXPECT_EQ(*shared->Get(*d).Get<int>(), 11);
    EXPECT_EQ(*derived.FindDeclaredField("shared")->Get(*d).Get<int>(), 22);
}

TEST(RegistryTypes, EnumerationMembers) {
    const TypeInfo& mood = Registry::TypeOf<Mood>();
    ASSERT_EQ(mood.EnumMembers().size(), 3u);
    // Angry has the value -2 yet stands at index 2, so the members are not in ascending order of
    // value or name.
    EXPECT_EQ(mood.EnumMembers()[2].name, "Angry");
    EXPECT_EQ(mood.EnumMembers()[2].value, -2);
    EXPECT_EQ(mood.EnumValue("Happy"), 5);
    // Names match by exact case, and an unknown name gives an empty optional. In the other
    // direction, a number that no member has, such as 3, gives a null name.
    EXPECT_EQ(mood.EnumValue("happy"), std::nullopt);
    ASSERT_NE(mood.EnumName(0), nullptr);
    EXPECT_EQ(*mood.EnumName(0), "Calm");
    EXPECT_EQ(mood.EnumName(3), nullptr);
}

TEST(RegistryTypes, TypedArraysAndLists) {
    Value ints = Registry::TypeOf<int>().CreateArray(3);
    // Get returns a pointer to the held value and null when the Value does not hold that type, so
    // this also checks the exact C++ type that was created.
    ASSERT_NE(ints.Get<Array<int>>(), nullptr);
    EXPECT_EQ(ints.Get<Array<int>>()->size(), 3u);

    // Arrays of an object type hold references.
    Value probes = Registry::TypeOf<Probe>().CreateArray(2);
    ASSERT_NE(probes.Get<Array<Ref<Probe>>>(), nullptr);
    EXPECT_EQ(probes.Get<Array<Ref<Probe>>>()->size(), 2u);

    Value cargo = Registry::TypeOf<Cargo>().CreateList(1);
    ASSERT_NE(cargo.Get<std::vector<Cargo>>(), nullptr);
    EXPECT_EQ(cargo.Type()->ElementType(), &Registry::TypeOf<Cargo>());
}

// Each test gets a fresh holder with one Probe. The members initialize in the order they are
// declared, so object has to stay above probe, which is created from it.
class RegistryValues : public ::testing::Test {
protected:
    SceneObject* object = SceneObject::Create("holder");
    Probe* probe = object->AddComponent<Probe>();
    const TypeInfo& type = Registry::TypeOf<Probe>();
    // The name must belong to a field of Probe or its bases, since the result is dereferenced on
    // return.
    const MemberInfo& Field(const char* name) {
        const MemberInfo* m = type.FindField(name);
        EXPECT_NE(m, nullptr) << name;
        return *m;
    }
};

TEST_F(RegistryValues, FieldReadsAreViewsAndWritesAreTypeChecked) {
    // The Value points at the field and holds no copy, so the write through it shows up in
    // probe->count.
    Value count = Field("count").Get(*probe);
    ASSERT_NE(count.Get<int>(), nullptr);
    *count.Get<int>() = 5;
    EXPECT_EQ(probe->count, 5);

    EXPECT_TRUE(Field("speed").Set(*probe, Value::Of(2.5f)));
    EXPECT_EQ(probe->speed, 2.5f);

    LogCapture cap;
    // Set does not convert between number types. A refused write returns false, leaves the earlier
    // 2.5 in place and logs an error that names both the type and the field.
    EXPECT_FALSE(Field("speed").Set(*probe, Value::Of(3)));  // an int is not a float
    EXPECT_EQ(probe->speed, 2.5f);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Probe.speed"));
}

TEST_F(RegistryValues, NoneDiffersFromEmptyText) {
    probe->note = "x";
    // An empty Value clears the optional, whereas a Value holding "" stores a text that is present
    // but has no characters. ToString keeps them apart as "none" and "".
    EXPECT_TRUE(Field("note").Set(*probe, Value()));
    EXPECT_FALSE(probe->note.has_value());
    EXPECT_TRUE(Field("note").Set(*probe, Value::Of(std::optional<std::string>(""))));
    ASSERT_TRUE(probe->note.has_value());
    EXPECT_EQ(*probe->note, "");
    EXPECT_EQ(Field("note").Get(*probe).ToString(), "");
    probe->note.reset();
    EXPECT_EQ(Field("note").Get(*probe).ToString(), "none");
}

TEST_F(RegistryValues, ReferencesTakeObjectsOfTheirTargetTypeOnly) {
    SceneObject* other = SceneObject::Create("other");
    auto* peer = other->AddComponent<Probe>();
    EXPECT_TRUE(Field("peer").Set(*probe, Value::OfObject(peer)));
    EXPECT_EQ(probe->peer.Get(), peer);

    LogCapture cap;
    // The scene object that owns a Probe is not accepted in its place. The field keeps the peer
    // set before, so a failed Set does not clear the reference.
    EXPECT_FALSE(Field("peer").Set(*probe, Value::OfObject(other)));  // an object is not a Probe
    EXPECT_EQ(probe->peer.Get(), peer);

    // For a reference field, an empty Value is the accepted way to write null.
    EXPECT_TRUE(Field("peer").Set(*probe, Value()));
    EXPECT_EQ(probe->peer.Get(), nullptr);
}

TEST_F(RegistryValues, ViewsOfDestroyedObjectsReadAsNone) {
    Value count = Field("count").Get(*probe);
    ASSERT_TRUE(count.HasValue());
    // The view is taken before the owner goes away and has to notice that by itself. Destroying
    // the scene object also ends its component, so both the old view and a new Value made from the
    // stale pointer report no value.
    Testing::RT().Destroy(object, true);
    EXPECT_FALSE(count.HasValue());
    EXPECT_EQ(count.Get<int>(), nullptr);
    EXPECT_FALSE(Value::OfObject(probe).HasValue());
}

TEST_F(RegistryValues, ListElementsAreViewsIntoTheList) {
    probe->cargo.resize(2);
    Value list = Field("cargo").Get(*probe);
    // The list is handled without naming its C++ type: Ops supplies size and element access on a
    // raw address, and ElementType says how to interpret what comes back.
    const auto& ops = list.Type()->Ops();
    EXPECT_EQ(ops.size(list.Address()), 2u);
    // The element's address comes from the container's current storage, which is why the resize to
    // two elements is done first. The list is passed along with the view, and index 1 selects the
    // second element.
    Value second = Value::View(*list.Type()->ElementType(), ops.at(list.Address(), 1), list);
    // Set also takes a Value as its target, which is how a field inside a record is reached when
    // the record is not an object of its own.
    EXPECT_TRUE(Registry::TypeOf<Cargo>().FindField("count")->Set(second, Value::Of(4)));
    EXPECT_EQ(probe->cargo[1].count, 4);
}

TEST(RegistryMembers, PrivateMembersThroughTheInClassRegistration) {
    SceneObject* o = SceneObject::Create("o");
    auto* s = o->AddComponent<Secretive>();
    const TypeInfo& t = Registry::TypeOf<Secretive>();
    EXPECT_EQ(*t.FindField("_hidden")->Get(*s).Get<int>(), 7);

    const MemberInfo* value = t.FindProperty("_pValue");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->Set(*s, Value::Of(1.5f)));
    EXPECT_EQ(s->writes, 1);  // through the setter
    EXPECT_EQ(*value->Get(*s).Get<float>(), 1.5f);

    // The read gives 14, double the 7 read from _hidden above. A property may be readable yet
    // refuse writes: Set then returns false and logs an error.
    const MemberInfo* twice = t.FindProperty("_pTwice");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(*twice->Get(*s).Get<int>(), 14);
    LogCapture cap;
    EXPECT_FALSE(twice->Set(*s, Value::Of(1)));
    EXPECT_TRUE(cap.Has(LogLevel::Error, "cannot be written"));

    const MethodInfo* poke = t.FindMethod("Poke");
    ASSERT_NE(poke, nullptr);
    EXPECT_TRUE(poke->Invoke(*s));
    EXPECT_EQ(s->pokes, 1);
}

TEST(RegistryMembers, MethodsAreFoundOnTheDynamicTypeAndItsBases) {
    SceneObject* o = SceneObject::Create("o");
    auto* loose = o->AddComponent<LooseProbe>();
    auto* base = o->AddComponent<BaseProbe>();

    // The nearest registered type stands for an unregistered one.
    const TypeInfo* t = Registry::TypeOf(*loose);
    // LooseProbe is not registered, so the lookup moves up its bases and stops at DerivedProbe.
    // The methods found there still run on the LooseProbe object.
    ASSERT_EQ(t, &Registry::TypeOf<DerivedProbe>());
    const MethodInfo* fire = t->FindMethod("Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(&fire->DeclaringType(), t);
    EXPECT_TRUE(fire->Invoke(*loose));
    EXPECT_EQ(loose->fired, 10);

    // A derived method does not take an object that is only the base.
    EXPECT_FALSE(fire->Invoke(*base));
    EXPECT_EQ(base->fired, 0);
    EXPECT_EQ(t->FindMethod("NoSuch"), nullptr);
}

TEST(RegistryMembers, ObjectTypeNamesComeFromTheRegistry) {
    SceneObject* o = SceneObject::Create("o");
    auto* p = o->AddComponent<Probe>();
    auto* u = o->AddComponent<Unlisted>();
    EXPECT_EQ(p->TypeName(), "Probe");
    EXPECT_EQ(p->FullTypeName(), "DataLayerTest::Probe");
    // The name and the descriptor part ways for an unregistered class: the name is still the
    // class's own, while TypeOf falls back to the nearest registered base, Component.
    EXPECT_EQ(u->FullTypeName(), "DataLayerTest::Unlisted");  // from RTTI
    EXPECT_EQ(Registry::TypeOf(*u), &Registry::TypeOf<Component>());
    EXPECT_EQ(o->GetTransform()->FullTypeName(), "Platform::Transform");
}

TEST(RegistryMembers, DeepEquality) {
    Cargo a{"coal", 2, nullptr};
    Cargo b = a;
    const TypeInfo& t = Registry::TypeOf<Cargo>();
    // Equal works on two raw addresses, so both must point at values of the type passed first.
    EXPECT_TRUE(Registry::Equal(t, &a, &b));
    b.count = 3;
    EXPECT_FALSE(Registry::Equal(t, &a, &b));
    std::vector<Cargo> la{a}, lb{a};
    EXPECT_TRUE(Registry::Equal(Registry::TypeOf<std::vector<Cargo>>(), &la, &lb));
    // The comparison goes into the list's elements and their fields: a null target in one list
    // against a live object in the other is enough to make the lists differ.
    lb[0].target = SceneObject::Create("t");
    EXPECT_FALSE(Registry::Equal(Registry::TypeOf<std::vector<Cargo>>(), &la, &lb));
    EXPECT_TRUE(Registry::Equal(Value::Of(std::optional<std::string>()), Value::Of(std::optional<std::string>())));
    // Two absent texts are equal, but an absent text and an empty one are not, in line with how
    // fields store them.
    EXPECT_FALSE(Registry::Equal(Value::Of(std::optional<std::string>()), Value::Of(std::optional<std::string>(""))));
}

}  // namespace
