/*
 * Runs the file helpers against a real temporary folder and checks path joining, splitting and
 * default folders as plain string work. Each file test gets a fresh folder from its fixture, which
 * removes it with everything inside afterwards. Failures are expected as return values together
 * with a logged warning, not as exceptions. The tests of default paths change environment
 * variables for one scope and put them back, so later tests see the old values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "support/LogCapture.h"

using Platform::Files;
using Platform::LogLevel;
using Platform::Paths;

namespace {
class FilesTest : public testing::Test {
protected:
    void SetUp() override {
        dir = Paths::MakeTempDirectory("files-test-");
        // A fatal failure here makes the framework skip the test body. With an empty folder name
        // At("a.txt") would be plain "a.txt", a path in the working directory.
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { Files::DeleteDirectory(dir, true); }
    std::string At(const std::string& rel) const { return Files::Combine(dir, rel); }

    std::string dir;
};

// Sets an environment variable for one scope.
class EnvVar {
public:
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned. A null value removes the variable for the scope.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        // An empty optional means the variable was not set before, which differs from being set to
        // an empty string, so it is removed again.
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};
}  // namespace

TEST_F(FilesTest, TextIsWrittenWithoutAndReadPastAByteOrderMark) {
    ASSERT_TRUE(Files::WriteAllText(At("a.txt"), "h\xC3\xA9llo\n"));
    // Comparing raw bytes shows that no mark was added in front and that the two-byte UTF-8 letter
    // is unchanged.
    auto bytes = Files::ReadAllBytes(At("a.txt")).value();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "h\xC3\xA9llo\n");

    ASSERT_TRUE(Files::WriteAllText(At("bom.txt"), "\xEF\xBB\xBFtext"));
    EXPECT_EQ(Files::ReadAllText(At("bom.txt")).value(), "text");

    // A replaced file holds only the new content, and no temporary file stays behind.
    ASSERT_TRUE(Files::WriteAllText(At("a.txt"), "x"));
    EXPECT_EQ(Files::ReadAllText(At("a.txt")).value(), "x");
    // Just a.txt and bom.txt; a leftover temporary file would make it three.
    EXPECT_EQ(Files::ListFiles(dir).size(), 2u);
}

TEST_F(FilesTest, LinesSplitAtEveryKindOfLineEnd) {
    // "\r\n" counts as one line end, and a line end that closes the text adds no empty line after
    // it. In the last case the byte order mark is dropped, "a" ends at "\r\n", and the lone "\r"
    // ends an empty second line.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\nb", {"a", "b"}},   {"a\r\nb\r\n", {"a", "b"}}, {"a\rb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}}, {"", {}},                {"\n", {""}},
        {"\xEF\xBB\xBF" "a\r\n\r", {"a", ""}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Files::WriteAllText(At("l.txt"), c.text));
        EXPECT_EQ(Files::ReadAllLines(At("l.txt")).value(), c.lines) << testing::PrintToString(c.text);
    }
}

TEST_F(FilesTest, FailuresAreResultsWithAWarning) {
    Testing::LogCapture cap;
    EXPECT_FALSE(Files::ReadAllText(At("missing.txt")).has_value());
    // A folder given where a file is needed fails like a missing file.
    EXPECT_FALSE(Files::ReadAllText(dir).has_value());
    // Writing does not create missing parent folders.
    EXPECT_FALSE(Files::WriteAllText(At("no/such/folder/x.txt"), "x"));
    EXPECT_FALSE(Files::WriteAllText(dir, "x"));
    EXPECT_FALSE(Files::CopyFile(At("missing"), At("b"), true));
    EXPECT_FALSE(Files::MoveFile(At("missing"), At("b")));
    EXPECT_FALSE(Files::DeleteDirectory(At("missing"), true));
    EXPECT_TRUE(Files::ListFiles(At("missing")).empty());
    // One warning for each of the eight calls above, the empty listing included.
    EXPECT_EQ(cap.Count(LogLevel::Warning), 8u);
    EXPECT_TRUE(cap.Has(LogLevel::Warning, At("missing.txt")));
}

TEST_F(FilesTest, CopyAndMoveNeverReplaceUnlessAsked) {
    ASSERT_TRUE(Files::WriteAllText(At("src"), "new"));
    ASSERT_TRUE(Files::WriteAllText(At("dst"), "old"));
    EXPECT_FALSE(Files::CopyFile(At("src"), At("dst"), false));
    EXPECT_EQ(Files::ReadAllText(At("dst")).value(), "old");
    // MoveFile takes no overwrite flag, so an existing target always refuses it, and the source
    // stays in place.
    EXPECT_FALSE(Files::MoveFile(At("src"), At("dst")));
    EXPECT_EQ(Files::ReadAllText(At("dst")).value(), "old");
    EXPECT_TRUE(Files::FileExists(At("src")));

    EXPECT_TRUE(Files::CopyFile(At("src"), At("dst"), true));
    EXPECT_EQ(Files::ReadAllText(At("dst")).value(), "new");
    EXPECT_TRUE(Files::MoveFile(At("src"), At("moved")));
    EXPECT_FALSE(Files::Exists(At("src")));
    EXPECT_EQ(Files::ReadAllText(At("moved")).value(), "new");

    // An empty folder as the target would be replaced by rename() alone.
    ASSERT_TRUE(Files::CreateDirectory(At("d1/inner")));
    ASSERT_TRUE(Files::CreateDirectory(At("d2")));
    EXPECT_FALSE(Files::MoveDirectory(At("d1"), At("d2")));
    EXPECT_TRUE(Files::DirectoryExists(At("d1/inner")));
    EXPECT_TRUE(Files::MoveDirectory(At("d1"), At("d3")));
    EXPECT_TRUE(Files::DirectoryExists(At("d3/inner")));
}

TEST_F(FilesTest, DeletingAndListing) {
    ASSERT_TRUE(Files::CreateDirectory(At("tree/sub/deeper")));
    ASSERT_TRUE(Files::WriteAllText(At("tree/b.txt"), "b"));
    ASSERT_TRUE(Files::WriteAllText(At("tree/a.txt"), "a"));
    // b.txt was written first, yet a.txt must come first, so the listing is ordered by name.
    // Entries carry the full path, and subfolders are left out.
    EXPECT_EQ(Files::ListFiles(At("tree")), (std::vector<std::string>{At("tree/a.txt"), At("tree/b.txt")}));
    // Only direct children are listed, so "deeper" does not appear.
    EXPECT_EQ(Files::ListDirectories(At("tree")), (std::vector<std::string>{At("tree/sub")}));

    EXPECT_TRUE(Files::DeleteFile(At("tree/none.txt")));  // folder exists: nothing to do
    // Without the folder itself the same request is a failure, and a folder is not accepted as a
    // file either.
    EXPECT_FALSE(Files::DeleteFile(At("nofolder/none.txt")));
    EXPECT_FALSE(Files::DeleteFile(At("tree/sub")));
    EXPECT_TRUE(Files::DeleteFile(At("tree/a.txt")));
    EXPECT_FALSE(Files::Exists(At("tree/a.txt")));

    // Without the recursive flag only an empty folder can go: "tree" is refused and stays whole,
    // while "deeper" is removed.
    EXPECT_FALSE(Files::DeleteDirectory(At("tree"), false));
    EXPECT_TRUE(Files::DirectoryExists(At("tree/sub/deeper")));
    EXPECT_TRUE(Files::DeleteDirectory(At("tree/sub/deeper"), false));
    EXPECT_TRUE(Files::DeleteDirectory(At("tree"), true));
    EXPECT_FALSE(Files::Exists(At("tree")));
}

TEST(FilePaths, JoinAndSplit) {
    // An absolute second path replaces the first, and an empty part adds no slash.
    struct Join {
        const char *a, *b, *expected;
    };
    for (const auto& c : std::initializer_list<Join>{{"a", "b", "a/b"},
                                                     {"a/", "b", "a/b"},
                                                     {"", "b", "b"},
                                                     {"a", "", "a"},
                                                     {"a", "/abs", "/abs"},
                                                     {"/r", "x/y.txt", "/r/x/y.txt"}})
        EXPECT_EQ(Files::Combine(c.a, c.b), c.expected) << c.a << " + " << c.b;

    // A trailing slash is ignored, so "/a/b/" splits like "/a/b". A bare name has no parent, and
    // the root has neither parent nor name.
    struct Split {
        const char *path, *parent, *name;
    };
    for (const auto& c : std::initializer_list<Split>{{"/a/b/c.txt", "/a/b", "c.txt"},
                                                      {"/a/b/", "/a", "b"},
                                                      {"c.txt", "", "c.txt"},
                                                      {"/a", "/", "a"},
                                                      {"/", "", ""}}) {
        EXPECT_EQ(Files::ParentDirectory(c.path), c.parent) << c.path;
        EXPECT_EQ(Files::FileName(c.path), c.name) << c.path;
    }
}

TEST(Paths, FoldersAndTheirDefaults) {
    {
        EnvVar xdg("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(Paths::DefaultPersistentDataPath(), "/xdg/data/carriages");
    }
    {
        // With the first variable unset, the path is built from the home folder instead.
        EnvVar xdg("XDG_DATA_HOME", nullptr);
        EnvVar home("HOME", "/home/player");
        EXPECT_EQ(Paths::DefaultPersistentDataPath(), "/home/player/.local/share/carriages");
    }
    Paths::SetAssetsPath("/game/assets");
    EXPECT_EQ(Paths::StreamingAssetsPath(), "/game/assets/StreamingAssets");
}

TEST(Paths, TemporaryFoldersAreNewAndDistinct) {
    std::set<std::string> made;
    for (int i = 0; i < 3; ++i) {
        std::string d = Paths::MakeTempDirectory("carriages-tmp-");
        ASSERT_TRUE(Files::DirectoryExists(d));
        EXPECT_TRUE(Files::ListFiles(d).empty());
        made.insert(d);
    }
    // The set drops repeats, so three entries mean three different names. Deletion waits until
    // after the loop, since a name freed earlier could be given out again.
    EXPECT_EQ(made.size(), 3u);
    for (const auto& d : made) Files::DeleteDirectory(d, true);
}
