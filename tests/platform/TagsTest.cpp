// The project's tag list: read once from the assets folder, with the platform's own tags always
// declared, and a missing or broken list reported without losing what stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Tags.h"
#include "platform/io/Paths.h"
#include "support/LogCapture.h"

using Platform::Tags;

namespace {

TEST(Tags, TheShippedListDeclaresTheGameTagsBesideTheBuiltInOnes) {
    Testing::LogCapture log;
    const struct {
        const char* tag;
        bool declared;
    } cases[] = {
        {"Untagged", true},       {"MainCamera", true},  {"Player", true},   {"TileFloor", true},
        {"CarriageLivestock", true}, {"SeatTaken", true}, {"Palyer", false}, {"player", false},
        {"", false},
    };
    // Names must match exactly: swapped letters, another case and the empty string all count as
    // undeclared.
    for (const auto& c : cases) EXPECT_EQ(Tags::IsDeclared(c.tag), c.declared) << '"' << c.tag << '"';
    const std::vector<std::string> all = Tags::All();
    // Stops the test here if the list is too short, since the lines below index into it.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0], "Untagged");
    EXPECT_EQ(all[1], "MainCamera");
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u);
}

TEST(Tags, ABrokenListIsRefusedAndTheOneStandingIsKept) {
    // MainCamera is built in and listed again here, yet appears once, in its built-in place.
    // Loading replaces the earlier project tags, so Player is gone.
    ASSERT_TRUE(Tags::Load(R"({"tags": ["Crate", "MainCamera"]})"));
    EXPECT_EQ(Tags::All(), (std::vector<std::string>{"Untagged", "MainCamera", "Crate"}));
    EXPECT_FALSE(Tags::IsDeclared("Player"));
    // The texts fail at different depths, from no JSON at all to one bad entry. In the last two a
    // good "A" stands before the bad entry; that it stays undeclared shows a list is taken whole
    // or not at all.
    for (const char* text : {"", "not json", "[]", R"({"tag": ["A"]})", R"({"tags": "A"})", R"({"tags": ["A", 3]})",
                             R"({"tags": ["A", ""]})"}) {
        Testing::LogCapture log;
        EXPECT_FALSE(Tags::Load(text)) << text;
        EXPECT_TRUE(log.Has(Platform::LogLevel::Error, "[Tags] not a tag list")) << text;
        EXPECT_TRUE(Tags::IsDeclared("Crate")) << text;
        EXPECT_FALSE(Tags::IsDeclared("A")) << text;
    }
}

TEST(Tags, AMissingListIsReportedOnceAndLeavesTheBuiltInTags) {
    Testing::LogCapture log;
    // Set before the first query, so that the list is looked for in this folder.
    Platform::Paths::SetAssetsPath(Platform::Paths::PersistentDataPath());  // holds no list
    EXPECT_TRUE(Tags::IsDeclared("Untagged"));
    EXPECT_TRUE(Tags::IsDeclared("MainCamera"));
    EXPECT_FALSE(Tags::IsDeclared("Player"));
    EXPECT_FALSE(Tags::IsDeclared("Station"));
    // Four queries, one error: the failed read is not reported again by the later ones.
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Has(Platform::LogLevel::Error, "[Tags] cannot read "));
}

}  // namespace
