/*
 * Exercises the search for a data asset singleton: first a Resources file named after the type,
 * then a holder in the scene, and failing both an empty instance with a warning. The asset types
 * declared here are registered with reflection, so that JSON written into a temporary assets
 * folder can be read back as objects. Further tests follow the holder's shared cache, and read a
 * wrapped struct and textures from the same folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Texture2D.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/reflection/Registry.h"
#include "startup/ResourceLoadedTexture.h"
#include "startup/SerializableWrapper.h"
#include "startup/VeltoScriptableObjectReference.h"
#include "startup/VeltoScriptableSingleton.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Platform::Ref;
using Platform::SceneObject;
using Testing::RT;

namespace VeltoEngine {

class LowFidelityTable : public VeltoScriptableSingleton<LowFidelityTable> {
public:
    int level = 0;
    // Not registered as a field, so it starts at zero in each new instance and counts only the
    // Initialise calls made on that object.
    int initialised = 0;
    void Initialise() override { ++initialised; }
};

// No test gives this type a file or a holder entry, so looking for it has to fail.
class MissingTable : public VeltoScriptableSingleton<MissingTable> {};

struct AdSettings {
    int interval = 0;
    std::string placement;
};
class AdSettingsResource : public SerializableWrapper<AdSettings> {};

}  // namespace VeltoEngine

// The registered name is the one the "type" entry of a resource file has to carry.
PLATFORM_REGISTER(VeltoEngine::LowFidelityTable, Platform::DataAsset, f.Field("level", &Self::level));
PLATFORM_REGISTER(VeltoEngine::MissingTable, Platform::DataAsset, );
// Registered without a base, because it is a plain struct stored inside an asset and not an asset
// itself.
PLATFORM_REGISTER(VeltoEngine::AdSettings, void, f.Field("interval", &Self::interval);
                  f.Field("placement", &Self::placement));
PLATFORM_REGISTER(VeltoEngine::AdSettingsResource, Platform::DataAsset,
                  VeltoEngine::SerializableWrapper<VeltoEngine::AdSettings>::DescribeData(f));

namespace {

using VeltoEngine::LowFidelityTable;
using VeltoEngine::MissingTable;

// A fresh assets folder with a "Resources" folder, made current for the test.
class DataAssets : public testing::Test {
protected:
    void SetUp() override {
        dir = Platform::Paths::MakeTempDirectory("data-asset-singletons-");
        ASSERT_FALSE(dir.empty());
        // Set before any resource is written or looked up, since both work in the current assets
        // folder.
        Platform::Paths::SetAssetsPath(dir);
    }
    void TearDown() override { Platform::Files::DeleteDirectory(dir, true); }
    void WriteResource(const std::string& name, const std::string& text) {
        const std::string path = Platform::Files::Combine(Platform::Resources::Folder(), name);
        // The first write also creates the Resources folder, and a name with subfolders would get
        // those too.
        Platform::Files::CreateDirectory(Platform::Files::ParentDirectory(path));
        ASSERT_TRUE(Platform::Files::WriteAllText(path, text));
    }
    void WriteTable(int level) {
        // The file name has to match the type name without its namespace, as that is where the
        // singleton looks. For level 3 the text ends in {"level": 3}}, the last brace closing the
        // whole document.
        WriteResource("LowFidelityTable.asset.json",
                      R"({"format": "asset", "version": 1, "type": "VeltoEngine::LowFidelityTable", "fields": {"level": )" +
                          std::to_string(level) + "}}");
    }
    static VeltoScriptableObjectReference* MakeHolder() {
        auto* holder = SceneObject::Create("Holder")->AddComponent<VeltoScriptableObjectReference>();
        holder->_allowBeingDestroyed = true;
        return holder;
    }
    // Made in memory without a file. Each test picks its own level, so the number read back tells
    // where an instance came from.
    static LowFidelityTable* MadeTable(int level) {
        auto* t = Platform::Resources::CreateDataAsset<LowFidelityTable>();
        t->level = level;
        return t;
    }

    std::string dir;
};

TEST_F(DataAssets, ResourceWinsOverTheHolderAndInitialisesOnce) {
    WriteTable(3);
    MakeHolder()->_scriptableObjects.emplace_back(MadeTable(7));
    EXPECT_FALSE(LowFidelityTable::_pExists());  // never searches
    LowFidelityTable* table = LowFidelityTable::_pInstance();
    ASSERT_NE(table, nullptr);
    // The file says 3 and the holder says 7, so 3 shows that the file was preferred.
    EXPECT_EQ(table->level, 3);
    EXPECT_EQ(LowFidelityTable::_pInstance(), table);
    // Two _pInstance calls have been made by now, and the second must reuse the instance without
    // initialising it again.
    EXPECT_EQ(table->initialised, 1);
    EXPECT_TRUE(LowFidelityTable::_pExists());
}

TEST_F(DataAssets, HolderAnswersWhenNoResourceHasTheName) {
    MakeHolder()->_scriptableObjects.emplace_back(MadeTable(7));
    ASSERT_NE(LowFidelityTable::_pInstance(), nullptr);
    // No file was written here, so the 7 can only come from the holder.
    EXPECT_EQ(LowFidelityTable::_pInstance()->level, 7);
}

TEST_F(DataAssets, TypeFoundNowhereWarnsOnceAndKeepsTheEmptyInstance) {
    Testing::LogCapture cap;
    MissingTable* first = MissingTable::_pInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning,
                             "VeltoScriptableSingleton instance of type [VeltoEngine::MissingTable] couldn't be found. "
                             "Does it exist? Is it in a Resources folder, or has it been added to the "
                             "VeltoScriptableObjectReference?"));
    // Cleared so that the count below covers the second call alone. Getting the same pointer with
    // no new warning shows that a failed search is not repeated.
    cap.Clear();
    EXPECT_EQ(MissingTable::_pInstance(), first);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 0u);
}

TEST_F(DataAssets, DestroyedInstanceIsLookedForAgain) {
    WriteTable(3);
    LowFidelityTable* first = LowFidelityTable::_pInstance();
    ASSERT_NE(first, nullptr);
    RT().Destroy(first);
    // A destroyed instance no longer counts as existing, which is what lets the next _pInstance
    // call search again.
    EXPECT_FALSE(LowFidelityTable::_pExists());
    LowFidelityTable* second = LowFidelityTable::_pInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->level, 3);
    // The count is 1 and not 2 because it belongs to the newly loaded object.
    EXPECT_EQ(second->initialised, 1);
}

TEST_F(DataAssets, HolderListMovesIntoTheCacheUntilTheHolderGoes) {
    VeltoScriptableObjectReference* holder = MakeHolder();
    LowFidelityTable* listed = MadeTable(1);
    // An entry of another type comes first, so the lookup has to choose by type and not by
    // position.
    holder->_scriptableObjects.emplace_back(Platform::Resources::CreateDataAsset<VeltoEngine::AdSettingsResource>());
    holder->_scriptableObjects.emplace_back(listed);
    EXPECT_EQ(VeltoScriptableObjectReference::GetScriptableObject<LowFidelityTable>(), listed);
    // The first lookup empties the whole list into the cache, including the entry of the other
    // type.
    EXPECT_TRUE(holder->_scriptableObjects.empty());

    // Later entries in the holder are not seen: the cache answers.
    holder->_scriptableObjects.emplace_back(MadeTable(2));
    EXPECT_EQ(VeltoScriptableObjectReference::GetScriptableObject<LowFidelityTable>(), listed);
    EXPECT_EQ(VeltoScriptableObjectReference::GetScriptableObject<MissingTable>(), nullptr);

    // Destroying the holder must drop the cache as well. Otherwise the last lookup would still
    // give the listed table with level 1 instead of the new one with level 3.
    RT().Destroy(holder->GetSceneObject(), true);
    LowFidelityTable* next = MadeTable(3);
    MakeHolder()->_scriptableObjects.emplace_back(next);
    EXPECT_EQ(VeltoScriptableObjectReference::GetScriptableObject<LowFidelityTable>(), next);
}

TEST_F(DataAssets, WrapperReadsItsValueFromTheFile) {
    // The wrapped struct sits one level down, under "_data", and its fields use the names
    // registered above.
    WriteResource("Ads.asset.json", R"({"format": "asset", "version": 1, "type": "VeltoEngine::AdSettingsResource",
        "fields": {"_data": {"interval": 45, "placement": "banner"}}})");
    auto* ads = Platform::Resources::LoadDataAsset<VeltoEngine::AdSettingsResource>("Ads");
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->_pData().interval, 45);
    EXPECT_EQ(ads->_pData().placement, "banner");
}

TEST_F(DataAssets, TextureReferenceByTextureOrPath) {
    Platform::Texture2D texture(2, 2, "Logo");
    VeltoEngine::ResourceLoadedTexture both;
    both._preLoadedTexture.Reset(&texture);
    both._resourcePath = "Textures/Logo";
    // With both set the direct texture is used and the path is not needed; ToString follows the
    // same order.
    EXPECT_EQ(both._pTexture(), &texture);
    EXPECT_TRUE(both._pIsValid());
    EXPECT_EQ(both.ToString(), texture.ToString());

    VeltoEngine::ResourceLoadedTexture pathOnly;
    pathOnly._resourcePath = "Textures/Missing";
    // Valid means only that a texture or a path was given. A path with no file behind it is still
    // valid, although _pTexture then returns null.
    EXPECT_TRUE(pathOnly._pIsValid());
    EXPECT_EQ(pathOnly._pTexture(), nullptr);
    EXPECT_EQ(pathOnly.ToString(), "Textures/Missing");

    VeltoEngine::ResourceLoadedTexture neither;
    EXPECT_FALSE(neither._pIsValid());
    EXPECT_EQ(neither._pTexture(), nullptr);

    WriteResource("Stripe.asset.json", R"({"format": "asset", "version": 1, "type": "Platform::Texture2D",
        "fields": {"width": 2, "height": 1, "pixels": [[1, 0, 0, 1], [0, 0, 1, 1]]}})");
    VeltoEngine::ResourceLoadedTexture loaded;
    loaded._resourcePath = "Stripe";
    Platform::Texture2D* stripe = loaded._pTexture();
    ASSERT_NE(stripe, nullptr);
    EXPECT_EQ(stripe->Width(), 2);
    EXPECT_EQ(stripe->Height(), 1);
    // Pixels are listed from x = 0, so index 1 of this two by one texture is the second entry,
    // blue.
    EXPECT_EQ(stripe->GetPixel(1, 0), Platform::Color(0, 0, 1, 1));
}

TEST_F(DataAssets, TextureFileWithTheWrongPixelCountKeepsASoundTexture) {
    WriteResource("Bad.asset.json", R"({"format": "asset", "version": 1, "type": "Platform::Texture2D",
        "fields": {"width": 3, "height": 3, "pixels": [[1, 1, 1, 1]]}})");
    Testing::LogCapture cap;
    auto* t = Platform::Resources::LoadDataAsset<Platform::Texture2D>("Bad");
    ASSERT_NE(t, nullptr);
    // Three by three needs nine pixels and the file lists one. The load still yields a texture of
    // the declared size, and its last pixel has the default colour.
    EXPECT_EQ(t->GetPixels().size(), 9u);
    EXPECT_EQ(t->GetPixel(2, 2), Platform::Color());
    // The two counts are added because a complaint at either level is enough.
    EXPECT_GT(cap.Count(Platform::LogLevel::Error) + cap.Count(Platform::LogLevel::Warning), 0u);
}

}  // namespace
