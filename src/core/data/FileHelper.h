#pragma once
// Plain file-system operations over the platform's file API. Failures are answers (false) and
// log lines; nothing here throws except for misuse (a missing action, a step before the first line).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class FileHelper {
public:
    FileHelper() = delete;

    // A file as the walks hand it out.
    struct FileInfo {
        std::string FullName;
        std::string Name() const;
        bool Exists() const;
    };
    // A folder: its files and immediate subfolders, in the platform's listing order.
    struct DirectoryInfo {
        std::string FullName;
        std::string Name() const;
        bool Exists() const;
        std::vector<FileInfo> GetFiles() const;
        std::vector<DirectoryInfo> GetDirectories() const;
    };

    // Gets the lines (which it may change) and the current index; answers how many further
    // lines to step over, so the walk goes on at index + answer + 1.
    using DForEachLineAction = std::function<std::int32_t(std::vector<std::string>& lines, std::int32_t index)>;
    // Answers whether to copy the file; may change the name the copy takes.
    using DDirectoryCopyFilter = std::function<bool(std::string& fileName)>;
    template <class Entry>
    using Action = std::function<void(const Entry&)>;
    template <class Entry>
    using Match = std::function<bool(const Entry&)>;

    static void EnsureContainingDirectoryExists(std::string_view filePath);
    // UTF-8 without a byte-order mark, replacing any earlier file; true when it wrote.
    static bool WriteTextFile(std::string_view filePath, std::string_view fileContents);
    // Each line followed by a line feed.
    static bool WriteTextFile(std::string_view filePath, const std::vector<std::string>& fileLines);

    // The walks call `action` for each entry that `match` (when given) accepts. The folder forms
    // answer false, having done nothing, when the folder does not exist.
    static bool ForEachFileInDirectory(std::string_view dirPath, const Action<FileInfo>& action,
                                       const Match<FileInfo>& match = {});
    static bool ForEachFileInDirectory(const DirectoryInfo& dir, const Action<FileInfo>& action,
                                       const Match<FileInfo>& match = {});
    static bool ForEachSubDirectory(std::string_view dirPath, const Action<DirectoryInfo>& action,
                                    const Match<DirectoryInfo>& match = {});
    static bool ForEachSubDirectory(const DirectoryInfo& dir, const Action<DirectoryInfo>& action,
                                    const Match<DirectoryInfo>& match = {});
    static void ForEachFile(const std::vector<FileInfo>& fileInfos, const Action<FileInfo>& action,
                            const Match<FileInfo>& match = {});
    static void ForEachDirectory(const std::vector<DirectoryInfo>& dirInfos, const Action<DirectoryInfo>& action,
                                 const Match<DirectoryInfo>& match = {});

    // Reads the lines, walks them with `lineAction` and, with a save path, writes them there.
    // False when reading ("Failed to read file: " logged) or saving failed.
    static bool ForEachLine(std::string_view filePath, const DForEachLineAction& lineAction = {},
                            std::string_view saveFilePath = {});

    // Joins the pieces in order; an empty piece adds nothing, an absolute one starts afresh.
    static std::string CombinePaths(std::initializer_list<std::string_view> paths);
    static std::string CombinePaths(const std::vector<std::string>& paths);

    static bool SafeDeleteFile(std::string_view file);
    static bool SafeDeleteDirectory(std::string_view dir, bool recursive);
    // Create the target's folder first; an existing target fails them.
    static bool SafeCopyFile(std::string_view fromFile, std::string_view toFile);
    static bool SafeMoveFile(std::string_view fromFile, std::string_view toFile);
    // Replaces `toDir` with `fromDir`. The old target is set aside until the move has worked, so
    // a missing source or a failed move leaves it as it was.
    static bool SafeMoveDirectory(std::string_view fromDir, std::string_view toDir);
    // Moves the files (a name taken in the destination stays behind) and replaces same-named
    // subfolders whole. False when the source does not exist or the destination cannot be made.
    static bool SafeMoveDirectoryContents(std::string_view sourceDirName, std::string_view destDirName);
    // Copies a folder tree, replacing files of the same name. False when the source does not
    // exist, when the destination is the source or lies inside it, or when a copy failed.
    static bool DirectoryCopy(std::string_view sourceDirName, std::string_view destDirName, bool copySubDirs = true,
                              const DDirectoryCopyFilter& filter = {});

    static std::string AddLocalFileUrlScheme(std::string_view absolutePath);
};
