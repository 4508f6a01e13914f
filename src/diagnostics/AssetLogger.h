#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/LoadedAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/text/DateTime.h"

// Stock-taking of the assets loaded in memory: textures, shaders, audio clips, meshes and
// materials in groups of identical copies, with counts and memory sizes, and the numbers of
// scene objects and of all loaded objects. Snapshots can be kept in numbered slots and compared
// with the present.
class AssetLogger {
public:
    using DFormatNumber = std::function<std::string(std::int64_t)>;
    using DFormatString = std::function<std::string(const std::string&)>;

    // One group of loaded assets that count as identical.
    class AssetInfo {
    public:
        virtual ~AssetInfo() = default;

        std::string _name;
        std::int64_t _memSize = 0;  // of one asset, from the asset that opened the group
        int _count = 1;             // in a comparison, the signed change

        // Fills the group from the asset that opens it; answers the group itself.
        virtual AssetInfo& Init(const Platform::LoadedAsset& asset);
        virtual bool DoesAssetBelong(const Platform::LoadedAsset& asset) const = 0;
        // False for none or a group of another kind.
        virtual bool Matches(const AssetInfo* other) const = 0;
        // Whether this group goes first: a strictly larger SizeForComparison() x count, so equal
        // products keep their order in a stable sort.
        virtual bool CompareTo(const AssetInfo& other) const;
        virtual std::shared_ptr<AssetInfo> GetClone() const = 0;
        virtual std::string ToString(bool asDiff) const = 0;
        virtual float SizeForComparison() const { return static_cast<float>(_memSize); }
        std::string ToString() const { return ToString(false); }

        std::string NameString() const;
        std::string GetCountString(bool asDiff) const;
        std::string GetMemSizeString() const;

    protected:
        // Copies count, name and memory size into the clone.
        std::shared_ptr<AssetInfo> ProcessGetClone(std::shared_ptr<AssetInfo> clone) const;
    };

    class AssetInfo_Texture : public AssetInfo {
    public:
        static constexpr Platform::AssetKind kKind = Platform::AssetKind::Texture;
        struct Dimensions {
            int x = 0;
            int y = 0;
        };
        std::string _type;  // the concrete type's name
        Dimensions _dimensions;
        std::string _format;

        using AssetInfo::ToString;
        AssetInfo& Init(const Platform::LoadedAsset& asset) override;
        bool DoesAssetBelong(const Platform::LoadedAsset& asset) const override;
        bool Matches(const AssetInfo* other) const override;
        std::shared_ptr<AssetInfo> GetClone() const override;
        std::string ToString(bool asDiff) const override;
    };

    class AssetInfo_Shader : public AssetInfo {
    public:
        static constexpr Platform::AssetKind kKind = Platform::AssetKind::Shader;

        using AssetInfo::ToString;
        bool DoesAssetBelong(const Platform::LoadedAsset& asset) const override;
        bool Matches(const AssetInfo* other) const override;
        std::shared_ptr<AssetInfo> GetClone() const override;
        std::string ToString(bool asDiff) const override;
    };

    class AssetInfo_AudioClip : public AssetInfo {
    public:
        static constexpr Platform::AssetKind kKind = Platform::AssetKind::AudioClip;
        float _length = 0;  // seconds
        int _channels = 0;
        Platform::AudioClipLoadType _loadType = Platform::AudioClipLoadType::DecompressOnLoad;  // shown only

        using AssetInfo::ToString;
        AssetInfo& Init(const Platform::LoadedAsset& asset) override;
        bool DoesAssetBelong(const Platform::LoadedAsset& asset) const override;
        bool Matches(const AssetInfo* other) const override;
        std::shared_ptr<AssetInfo> GetClone() const override;
        std::string ToString(bool asDiff) const override;
        // Sounds sort by playing time, not memory.
        float SizeForComparison() const override { return _length; }
    };

    class AssetInfo_Mesh : public AssetInfo {
    public:
        static constexpr Platform::AssetKind kKind = Platform::AssetKind::Mesh;
        int _vertexCount = 0;
        int _subMeshCount = 0;

        using AssetInfo::ToString;
        AssetInfo& Init(const Platform::LoadedAsset& asset) override;
        bool DoesAssetBelong(const Platform::LoadedAsset& asset) const override;
        bool Matches(const AssetInfo* other) const override;
        std::shared_ptr<AssetInfo> GetClone() const override;
        std::string ToString(bool asDiff) const override;
    };

    class AssetInfo_Material : public AssetInfo {
    public:
        static constexpr Platform::AssetKind kKind = Platform::AssetKind::Material;
        std::string _shader;  // the shader's name
        int _passCount = 0;

        using AssetInfo::ToString;
        AssetInfo& Init(const Platform::LoadedAsset& asset) override;
        bool DoesAssetBelong(const Platform::LoadedAsset& asset) const override;
        bool Matches(const AssetInfo* other) const override;
        std::shared_ptr<AssetInfo> GetClone() const override;
        std::string ToString(bool asDiff) const override;
    };

    template <class TInfo>
    using Infos = std::vector<std::shared_ptr<TInfo>>;

    class Snapshot {
    public:
        Snapshot();

        Platform::DateTime _timeStamp;  // local time
        int _pTotalSceneObjects() const { return _totalSceneObjects; }
        void _pTotalSceneObjects(int value) { _totalSceneObjects = value; }
        int _pTotalAssets() const { return _totalAssets; }
        void _pTotalAssets(int value) { _totalAssets = value; }

        Infos<AssetInfo_Texture> _textureInfos;
        Infos<AssetInfo_Shader> _shaderInfos;
        Infos<AssetInfo_AudioClip> _audioInfos;
        Infos<AssetInfo_Mesh> _meshInfos;
        Infos<AssetInfo_Material> _materialInfos;

        // The report; with `asDiff`, numbers as signed, colour-tagged differences.
        std::string ToString(bool asDiff) const;
        std::string ToString() const { return ToString(false); }

        template <class TInfo>
        static int GetTotalAssets(const Infos<TInfo>& assetInfos) {
            int n = 0;
            for (const auto& i : assetInfos) n += i->_count;
            return n;
        }
        template <class TInfo>
        static std::int64_t GetTotalAssetsMemory(const Infos<TInfo>& assetInfos) {
            std::int64_t n = 0;
            for (const auto& i : assetInfos) n += i->_memSize * i->_count;
            return n;
        }

    private:
        int _totalSceneObjects = 0;
        int _totalAssets = 0;
    };

    static std::shared_ptr<Snapshot> CreateSnapshot();
    // A negative index is refused with a warning.
    static void SaveSnapshot(int index);
    // None for a negative index, one past the slots, or an empty slot.
    static std::shared_ptr<Snapshot> GetSavedSnapshot(int index);
    // Present minus saved; none when the slot holds no snapshot.
    static std::shared_ptr<Snapshot> GetDiffWithSavedSnapshot(int savedSnapshotIndex);

    // A 2D texture's format name, a render texture's format name, else "" (this platform has no
    // 3D, cube or array textures).
    static std::string GetTextureFormat(const Platform::Object* texture);

    static std::string GetNumberString(std::int64_t number, const DFormatNumber& formatNumber,
                                       const DFormatString& formatString, bool asDiff);
    static std::string FormatNumberAsDiff(std::int64_t number, const DFormatNumber& formatNumber,
                                          const DFormatString& formatString);

    // Every group of one kind, largest first.
    template <class TInfo>
    static Infos<TInfo> GetAssetInfos() {
        Infos<TInfo> infos;
        for (const Platform::LoadedAsset& asset : Platform::LoadedAssets::OfKind(TInfo::kKind)) {
            if (TryAddAssetToAssetInfo(asset, infos)) continue;
            auto group = std::make_shared<TInfo>();
            group->Init(asset);
            infos.push_back(std::move(group));
        }
        SortGroups(infos);
        return infos;
    }

    // Counts the asset into the first group it belongs to; false when there is none.
    template <class TInfo>
    static bool TryAddAssetToAssetInfo(const Platform::LoadedAsset& asset, Infos<TInfo>& assetInfos) {
        for (auto& group : assetInfos) {
            if (group->DoesAssetBelong(asset)) {
                ++group->_count;
                return true;
            }
        }
        return false;
    }

    // The first group of the list that matches, or none.
    template <class TInfo>
    static std::shared_ptr<TInfo> GetAssetInfoThatMatches(const TInfo& assetInfo, const Infos<TInfo>& inList) {
        for (const auto& group : inList)
            if (group->Matches(&assetInfo)) return group;
        return nullptr;
    }

    // Changed and new groups, with present-minus-saved counts; unchanged ones are left out.
    template <class TInfo>
    static Infos<TInfo> GetDifference(const Infos<TInfo>& assetInfosOld, const Infos<TInfo>& assetInfosNew) {
        Infos<TInfo> diff;
        for (const auto& old : assetInfosOld) {
            const auto now = GetAssetInfoThatMatches(*old, assetInfosNew);
            const int present = now ? now->_count : 0;
            if (present == old->_count) continue;
            auto changed = std::static_pointer_cast<TInfo>(old->GetClone());
            changed->_count = present - old->_count;
            diff.push_back(std::move(changed));
        }
        for (const auto& now : assetInfosNew)
            if (!GetAssetInfoThatMatches(*now, assetInfosOld)) diff.push_back(std::static_pointer_cast<TInfo>(now->GetClone()));
        SortGroups(diff);
        return diff;
    }

private:
    template <class TInfo>
    static void SortGroups(Infos<TInfo>& infos) {
        std::stable_sort(infos.begin(), infos.end(), [](const auto& a, const auto& b) { return a->CompareTo(*b); });
    }
};
