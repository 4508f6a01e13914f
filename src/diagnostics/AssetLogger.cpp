/*
 * Takes stock of loaded assets and turns the result into a text report. CreateSnapshot sorts the
 * assets of five kinds into groups of identical copies and adds two platform totals; SaveSnapshot
 * keeps such a snapshot in a slot shared by the whole process. GetDiffWithSavedSnapshot takes a
 * fresh snapshot and subtracts the saved one, giving a Snapshot whose counts are signed changes,
 * which should be printed with the diff form of ToString. Groups hold copied values and no pointer
 * to an asset, so a saved snapshot stays comparable after its assets are unloaded.
 */
#include "diagnostics/AssetLogger.h"

#include "core/data/Utils.h"
#include "core/scene/SceneObjectExtensions.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/graphics/ImageEffect.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/Texture2D.h"
#include "platform/math/Color.h"

namespace {

// The one store behind saving and reading. A slot that was skipped or never filled holds a null
// pointer.
std::vector<std::shared_ptr<AssetLogger::Snapshot>>& SavedSnapshots() {
    static std::vector<std::shared_ptr<AssetLogger::Snapshot>> slots;
    // A static initialiser runs once, so the reset hook is added on the first use and not again on
    // later calls. The lambda needs no capture because the slots are static.
    static const bool registered = Platform::ResetRegistry::Add([] { slots.clear(); });
    (void)registered;
    return slots;
}

// Counts characters of UTF-8 text by skipping continuation bytes, whose top bits are 10. The
// plus-minus sign is the bytes C2 B1: C2 counts, B1 does not, so it takes one column, not two.
std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}
// Text that already fills the width comes back whole, never cut; the test also keeps the unsigned
// width - n from wrapping round.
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

// What a texture of either kind says about itself; zeros and "" for anything else.
struct TextureFacts {
    std::string type;
    int width = 0;
    int height = 0;
    std::string format;
};
// Init and DoesAssetBelong both read an asset through this function, so a group and a later copy
// are judged alike. An object that is neither kind of texture still gets its type name, with size
// 0 by 0.
TextureFacts FactsOf(const Platform::Object* o) {
    TextureFacts f;
    if (o == nullptr) return f;
    f.type = o->TypeName();
    f.format = AssetLogger::GetTextureFormat(o);
    if (const auto* t = dynamic_cast<const Platform::Texture2D*>(o)) {
        f.width = t->Width();
        f.height = t->Height();
    } else if (const auto* r = dynamic_cast<const Platform::RenderTexture*>(o)) {
        f.width = r->Width();
        f.height = r->Height();
    }
    return f;
}

template <class T>
const T* As(const Platform::LoadedAsset& asset) {
    // Null both for a missing object and for one of another type; callers then fall back to the
    // same zeros that the fields start with.
    return dynamic_cast<const T*>(asset.asset);
}

void AppendSummary(std::string& sb, const std::string& label, std::int64_t count, const std::int64_t* memory,
                   bool asDiff) {
    // "SceneObject:" fills the 12 columns exactly, so the extra space is what parts it from the
    // number.
    sb += PadRight(label + ":", 12) + " ";
    if (asDiff) {
        // Padding is handed in as a function so that it works on the signed text before the colour
        // tag is put round it; padding the finished string would count the tag's characters. The
        // width is 6 instead of 5 to make room for the sign.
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

template <class TInfo>
void AppendAssetSummary_AssetInfos(std::string& sb, const AssetLogger::Infos<TInfo>& infos, bool asDiff) {
    // In a comparison the counts are signed, so this sum is the net change in memory and can be
    // negative.
    const std::int64_t memory = AssetLogger::Snapshot::GetTotalAssetsMemory(infos);
    AppendSummary(sb, Platform::AssetKindName(TInfo::kKind), AssetLogger::Snapshot::GetTotalAssets(infos), &memory,
                  asDiff);
}

template <class TInfo>
void AppendAssetInfos(std::string& sb, const AssetLogger::Infos<TInfo>& infos, bool asDiff) {
    // The heading is written even when the kind has no groups.
    sb += std::string("---------------------------- ") + Platform::AssetKindName(TInfo::kKind) +
          " ----------------------------\n\n";
    for (const auto& info : infos) sb += info->ToString(asDiff) + "\n";
    sb += "\n\n";
}

// The five kinds of a snapshot in report order.
template <class TSnapshot, class F>
void ForEachKind(TSnapshot& s, F&& f) {
    // The lists have different element types, so the callback has to be generic. The snapshot type
    // is a parameter too: CreateSnapshot fills a mutable one, ToString reads a const one.
    f(s._textureInfos);
    f(s._shaderInfos);
    f(s._audioInfos);
    f(s._meshInfos);
    f(s._materialInfos);
}

template <class TInfo>
const TInfo* Same(const AssetLogger::AssetInfo* other) {
    // The cast gives null for null as well as for another kind, which lets each Matches answer
    // false for both with one test.
    return dynamic_cast<const TInfo*>(other);
}

}  // namespace

// ---- groups ----

AssetLogger::AssetInfo& AssetLogger::AssetInfo::Init(const Platform::LoadedAsset& asset) {
    _name = asset.name;
    _memSize = asset.memorySize;
    // Stands for the asset that opens the group; TryAddAssetToAssetInfo adds one for each further
    // copy, so three copies give 1, 2, 3.
    _count = 1;
    return *this;
}

bool AssetLogger::AssetInfo::CompareTo(const AssetInfo& other) const {
    // With signed counts, shrinking groups sink to the end: 100 bytes x -3 is -300 and comes after
    // 50 bytes x 2. The products are floats, so sizes such as 16777216 and 16777217 compare as
    // equal.
    return SizeForComparison() * static_cast<float>(_count) >
           other.SizeForComparison() * static_cast<float>(other._count);
}

// The placeholder is for display only; _name stays empty and is compared as empty.
std::string AssetLogger::AssetInfo::NameString() const { return "name: " + (_name.empty() ? "[no name]" : _name); }

std::string AssetLogger::AssetInfo::GetCountString(bool asDiff) const {
    if (asDiff) {
        // The " x" is added before padding, so a change of 3 becomes "+3 x" and then fills up to
        // six columns.
        return FormatNumberAsDiff(
            _count, DontFormatNumber, [](const std::string& t) { return PadLeft(t + " x", 6); });
    }
    return PadLeft(std::to_string(_count) + " x", 5);
}

// The size of a single copy, not multiplied by the count; the summary lines show the multiplied
// totals.
std::string AssetLogger::AssetInfo::GetMemSizeString() const { return PadLeft(MemSize(_memSize), 9); }

// Second half of each GetClone: the derived class makes the object of its own type and fills its
// own fields, then this adds the shared ones and hands the same object back.
std::shared_ptr<AssetLogger::AssetInfo> AssetLogger::AssetInfo::ProcessGetClone(std::shared_ptr<AssetInfo> clone) const {
    clone->_count = _count;
    clone->_name = _name;
    clone->_memSize = _memSize;
    return clone;
}

AssetLogger::AssetInfo& AssetLogger::AssetInfo_Texture::Init(const Platform::LoadedAsset& asset) {
    // The base part sets name, size and count; the overrides of Init rely on it and add just their
    // own fields.
    AssetInfo::Init(asset);
    TextureFacts f = FactsOf(asset.asset);
    _type = std::move(f.type);
    _dimensions = {f.width, f.height};
    _format = std::move(f.format);
    return *this;
}

bool AssetLogger::AssetInfo_Texture::DoesAssetBelong(const Platform::LoadedAsset& asset) const {
    const TextureFacts f = FactsOf(asset.asset);
    // The name takes part, so textures that differ in nothing else form two groups. Memory size
    // does not: a copy of another size still joins, and the group keeps the size of its first
    // asset.
    return f.width == _dimensions.x && f.height == _dimensions.y && f.type == _type && f.format == _format &&
           asset.name == _name;
}

// Compares the same fields as DoesAssetBelong, but between two groups. Keep the two in step, or a
// comparison would pair groups by another rule than the one that formed them.
bool AssetLogger::AssetInfo_Texture::Matches(const AssetInfo* other) const {
    const auto* o = Same<AssetInfo_Texture>(other);
    return o && o->_dimensions.x == _dimensions.x && o->_dimensions.y == _dimensions.y && o->_type == _type &&
           o->_format == _format && o->_name == _name;
}

std::shared_ptr<AssetLogger::AssetInfo> AssetLogger::AssetInfo_Texture::GetClone() const {
    auto clone = std::make_shared<AssetInfo_Texture>();
    clone->_type = _type;
    clone->_dimensions = _dimensions;
    clone->_format = _format;
    return ProcessGetClone(clone);
}

std::string AssetLogger::AssetInfo_Texture::ToString(bool asDiff) const {
    // Width and height are padded outward from the "*" so that it lines up: 256 by 64 gives "
    // 256*64  ".
    return GetCountString(asDiff) + " " + GetMemSizeString() + " " + PadRight(_type, 14) + " " +
           PadLeft(std::to_string(_dimensions.x), 4) + "*" + PadRight(std::to_string(_dimensions.y), 4) +
           " format: " + PadRight(_format, 14) + " " + NameString();
}

// The name is the whole identity of a shader group, which is why this class has no fields and no
// Init of its own.
bool AssetLogger::AssetInfo_Shader::DoesAssetBelong(const Platform::LoadedAsset& asset) const {
    return asset.name == _name;
}

bool AssetLogger::AssetInfo_Shader::Matches(const AssetInfo* other) const {
    const auto* o = Same<AssetInfo_Shader>(other);
    return o && o->_name == _name;
}

std::shared_ptr<AssetLogger::AssetInfo> AssetLogger::AssetInfo_Shader::GetClone() const {
    return ProcessGetClone(std::make_shared<AssetInfo_Shader>());
}

std::string AssetLogger::AssetInfo_Shader::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " " + NameString();
}

AssetLogger::AssetInfo& AssetLogger::AssetInfo_AudioClip::Init(const Platform::LoadedAsset& asset) {
    AssetInfo::Init(asset);
    // If the object is not an audio clip the fields keep their zeros, and DoesAssetBelong uses
    // zeros as well, so such assets still group by name.
    if (const auto* clip = As<Platform::AudioClip>(asset)) {
        _length = clip->Length();
        _channels = clip->Channels();
        _loadType = clip->LoadType();
    }
    return *this;
}

bool AssetLogger::AssetInfo_AudioClip::DoesAssetBelong(const Platform::LoadedAsset& asset) const {
    const auto* clip = As<Platform::AudioClip>(asset);
    const float length = clip ? clip->Length() : 0.0f;
    const int channels = clip ? clip->Channels() : 0;
    // The exact float comparison works because the stored length is an unchanged copy of what
    // Length() returned. The load type is left out, so clips differing only in that share a group
    // showing the first one's.
    return length == _length && channels == _channels && asset.name == _name;
}

bool AssetLogger::AssetInfo_AudioClip::Matches(const AssetInfo* other) const {
    const auto* o = Same<AssetInfo_AudioClip>(other);
    return o && o->_length == _length && o->_channels == _channels && o->_name == _name;
}

std::shared_ptr<AssetLogger::AssetInfo> AssetLogger::AssetInfo_AudioClip::GetClone() const {
    auto clone = std::make_shared<AssetInfo_AudioClip>();
    clone->_length = _length;
    clone->_channels = _channels;
    // Not part of the matching, but copied so that the comparison report can print it.
    clone->_loadType = _loadType;
    return ProcessGetClone(clone);
}

std::string AssetLogger::AssetInfo_AudioClip::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " length: " +
           PadRight(Utils::FormatDecimal(_length, "0.##"), 6) + " channels: " + std::to_string(_channels) +
           " loadType: " + PadRight(Platform::AudioClipLoadTypeName(_loadType), 18) + " " + NameString();
}

AssetLogger::AssetInfo& AssetLogger::AssetInfo_Mesh::Init(const Platform::LoadedAsset& asset) {
    AssetInfo::Init(asset);
    if (const auto* mesh = As<Platform::Mesh>(asset)) {
        // DoesAssetBelong applies the same cast to the vertex count, so both sides are compared as
        // int.
        _vertexCount = static_cast<int>(mesh->Vertices().size());
        _subMeshCount = mesh->SubMeshCount();
    }
    return *this;
}

bool AssetLogger::AssetInfo_Mesh::DoesAssetBelong(const Platform::LoadedAsset& asset) const {
    const auto* mesh = As<Platform::Mesh>(asset);
    const int vertices = mesh ? static_cast<int>(mesh->Vertices().size()) : 0;
    const int subMeshes = mesh ? mesh->SubMeshCount() : 0;
    // Only the name and the two counts are compared, not the geometry: equally named meshes with
    // equal counts are one group.
    return asset.name == _name && vertices == _vertexCount && subMeshes == _subMeshCount;
}

bool AssetLogger::AssetInfo_Mesh::Matches(const AssetInfo* other) const {
    const auto* o = Same<AssetInfo_Mesh>(other);
    return o && o->_name == _name && o->_vertexCount == _vertexCount && o->_subMeshCount == _subMeshCount;
}

std::shared_ptr<AssetLogger::AssetInfo> AssetLogger::AssetInfo_Mesh::GetClone() const {
    auto clone = std::make_shared<AssetInfo_Mesh>();
    clone->_vertexCount = _vertexCount;
    clone->_subMeshCount = _subMeshCount;
    return ProcessGetClone(clone);
}

std::string AssetLogger::AssetInfo_Mesh::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " vertexCount: " +
           PadRight(std::to_string(_vertexCount), 5) + " subMeshCount: " + PadRight(std::to_string(_subMeshCount), 4) +
           " " + NameString();
}

AssetLogger::AssetInfo& AssetLogger::AssetInfo_Material::Init(const Platform::LoadedAsset& asset) {
    AssetInfo::Init(asset);
    if (const auto* material = As<Platform::Material>(asset)) {
        _shader = material->ShaderName();
        _passCount = material->PassCount();
    }
    return *this;
}

bool AssetLogger::AssetInfo_Material::DoesAssetBelong(const Platform::LoadedAsset& asset) const {
    const auto* material = As<Platform::Material>(asset);
    const int passes = material ? material->PassCount() : 0;
    // The empty name equals the initial _shader, so an asset that is not a material can rejoin the
    // group it opened.
    const std::string shader = material ? material->ShaderName() : std::string();
    return asset.name == _name && passes == _passCount && shader == _shader;
}

bool AssetLogger::AssetInfo_Material::Matches(const AssetInfo* other) const {
    const auto* o = Same<AssetInfo_Material>(other);
    return o && o->_name == _name && o->_passCount == _passCount && o->_shader == _shader;
}

std::shared_ptr<AssetLogger::AssetInfo> AssetLogger::AssetInfo_Material::GetClone() const {
    auto clone = std::make_shared<AssetInfo_Material>();
    clone->_shader = _shader;
    clone->_passCount = _passCount;
    return ProcessGetClone(clone);
}

std::string AssetLogger::AssetInfo_Material::ToString(bool asDiff) const {
    // The name is padded here because the shader follows it; in the other kinds the name ends the
    // line. A longer one pushes the shader to the right.
    return GetCountString(asDiff) + " " + GetMemSizeString() + " passCount: " + PadRight(std::to_string(_passCount), 2) +
           " " + PadRight(NameString(), 50) + " shader: " + _shader;
}

// ---- snapshots ----

AssetLogger::Snapshot::Snapshot() : _timeStamp(Platform::DateTime::Now()) {}

std::string AssetLogger::Snapshot::ToString(bool asDiff) const {
    std::string sb;
    ForEachKind(*this, [&](const auto& infos) { AppendAssetSummary_AssetInfos(sb, infos, asDiff); });
    // The two totals have no memory figure, so null is passed and the bracket is left out.
    AppendSummary(sb, "SceneObject", _totalSceneObjects, nullptr, asDiff);
    AppendSummary(sb, "All", _totalAssets, nullptr, asDiff);
    sb += "\n";
    ForEachKind(*this, [&](const auto& infos) { AppendAssetInfos(sb, infos, asDiff); });
    return sb;
}

std::shared_ptr<AssetLogger::Snapshot> AssetLogger::CreateSnapshot() {
    auto snapshot = std::make_shared<Snapshot>();
    ForEachKind(*snapshot, [](auto& infos) {
        using TInfo = typename std::decay_t<decltype(infos)>::value_type::element_type;
        // The list's element type picks the kind: a list of shared pointers to AssetInfo_Mesh
        // yields AssetInfo_Mesh, whose kKind selects the assets to collect.
        infos = GetAssetInfos<TInfo>();
    });
    // Both totals come from the platform and are not sums of the groups above.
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
    // Grows but never shrinks: saving to index 3 with one slot present makes four, with slots 1
    // and 2 empty.
    if (slots.size() < static_cast<std::size_t>(index) + 1) slots.resize(static_cast<std::size_t>(index) + 1);
    slots[static_cast<std::size_t>(index)] = CreateSnapshot();
}

std::shared_ptr<AssetLogger::Snapshot> AssetLogger::GetSavedSnapshot(int index) {
    const auto& slots = SavedSnapshots();
    if (index < 0 || static_cast<std::size_t>(index) >= slots.size()) return nullptr;
    // The caller shares ownership, so the snapshot lives on if its slot is overwritten or cleared,
    // but changes made to it show in the slot too.
    return slots[static_cast<std::size_t>(index)];
}

std::shared_ptr<AssetLogger::Snapshot> AssetLogger::GetDiffWithSavedSnapshot(int savedSnapshotIndex) {
    std::shared_ptr<Snapshot> saved = GetSavedSnapshot(savedSnapshotIndex);
    // Tested before the present is counted, so an empty slot costs no walk through the loaded
    // assets.
    if (!saved) return nullptr;
    std::shared_ptr<Snapshot> now = CreateSnapshot();
    // Its time stamp is the moment of the comparison, not that of the saved snapshot.
    auto result = std::make_shared<Snapshot>();
    // Saved 5 and present 3 gives a count of -2; a group that has vanished gives -5, and a new one
    // keeps its present count. The saved list must come first, or the signs turn round.
    result->_textureInfos = GetDifference(saved->_textureInfos, now->_textureInfos);
    result->_shaderInfos = GetDifference(saved->_shaderInfos, now->_shaderInfos);
    result->_audioInfos = GetDifference(saved->_audioInfos, now->_audioInfos);
    result->_meshInfos = GetDifference(saved->_meshInfos, now->_meshInfos);
    result->_materialInfos = GetDifference(saved->_materialInfos, now->_materialInfos);
    result->_pTotalSceneObjects(now->_pTotalSceneObjects() - saved->_pTotalSceneObjects());
    result->_pTotalAssets(now->_pTotalAssets() - saved->_pTotalAssets());
    return result;
}

std::string AssetLogger::GetTextureFormat(const Platform::Object* texture) {
    // A null texture fails both casts and ends at the empty string.
    if (const auto* t = dynamic_cast<const Platform::Texture2D*>(texture)) return t->FormatName();
    if (const auto* r = dynamic_cast<const Platform::RenderTexture*>(texture)) return r->Format();
    return "";
}

std::string AssetLogger::GetNumberString(std::int64_t number, const DFormatNumber& formatNumber,
                                         const DFormatString& formatString, bool asDiff) {
    if (asDiff) return FormatNumberAsDiff(number, formatNumber, formatString);
    // Either function may be empty: the number is then written in plain decimal and the text left
    // unpadded. Calling an empty std::function would throw.
    const std::string text = formatNumber ? formatNumber(number) : DontFormatNumber(number);
    return formatString ? formatString(text) : text;
}

std::string AssetLogger::FormatNumberAsDiff(std::int64_t number, const DFormatNumber& formatNumber,
                                            const DFormatString& formatString) {
    // Growth is red, shrinkage white and no change grey.
    const Platform::Color colour = number > 0   ? Platform::Color::Red()
                                   : number < 0 ? Platform::Color::White()
                                                : Platform::Color(0.5f, 0.5f, 0.5f, 1.0f);
    // A negative number gets no sign here because its own text brings the minus; zero gets the
    // plus-minus sign in UTF-8, so it reads as that sign followed by 0.
    const char* sign = number > 0 ? "+" : number < 0 ? "" : "\xC2\xB1";
    std::string text = sign + (formatNumber ? formatNumber(number) : DontFormatNumber(number));
    // Must come after the sign and before the tag, so that the width covers just the visible
    // characters.
    if (formatString) text = formatString(text);
    return "<color=" + Extensions::ToRGBHash(colour) + ">" + text + "</color>";
}
