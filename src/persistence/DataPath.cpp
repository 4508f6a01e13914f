/*
 * Keeps a path such as items[3].name as two parallel lists, element texts and optional indices,
 * plus the joined text. Additions all end in the Add that takes an element with an optional index,
 * which extends the three together; RemoveLast shortens them together. Parsing feeds its pieces to
 * Add, and the static functions build new paths by copying and then adding or removing, leaving
 * their arguments unchanged.
 */
#include "persistence/DataPath.h"

#include <charconv>

#include "platform/Log.h"

namespace {
std::optional<int> ParseInt32(std::string_view s) {
    // from_chars does not accept a leading plus sign, so one is taken off first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be a number that fits an int; "3a" or an overflowing value gives none
    // and is then treated as a name.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}
}  // namespace

void DataPath::Reset() {
    _elements.clear();
    _indices.clear();
    _fullPath.clear();
}

void DataPath::ParsePathStr(std::string_view pathStr) {
    Reset();
    std::string text;
    // Spaces are dropped everywhere, also inside names.
    for (char c : pathStr)
        if (c != ' ') text.push_back(c);
    std::size_t start = 0;
    // Runs one step past the end so that the last piece is added too. For items[3].name the pieces
    // are "items", "3]" and "name", and the closing bracket is removed below.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '.' && text[i] != '[') continue;
        std::string_view piece = std::string_view(text).substr(start, i - start);
        start = i + 1;
        // Skips the gaps made by a leading bracket or by doubled separators, so a..b equals a.b.
        if (piece.empty()) continue;
        if (piece.back() == ']') piece.remove_suffix(1);
        Add(piece);
    }
}

void DataPath::Add(std::string_view elem) {
    // A piece that reads as a number becomes an index even without brackets, so a.3 has the full
    // path a[3].
    if (const std::optional<int> index = ParseInt32(elem)) {
        Add(*index);
    } else {
        Add(std::string(elem), std::nullopt);
    }
}

// The element text is rebuilt from the number, so 03 and 3 give the same element.
void DataPath::Add(int index) { Add(std::to_string(index), index); }

void DataPath::Add(std::string elem, std::optional<int> index) {
    if (index) {
        // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about "[" + a temporary.
        ((_fullPath += '[') += std::to_string(*index)) += ']';
    } else {
        // A dot goes before a name unless it comes first; an index gets brackets and no dot.
        if (!_fullPath.empty()) _fullPath += ".";
        _fullPath += elem;
    }
    _elements.push_back(std::move(elem));
    _indices.push_back(index);
}

void DataPath::Add(const IDataPathReadOnly* otherPath) {
    if (otherPath == nullptr) return;
    // Copies first: the other path may be this one.
    const std::vector<std::string> elements = otherPath->_pElements();
    const std::vector<std::optional<int>> indices = otherPath->_pIndices();
    // Adding element by element puts the right separator at the seam. An element without an entry
    // in the index list counts as a name.
    for (std::size_t i = 0; i < elements.size(); ++i) Add(elements[i], i < indices.size() ? indices[i] : std::nullopt);
}

void DataPath::RemoveLast() {
    if (!_elements.empty()) _elements.pop_back();
    if (!_indices.empty()) _indices.pop_back();
    std::size_t cut = 0;
    // The last character tells which kind of element ends the path: a[3] is cut at the bracket,
    // a[3].b at the dot. Cutting at the last dot needs names without dots of their own, which is
    // what ParsePathStr yields.
    if (!_fullPath.empty() && _fullPath.back() == ']') {
        cut = _fullPath.rfind('[');
    } else {
        cut = _fullPath.rfind('.');
    }
    // With no separator the path has at most one name, so the whole text goes. An empty path stays
    // empty.
    if (cut == std::string::npos) cut = 0;
    _fullPath.erase(cut);
}

void DataPath::Copy(const IDataPathReadOnly& srcPath) {
    if (&srcPath == this) return;
    _elements = srcPath._pElements();
    _indices = srcPath._pIndices();
    _fullPath = srcPath._pFullPath();
}

DataPath DataPath::Subpath(int startIndex, int length) const {
    DataPath out;
    const int count = static_cast<int>(_elements.size());
    // A start equal to the element count is allowed and gives an empty path without an error.
    if (startIndex < 0 || startIndex > count) {
        Platform::Log::Error(std::string(LOG_TAG) + "Subpath: start index " + std::to_string(startIndex) +
                             " is outside the path '" + _fullPath + "'");
        return out;
    }
    // A negative length means up to the end, and a length that is too large is cut to what is
    // there.
    const int end = length < 0 ? count : std::min(count, startIndex + length);
    // Adding afresh rebuilds the full path from its new first element: Subpath(1, 2) of a[3].b is
    // [3].b.
    for (int i = startIndex; i < end; ++i)
        out.Add(_elements[static_cast<std::size_t>(i)], _indices[static_cast<std::size_t>(i)]);
    return out;
}

DataPath DataPath::Combine(const IDataPathReadOnly& path, std::string_view newElements) {
    DataPath out;
    out.Copy(path);
    DataPath added(newElements);
    out.Add(&added);
    return out;
}

DataPath DataPath::Combine(const IDataPathReadOnly& path, int newIndex) {
    DataPath out;
    out.Copy(path);
    out.Add(newIndex);
    return out;
}

DataPath DataPath::Combine(const IDataPathReadOnly& path, const IDataPathReadOnly* otherPath) {
    DataPath out;
    out.Copy(path);
    // A null otherPath adds nothing, so the result is then a plain copy of path.
    out.Add(otherPath);
    return out;
}

DataPath DataPath::GetParent(const IDataPathReadOnly& path) {
    DataPath out;
    out.Copy(path);
    // The parent of a path with one element or none is the empty path.
    out.RemoveLast();
    return out;
}
