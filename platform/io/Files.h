#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Whole-file and folder operations on UTF-8 path texts. Failures come back as results
// (false, nothing, an empty list) with a logged warning; nothing here throws.
class Files {
public:
    static bool Exists(std::string_view path);  // a file or a folder
    static bool FileExists(std::string_view path);
    static bool DirectoryExists(std::string_view path);

    // UTF-8 text; a leading byte-order mark is skipped.
    static std::optional<std::string> ReadAllText(std::string_view path);
    // The lines of a text file: "\n", "\r\n" and "\r" all end a line, the ends are dropped,
    // and a final line end adds no empty line.
    static std::optional<std::vector<std::string>> ReadAllLines(std::string_view path);
    static std::optional<std::vector<std::uint8_t>> ReadAllBytes(std::string_view path);

    // Replace the file as a whole (written aside, then renamed over it, so a crash leaves either
    // the old or the new content). The folder must exist. Text is written as given, without a BOM.
    static bool WriteAllText(std::string_view path, std::string_view text);
    static bool WriteAllBytes(std::string_view path, const std::vector<std::uint8_t>& bytes);

    // Creates the folder with any missing parents; true when it exists afterwards.
    static bool CreateDirectory(std::string_view path);
    // True when the file is gone afterwards and its folder exists: a missing file in an existing
    // folder is not a failure, a missing folder is.
    static bool DeleteFile(std::string_view path);
    // False for a missing folder, and for a non-empty one unless `recursive`.
    static bool DeleteDirectory(std::string_view path, bool recursive);
    // The target's folder must exist. Without `overwrite` an existing target fails the copy.
    static bool CopyFile(std::string_view from, std::string_view to, bool overwrite);
    // An existing target fails the move (files and folders alike).
    static bool MoveFile(std::string_view from, std::string_view to);
    static bool MoveDirectory(std::string_view from, std::string_view to);

    // Full paths of the files (or immediate subfolders) directly in a folder, sorted by name.
    static std::vector<std::string> ListFiles(std::string_view dir);
    static std::vector<std::string> ListDirectories(std::string_view dir);

    // Folder part of a path ("" when it has none); a trailing separator is ignored.
    static std::string ParentDirectory(std::string_view path);
    static std::string FileName(std::string_view path);
    // Joins with one separator; an empty piece adds nothing and an absolute piece starts afresh.
    static std::string Combine(std::string_view a, std::string_view b);
    static bool IsAbsolute(std::string_view path);
};

// A file written from its start through a buffer: create (or truncate), write bytes, flush,
// close. Failures come back as results with a logged warning; nothing here throws. Bytes written
// counts what was handed over, flushed or not.
class FileWriteStream {
public:
    // None when the file cannot be created.
    static std::unique_ptr<FileWriteStream> Create(std::string_view path);
    ~FileWriteStream();
    FileWriteStream(const FileWriteStream&) = delete;
    FileWriteStream& operator=(const FileWriteStream&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // False when closed or the bytes could not be taken.
    bool Write(std::string_view bytes);
    bool Flush();
    // Flushes and closes; false when the last bytes could not be written.
    bool Close();
    std::uint64_t BytesWritten() const { return written_; }
    const std::string& Path() const { return path_; }

private:
    FileWriteStream(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
    std::FILE* file_;
    std::string path_;
    std::uint64_t written_ = 0;
};

}  // namespace Platform
