/*
 * Builds folder walks, text writing, line editing, and copying and moving of files and folders on
 * top of the platform's Files calls. No state is kept between calls; FileInfo and DirectoryInfo
 * hold only a path, so their questions go to the disk each time they are asked. The walks share
 * Require and Walk, the operations with a target share WithTargetFolder, and text built from lines
 * passes through JoinLines. Failed disk work comes back as false, in some cases with a log line,
 * while misuse by the caller throws.
 */
#include "core/data/FileHelper.h"

#include <filesystem>
#include <limits>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/io/Files.h"

using Platform::Files;
using Platform::Log;

std::string FileHelper::FileInfo::Name() const { return Files::FileName(FullName); }
bool FileHelper::FileInfo::Exists() const { return Files::FileExists(FullName); }

std::string FileHelper::DirectoryInfo::Name() const { return Files::FileName(FullName); }
bool FileHelper::DirectoryInfo::Exists() const { return Files::DirectoryExists(FullName); }

std::vector<FileHelper::FileInfo> FileHelper::DirectoryInfo::GetFiles() const {
    std::vector<FileInfo> out;
    for (auto& path : Files::ListFiles(FullName)) out.push_back({std::move(path)});
    return out;
}

std::vector<FileHelper::DirectoryInfo> FileHelper::DirectoryInfo::GetDirectories() const {
    std::vector<DirectoryInfo> out;
    for (auto& path : Files::ListDirectories(FullName)) out.push_back({std::move(path)});
    return out;
}

namespace {
// Misuse is thrown rather than answered with false, so that it can't be mistaken for a missing
// folder. The walks call this before looking at the disk, so an empty action throws even when the
// folder does not exist.
template <class F>
void Require(const F& action, const char* op) {
    if (!action) throw std::invalid_argument(std::string("FileHelper::") + op + ": no action");
}

// An empty `match` accepts every entry. The entries were gathered into a vector before the first
// call, so an action may delete or create files in the folder without disturbing the walk.
template <class Entry, class Action, class Match>
void Walk(const std::vector<Entry>& entries, const Action& action, const Match& match) {
    for (const auto& e : entries)
        if (!match || match(e)) action(e);
}

// The last line gets a line feed too: {"a", "b"} becomes "a\nb\n", and an empty list becomes an
// empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// Makes the target's folder (when the path has one), then runs the operation.
template <class Op>
bool WithTargetFolder(std::string_view to, Op op) {
    std::string folder = Files::ParentDirectory(to);
    if (!folder.empty() && !Files::CreateDirectory(folder)) return false;
    return op();
}

// A free name beside `path` to park a folder under while it is being replaced.
std::string AsideName(std::string_view path) {
    // Trailing slashes must go first, otherwise the suffix would name something inside the folder
    // instead of beside it. "/data/x/" gives "/data/x.replaced-0", or "/data/x.replaced-1" when
    // the first name is taken.
    std::string base(path);
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    for (int i = 0;; ++i) {
        std::string candidate = base + ".replaced-" + std::to_string(i);
        if (!Files::Exists(candidate)) return candidate;
    }
}

// True when `inner` is `outer` or lies inside it, after resolving "." and ".." and links.
std::filesystem::path Resolved(std::string_view path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist yet, which is usual for a copy
    // destination. If it fails, the path is only made absolute and links stay unresolved.
    fs::path p = fs::weakly_canonical(fs::path(std::string(path)), ec);
    if (ec) p = fs::absolute(fs::path(std::string(path)), ec);
    p = p.lexically_normal();
    // A trailing slash leaves an empty file name; dropping it makes "/a/b/" and "/a/b" the same
    // path. The root has no file name either and is kept as it is.
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

// Decides by the first part of the relative path. Against the outer "/a/b", "/a/b/c" gives "c" and
// "/a/b" itself gives ".", both true; "/a/bc" gives "../bc", false, where a plain prefix test
// would have matched. An empty result means that no relative path exists, as with different roots.
bool IsSameOrInside(std::string_view inner, std::string_view outer) {
    std::filesystem::path rel = Resolved(inner).lexically_relative(Resolved(outer));
    return !rel.empty() && *rel.begin() != "..";
}
}  // namespace

// A failure is only logged, so a caller learns of it through its own next step: WriteTextFile
// still tries to write and answers with that result.
void FileHelper::EnsureContainingDirectoryExists(std::string_view filePath) {
    std::string folder = Files::ParentDirectory(filePath);
    if (folder.empty() || Files::DirectoryExists(folder)) return;
    if (!Files::CreateDirectory(folder))
        Log::Warning("[FileHelper] EnsureDirectoryExists: Failed to create directory: " + folder);
}

bool FileHelper::WriteTextFile(std::string_view filePath, std::string_view fileContents) {
    EnsureContainingDirectoryExists(filePath);
    if (Files::WriteAllText(filePath, fileContents)) return true;
    Log::Warning("[FileHelper] WriteTextFile: Failed to write file:" + std::string(filePath));
    return false;
}

bool FileHelper::WriteTextFile(std::string_view filePath, const std::vector<std::string>& fileLines) {
    // The joined text is a temporary that lives until the call returns, so the view stays valid
    // throughout.
    return WriteTextFile(filePath, std::string_view(JoinLines(fileLines)));
}

bool FileHelper::ForEachFileInDirectory(std::string_view dirPath, const Action<FileInfo>& action,
                                        const Match<FileInfo>& match) {
    return ForEachFileInDirectory(DirectoryInfo{std::string(dirPath)}, action, match);
}

bool FileHelper::ForEachFileInDirectory(const DirectoryInfo& dir, const Action<FileInfo>& action,
                                        const Match<FileInfo>& match) {
    Require(action, "ForEachFileInDirectory");
    if (!dir.Exists()) return false;
    Walk(dir.GetFiles(), action, match);
    return true;
}

bool FileHelper::ForEachSubDirectory(std::string_view dirPath, const Action<DirectoryInfo>& action,
                                     const Match<DirectoryInfo>& match) {
    return ForEachSubDirectory(DirectoryInfo{std::string(dirPath)}, action, match);
}

bool FileHelper::ForEachSubDirectory(const DirectoryInfo& dir, const Action<DirectoryInfo>& action,
                                     const Match<DirectoryInfo>& match) {
    Require(action, "ForEachSubDirectory");
    if (!dir.Exists()) return false;
    Walk(dir.GetDirectories(), action, match);
    return true;
}

void FileHelper::ForEachFile(const std::vector<FileInfo>& fileInfos, const Action<FileInfo>& action,
                             const Match<FileInfo>& match) {
    Require(action, "ForEachFile");
    Walk(fileInfos, action, match);
}

void FileHelper::ForEachDirectory(const std::vector<DirectoryInfo>& dirInfos, const Action<DirectoryInfo>& action,
                                  const Match<DirectoryInfo>& match) {
    Require(action, "ForEachDirectory");
    Walk(dirInfos, action, match);
}

bool FileHelper::ForEachLine(std::string_view filePath, const DForEachLineAction& lineAction,
                             std::string_view saveFilePath) {
    auto read = Files::ReadAllLines(filePath);
    if (!read) {
        Log::Error("Failed to read file: " + std::string(filePath));
        return false;
    }
    std::vector<std::string>& lines = *read;
    if (lineAction) {
        // The index is kept in 64 bits so that adding a large 32-bit step cannot overflow.
        std::int64_t index = 0;
        // The size is read again on each turn because the action may add or remove lines.
        while (index < static_cast<std::int64_t>(lines.size())) {
            std::int64_t next = index + lineAction(lines, static_cast<std::int32_t>(index)) + 1;
            // A step back past the first line would walk before the list.
            if (next < 0) throw std::out_of_range("FileHelper::ForEachLine: step to a line before the first");
            index = next;
        }
    }
    // The source has been read completely by now, so the save path may be the file that was read.
    // Without an action the lines are written back unchanged, each ended by a line feed.
    if (saveFilePath.empty()) return true;
    std::string folder = Files::ParentDirectory(saveFilePath);
    if (!folder.empty() && !Files::CreateDirectory(folder)) return false;
    return Files::WriteAllText(saveFilePath, JoinLines(lines));
}

std::string FileHelper::CombinePaths(std::initializer_list<std::string_view> paths) {
    std::string out;
    for (std::string_view piece : paths) out = Files::Combine(out, piece);
    return out;
}

std::string FileHelper::CombinePaths(const std::vector<std::string>& paths) {
    std::string out;
    for (const auto& piece : paths) out = Files::Combine(out, piece);
    return out;
}

bool FileHelper::SafeDeleteFile(std::string_view file) { return Files::DeleteFile(file); }

bool FileHelper::SafeDeleteDirectory(std::string_view dir, bool recursive) {
    return Files::DeleteDirectory(dir, recursive);
}

bool FileHelper::SafeCopyFile(std::string_view fromFile, std::string_view toFile) {
    return WithTargetFolder(toFile, [&] { return Files::CopyFile(fromFile, toFile, false); });
}

bool FileHelper::SafeMoveFile(std::string_view fromFile, std::string_view toFile) {
    return WithTargetFolder(toFile, [&] { return Files::MoveFile(fromFile, toFile); });
}

bool FileHelper::SafeMoveDirectory(std::string_view fromDir, std::string_view toDir) {
    // Checked before WithTargetFolder, so a missing source neither creates the target's parent
    // folder nor sets the old target aside.
    if (!Files::DirectoryExists(fromDir)) {
        Log::Warning("[FileHelper] SafeMoveDirectory: no such directory: " + std::string(fromDir));
        return false;
    }
    return WithTargetFolder(toDir, [&] {
        // Only a folder is replaced; a file in the way makes the move fail and stays.
        std::string aside;
        if (Files::DirectoryExists(toDir)) {
            aside = AsideName(toDir);
            // Nothing has been replaced at this point, so giving up needs no undoing.
            if (!Files::MoveDirectory(toDir, aside)) return false;
        }
        if (!Files::MoveDirectory(fromDir, toDir)) {
            // `aside` is empty when there was no old target, and then there is nothing to put
            // back. If the restore fails as well, the old content remains under the aside name,
            // which the log line gives.
            if (!aside.empty() && !Files::MoveDirectory(aside, toDir))
                Log::Error("[FileHelper] SafeMoveDirectory: could not restore " + std::string(toDir) + " from " + aside);
            return false;
        }
        // The new folder is already in place, so a leftover aside folder is worth a warning but
        // does not turn the result into false.
        if (!aside.empty() && !Files::DeleteDirectory(aside, true))
            Log::Warning("[FileHelper] SafeMoveDirectory: could not remove the replaced " + aside);
        return true;
    });
}

bool FileHelper::SafeMoveDirectoryContents(std::string_view sourceDirName, std::string_view destDirName) {
    if (!Files::DirectoryExists(sourceDirName)) return false;
    if (!Files::DirectoryExists(destDirName) && !Files::CreateDirectory(destDirName)) return false;
    DirectoryInfo source{std::string(sourceDirName)};
    for (const auto& file : source.GetFiles()) {
        std::string name = file.Name();
        // The results of the single moves are not collected: true from this method means that the
        // source was there and the destination could be used, not that each entry was moved.
        SafeMoveFile(CombinePaths({sourceDirName, name}), CombinePaths({destDirName, name}));
    }
    for (const auto& dir : source.GetDirectories()) SafeMoveDirectory(dir.FullName, CombinePaths({destDirName, dir.Name()}));
    return true;
}

bool FileHelper::DirectoryCopy(std::string_view sourceDirName, std::string_view destDirName, bool copySubDirs,
                               const DDirectoryCopyFilter& filter) {
    if (!Files::DirectoryExists(sourceDirName)) return false;
    // Must come before the destination is created. A destination inside the source would show up
    // in the source's own listing, and the recursion would keep copying the copy into itself.
    if (IsSameOrInside(destDirName, sourceDirName)) {
        Log::Error("[FileHelper] DirectoryCopy: Cannot copy a directory into itself: " + std::string(sourceDirName) +
                   " -> " + std::string(destDirName));
        return false;
    }
    if (!Files::DirectoryExists(destDirName) && !Files::CreateDirectory(destDirName)) return false;
    bool ok = true;
    DirectoryInfo source{std::string(sourceDirName)};
    for (const auto& file : source.GetFiles()) {
        // The filter gets a local copy of the name and may change it. The source is still read
        // through FullName, so only the name in the destination differs.
        std::string name = file.Name();
        if (filter && !filter(name)) continue;
        // The copy stands left of `&&` so that it runs even after an earlier failure; one bad file
        // makes the result false without stopping the rest. The same order is used for the
        // subfolders below.
        ok = Files::CopyFile(file.FullName, CombinePaths({destDirName, name}), true) && ok;
    }
    if (copySubDirs) {
        // The filter is passed down and tested on files only, so a subfolder is created in the
        // destination even when none of its files are accepted.
        for (const auto& dir : source.GetDirectories())
            ok = DirectoryCopy(dir.FullName, CombinePaths({destDirName, dir.Name()}), true, filter) && ok;
    }
    return ok;
}

std::string FileHelper::AddLocalFileUrlScheme(std::string_view absolutePath) {
    if (absolutePath.empty()) return "file:///";
    if (absolutePath.front() == '/') return "file://" + std::string(absolutePath);
    return "file:///" + std::string(absolutePath);
}
