/*
 * Implements whole-file and folder operations over std::filesystem, plus a buffered write stream
 * over C stdio. The read functions go through ReadRaw, the whole-file writes through WriteRaw, the
 * two listings through List and the two moves through Move. Each helper takes the public
 * function's name as op, so that its warning names the call that failed. Errors are gathered in
 * error codes or errno and turned into a logged warning and a failure result. The existence checks
 * answer false without logging.
 */
#include "platform/io/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace Platform {
namespace {
fs::path P(std::string_view s) { return fs::path(std::string(s)); }

void Warn(std::string_view op, std::string_view path, std::string_view why) {
    Log::Warning("[Files] " + std::string(op) + ": " + std::string(why) + ": " + std::string(path));
}
void Warn(std::string_view op, std::string_view path, const std::error_code& ec) { Warn(op, path, ec.message()); }

std::optional<std::string> ReadRaw(std::string_view op, std::string_view path) {
    std::error_code ec;
    // Checked first because on some platforms a folder opens as a stream and fails only when read.
    if (fs::is_directory(P(path), ec)) {
        Warn(op, path, "is a folder");
        return std::nullopt;
    }
    // Binary mode keeps the bytes as they are, which ReadAllBytes needs and ReadAllLines relies on
    // to see the original line ends.
    std::ifstream in(P(path), std::ios::binary);
    if (!in) {
        Warn(op, path, std::strerror(errno));
        return std::nullopt;
    }
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Warn(op, path, "read error");
        return std::nullopt;
    }
    return data;
}

void SkipBom(std::string& text) {
    // The casts matter: where char is signed, a byte such as 0xEF is negative and would never
    // equal the constant.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.erase(0, 3);
}

// Writes the content to a temporary file and then renames it over the target, so a failed write
// leaves the old content in place.
bool WriteRaw(std::string_view op, std::string_view path, const char* data, std::size_t size) {
    fs::path target = P(path);
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        Warn(op, path, "is a folder");
        return false;
    }
    fs::path aside = target;
    // The temporary file sits beside the target, so the rename stays within one folder. The
    // process id keeps two processes from sharing it: process 42 writes save.dat through
    // save.dat.tmp-42.
    aside += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        if (!out) {
            Warn(op, path, std::strerror(errno));
            return false;
        }
        out.write(data, static_cast<std::streamsize>(size));
        // Flushing brings buffered write errors out now, before the old file is replaced. The
        // enclosing block then closes the stream ahead of the rename.
        out.flush();
        if (!out) {
            Warn(op, path, "write error");
            out.close();
            fs::remove(aside, ec);
            return false;
        }
    }
    fs::rename(aside, target, ec);
    if (ec) {
        Warn(op, path, ec);
        // A separate code, because a failed clean-up does not change the result already reported.
        std::error_code ignore;
        fs::remove(aside, ignore);
        return false;
    }
    return true;
}

// Links are followed, so a link to a folder is listed as a folder, and a link whose target is
// missing appears in neither listing.
std::vector<std::string> List(std::string_view op, std::string_view dir, bool wantDirs) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(P(dir), ec);
    if (ec) {
        Warn(op, dir, ec);
        return out;
    }
    // A failed increment turns the iterator into the end iterator. The loop then stops, the
    // warning below is logged and the entries found so far are still returned.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // Kept apart from ec, so an entry whose type cannot be read does not look like a failure
        // of the whole listing.
        std::error_code tec;
        bool isDir = it->is_directory(tec);
        if (wantDirs ? isDir : (!isDir && it->exists(tec))) out.push_back(it->path().string());
    }
    if (ec) Warn(op, dir, ec);
    // Directory iteration has no defined order, so sorting gives callers a repeatable one.
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

bool Files::Exists(std::string_view path) {
    std::error_code ec;
    return !path.empty() && fs::exists(P(path), ec);
}
bool Files::FileExists(std::string_view path) {
    std::error_code ec;
    // Anything that exists and is not a folder counts as a file here, whereas CopyFile asks for a
    // regular file.
    return !path.empty() && fs::exists(P(path), ec) && !fs::is_directory(P(path), ec);
}
bool Files::DirectoryExists(std::string_view path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(P(path), ec);
}

std::optional<std::string> Files::ReadAllText(std::string_view path) {
    auto text = ReadRaw("ReadAllText", path);
    if (text) SkipBom(*text);
    return text;
}

// Cuts the text at each line end: "a\r\nb\n\nc" gives "a", "b", "" and "c". An empty file gives an
// empty list, which differs from the missing result of a failed read.
std::optional<std::vector<std::string>> Files::ReadAllLines(std::string_view path) {
    auto text = ReadRaw("ReadAllLines", path);
    if (!text) return std::nullopt;
    SkipBom(*text);
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::string& t = *text;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '\n' && t[i] != '\r') continue;
        lines.emplace_back(t, start, i - start);
        // Steps over the "\n" of a "\r\n" pair, which would otherwise add an empty line.
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last line end is a line of its own. When the file finishes with a line end,
    // start equals the size and nothing is added.
    if (start < t.size()) lines.emplace_back(t, start, std::string::npos);
    return lines;
}

std::optional<std::vector<std::uint8_t>> Files::ReadAllBytes(std::string_view path) {
    auto raw = ReadRaw("ReadAllBytes", path);
    if (!raw) return std::nullopt;
    return std::vector<std::uint8_t>(raw->begin(), raw->end());
}

bool Files::WriteAllText(std::string_view path, std::string_view text) {
    return WriteRaw("WriteAllText", path, text.data(), text.size());
}

bool Files::WriteAllBytes(std::string_view path, const std::vector<std::uint8_t>& bytes) {
    return WriteRaw("WriteAllBytes", path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool Files::CreateDirectory(std::string_view path) {
    if (path.empty()) {
        Warn("CreateDirectory", path, "empty path");
        return false;
    }
    std::error_code ec;
    fs::create_directories(P(path), ec);
    // The folder's presence decides the result, not ec, so a folder that already existed counts as
    // success.
    if (fs::is_directory(P(path))) return true;
    Warn("CreateDirectory", path, ec ? ec.message() : std::string("not a folder"));
    return false;
}

bool Files::DeleteFile(std::string_view path) {
    std::error_code ec;
    fs::path p = P(path);
    if (fs::is_directory(p, ec)) {
        Warn("DeleteFile", path, "is a folder");
        return false;
    }
    fs::path parent = p.parent_path();
    // Removing a file in a missing folder is not an error to fs::remove, so the folder is checked
    // here. A bare name such as "a.txt" has an empty parent, meaning the current folder, and skips
    // the check.
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        Warn("DeleteFile", path, "folder does not exist");
        return false;
    }
    // A file that is already missing sets no error, so the call still succeeds.
    fs::remove(p, ec);
    if (ec) {
        Warn("DeleteFile", path, ec);
        return false;
    }
    return true;
}

bool Files::DeleteDirectory(std::string_view path, bool recursive) {
    std::error_code ec;
    fs::path p = P(path);
    if (!fs::is_directory(p, ec)) {
        Warn("DeleteDirectory", path, "no such folder");
        return false;
    }
    if (recursive) {
        fs::remove_all(p, ec);
    } else {
        // On a folder that still has entries this sets ec and removes nothing.
        fs::remove(p, ec);
    }
    if (ec) {
        Warn("DeleteDirectory", path, ec);
        return false;
    }
    return true;
}

bool Files::CopyFile(std::string_view from, std::string_view to, bool overwrite) {
    std::error_code ec;
    if (!fs::is_regular_file(P(from), ec)) {
        Warn("CopyFile", from, "no such file");
        return false;
    }
    // Gives a clear warning up front. The none option below also refuses to replace a target that
    // appears after this check.
    if (!overwrite && fs::exists(P(to), ec)) {
        Warn("CopyFile", to, "target exists");
        return false;
    }
    auto opts = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    fs::copy_file(P(from), P(to), opts, ec);
    if (ec) {
        Warn("CopyFile", std::string(from) + " -> " + std::string(to), ec);
        return false;
    }
    return true;
}

namespace {
bool Move(std::string_view op, std::string_view from, std::string_view to, bool wantDir) {
    std::error_code ec;
    fs::path src = P(from);
    bool ok = wantDir ? fs::is_directory(src, ec) : (fs::exists(src, ec) && !fs::is_directory(src, ec));
    if (!ok) {
        Warn(op, from, wantDir ? "no such folder" : "no such file");
        return false;
    }
    // rename() would silently replace an existing file (or empty folder): refuse instead.
    if (fs::exists(fs::symlink_status(P(to), ec))) {
        Warn(op, to, "target exists");
        return false;
    }
    fs::rename(src, P(to), ec);
    // A rename cannot cross file systems, so the move becomes a copy followed by removing the
    // source. The source is removed only when the copy reported no error.
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        fs::copy(src, P(to), fs::copy_options::recursive, ec);
        if (!ec) fs::remove_all(src, ec);
    }
    if (ec) {
        Warn(op, std::string(from) + " -> " + std::string(to), ec);
        return false;
    }
    return true;
}
}  // namespace

bool Files::MoveFile(std::string_view from, std::string_view to) { return Move("MoveFile", from, to, false); }
bool Files::MoveDirectory(std::string_view from, std::string_view to) {
    return Move("MoveDirectory", from, to, true);
}

std::vector<std::string> Files::ListFiles(std::string_view dir) { return List("ListFiles", dir, false); }
std::vector<std::string> Files::ListDirectories(std::string_view dir) { return List("ListDirectories", dir, true); }

std::string Files::ParentDirectory(std::string_view path) {
    fs::path p = P(path);
    // Drops a trailing separator first: "a/b/" becomes "a/b", whose parent is "a". The root is
    // left as it is.
    if (p.has_filename() == false && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    // The root is its own parent, so it gives "" here and a caller climbing upwards comes to an
    // end.
    return p.parent_path() == p ? std::string() : p.parent_path().string();
}

std::string Files::FileName(std::string_view path) {
    fs::path p = P(path);
    // "a/b/" has an empty last part, so it is cut to "a/b" and gives "b". The root still gives "".
    if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();
    return p.filename().string();
}

std::string Files::Combine(std::string_view a, std::string_view b) {
    if (b.empty()) return std::string(a);
    // An absolute second piece replaces the first: "saves" with "/tmp/x" gives "/tmp/x". "saves"
    // and "saves/" joined with "a.txt" both give "saves/a.txt".
    if (a.empty() || IsAbsolute(b)) return std::string(b);
    std::string out(a);
    if (out.back() != '/') out += '/';
    out += b;
    return out;
}

bool Files::IsAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// ---------------------------------------------------------------- write stream

std::unique_ptr<FileWriteStream> FileWriteStream::Create(std::string_view path) {
    std::error_code ec;
    if (fs::is_directory(P(path), ec)) {
        Warn("FileWriteStream", path, "is a folder");
        return nullptr;
    }
    // Opening with "wb" empties an existing file at once, unlike WriteAllText, which keeps the old
    // content until the end. The copy supplies the terminating zero that a string_view does not
    // promise.
    std::FILE* file = std::fopen(std::string(path).c_str(), "wb");
    if (file == nullptr) {
        Warn("FileWriteStream", path, std::strerror(errno));
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<FileWriteStream>(new FileWriteStream(file, std::string(path)));
}

FileWriteStream::~FileWriteStream() {
    // A failure of this last flush goes unreported, so call Close first when the result matters.
    if (file_ != nullptr) std::fclose(file_);
}

bool FileWriteStream::Write(std::string_view bytes) {
    if (file_ == nullptr) return false;
    if (bytes.empty()) return true;
    const std::size_t n = std::fwrite(bytes.data(), 1, bytes.size(), file_);
    // Counts what was taken even on failure: if 4 of 10 bytes go in, the total grows by 4 and the
    // call returns false. Success may mean the bytes are merely buffered, so a disk error can
    // first show in Flush or Close.
    written_ += n;
    if (n != bytes.size()) {
        Warn("FileWriteStream", path_, std::strerror(errno));
        return false;
    }
    return true;
}

bool FileWriteStream::Flush() {
    if (file_ == nullptr) return false;
    if (std::fflush(file_) != 0) {
        Warn("FileWriteStream", path_, std::strerror(errno));
        return false;
    }
    return true;
}

bool FileWriteStream::Close() {
    if (file_ == nullptr) return false;
    std::FILE* file = file_;
    // Cleared before closing because the handle is unusable after fclose even when that fails.
    // This keeps the destructor from closing it twice, and a second Close returns false.
    file_ = nullptr;
    if (std::fclose(file) != 0) {
        Warn("FileWriteStream", path_, std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace Platform
