// The data layer's costs: copying a template, and loading a scene file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/SceneManager.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

namespace {

using namespace Platform;

// Covers plain numbers, a vector and a reference. BuildTree points target at another object's
// Transform, so both the copy and the scene load have to carry links across objects.
class BenchMover : public Component {
public:
    float speed = 1.5f;
    Vector3 direction{0, 0, 1};
    int lane = 2;
    Ref<Transform> target;
};

// BuildTree leaves these defaults alone, so tooltip stays empty and the unset optional goes
// through the files and the copies too.
class BenchLabel : public Component {
public:
    std::string text = "seat";
    std::optional<std::string> tooltip;
    bool visible = true;
};

class BenchSlots : public Component {
public:
    std::vector<float> weights{1, 2, 3, 4};
    std::vector<Ref<SceneObject>> seats;
};

PLATFORM_REGISTER(BenchMover, Component, f.Field("speed", &Self::speed); f.Field("direction", &Self::direction);
                  f.Field("lane", &Self::lane); f.Field("target", &Self::target));
PLATFORM_REGISTER(BenchLabel, Component, f.Field("text", &Self::text); f.Field("tooltip", &Self::tooltip);
                  f.Field("visible", &Self::visible));
PLATFORM_REGISTER(BenchSlots, Component, f.Field("weights", &Self::weights); f.Field("seats", &Self::seats));

// `count` objects under one root (the root included), three components each, with references
// between them.
SceneObject* BuildTree(int count, Scene* scene) {
    std::vector<SceneObject*> objects;
    SceneObject* root = SceneObject::Create("Carriage", scene);
    objects.push_back(root);
    for (int i = 1; i < count; ++i) {
        SceneObject* o = SceneObject::Create("Part" + std::to_string(i), scene);
        // i / 4 is always below i, so the parent is already in the list. Parts 1 to 3 hang under
        // the root (index 0), 4 to 7 under part 1, and 16 to 19 under part 4, which makes a tree
        // of 20 objects four levels deep.
        o->GetTransform()->SetParent(objects[static_cast<std::size_t>(i / 4)]->GetTransform(), false);
        o->GetTransform()->SetLocalPosition({static_cast<float>(i), 0, 0});
        objects.push_back(o);
    }
    // A second pass, because target links to the next object in the list, which has to exist
    // first. The modulo closes the ring: in a tree of 20, object 19 points back at the root.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        auto* m = objects[i]->AddComponent<BenchMover>();
        m->target = objects[(i + 1) % objects.size()]->GetTransform();
        objects[i]->AddComponent<BenchLabel>();
        auto* s = objects[i]->AddComponent<BenchSlots>();
        // For the root itself both entries name the same object.
        s->seats = {objects[0], objects[i]};
    }
    return root;
}

// Gives a benchmark its own assets folder. Both benchmarks declare it before the Runtime, so it is
// destroyed later and the files outlast the runtime.
struct Folder {
    std::string dir = Paths::MakeTempDirectory("data-layer-bench-");
    Folder() { Paths::SetAssetsPath(dir); }
    ~Folder() { Files::DeleteDirectory(dir, true); }
};

void BM_InstantiateTemplate20x3_1000(benchmark::State& state) {
    Log::SetEchoMinimum(LogLevel::Error);
    Folder folder;
    Runtime rt;
    SceneObject* tree = BuildTree(20, nullptr);
    SceneFiles::WriteTemplate(*tree, Files::Combine(Resources::Folder(), "Carriage.template.json"));
    rt.Destroy(tree, true);
    SceneObject* templ = Resources::LoadTemplate("Carriage");
    if (!templ) {
        state.SkipWithError("template did not load");
        return;
    }
    std::vector<SceneObject*> copies;
    // Room for a full batch up front, and clear() keeps the capacity, so the vector does not
    // reallocate inside the timed part.
    copies.reserve(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) copies.push_back(Instantiate(templ));
        benchmark::DoNotOptimize(copies.data());
        // Destroying the copies and the frame that follows stay off the clock.
        state.PauseTiming();
        for (SceneObject* c : copies) rt.Destroy(c, true);
        copies.clear();
        rt.Step(0.016);
        state.ResumeTiming();
    }
    // 1000 copies of 20 objects make 20000 per iteration; kIsRate turns the total into objects per
    // second.
    state.counters["objects"] = benchmark::Counter(20000.0 * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InstantiateTemplate20x3_1000)->Unit(benchmark::kMillisecond);

void BM_LoadSceneFile2000(benchmark::State& state) {
    Log::SetEchoMinimum(LogLevel::Error);
    Folder folder;
    Runtime rt;
    Scene* built = rt.CreateScene("Big");
    // 100 trees of 20 objects give the 2000 in the name; references stay inside each tree.
    for (int i = 0; i < 100; ++i) BuildTree(20, built);
    const std::string path = Files::Combine(folder.dir, "Big.scene.json");
    SceneFiles::WriteScene(*built, path);
    rt.UnloadScene(built);
    state.counters["bytes"] = static_cast<double>(Files::ReadAllText(path)->size());
    for (auto _ : state) {
        Scene* s = SceneManager::LoadSceneFromFile(path, LoadSceneMode::Additive);
        if (!s) {
            state.SkipWithError("scene did not load");
            return;
        }
        state.PauseTiming();
        rt.UnloadScene(s);
        rt.Step(0.016);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSceneFile2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
