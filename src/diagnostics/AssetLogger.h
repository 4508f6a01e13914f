#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/LoadedAssets.h"
#include "platform/text/DateTime.h"

// Stock-taking of the assets loaded in memory: textures, shaders, audio clips, meshes and
// materials in groups of the same name, with counts and memory sizes, and the numbers of scene
// objects and of all loaded objects. Snapshots can be kept in numbered slots and compared with
// the present.
class AssetLogger {
public:
    using DFormatNumber = std::function<std::string(std::int64_t)>;
    using DFormatString = std::function<std::string(const std::string&)>;

    // One group of loaded assets that count as the same.
    struct AssetInfo {
        Platform::AssetKind _kind = Platform::AssetKind::Texture;
        std::string _name;
        std::int64_t _memSize = 0;  // of one asset, from the asset that opened the group
        int _count = 1;             // in a comparison, the signed change

        bool DoesAssetBelong(const Platform::LoadedAsset& asset) const;
        bool Matches(const AssetInfo& other) const;
        // Larger memory times count first.
        bool CompareTo(const AssetInfo& other) const;
        float SizeForComparison() const { return static_cast<float>(_memSize); }
        std::string NameString() const;
        std::string GetCountString(bool asDiff) const;
        std::string GetMemSizeString() const;
        std::string ToString(bool asDiff) const;
    };

    class Snapshot {
    public:
        Snapshot();

        Platform::DateTime _timeStamp;  // local time
        int _pTotalSceneObjects() const { return _totalSceneObjects; }
        void _pTotalSceneObjects(int value) { _totalSceneObjects = value; }
        int _pTotalAssets() const { return _totalAssets; }
        void _pTotalAssets(int value) { _totalAssets = value; }

        std::vector<AssetInfo> _textureInfos;
        std::vector<AssetInfo> _shaderInfos;
        std::vector<AssetInfo> _audioInfos;
        std::vector<AssetInfo> _meshInfos;
        std::vector<AssetInfo> _materialInfos;

        // The groups of one kind.
        std::vector<AssetInfo>& InfosOf(Platform::AssetKind kind);
        const std::vector<AssetInfo>& InfosOf(Platform::AssetKind kind) const;

        // The report; with `asDiff`, numbers as signed, colour-tagged differences.
        std::string ToString(bool asDiff = false) const;

        static int GetTotalAssets(const std::vector<AssetInfo>& assetInfos);
        static std::int64_t GetTotalAssetsMemory(const std::vector<AssetInfo>& assetInfos);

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

    static std::string GetNumberString(std::int64_t number, const DFormatNumber& formatNumber,
                                       const DFormatString& formatString, bool asDiff);
    static std::string FormatNumberAsDiff(std::int64_t number, const DFormatNumber& formatNumber,
                                          const DFormatString& formatString);

    static std::vector<AssetInfo> GetAssetInfos(Platform::AssetKind kind);
    static std::vector<AssetInfo> GetDifference(const std::vector<AssetInfo>& assetInfosOld,
                                                const std::vector<AssetInfo>& assetInfosNew);
};
