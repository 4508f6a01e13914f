/*
 * Runs values bound to a store key through short scripts and compares how often each script
 * touched the store with the expected counts. The store functions given to a value are wrapped to
 * count through gCounts, which the parameterised test points at its own counter before the script
 * and clears afterwards. Saves are counted by an event and flushes by the store's running total.
 * Together the rows pin down the caching: an absent key gives the default without a read, a known
 * value is not read again, and an equal write is dropped.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "persistence/PlayerPrefsUtils.h"
#include "persistence/PlayerPrefsValue.h"
#include "persistence/SaveDataFacade.h"
#include "persistence/SaveDataValue.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

using Platform::PlayerPrefs;
using Text = std::optional<std::string>;
using VeltoEngine::SaveData::ISaveDataGroup;
using VeltoEngine::SaveData::SaveDataFacade;
using VeltoEngine::SaveData::SaveDataValue;

// The cached value lives in the object, so two copies bound to one key could drift apart; moving
// keeps a single holder.
static_assert(!std::is_copy_constructible_v<PlayerPrefsValue<int>> && std::is_move_constructible_v<PlayerPrefsValue<int>>);
static_assert(!std::is_copy_constructible_v<SaveDataValue<int>> && std::is_move_constructible_v<SaveDataValue<int>>);

// What the bound value did to the store, seen through the functions its holder gives it.
struct Counts {
    // The rows below fill these by position: {0, 1, 0, 0, 1} means no read, one write, no default
    // call, no save and one flush.
    int reads = 0;
    int writes = 0;
    int defaults = 0;
    int saves = 0;
    std::size_t flushes = 0;
};

// Set only while a row's script runs. The wrappers use it without a check, so a bound value with
// counted functions must not be used outside a script.
Counts* gCounts = nullptr;

template <class T>
typename PlayerPrefsValue<T>::DGetValue CountedGet(T (*get)(std::string_view, T)) {
    // Besides counting, the lambda adapts the signature: the holder passes references to a string
    // and a value, the store function takes a string_view and a plain value.
    return [get](const std::string& key, const T& def) {
        ++gCounts->reads;
        return get(key, def);
    };
}
template <class T>
typename PlayerPrefsValue<T>::DSetValue CountedSet(void (*set)(std::string_view, T)) {
    return [set](const std::string& key, const T& value) {
        ++gCounts->writes;
        set(key, value);
    };
}
PlayerPrefsValue<Text>::DGetValue TextGet() {
    return [](const std::string& key, const Text& def) -> Text {
        ++gCounts->reads;
        (void)def;
        // The default is not needed, since the holder answers for an absent key itself and calls
        // this only when the key exists.
        return PlayerPrefs::GetString(key);
    };
}
PlayerPrefsValue<Text>::DSetValue TextSet() {
    return [](const std::string& key, const Text& value) {
        ++gCounts->writes;
        // The store keeps plain text, so none is written as an empty text. The holder still tells
        // the two apart in its cache.
        PlayerPrefs::SetString(key, value.value_or(""));
    };
}

struct BoundRow {
    const char* name;
    std::function<void()> run;
    Counts expected;
};

class BoundValue : public testing::TestWithParam<BoundRow> {};

TEST_P(BoundValue, ReadsOnceAndWritesOnlyRealChanges) {
    Counts counts;
    gCounts = &counts;
    SaveDataFacade::_pOnSave() += [&] { ++counts.saves; };
    // The store's flush count runs on across tests, so only the difference over the script is
    // compared.
    const std::size_t flushesBefore = PlayerPrefs::FlushCount();

    GetParam().run();

    counts.flushes = PlayerPrefs::FlushCount() - flushesBefore;
    gCounts = nullptr;
    const Counts& e = GetParam().expected;
    EXPECT_EQ(counts.reads, e.reads);
    EXPECT_EQ(counts.writes, e.writes);
    EXPECT_EQ(counts.defaults, e.defaults);
    EXPECT_EQ(counts.saves, e.saves);
    EXPECT_EQ(counts.flushes, e.flushes);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, BoundValue,
    testing::Values(
        BoundRow{"BoolDefaultTrueWithTheKeyAbsent",
                 [] {
                     PlayerPrefsValue<bool> v("b", CountedGet(&PlayerPrefsUtils::GetBool),
                                              CountedSet(&PlayerPrefsUtils::SetBool), true, true);
                     EXPECT_TRUE(v._pValue());
                     EXPECT_TRUE(v._pValue());
                     // True equals the default already read, so this write is dropped. Only the
                     // change to false reaches the store, giving one write and one flush.
                     v._pValue(true);
                     v._pValue(false);
                     // The fallback 7 would show up if the key were missing, so 0 proves that
                     // false was stored as a number.
                     EXPECT_EQ(PlayerPrefs::GetInt("b", 7), 0);
                 },
                 {0, 1, 0, 0, 1}},
        BoundRow{"OneTextWrittenTwice",
                 [] {
                     PlayerPrefsValue<Text> v("t", TextGet(), TextSet(), std::nullopt, true);
                     v._pValue("abc");
                     // The text equals the one just written, so the expected counts stay at one
                     // write and one flush.
                     v._pValue("abc");
                     EXPECT_EQ(PlayerPrefs::GetString("t"), "abc");
                 },
                 {0, 1, 0, 0, 1}},
        BoundRow{"NoneAndTheEmptyTextDiffer",
                 [] {
                     PlayerPrefsValue<Text> v("t", TextGet(), TextSet(), std::nullopt, false);
                     EXPECT_EQ(v._pValue(), std::nullopt);
                     v._pValue(std::nullopt);
                     // Writing none over an absent key changes nothing, but the empty text is a
                     // different value: it costs the one write and creates the key.
                     v._pValue(std::string());
                     EXPECT_TRUE(PlayerPrefs::HasKey("t"));
                 },
                 {0, 1, 0, 0, 0}},
        BoundRow{"FloatZeroWrittenBeforeAnyRead",
                 [] {
                     PlayerPrefs::SetFloat("f", 0.0f);
                     PlayerPrefsValue<float> v("f", CountedGet(&PlayerPrefs::GetFloat), CountedSet(&PlayerPrefs::SetFloat),
                                               0.0f, true);
                     // Nothing is cached yet, so the value cannot be known to be equal. It is
                     // written without reading first, even though the store already holds 0. The
                     // direct SetFloat above bypasses the wrappers and is not counted.
                     v._pValue(0.0f);
                 },
                 {0, 1, 0, 0, 1}},
        BoundRow{"DeleteWithFlush",
                 [] {
                     PlayerPrefs::SetInt("i", 5);
                     PlayerPrefsValue<std::int32_t> v("i", CountedGet(&PlayerPrefs::GetInt),
                                                      CountedSet(&PlayerPrefs::SetInt), 9, true);
                     EXPECT_EQ(v._pValue(), 5);
                     // Delete drops the cached 5 along with the key and causes the row's one
                     // flush. The two reads after it find no key and give the default 9, so the
                     // getter was called only once in all.
                     v.Delete();
                     EXPECT_FALSE(PlayerPrefs::HasKey("i"));
                     EXPECT_EQ(v._pValue(), 9);
                     EXPECT_EQ(v._pValue(), 9);
                 },
                 {1, 0, 0, 0, 1}},
        BoundRow{"LongTextAndANonNumber",
                 [] {
                     // This is 2^53 + 1, the first whole number a double cannot hold, so a detour
                     // through floating point would return a neighbour.
                     PlayerPrefsUtils::SetLong("l", 9'007'199'254'740'993);
                     PlayerPrefs::SetString("n", "twelve");
                     PlayerPrefsValue<std::int64_t> l("l", CountedGet(&PlayerPrefsUtils::GetLong),
                                                      CountedSet(&PlayerPrefsUtils::SetLong), -1, false);
                     PlayerPrefsValue<std::int64_t> n("n", CountedGet(&PlayerPrefsUtils::GetLong),
                                                      CountedSet(&PlayerPrefsUtils::SetLong), -1, false);
                     EXPECT_EQ(l._pValue(), 9'007'199'254'740'993);
                     // The key exists, so the getter does run and counts as a read; "twelve" does
                     // not parse and the default comes back.
                     EXPECT_EQ(n._pValue(), -1);
                 },
                 {2, 0, 0, 0, 0}},
        BoundRow{"DefaultFunctionOnEveryUncachedRead",
                 [] {
                     PlayerPrefsValue<std::int32_t> v(
                         "d", CountedGet(&PlayerPrefs::GetInt), CountedSet(&PlayerPrefs::SetInt),
                         PlayerPrefsValue<std::int32_t>::DGetDefaultValue([] { return ++gCounts->defaults * 10; }),
                         false);
                     // The function returns ten times its call count. The first read gives 10 and
                     // caches it, the second calls nothing, and after Delete the next read calls
                     // again and gives 20.
                     EXPECT_EQ(v._pValue(), 10);
                     EXPECT_EQ(v._pValue(), 10);
                     v.Delete();
                     EXPECT_EQ(v._pValue(), 20);
                 },
                 {0, 0, 2, 0, 0}},
        BoundRow{"SaveDataValueWithSaveOnChange",
                 [] {
                     SaveDataValue<float> v(
                         "s",
                         [](const std::string& key, const float& def, ISaveDataGroup* group) {
                             ++gCounts->reads;
                             return SaveDataFacade::GetFloat(key, def, group);
                         },
                         [](const std::string& key, const float& value, ISaveDataGroup* group) {
                             ++gCounts->writes;
                             SaveDataFacade::SetFloat(key, value, group);
                         },
                         1.0f, "G", true);
                     // The key is absent, so this read gives the default without the getter, and
                     // the write of 1.0 after it is dropped as equal.
                     EXPECT_EQ(v._pValue(), 1.0f);
                     v._pValue(1.0f);
                     v._pValue(2.0f);
                     v._pValue(3.0f);
                     EXPECT_EQ(PlayerPrefs::GetFloat("G_s"), 3.0f);
                     // Delete saves as well, so with the writes of 2.0 and 3.0 there are three
                     // saves, and at two groups each six flushes.
                     v.Delete();
                     EXPECT_FALSE(PlayerPrefs::HasKey("G_s"));
                 },
                 // Each full save flushes the global group and "G".
                 {0, 2, 0, 3, 6}}),
    [](const testing::TestParamInfo<BoundRow>& info) { return std::string(info.param.name); });

TEST(BoundValueGroup, ADeletedGroupGivesTheDefaultAndLosesWrites) {
    SaveDataValue<float> v("k", &SaveDataFacade::GetFloat, &SaveDataFacade::SetFloat, 2.0f, "gone", false);
    SaveDataFacade::DeleteSaveDataGroup("gone");
    EXPECT_EQ(v._pValue(), 2.0f);
    // The value outlives its group: the write is accepted without a failure, but no key reaches
    // the store.
    v._pValue(5.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone_k"));
}

}  // namespace
