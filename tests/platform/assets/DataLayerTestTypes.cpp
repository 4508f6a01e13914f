/*
 * Enters the test types in the field registry under string names, which is how files and copies
 * reach their members. The member list of a type is written out by hand, so a new member stays
 * unknown to the registry until it is added here. Registering a subclass names its base, which
 * links the two lists.
 */
#include "DataLayerTestTypes.h"

namespace DataLayerTest {

// One trace serves all tracers, so a test must clear it before it compares entries.
std::vector<std::string>& Tracer::Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// The enumerators have the values 0, 5 and -2, so a value cannot stand in for a position in this
// list.
PLATFORM_REGISTER_ENUM(Mood, Calm, Happy, Angry);

PLATFORM_REGISTER(Cargo, void, f.Field("kind", &Self::kind); f.Field("count", &Self::count);
                  f.Field("target", &Self::target));

// countAtCreate is left out, so its value comes from the object's own OnCreate and not from a
// file.
PLATFORM_REGISTER(Probe, Platform::Component,
                  f.Field("flag", &Self::flag);
                  f.Field("count", &Self::count);
                  f.Field("big", &Self::big);
                  f.Field("huge", &Self::huge);
                  f.Field("speed", &Self::speed);
                  f.Field("precise", &Self::precise);
                  f.Field("title", &Self::title);
                  f.Field("note", &Self::note);
                  f.Field("mood", &Self::mood);
                  f.Field("offset", &Self::offset);
                  f.Field("turn", &Self::turn);
                  f.Field("tint", &Self::tint);
                  f.Field("area", &Self::area);
                  f.Field("box", &Self::box);
                  f.Field("matrix", &Self::matrix);
                  f.Field("other", &Self::other);
                  f.Field("peer", &Self::peer);
                  f.Field("anchor", &Self::anchor);
                  f.Field("prefab", &Self::prefab);
                  f.Field("slots", &Self::slots);
                  f.Field("labels", &Self::labels);
                  f.Field("peers", &Self::peers);
                  f.Field("cargo", &Self::cargo);
                  f.Field("bits", &Self::bits);
                  f.Field("moods", &Self::moods));

PLATFORM_REGISTER(Tracer, Platform::Component, f.Field("label", &Self::label));

PLATFORM_REGISTER(BaseProbe, Platform::Component, f.Field("shared", &Self::shared);
                  f.Field("baseOnly", &Self::baseOnly); f.Method("Fire", &Self::Fire));

// DerivedProbe declares its own shared, a separate member that hides the base's, so each type
// registers its own.
PLATFORM_REGISTER(DerivedProbe, BaseProbe, f.Field("shared", &Self::shared); f.Field("extra", &Self::extra);
                  f.Method("Fire", &Self::Fire));

PLATFORM_REGISTER(Settings, Platform::DataAsset, f.Field("lives", &Self::lives); f.Field("title", &Self::title);
                  f.Field("speeds", &Self::speeds); f.Field("coin", &Self::coin));

}  // namespace DataLayerTest

// Registered with its namespace, since the short name "Cargo" now fits two types.
PLATFORM_REGISTER(DataLayerTestOther::Cargo, void, f.Field("weight", &Self::weight));
