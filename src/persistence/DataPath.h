#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DataPath;

// A path into nested data: member names and list indices, written a.b[2].c.
class IDataPathReadOnly {
public:
    virtual ~IDataPathReadOnly() = default;
    // One text per element; an index element is held as its digits.
    virtual const std::vector<std::string>& _pElements() const = 0;
    // Parallel to the elements: a value exactly where the element is an index.
    virtual const std::vector<std::optional<int>>& _pIndices() const = 0;
    virtual const std::string& _pFullPath() const = 0;
    virtual DataPath Subpath(int startIndex, int length) const = 0;
};

class DataPath : public IDataPathReadOnly {
public:
    static constexpr const char* LOG_TAG = "[DataPath] ";

    DataPath() = default;
    explicit DataPath(std::string_view pathStr) { ParsePathStr(pathStr); }
    explicit DataPath(int index) { Add(index); }
    DataPath(const DataPath& other) = default;
    DataPath& operator=(const DataPath& other) = default;

    const std::vector<std::string>& _pElements() const override { return _elements; }
    const std::vector<std::optional<int>>& _pIndices() const override { return _indices; }
    const std::string& _pFullPath() const override { return _fullPath; }
    bool _pIsEmpty() const { return _elements.empty(); }
    std::string ToString() const { return _fullPath; }

    void Reset();
    // Blanks removed; split at every '.' and '['; one trailing ']' dropped from each piece.
    void ParsePathStr(std::string_view pathStr);
    // A piece that reads as a 32-bit integer is an index ("a.3" is "a[3]").
    void Add(std::string_view elem);
    void Add(const char* elem) { Add(std::string_view(elem)); }
    void Add(int index);
    void Add(std::string elem, std::optional<int> index);
    // A missing path adds nothing.
    void Add(const IDataPathReadOnly* otherPath);
    void RemoveLast();
    void Copy(const IDataPathReadOnly& srcPath);
    // `length` elements from `startIndex` (a negative length: all the rest), never past the end.
    DataPath Subpath(int startIndex, int length) const override;

    static DataPath Combine(const IDataPathReadOnly& path, std::string_view newElements);
    static DataPath Combine(const IDataPathReadOnly& path, int newIndex);
    static DataPath Combine(const IDataPathReadOnly& path, const IDataPathReadOnly* otherPath);
    static DataPath GetParent(const IDataPathReadOnly& path);

    friend bool operator==(const DataPath& a, const DataPath& b) {
        return a._elements == b._elements && a._indices == b._indices && a._fullPath == b._fullPath;
    }

private:
    std::vector<std::string> _elements;
    std::vector<std::optional<int>> _indices;
    std::string _fullPath;
};
