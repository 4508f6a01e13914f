/*
 * Runs the file helpers against real files and checks what is left on disk, what is returned and,
 * for some failures, what is logged. The fixture hands each test a fresh temporary folder; tests
 * fill it with Put, call a helper on paths built by At, then compare file contents through Read or
 * a whole folder through Tree. Setup and checks go through the platform's own file functions, so a
 * helper is not used to verify itself. The last test needs no folder, as it only compares path
 * texts.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/data/FileHelper.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "support/LogCapture.h"

using Platform::Files;
using Platform::LogLevel;

namespace {
// Each test owns its folder, so tests may reuse names such as src and dst without seeing each
// other's files.
class FileHelperTest : public testing::Test {
protected:
    void SetUp() override {
        dir = Platform::Paths::MakeTempDirectory("filehelper-test-");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test works on paths
        // built from an empty folder name.
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { Files::DeleteDirectory(dir, true); }

    std::string At(const std::string& rel) const { return Files::Combine(dir, rel); }
    void Put(const std::string& rel, const std::string& text) const {
        Files::CreateDirectory(Files::ParentDirectory(At(rel)));
        // A fatal assertion leaves only the function it stands in, so after a failed Put the
        // calling test still runs on.
        ASSERT_TRUE(Files::WriteAllText(At(rel), text));
    }
    // The marker keeps a file that cannot be read apart from an empty one, which reads as "".
    std::string Read(const std::string& rel) const { return Files::ReadAllText(At(rel)).value_or("<missing>"); }
    // Every file below a folder as "relative/path=content", sorted.
    std::string Tree(const std::string& rel) const {
        std::string out;
        Walk(At(rel), "", out);
        return out;
    }
    // Lists a folder's files before going into its subfolders, so "new.txt" comes ahead of
    // "deep/d.txt". A folder that holds no files leaves no trace in the result, which is why some
    // tests also call ListDirectories.
    void Walk(const std::string& path, const std::string& prefix, std::string& out) const {
        for (const auto& f : Files::ListFiles(path))
            out += prefix + Files::FileName(f) + "=" + Files::ReadAllText(f).value_or("?") + ";";
        for (const auto& d : Files::ListDirectories(path)) Walk(d, prefix + Files::FileName(d) + "/", out);
    }

    std::string dir;
};
}  // namespace

TEST_F(FileHelperTest, WriteTextFileMakesTheFolderTree) {
    EXPECT_TRUE(FileHelper::WriteTextFile(At("a/b/c.txt"), "\xC3\xA4\nx"));
    auto bytes = Files::ReadAllBytes(At("a/b/c.txt"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "\xC3\xA4\nx");  // no byte-order mark
    // Each line gets its own terminator, the last included, so three entries give three newlines
    // and an empty list gives an empty file. Writing to the same path again replaces the earlier
    // text.
    EXPECT_TRUE(FileHelper::WriteTextFile(At("a/b/c.txt"), std::vector<std::string>{"one", "", "two"}));
    EXPECT_EQ(Read("a/b/c.txt"), "one\n\ntwo\n");
    EXPECT_TRUE(FileHelper::WriteTextFile(At("a/b/c.txt"), std::vector<std::string>{}));
    EXPECT_EQ(Read("a/b/c.txt"), "");
}

TEST_F(FileHelperTest, WriteTextFileFailureIsLogged) {
    // A plain file stands where a folder is needed, so the folder tree below it cannot be created.
    Put("blocker", "x");
    Testing::LogCapture cap;
    const std::string path = At("blocker/inner/f.txt");
    EXPECT_FALSE(FileHelper::WriteTextFile(path, "text"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[FileHelper] WriteTextFile: Failed to write file:" + path));
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning,
                             "[FileHelper] EnsureDirectoryExists: Failed to create directory: " + At("blocker/inner")));
}

TEST_F(FileHelperTest, ForEachLine) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string content;
        FileHelper::DForEachLineAction action;
        std::string saved;
        std::string visited;
    };
    std::string visited;
    // The returned number corrects the index after an edit. Erasing at 0 and answering -1 brings
    // the loop back to 0, where the following line now sits, so x2 is not skipped.
    auto removeX = [&](Lines& lines, int i) {
        visited += lines[static_cast<std::size_t>(i)] + ",";
        if (lines[static_cast<std::size_t>(i)][0] != 'x') return 0;
        lines.erase(lines.begin() + i);
        return -1;
    };
    // Answering 1 steps over the line just inserted: from index 0 the loop goes on to 2, which is
    // "b". Without it the "+" would be visited too, and each visit would insert another.
    auto insertAfter = [&](Lines& lines, int i) {
        visited += lines[static_cast<std::size_t>(i)] + ",";
        lines.insert(lines.begin() + i + 1, "+");
        return 1;
    };
    auto upper = [&](Lines& lines, int i) {
        visited += lines[static_cast<std::size_t>(i)] + ",";
        for (auto& c : lines[static_cast<std::size_t>(i)]) c = static_cast<char>(std::toupper(c));
        return 0;
    };
    // CRLF, LF and a lone CR each end a line, and the saved file uses LF throughout. A last line
    // without a terminator gains one.
    const Case cases[] = {
        {"no action copies, line ends normalised", "a\r\nb\nc\rd\n", {}, "a\nb\nc\nd\n", ""},
        {"remove and answer -1", "x1\nx2\nk\nx3", removeX, "k\n", "x1,x2,k,x3,"},
        {"insert and answer 1", "a\nb\n", insertAfter, "a\n+\nb\n+\n", "a,b,"},
        {"change in place", "a\r\nb", upper, "A\nB\n", "a,b,"},
        {"empty file", "", upper, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        visited.clear();
        Put("in.txt", c.content);
        EXPECT_TRUE(FileHelper::ForEachLine(At("in.txt"), c.action, At("out/saved.txt")));
        EXPECT_EQ(Read("out/saved.txt"), c.saved);
        EXPECT_EQ(visited, c.visited);
        // Edits go to the save file only; the file read keeps its original line ends.
        EXPECT_EQ(Read("in.txt"), c.content);
    }
    // The save file may be the file read.
    Put("self.txt", "p\r\nq");
    EXPECT_TRUE(FileHelper::ForEachLine(At("self.txt"), upper, At("self.txt")));
    EXPECT_EQ(Read("self.txt"), "P\nQ\n");
}

TEST_F(FileHelperTest, ForEachLineFailures) {
    Testing::LogCapture cap;
    int calls = 0;
    // The comma expression counts the call and then answers 0, meaning no index correction.
    EXPECT_FALSE(FileHelper::ForEachLine(At("missing.txt"), [&](auto&, int) { return ++calls, 0; }, At("out.txt")));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "Failed to read file: " + At("missing.txt")));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Files::Exists(At("out.txt")));

    Put("in.txt", "a\nb\n");
    EXPECT_THROW(FileHelper::ForEachLine(At("in.txt"), [](auto&, int) { return -2; }), std::out_of_range);
}

TEST_F(FileHelperTest, SafeMoveDirectoryReplacesTheTarget) {
    Put("src/new.txt", "n");
    Put("src/deep/d.txt", "d");
    Put("dst/old.txt", "o");
    Put("dst/olddir/x.txt", "x");
    EXPECT_TRUE(FileHelper::SafeMoveDirectory(At("src"), At("dst")));
    // The target is replaced as a whole, not merged: old.txt and olddir are both gone.
    EXPECT_EQ(Tree("dst"), "new.txt=n;deep/d.txt=d;");
    EXPECT_FALSE(Files::Exists(At("src")));
    EXPECT_EQ(Files::ListDirectories(dir), std::vector<std::string>{At("dst")});  // nothing left aside

    // Into a parent that does not exist yet.
    Put("src2/f.txt", "f");
    EXPECT_TRUE(FileHelper::SafeMoveDirectory(At("src2"), At("p/q/r")));
    EXPECT_EQ(Tree("p"), "q/r/f.txt=f;");
}

TEST_F(FileHelperTest, SafeMoveDirectoryKeepsTheTargetOnFailure) {
    Put("dst/keep.txt", "k");
    // With no source to move, the existing target has to stay as it was.
    EXPECT_FALSE(FileHelper::SafeMoveDirectory(At("nosuch"), At("dst")));
    EXPECT_EQ(Tree("dst"), "keep.txt=k;");
    // A move that fails (a folder into its own subfolder) restores the target.
    Put("dst/sub/s.txt", "s");
    EXPECT_FALSE(FileHelper::SafeMoveDirectory(At("dst"), At("dst/sub")));
    EXPECT_EQ(Tree("dst"), "keep.txt=k;sub/s.txt=s;");
    // Together with the Tree check this shows that no set-aside copy stays behind, neither beside
    // dst nor, with files in it, inside dst.
    EXPECT_EQ(Files::ListDirectories(dir), std::vector<std::string>{At("dst")});
}

TEST_F(FileHelperTest, SafeMoveDirectoryContentsLeavesConflicts) {
    Put("src/a.txt", "new");
    Put("src/b.txt", "b");
    Put("src/sub/x.txt", "x");
    Put("dst/a.txt", "old");
    Put("dst/sub/y.txt", "y");
    EXPECT_TRUE(FileHelper::SafeMoveDirectoryContents(At("src"), At("dst")));
    // A file that exists on both sides stays in both places and the call still succeeds. A
    // subfolder is treated differently: the moved sub replaces the target's, so y.txt is gone.
    EXPECT_EQ(Tree("dst"), "a.txt=old;b.txt=b;sub/x.txt=x;");
    EXPECT_EQ(Tree("src"), "a.txt=new;");
    EXPECT_FALSE(FileHelper::SafeMoveDirectoryContents(At("nosuch"), At("dst2")));
    EXPECT_FALSE(Files::Exists(At("dst2")));
    EXPECT_TRUE(FileHelper::SafeMoveDirectoryContents(At("src"), At("fresh")));
    EXPECT_EQ(Tree("fresh"), "a.txt=new;");
}

TEST_F(FileHelperTest, DirectoryCopyWithFilter) {
    Put("src/a.txt", "a");
    Put("src/skip.txt", "s");
    Put("src/sub/a.txt", "sa");
    Put("src/sub/c.txt", "c");
    Put("dst/renamed.txt", "stale");
    // The filter receives the name by reference, so it can rename the copy as well as reject it by
    // returning false. It also applies below the top folder, turning sub/a.txt into
    // sub/renamed.txt.
    auto filter = [](std::string& name) {
        if (name == "skip.txt") return false;
        if (name == "a.txt") name = "renamed.txt";
        return true;
    };
    EXPECT_TRUE(FileHelper::DirectoryCopy(At("src"), At("dst"), true, filter));
    EXPECT_EQ(Tree("dst"), "renamed.txt=a;sub/c.txt=c;sub/renamed.txt=sa;");
    // With the third argument false, only the files directly in the source are copied and sub is
    // left out.
    EXPECT_TRUE(FileHelper::DirectoryCopy(At("src"), At("flat"), false));
    EXPECT_EQ(Tree("flat"), "a.txt=a;skip.txt=s;");
    EXPECT_EQ(Tree("src"), "a.txt=a;skip.txt=s;sub/a.txt=sa;sub/c.txt=c;");
}

TEST_F(FileHelperTest, DirectoryCopyIntoItselfIsRefused) {
    Put("src/a.txt", "a");
    Put("src/sub/b.txt", "b");
    const std::string before = Tree("src");
    // These are a folder below the source, the source itself, the same with a trailing slash, and
    // a path that resolves to src/x. The last one shows that ".." is resolved before the
    // comparison.
    for (const std::string& target : {At("src/sub/copy"), At("src"), At("src/"), At("src/sub/../x")}) {
        SCOPED_TRACE(target);
        // Created anew in each pass, so the error must come from this target and not from an
        // earlier one.
        Testing::LogCapture cap;
        EXPECT_FALSE(FileHelper::DirectoryCopy(At("src"), target));
        EXPECT_TRUE(cap.Has(LogLevel::Error, "[FileHelper] DirectoryCopy: "));
        EXPECT_EQ(Tree("src"), before);
    }
    // A sibling whose name merely starts with the source's is fine.
    EXPECT_TRUE(FileHelper::DirectoryCopy(At("src"), At("src2")));
    EXPECT_EQ(Tree("src2"), before);
}

TEST_F(FileHelperTest, SafeFileOperations) {
    Put("f.txt", "f");
    // A missing file counts as deleted as long as its folder exists; when the folder is missing
    // too, the call fails.
    EXPECT_TRUE(FileHelper::SafeDeleteFile(At("nothing.txt")));
    EXPECT_FALSE(FileHelper::SafeDeleteFile(At("nofolder/nothing.txt")));
    EXPECT_FALSE(FileHelper::SafeDeleteDirectory(At("nofolder"), true));
    EXPECT_TRUE(FileHelper::SafeCopyFile(At("f.txt"), At("c/d/g.txt")));
    EXPECT_EQ(Read("c/d/g.txt"), "f");
    Put("c/d/h.txt", "h");
    // Neither copy nor move overwrites an existing target, and a refused move leaves the source in
    // place for the later move to m/f.txt.
    EXPECT_FALSE(FileHelper::SafeCopyFile(At("f.txt"), At("c/d/h.txt")));
    EXPECT_FALSE(FileHelper::SafeMoveFile(At("f.txt"), At("c/d/h.txt")));
    EXPECT_EQ(Read("c/d/h.txt"), "h");
    // Without the recursive flag a folder that still has content is not deleted.
    EXPECT_FALSE(FileHelper::SafeDeleteDirectory(At("c"), false));
    EXPECT_TRUE(FileHelper::SafeMoveFile(At("f.txt"), At("m/f.txt")));
    EXPECT_FALSE(Files::Exists(At("f.txt")));
    EXPECT_TRUE(FileHelper::SafeDeleteDirectory(At("c"), true));
    EXPECT_FALSE(Files::Exists(At("c")));
}

TEST_F(FileHelperTest, Walks) {
    Put("w/a.txt", "");
    Put("w/b.log", "");
    Put("w/sub1/x", "");
    Put("w/sub2/y", "");
    std::string seen;
    EXPECT_TRUE(FileHelper::ForEachFileInDirectory(
        At("w"), [&](const FileHelper::FileInfo& f) { seen += f.Name() + ";"; },
        [](const FileHelper::FileInfo& f) { return f.Name().ends_with(".txt"); }));
    EXPECT_TRUE(FileHelper::ForEachSubDirectory(FileHelper::DirectoryInfo{At("w")},
                                                [&](const FileHelper::DirectoryInfo& d) { seen += d.Name() + ";"; }));
    EXPECT_EQ(seen, "a.txt;sub1;sub2;");
    // A missing folder is reported by the return value and the callback is not run, whereas the
    // empty arguments below raise an exception.
    EXPECT_FALSE(FileHelper::ForEachFileInDirectory(At("none"), [&](const FileHelper::FileInfo&) { seen += "!"; }));
    EXPECT_EQ(seen, "a.txt;sub1;sub2;");
    EXPECT_THROW(FileHelper::ForEachFile({}, {}), std::invalid_argument);
}

TEST(FileHelper, PathTexts) {
    struct Url {
        const char *path, *url;
    };
    // The result has three slashes after "file:" in each case: a path that starts with a slash
    // supplies the third itself, and other paths, the empty one included, have it added.
    for (const Url& c : {Url{"", "file:///"}, Url{"/data/x.bundle", "file:///data/x.bundle"},
                         Url{"C:/x", "file:///C:/x"}, Url{"rel/y", "file:///rel/y"}})
        EXPECT_EQ(FileHelper::AddLocalFileUrlScheme(c.path), c.url) << c.path;

    // Empty parts are skipped and add no separator, even at the end. An absolute part discards
    // what came before it, so "a", "/abs", "c" gives "/abs/c".
    EXPECT_EQ(FileHelper::CombinePaths({"a", "", "b"}), "a/b");
    EXPECT_EQ(FileHelper::CombinePaths({"", "x"}), "x");
    EXPECT_EQ(FileHelper::CombinePaths({"a", "/abs", "c"}), "/abs/c");
    EXPECT_EQ(FileHelper::CombinePaths(std::vector<std::string>{"a/", "b", ""}), "a/b");
    EXPECT_EQ(FileHelper::CombinePaths(std::vector<std::string>{}), "");
}
