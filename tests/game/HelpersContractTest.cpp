// The helper results the game's texts, URLs and picks are built on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/data/CollectionExtensions.h"
#include "core/data/EnumUtils.h"
#include "core/data/FileHelper.h"
#include "core/data/Utils.h"
#include "core/math/MathHelper.h"
#include "core/scene/SceneObjectExtensions.h"
#include "platform/math/Color.h"
#include "platform/reflection/Registry.h"

namespace Carriages::Contract {
// Shaped like the ad results: failures are negative codes.
enum class AdOutcome : int { FAILED = -2, SKIPPED = -1, NONE_ = 0, WATCHED = 1 };
}  // namespace Carriages::Contract

// Lists the members for the lookups below, which go by name and by value. It sits outside the
// namespaces, so the type is spelled in full.
PLATFORM_REGISTER_ENUM(Carriages::Contract::AdOutcome, FAILED, SKIPPED, NONE_, WATCHED);

namespace {
using Carriages::Contract::AdOutcome;
using VeltoEngine::EnumUtils;

// Text goes in and an enum comes out: a member name gives that member, digits are cast to the
// enum, and another word fails.
TEST(GameHelpers, StoredEnumerationsAreRangeCheckedByTheirReader) {
    AdOutcome out = AdOutcome::NONE_;
    EXPECT_TRUE(EnumUtils::ToEnum("WATCHED", out));
    EXPECT_EQ(out, AdOutcome::WATCHED);
    // A number no member has is accepted: a reader of stored values checks the range itself.
    EXPECT_TRUE(EnumUtils::ToEnum("7", out));
    EXPECT_EQ(static_cast<int>(out), 7);
    // EnumHasValue is the check that tells the cast 7 from a real member, so a reader of stored
    // numbers calls it after ToEnum succeeds.
    EXPECT_FALSE(EnumUtils::EnumHasValue(out));
    EXPECT_FALSE(EnumUtils::ToEnum("LATER", out));
    // Taken as unsigned, the negative codes come last.
    EXPECT_EQ(EnumUtils::CreateValueArray<AdOutcome>(),
              (std::vector<AdOutcome>{AdOutcome::NONE_, AdOutcome::WATCHED, AdOutcome::FAILED, AdOutcome::SKIPPED}));
}

// Each row keeps its call in a lambda, so the helper runs inside the loop. Sizes divide by 1024
// and keep their sign: 1536 / 1024 gives 1.5 KB. Plain bytes carry a trailing space. Colour
// channels are cut, not rounded: 0.5 * 255 = 127.5 becomes 127, which is 7F. Alpha has no part in
// the hash. A path gets a slash only if it does not start with one.
TEST(GameHelpers, ResultsTheGameRelyOn) {
    struct Case {
        const char* what;
        std::function<std::string()> got;
        std::string want;
    } cases[] = {
        {"memory of 0", [] { return Utils::MemSizeToString(0, "0.0", 2); }, "0.0 B "},
        {"memory of 1536", [] { return Utils::MemSizeToString(1536, "0.0", 2); }, "1.5 KB"},
        {"memory of -2048", [] { return Utils::MemSizeToString(-2048, "0.0", 2); }, "-2.0 KB"},
        {"white", [] { return Extensions::ToRGBHash(Platform::Color(1, 1, 1, 0)); }, "#FFFFFF"},
        {"grey", [] { return Extensions::ToRGBHash(Platform::Color(0.5f, 0.5f, 0.5f)); }, "#7F7F7F"},
        {"red", [] { return Extensions::ToRGBHash(Platform::Color(1, 0, 0)); }, "#FF0000"},
        {"empty path", [] { return FileHelper::AddLocalFileUrlScheme(""); }, "file:///"},
        {"absolute path", [] { return FileHelper::AddLocalFileUrlScheme("/data/a.json"); }, "file:///data/a.json"},
        {"other path", [] { return FileHelper::AddLocalFileUrlScheme("C:/a.json"); }, "file:///C:/a.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got(), c.want) << c.what;
}

// Lerp takes two points and an x, in the order x0, y0, x1, y1, x, and follows the line beyond both
// ends.
TEST(GameHelpers, LerpIsNotClampedAndEmptyPicksGiveTheDefault) {
    EXPECT_FLOAT_EQ(MathHelper::Lerp(0.0f, 10.0f, 1.0f, 20.0f, 0.5f), 15.0f);
    EXPECT_FLOAT_EQ(MathHelper::Lerp(0.0f, 10.0f, 1.0f, 20.0f, 2.0f), 30.0f);
    // The points are (2, 0) and (4, 1); at x = 1 the share is (1 - 2) / (4 - 2) = -0.5.
    EXPECT_FLOAT_EQ(MathHelper::Lerp(2.0f, 0.0f, 4.0f, 1.0f, 1.0f), -0.5f);

    enum class Reward { NONE_ = 0, COINS = 3 };
    // An empty list gives the value-initialised element: the zero member for an enum, null for a
    // pointer.
    EXPECT_EQ(CollectionExtensions::GetRandom(std::vector<Reward>{}), Reward::NONE_);
    EXPECT_EQ(CollectionExtensions::GetRandom(std::vector<const char*>{}), nullptr);
    // With a single element the random pick is certain, so it can be compared.
    EXPECT_EQ(CollectionExtensions::GetRandom(std::vector<Reward>{Reward::COINS}), Reward::COINS);

    // Caught by hand because the message is checked as well as the throw.
    try {
        CollectionExtensions::SetCountAtLeast<int>(nullptr, 3);
        ADD_FAILURE() << "a missing list must raise";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "list is null");
    }
    std::vector<int> seats;
    std::vector<int> added;
    // The list grows from 0 to 2 with the filler 9, and the callback gets the index of each new
    // element.
    CollectionExtensions::SetCountAtLeast<int>(&seats, 2, 9, nullptr, [&](int i) { added.push_back(i); });
    EXPECT_EQ(seats, (std::vector<int>{9, 9}));
    EXPECT_EQ(added, (std::vector<int>{0, 1}));
}

TEST(GameHelpers, ForEachVisitsElementsAppendedMeanwhile) {
    std::vector<int> list{1, 2};
    std::vector<int> seen;
    // The list is read again on each step, so an element appended by the action is visited.
    CollectionExtensions::ForEach<int>(list, [&](int v) {
        seen.push_back(v);
        // Appends for the value 1 alone; appending on each visit would keep the walk from ending.
        // The push may also move the vector's storage, so the walk cannot hold an iterator across
        // the action.
        if (v == 1) list.push_back(3);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

}  // namespace
