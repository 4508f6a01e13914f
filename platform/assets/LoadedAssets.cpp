/*
 * Keeps one list per runtime of the assets in memory, for listings, counts and the unloading of
 * unused ones, and beside it a table of hide flags. An entry either shares ownership of its asset
 * or only watches it through a handle that goes empty when the asset dies. Nothing tells the list
 * of a death: a dead entry stays until a prune, which listing by kind, counting all objects and
 * unloading run first, and appending runs now and then. Unloading also reads the hide flags, so
 * the two tables meet there.
 */
#include "platform/assets/LoadedAssets.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Platform {
namespace {

class AssetList {
public:
    explicit AssetList(Runtime&) {}

    struct Entry {
        std::shared_ptr<Object> owned;  // none for tracked assets
        Ref<Object> ref;
        AssetKind kind;
        std::function<std::int64_t()> memorySize;
        // The key into `listed`, stored here because a dead asset can no longer be asked for it.
        const ObjectLife* life;
    };
    struct Flags {
        // Lets a lookup tell the object the flags were set on from another one that has the same
        // id.
        std::shared_ptr<ObjectLife> life;
        HideFlags flags;
    };

    // Keeps the order of the surviving entries, on which the order of OfKind rests. Pointers
    // returned by Find do not survive it.
    void Prune() {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [this](const Entry& e) {
                                         if (e.ref) return false;
                                         listed.erase(e.life);
                                         return true;
                                     }),
                      entries.end());
        prunedSize = entries.size();
    }
    // The set turns away an unlisted object without a scan; only a listed one costs the linear
    // search. The result points into the vector and holds until the next Append or Prune.
    Entry* Find(const Object& o) {
        if (!listed.count(o.Life().get())) return nullptr;
        auto it = std::find_if(entries.begin(), entries.end(), [&o](const Entry& e) { return e.ref.Get() == &o; });
        return it == entries.end() ? nullptr : &*it;
    }
    // The caller has checked with Find that the object is not listed. The threshold grows with the
    // live entries, so pruning stays cheap per append: if 100 entries are left after one prune,
    // the next append to prune is the one that finds 264.
    void Append(Entry entry) {
        // Assets made and dropped all run long would otherwise pile up between listings.
        if (entries.size() >= 2 * prunedSize + 64) Prune();
        listed.insert(entry.life);
        entries.push_back(std::move(entry));
    }

    std::vector<Entry> entries;
    // The lives of the listed objects: an entry's handle keeps its life block, so none is reused.
    std::unordered_set<const ObjectLife*> listed;
    std::size_t prunedSize = 0;
    std::unordered_map<int, Flags> flags;  // by instance id
};

AssetList& List() { return Runtime::Get().Service<AssetList>(); }

}  // namespace

const char* AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Texture: return "Texture";
        case AssetKind::Shader: return "Shader";
        case AssetKind::AudioClip: return "AudioClip";
        case AssetKind::Mesh: return "Mesh";
        case AssetKind::Material: return "Material";
    }
    return "?";
}

// An asset that tracked itself on creation is taken over in place: its entry keeps its position in
// the list and gains the ownership, the kind and the fixed size.
Object* LoadedAssets::Add(std::shared_ptr<Object> asset, AssetKind kind, std::int64_t memorySize) {
    AssetList& l = List();
    if (!asset) {
        Log::Error("[LoadedAssets] Add: no asset given");
        return nullptr;
    }
    Object* raw = asset.get();
    auto size = [memorySize] { return memorySize; };
    if (AssetList::Entry* e = l.Find(*raw)) {
        if (e->owned) {
            Log::Error("[LoadedAssets] Add: " + raw->ToString() + " is listed already");
            return nullptr;
        }
        e->owned = std::move(asset);
        e->kind = kind;
        e->memorySize = size;
        return raw;
    }
    l.Append({std::move(asset), Ref<Object>(raw), kind, size, raw->Life().get()});
    return raw;
}

void LoadedAssets::Track(Object& asset, AssetKind kind, std::int64_t memorySize) {
    AssetList& l = List();
    if (l.Find(asset)) {
        Log::Error("[LoadedAssets] Track: " + asset.ToString() + " is listed already");
        return;
    }
    l.Append({nullptr, Ref<Object>(&asset), kind, [memorySize] { return memorySize; }, asset.Life().get()});
}

void LoadedAssets::Track(Object& asset, AssetKind kind, std::function<std::int64_t()> memorySize) {
    if (!Runtime::Current()) return;
    AssetList& l = List();
    if (l.Find(asset)) {
        Log::Error("[LoadedAssets] Track: " + asset.ToString() + " is listed already");
        return;
    }
    l.Append({nullptr, Ref<Object>(&asset), kind, std::move(memorySize), asset.Life().get()});
}

// Pruning first leaves only live handles, so they are dereferenced without a check. The size
// functions run during the walk and must not list or unlist assets.
std::vector<LoadedAsset> LoadedAssets::OfKind(AssetKind kind) {
    AssetList& l = List();
    l.Prune();
    std::vector<LoadedAsset> out;
    for (const auto& e : l.entries)
        if (e.kind == kind) out.push_back({e.ref.Get(), e.kind, e.ref->Name(), e.memorySize()});
    return out;
}

int LoadedAssets::SceneObjectCount() {
    int n = 0;
    Runtime::Get().ForEachObject(true, [&](SceneObject*) {
        ++n;
        return true;
    });
    return n;
}

int LoadedAssets::AllObjectCount() {
    int n = 0;
    Runtime::Get().ForEachObject(true, [&](SceneObject* o) {
        // An object with three components adds 4.
        n += 1 + static_cast<int>(o->Components().size());
        return true;
    });
    AssetList& l = List();
    l.Prune();
    return n + static_cast<int>(l.entries.size());
}

// Judges the whole list before destroying anything. An asset held only by the list and by another
// asset dropped here still counts two holders during the pass, so it stays until a later call.
int LoadedAssets::UnloadUnusedAssets() {
    AssetList& l = List();
    l.Prune();
    std::vector<std::shared_ptr<Object>> dropped;
    for (auto it = l.entries.begin(); it != l.entries.end();) {
        // A count of 1 is the list's own share. HasFlag tests bit 32, which DontSave (52 = 32 + 16
        // + 4) and HideAndDontSave (61) contain as well, so those flags also keep an asset.
        const bool unused = it->owned && it->owned.use_count() == 1 &&
                            !HasFlag(GetHideFlags(*it->owned), HideFlags::DontUnloadUnusedAsset);
        if (unused) {
            l.listed.erase(it->life);
            dropped.push_back(std::move(it->owned));
            it = l.entries.erase(it);
        } else {
            ++it;
        }
    }
    // Destroyed after the list is consistent, in case an asset's destructor looks at it.
    const int count = static_cast<int>(dropped.size());
    dropped.clear();
    return count;
}

HideFlags GetHideFlags(const Object& object) {
    AssetList& l = List();
    auto it = l.flags.find(object.GetInstanceID());
    if (it == l.flags.end() || it->second.life.get() != object.Life().get()) return HideFlags::None;
    return it->second.flags;
}

void SetHideFlags(Object& object, HideFlags flags) {
    AssetList& l = List();
    // Forget the flags of objects that are gone, so the table stays as small as the live set.
    for (auto it = l.flags.begin(); it != l.flags.end();) {
        it = it->second.life->alive ? std::next(it) : l.flags.erase(it);
    }
    // A missing entry already reads as None, so None is stored by erasing.
    if (flags == HideFlags::None) {
        l.flags.erase(object.GetInstanceID());
    } else {
        l.flags[object.GetInstanceID()] = {object.Life(), flags};
    }
}

}  // namespace Platform
