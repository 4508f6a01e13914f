// One physics step over 1,000 trigger volumes crossed by 50 moving colliders, events included:
// its time and its heap allocations once the crossings are under way.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Component.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "support/CountingAllocator.h"

namespace {

using namespace Platform;

class Counter : public Component {
public:
    long events = 0;

protected:
    void OnTriggerBegin(Collider*) override { ++events; }
    void OnTriggerContinue(Collider*) override { ++events; }
    void OnTriggerEnd(Collider*) override { ++events; }
};

void BM_TriggerStep(benchmark::State& state) {
    Runtime rt;
    rt.TimeData().fixedDeltaTime = 0;  // the benchmark steps the world itself
    // 40 x 25 boxes of 1 m, 2 m apart, on a train-like parent.
    auto* train = SceneObject::Create("Train");
    for (int i = 0; i < 1000; ++i) {
        auto* o = SceneObject::Create("Volume");
        o->GetTransform()->SetParent(train->GetTransform());
        o->GetTransform()->SetLocalPosition({static_cast<float>(i % 40) * 2.0f, 0, static_cast<float>(i / 40) * 2.0f});
        o->AddComponent<BoxCollider>()->SetIsTrigger(true);
        o->AddComponent<Counter>();
    }
    std::vector<Counter*> counters;
    for (auto* t : train->GetTransform()->Children()) counters.push_back(t->GetSceneObject()->GetComponent<Counter>());
    std::vector<Transform*> movers;
    for (int i = 0; i < 50; ++i) {
        auto* o = SceneObject::Create("Mover");
        o->GetTransform()->SetPosition({0, 0, static_cast<float>(i % 25) * 2.0f + (i >= 25 ? 0.3f : 0.0f)});
        o->AddComponent<SphereCollider>()->SetRadius(0.3f);
        movers.push_back(o->GetTransform());
    }
    PhysicsWorld& world = rt.Service<PhysicsWorld>();
    float x = 0;
    auto advance = [&] {
        x += 0.1f;
        if (x > 78.0f) x = 0;
        for (Transform* t : movers) {
            Vector3 p = t->Position();
            p.x = x;
            t->SetPosition(p);
        }
        world.Step(0.02f);
    };
    for (int i = 0; i < 800; ++i) advance();  // a full lap, so every pair and manifold has been seen
    long eventsBefore = 0;
    for (auto* c : counters) eventsBefore += c->events;
    const long before = Bench::Allocations();
    for (auto _ : state) {
        advance();
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
    long events = -eventsBefore;
    for (auto* c : counters) events += c->events;
    state.counters["events_per_step"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TriggerStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
