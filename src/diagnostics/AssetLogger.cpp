#include "diagnostics/AssetLogger.h"

#include <algorithm>

#include "core/scene/SceneObjectExtensions.h"
#include "core/data/Utils.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/math/Color.h"

namespace {

constexpr Platform::AssetKind kKinds[] = {Platform::AssetKind::Texture, Platform::AssetKind::Shader,
                                          Platform::AssetKind::AudioClip, Platform::AssetKind::Mesh,
                                          Platform::AssetKind::Material};

std::vector<std::shared_ptr<AssetLogger::Snapshot>>& SavedSnapshots() {
    static std::vector<std::shared_ptr<AssetLogger::Snapshot>> slots;
    static const bool registered = Platform::ResetRegistry::Add([] { slots.clear(); });
    (void)registered;
    return slots;
}

std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}
std::string PadLeft(const std::string& s, std::size_t width) {
    const std::size_t n = CodePoints(s);
    return n >= width ? s : std::string(width - n, ' ') + s;
}
std::string PadRight(const std::string& s, std::size_t width) {
    const std::size_t n = CodePoints(s);
    return n >= width ? s : s + std::string(width - n, ' ');
}

std::string DontFormatNumber(std::int64_t n) { return std::to_string(n); }
std::string MemSize(std::int64_t bytes) { return Utils::MemSizeToString(bytes, "0.0", 2); }

void SortGroups(std::vector<AssetLogger::AssetInfo>& infos) {
    std::stable_sort(infos.begin(), infos.end(),
                     [](const AssetLogger::AssetInfo& a, const AssetLogger::AssetInfo& b) { return a.CompareTo(b); });
}

void AppendSummary(std::string& sb, const std::string& label, std::int64_t count, const std::int64_t* memory,
                   bool asDiff) {
    sb += PadRight(label + ":", 12) + " ";
    if (asDiff) {
        sb += AssetLogger::FormatNumberAsDiff(count, DontFormatNumber, [](const std::string& t) { return PadLeft(t, 6); });
    } else {
        sb += PadLeft(std::to_string(count), 5);
    }
    if (memory != nullptr) {
        sb += " (";
        if (asDiff) {
            sb += AssetLogger::FormatNumberAsDiff(*memory, MemSize, [](const std::string& t) { return PadLeft(t, 9); });
        } else {
            sb += PadLeft(MemSize(*memory), 9);
        }
        sb += ")";
    }
    sb += "\n";
}

}  // namespace

bool AssetLogger::AssetInfo::DoesAssetBelong(const Platform::LoadedAsset& asset) const {
    return asset.kind == _kind && asset.name == _name;
}

bool AssetLogger::AssetInfo::Matches(const AssetInfo& other) const {
    return other._kind == _kind && other._name == _name;
}

bool AssetLogger::AssetInfo::CompareTo(const AssetInfo& other) const {
    return SizeForComparison() * static_cast<float>(_count) >
           other.SizeForComparison() * static_cast<float>(other._count);
}

std::string AssetLogger::AssetInfo::NameString() const { return "name: " + (_name.empty() ? "[no name]" : _name); }

std::string AssetLogger::AssetInfo::GetCountString(bool asDiff) const {
    if (asDiff) {
        return FormatNumberAsDiff(
            _count, DontFormatNumber, [](const std::string& t) { return PadLeft(t + " x", 6); });
    }
    return PadLeft(std::to_string(_count) + " x", 5);
}

std::string AssetLogger::AssetInfo::GetMemSizeString() const { return PadLeft(MemSize(_memSize), 9); }

std::string AssetLogger::AssetInfo::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " " + NameString();
}

AssetLogger::Snapshot::Snapshot() : _timeStamp(Platform::DateTime::Now()) {}

std::vector<AssetLogger::AssetInfo>& AssetLogger::Snapshot::InfosOf(Platform::AssetKind kind) {
    switch (kind) {
        case Platform::AssetKind::Texture: return _textureInfos;
        case Platform::AssetKind::Shader: return _shaderInfos;
        case Platform::AssetKind::AudioClip: return _audioInfos;
        case Platform::AssetKind::Mesh: return _meshInfos;
        case Platform::AssetKind::Material: break;
    }
    return _materialInfos;
}

const std::vector<AssetLogger::AssetInfo>& AssetLogger::Snapshot::InfosOf(Platform::AssetKind kind) const {
    return const_cast<Snapshot*>(this)->InfosOf(kind);
}

int AssetLogger::Snapshot::GetTotalAssets(const std::vector<AssetInfo>& assetInfos) {
    int n = 0;
    for (const AssetInfo& i : assetInfos) n += i._count;
    return n;
}

std::int64_t AssetLogger::Snapshot::GetTotalAssetsMemory(const std::vector<AssetInfo>& assetInfos) {
    std::int64_t n = 0;
    for (const AssetInfo& i : assetInfos) n += i._memSize * i._count;
    return n;
}

std::string AssetLogger::Snapshot::ToString(bool asDiff) const {
    std::string sb;
    for (Platform::AssetKind kind : kKinds) {
        const auto& infos = InfosOf(kind);
        const std::int64_t memory = GetTotalAssetsMemory(infos);
        AppendSummary(sb, Platform::AssetKindName(kind), GetTotalAssets(infos), &memory, asDiff);
    }
    AppendSummary(sb, "SceneObject", _totalSceneObjects, nullptr, asDiff);
    AppendSummary(sb, "All", _totalAssets, nullptr, asDiff);
    sb += "\n";
    for (Platform::AssetKind kind : kKinds) {
        sb += std::string("---------------------------- ") + Platform::AssetKindName(kind) +
              " ----------------------------\n\n";
        for (const AssetInfo& info : InfosOf(kind)) sb += info.ToString(asDiff) + "\n";
        sb += "\n\n";
    }
    return sb;
}

std::vector<AssetLogger::AssetInfo> AssetLogger::GetAssetInfos(Platform::AssetKind kind) {
    std::vector<AssetInfo> infos;
    for (const Platform::LoadedAsset& asset : Platform::LoadedAssets::OfKind(kind)) {
        auto group = std::find_if(infos.begin(), infos.end(), [&](const AssetInfo& i) { return i.DoesAssetBelong(asset); });
        if (group != infos.end()) {
            ++group->_count;
        } else {
            infos.push_back(AssetInfo{kind, asset.name, asset.memorySize, 1});
        }
    }
    SortGroups(infos);
    return infos;
}

std::shared_ptr<AssetLogger::Snapshot> AssetLogger::CreateSnapshot() {
    auto snapshot = std::make_shared<Snapshot>();
    for (Platform::AssetKind kind : kKinds) snapshot->InfosOf(kind) = GetAssetInfos(kind);
    snapshot->_pTotalSceneObjects(Platform::LoadedAssets::SceneObjectCount());
    snapshot->_pTotalAssets(Platform::LoadedAssets::AllObjectCount());
    return snapshot;
}

void AssetLogger::SaveSnapshot(int index) {
    if (index < 0) {
        Platform::Log::Warning("[AssetLogger] SaveSnapshot: Invalid index: " + std::to_string(index));
        return;
    }
    auto& slots = SavedSnapshots();
    if (slots.size() < static_cast<std::size_t>(index) + 1) slots.resize(static_cast<std::size_t>(index) + 1);
    slots[static_cast<std::size_t>(index)] = CreateSnapshot();
}

std::shared_ptr<AssetLogger::Snapshot> AssetLogger::GetSavedSnapshot(int index) {
    const auto& slots = SavedSnapshots();
    if (index < 0 || static_cast<std::size_t>(index) >= slots.size()) return nullptr;
    return slots[static_cast<std::size_t>(index)];
}

std::vector<AssetLogger::AssetInfo> AssetLogger::GetDifference(const std::vector<AssetInfo>& assetInfosOld,
                                                               const std::vector<AssetInfo>& assetInfosNew) {
    std::vector<AssetInfo> diff;
    for (const AssetInfo& old : assetInfosOld) {
        auto now = std::find_if(assetInfosNew.begin(), assetInfosNew.end(), [&](const AssetInfo& n) { return n.Matches(old); });
        const int present = now != assetInfosNew.end() ? now->_count : 0;
        if (present != old._count) {
            AssetInfo changed = old;
            changed._count = present - old._count;
            diff.push_back(changed);
        }
    }
    for (const AssetInfo& now : assetInfosNew) {
        const bool saved = std::any_of(assetInfosOld.begin(), assetInfosOld.end(),
                                       [&](const AssetInfo& o) { return o.Matches(now); });
        if (!saved) diff.push_back(now);
    }
    SortGroups(diff);
    return diff;
}

std::shared_ptr<AssetLogger::Snapshot> AssetLogger::GetDiffWithSavedSnapshot(int savedSnapshotIndex) {
    std::shared_ptr<Snapshot> saved = GetSavedSnapshot(savedSnapshotIndex);
    if (!saved) return nullptr;
    std::shared_ptr<Snapshot> now = CreateSnapshot();
    auto result = std::make_shared<Snapshot>();
    for (Platform::AssetKind kind : kKinds) result->InfosOf(kind) = GetDifference(saved->InfosOf(kind), now->InfosOf(kind));
    result->_pTotalSceneObjects(now->_pTotalSceneObjects() - saved->_pTotalSceneObjects());
    result->_pTotalAssets(now->_pTotalAssets() - saved->_pTotalAssets());
    return result;
}

std::string AssetLogger::GetNumberString(std::int64_t number, const DFormatNumber& formatNumber,
                                         const DFormatString& formatString, bool asDiff) {
    if (asDiff) return FormatNumberAsDiff(number, formatNumber, formatString);
    const std::string text = formatNumber ? formatNumber(number) : DontFormatNumber(number);
    return formatString ? formatString(text) : text;
}

std::string AssetLogger::FormatNumberAsDiff(std::int64_t number, const DFormatNumber& formatNumber,
                                            const DFormatString& formatString) {
    const Platform::Color colour = number > 0   ? Platform::Color::Red()
                                   : number < 0 ? Platform::Color::White()
                                                : Platform::Color(0.5f, 0.5f, 0.5f, 1.0f);
    const char* sign = number > 0 ? "+" : number < 0 ? "" : "\xC2\xB1";
    std::string text = sign + (formatNumber ? formatNumber(number) : DontFormatNumber(number));
    if (formatString) text = formatString(text);
    return "<color=" + Extensions::ToRGBHash(colour) + ">" + text + "</color>";
}
