/*
 * Searches, picks from, resizes, copies and shuffles vectors, and wraps a vector in a view that
 * throws on change. CountOf turns sizes into int for the index arithmetic, and TextOf supplies the
 * element text that StringJoin puts together. The SetCount group checks its arguments and then
 * works through GrowTo and ShrinkTo, one element at a time, so that callbacks can follow the
 * index. ReadOnlyListWrapper fetches its list through the base class on each access and treats a
 * missing one as empty.
 */
#pragma once
// Helpers over lists (std::vector), read-only lists (const std::vector&) and dictionaries.
// A collection that may be missing is passed by pointer. Random picks and shuffles draw from
// the platform's shared generator unless the caller passes one in (RandomExtensions).
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/text/Regional.h"

namespace VeltoEngine::Detail {

// Callbacks take the element type without taking part in deducing it.
template <class T>
using Predicate = std::type_identity_t<std::function<bool(const T&)>>;
template <class T>
using ElementAction = std::type_identity_t<std::function<void(const T&)>>;
using IndexCallback = std::function<void(int)>;

// A signed count lets loops subtract one from an empty list and get -1, where an unsigned size
// would wrap round to a huge number. The list must be short enough for its size to fit an int.
template <class T>
int CountOf(const std::vector<T>& v) {
    return static_cast<int>(v.size());
}

template <class T>
concept HasToString = requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept Streamable = requires(std::ostream& os, const T& t) { os << t; };

// An element's text form for joins; an empty handle or pointer gives "".
template <class T>
std::string TextOf(const T& value) {
    // Tested before the integer branches, because bool is an integral type too and would come out
    // as a number there.
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>) {
        // Comes before the string_view branch, since building a string_view from a null character
        // pointer is undefined.
        return value ? std::string(value) : std::string();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return Platform::Numbers::ToText(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        // Character types land in the integer branches as well, so a char 'A' gives "65" and not
        // the letter.
        return Platform::Numbers::ToText(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Platform::Numbers::ToText(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_enum_v<T>) {
        // An enum is written as its number, not its name: an enumerator with value 2 gives "2".
        return TextOf(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_pointer_v<T>) {
        if (value == nullptr) return "";
        // The text is that of the object pointed to, not its address, and the pointed-to type goes
        // through the same choice of branches.
        return TextOf(*value);
    } else if constexpr (requires { value.Get(); value.WasDestroyed(); }) {
        // Any type with Get and WasDestroyed counts as a handle. What Get returns is converted in
        // turn, so a null pointer from it ends as "".
        return TextOf(value.Get());
    } else if constexpr (HasToString<T>) {
        // Placed before the stream branch, so a type that has both is written by its ToString.
        return std::string(value.ToString());
    } else if constexpr (Streamable<T>) {
        std::ostringstream os;
        os << value;
        return os.str();
    } else {
        // The condition depends on T, so it fails only when a type reaches this branch, not
        // whenever the header is compiled.
        static_assert(sizeof(T) == 0, "element type has no text form");
    }
}

}  // namespace VeltoEngine::Detail

class CollectionExtensions {
public:
    CollectionExtensions() = delete;

    // An empty list gives a default value, such as 0 for int, which looks the same as a real 0;
    // check for emptiness first where that matters. T has to be default-constructible.
    template <class T>
    static T First(const std::vector<T>& targ) {
        return targ.empty() ? T{} : targ.front();
    }
    template <class T>
    static T Last(const std::vector<T>& targ) {
        return targ.empty() ? T{} : targ.back();
    }

    // Gives the first match among duplicates, or -1. T is deduced from the list alone, so a string
    // literal can be looked up in a list of std::string.
    template <class T>
    static int IndexOf(const std::vector<T>& targ, const std::type_identity_t<T>& item) {
        for (std::size_t i = 0; i < targ.size(); ++i)
            if (targ[i] == item) return static_cast<int>(i);
        return -1;
    }
    template <class T>
    static bool Contains(const std::vector<T>& targ, const std::type_identity_t<T>& item) {
        return IndexOf(targ, item) >= 0;
    }

    // Always a new list; without a predicate it holds every element.
    template <class T>
    static std::vector<T> FindAll(const std::vector<T>& thisList, const VeltoEngine::Detail::Predicate<T>& elementMatch) {
        // An empty predicate accepts everything, which also makes the predicate form of GetRandom
        // pick from the whole list.
        if (!elementMatch) return thisList;
        std::vector<T> out;
        for (const T& e : thisList)
            if (elementMatch(e)) out.push_back(e);
        return out;
    }

    // The count is read again before every step, so elements the action appends are visited;
    // each element is copied out first, as the action may grow the list under it.
    template <class T>
    static void ForEach(const std::vector<T>& thisList, const VeltoEngine::Detail::ElementAction<T>& elementAction) {
        if (!elementAction) return;
        for (std::size_t i = 0; i < thisList.size(); ++i) {
            T element = thisList[i];
            elementAction(element);
        }
    }

    template <class T>
    static T GetRandom(const std::vector<T>& list) {
        if (list.empty()) return T{};
        // Range leaves out its upper bound: a list of 3 draws 0, 1 or 2. This is also why the
        // empty list has to be turned away first.
        return list[static_cast<std::size_t>(Platform::Random::Range(0, VeltoEngine::Detail::CountOf(list)))];
    }
    // Exactly bool, so a lambda (convertible to bool through a function pointer) picks the
    // predicate form instead.
    template <class T, class B>
        requires std::same_as<B, bool>
    static T GetRandom(std::vector<T>& list, B doRemove) {
        if (list.empty()) return T{};
        const int index = Platform::Random::Range(0, VeltoEngine::Detail::CountOf(list));
        // Copied out before the erase, which would otherwise shift another element into this place
        // or leave nothing there.
        T picked = list[static_cast<std::size_t>(index)];
        // The elements behind the gap move up by one, so the order of the rest is kept.
        if (doRemove) list.erase(list.begin() + index);
        return picked;
    }
    template <class T>
    static T GetRandom(const std::vector<T>& targ, const VeltoEngine::Detail::Predicate<T>& predicate) {
        // Filters into a temporary list first, so all matches have the same chance; with no match
        // the result is T{}.
        return GetRandom(FindAll(targ, predicate));
    }
    template <class T>
    static T GetRandom(const std::vector<T>& list, const std::type_identity_t<T>& excluding) {
        // Excludes one position, the first match. If the same value occurs again later in the
        // list, it can still be picked.
        const int i = IndexOf(list, excluding);
        if (i < 0) return GetRandom(list);
        const int n = VeltoEngine::Detail::CountOf(list);
        // The excluded element is the only one, so there is nothing left to pick.
        if (n <= 1) return T{};
        const int k = Platform::Random::Range(0, n - 1);
        // Steps 1 to n - 1 places on from the excluded index and wraps round, so it cannot land
        // there again. With n = 4 and i = 1, k of 0, 1 and 2 gives 2, 3 and 0.
        return list[static_cast<std::size_t>((i + k + 1) % n)];
    }

    // Leaves both lists unchanged and returns a new one, unlike Extensions::Add, which appends to
    // its first argument.
    template <class T>
    static std::vector<T> Add(const std::vector<T>& targ, const std::vector<T>& others) {
        return Concat(targ, others);
    }
    template <class T>
    static std::vector<T> Concat(const std::vector<T>& targ, const std::vector<T>& other) {
        std::vector<T> out;
        out.reserve(targ.size() + other.size());
        out.insert(out.end(), targ.begin(), targ.end());
        out.insert(out.end(), other.begin(), other.end());
        return out;
    }
    template <class T>
    static std::vector<T> Push(const std::vector<T>& targ, const std::type_identity_t<T>& item) {
        std::vector<T> out;
        out.reserve(targ.size() + 1);
        out.insert(out.end(), targ.begin(), targ.end());
        out.push_back(item);
        return out;
    }
    template <class T>
    static void Remove(std::vector<T>& targ, const std::vector<T>& items) {
        // Takes out one occurrence per entry in items: removing {1} from {1, 1, 2} leaves {1, 2},
        // and removing {1, 1} leaves {2}. The two arguments must be different lists, as the erase
        // shifts elements under this loop.
        for (const T& item : items) {
            const int i = IndexOf(targ, item);
            if (i >= 0) targ.erase(targ.begin() + i);
        }
    }

    template <class T>
    static void SafeClear(std::vector<T>* list) {
        if (list != nullptr && !list->empty()) list->clear();
    }

    // A missing array is made when allowed; otherwise the error is logged and nothing changes.
    template <class T>
    static void SetLength(std::optional<std::vector<T>>& array, int length, const std::type_identity_t<T>& value = T{},
                          bool instantiateIfNull = true) {
        // Checked before the missing-array case, so a negative length throws whether or not there
        // is an array.
        if (length < 0) throw std::out_of_range(OutOfRangeMessage("length", length));
        if (!array.has_value()) {
            if (!instantiateIfNull) {
                Platform::Log::Error("array is null");
                return;
            }
            // Builds the vector from a count and a value: length 3 with value 7 gives {7, 7, 7}.
            array.emplace(static_cast<std::size_t>(length), value);
            return;
        }
        if (VeltoEngine::Detail::CountOf(*array) == length) return;
        // Existing elements keep their values; value fills just the new places. {1, 2} with length
        // 4 and value 9 becomes {1, 2, 9, 9}, and with length 1 it becomes {1}.
        array->resize(static_cast<std::size_t>(length), value);
    }

    // `toList` stays the same object, so whoever holds it sees the copy.
    template <class T>
    static void CloneTo(const std::vector<T>& thisList, std::type_identity_t<std::vector<T>>* toList) {
        if (toList == nullptr) return;
        const std::size_t n = thisList.size();
        // Places both lists have are assigned over, and the rest is appended or cut off. Copying 3
        // elements onto 1 assigns one and appends two; onto 5 it assigns three and drops two.
        const std::size_t overlap = std::min(n, toList->size());
        for (std::size_t i = 0; i < overlap; ++i) (*toList)[i] = thisList[i];
        for (std::size_t i = overlap; i < n; ++i) toList->push_back(thisList[i]);
        while (toList->size() > n) toList->pop_back();
    }

    template <class T>
    static void SetCountAtLeast(std::vector<T>* list, int countAtLeast, const std::type_identity_t<T>& value = T{},
                                const VeltoEngine::Detail::IndexCallback& onPreAdd = nullptr,
                                const VeltoEngine::Detail::IndexCallback& onAdded = nullptr) {
        if (list == nullptr) throw std::invalid_argument("list is null");
        // A negative count needs no check here: the size is already above it, so nothing is added.
        GrowTo(*list, countAtLeast, value, onPreAdd, onAdded);
    }
    template <class T>
    static void SetCountAtMost(std::vector<T>* list, int countAtMost,
                               const VeltoEngine::Detail::IndexCallback& onPreRemove = nullptr,
                               const VeltoEngine::Detail::IndexCallback& onRemoved = nullptr) {
        if (list == nullptr) throw std::invalid_argument("list is null");
        // A negative limit could never be reached, and ShrinkTo would go on to pop from an empty
        // list.
        if (countAtMost < 0) throw std::out_of_range(OutOfRangeMessage("countAtMost", countAtMost));
        ShrinkTo(*list, countAtMost, onPreRemove, onRemoved);
    }
    template <class T>
    static void SetCount(std::vector<T>* list, int count, const std::type_identity_t<T>& defaultValue = T{},
                         const VeltoEngine::Detail::IndexCallback& onPreAdd = nullptr,
                         const VeltoEngine::Detail::IndexCallback& onAdded = nullptr,
                         const VeltoEngine::Detail::IndexCallback& onPreRemove = nullptr,
                         const VeltoEngine::Detail::IndexCallback& onRemoved = nullptr) {
        if (list == nullptr) throw std::invalid_argument("list is null");
        if (count < 0) throw std::out_of_range(OutOfRangeMessage("count", count));
        // At most one of the two calls finds work to do. Going from 2 to 5 elements, GrowTo adds
        // three and ShrinkTo then sees the count already met; with equal counts no callback runs.
        GrowTo(*list, count, defaultValue, onPreAdd, onAdded);
        ShrinkTo(*list, count, onPreRemove, onRemoved);
    }

private:
    static std::string OutOfRangeMessage(const char* argument, int value) {
        return std::string(argument) + ": expected non-negative value (actual value: " + std::to_string(value) + ")";
    }
    template <class T>
    static void GrowTo(std::vector<T>& list, int countAtLeast, const T& value,
                       const VeltoEngine::Detail::IndexCallback& onPreAdd,
                       const VeltoEngine::Detail::IndexCallback& onAdded) {
        // Growing from 2 to 4 calls onPreAdd(2), appends, calls onAdded(2), and then does the same
        // with 3. In onPreAdd the place does not exist yet; in onAdded it can be read.
        while (VeltoEngine::Detail::CountOf(list) < countAtLeast) {
            const int index = VeltoEngine::Detail::CountOf(list);
            if (onPreAdd) onPreAdd(index);
            list.push_back(value);
            if (onAdded) onAdded(index);
        }
    }
    template <class T>
    static void ShrinkTo(std::vector<T>& list, int countAtMost, const VeltoEngine::Detail::IndexCallback& onPreRemove,
                         const VeltoEngine::Detail::IndexCallback& onRemoved) {
        // Removes from the end: shrinking from 4 to 2 reports index 3 and then 2. The element is
        // still in the list during onPreRemove and gone by onRemoved.
        while (VeltoEngine::Detail::CountOf(list) > countAtMost) {
            const int index = VeltoEngine::Detail::CountOf(list) - 1;
            if (onPreRemove) onPreRemove(index);
            list.pop_back();
            if (onRemoved) onRemoved(index);
        }
    }
};

namespace VeltoEngine {

class ReadOnlyListExtensions {
public:
    ReadOnlyListExtensions() = delete;

    template <class T>
    static std::vector<T> FindAll(const std::vector<T>& thisList, const Detail::Predicate<T>& elementMatch) {
        // Forwards to the general version, so the handling of an empty predicate is the same for
        // both.
        return CollectionExtensions::FindAll(thisList, elementMatch);
    }
    template <class T>
    static void ForEach(const std::vector<T>& thisList, const Detail::ElementAction<T>& elementAction) {
        CollectionExtensions::ForEach(thisList, elementAction);
    }
};

// Where the view's list comes from: a fixed list, or a function asked anew on every access.
template <class T>
class ReadOnlyListWrapperBase {
public:
    using GetListFn = std::function<const std::vector<T>*()>;

    // The list is not owned, so it must outlive the wrapper.
    explicit ReadOnlyListWrapperBase(const std::vector<T>* wrappedList) : _wrappedList(wrappedList) {}
    explicit ReadOnlyListWrapperBase(GetListFn getWrappedList) : _getWrappedList(std::move(getWrappedList)) {}

    const std::vector<T>* _pWrappedList() const {
        // A fixed list wins; the function is asked when there is none, and null means that neither
        // gave a list.
        if (_wrappedList != nullptr) return _wrappedList;
        if (_getWrappedList) return _getWrappedList();
        return nullptr;
    }

protected:
    const std::vector<T>* _wrappedList = nullptr;
    GetListFn _getWrappedList;
};

// A list that refuses changes. Without a list it reads as empty.
template <class T>
class ReadOnlyListWrapper : public ReadOnlyListWrapperBase<T> {
public:
    using ReadOnlyListWrapperBase<T>::ReadOnlyListWrapperBase;
    using ReadOnlyListWrapperBase<T>::_pWrappedList;

    int Count() const {
        const std::vector<T>* l = _pWrappedList();
        return l ? static_cast<int>(l->size()) : 0;
    }
    bool IsReadOnly() const { return true; }
    const T& operator[](int index) const {
        // Fetched once and then used for both the check and the read, because a function may hand
        // out a different list next time.
        const std::vector<T>* l = _pWrappedList();
        if (l == nullptr || index < 0 || index >= static_cast<int>(l->size()))
            throw std::out_of_range("index out of range");
        return (*l)[static_cast<std::size_t>(index)];
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    int IndexOf(const T& item) const {
        const std::vector<T>* l = _pWrappedList();
        return l ? CollectionExtensions::IndexOf(*l, item) : -1;
    }
    // Copies every element into `array` from `arrayIndex` on; the array must have room.
    void CopyTo(std::vector<T>& array, int arrayIndex) const {
        const std::vector<T>* l = _pWrappedList();
        // Without a list this returns before arrayIndex is looked at, so even a bad index does not
        // throw.
        if (l == nullptr) return;
        // The sign is tested first, since a negative index would turn into a huge number in the
        // cast. With 3 elements and an array of 5, index 2 just fits and 3 throws.
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + l->size() > array.size())
            throw std::out_of_range("destination array is too small");
        std::copy(l->begin(), l->end(), array.begin() + arrayIndex);
    }

    // begin and end each fetch the list, so a function behind the wrapper must give the same list
    // for both, and that list must not be resized during the loop.
    typename std::vector<T>::const_iterator begin() const {
        const std::vector<T>* l = _pWrappedList();
        return l ? l->begin() : Empty().begin();
    }
    typename std::vector<T>::const_iterator end() const {
        const std::vector<T>* l = _pWrappedList();
        return l ? l->end() : Empty().end();
    }

    // The changing calls compile but throw std::logic_error when run, whatever the index and even
    // when there is no list.
    [[noreturn]] void Set(int, const T&) { throw std::logic_error("Cannot set item in readonly list"); }
    [[noreturn]] void Add(const T&) { throw std::logic_error("Cannot add item in readonly list"); }
    [[noreturn]] void Clear() { throw std::logic_error("Cannot clear items in readonly list"); }
    [[noreturn]] void Insert(int, const T&) { throw std::logic_error("Cannot insert item in readonly list"); }
    [[noreturn]] bool Remove(const T&) { throw std::logic_error("Cannot remove item in readonly list"); }
    [[noreturn]] void RemoveAt(int) { throw std::logic_error("Cannot remove item in readonly list"); }

private:
    static const std::vector<T>& Empty() {
        // One shared object per element type, so begin and end of a missing list belong to the
        // same vector and compare equal.
        static const std::vector<T> empty;
        return empty;
    }
};

}  // namespace VeltoEngine

class IListExtensions {
public:
    IListExtensions() = delete;

    // Every permutation equally likely.
    template <class T>
    static void PartialShuffle(std::vector<T>& ts) {
        const int count = VeltoEngine::Detail::CountOf(ts);
        // Stops before the last place, which has just one element left to take. Lists of 0 or 1
        // elements skip the loop.
        for (int i = 0; i < count - 1; ++i) {
            // The range includes i itself, so an element may stay put. Three elements give 3 * 2 =
            // 6 equally likely draws, one for each order.
            const int j = Platform::Random::Range(i, count);
            std::swap(ts[static_cast<std::size_t>(i)], ts[static_cast<std::size_t>(j)]);
        }
    }
};

// The collection family; the JSON, reflection and scene-object families extend this namespace
// from their own headers.
namespace Extensions {

template <class T>
void Add(std::vector<T>& list, const std::vector<T>& elements) {
    // elements must not be the list itself, because insert may not read from the vector it is
    // growing.
    list.insert(list.end(), elements.begin(), elements.end());
}

// Never draws the element's own index, so every element moves: the result is a single cycle.
template <class T>
void Shuffle(std::vector<T>& list) {
    for (int i = VeltoEngine::Detail::CountOf(list) - 1; i >= 1; --i) {
        // The upper bound i is left out, so the swap partner lies below i. Three elements give 2 *
        // 1 = 2 outcomes, both full cycles. The loop ends at 1, as index 0 has no partner, and a
        // single element stays in place.
        const int j = Platform::Random::Range(0, i);
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
}

template <class Dict, class F>
void EnumerateDictionary(const Dict& dict, F&& action) {
    // Goes in the dictionary's own order and passes references to its entries, so the action must
    // not add or remove any while this runs.
    for (const auto& [key, value] : dict) action(key, value);
}

// "NULL" for a missing list; a missing element reads as "".
template <class T>
std::string StringJoin(const std::vector<T>* list, std::string_view separator) {
    if (list == nullptr) return "NULL";
    std::string out;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Written before all but the first element, so {1, 2, 3} with "," gives "1,2,3" with
        // nothing trailing, and an empty list gives "".
        if (i > 0) out += separator;
        out += VeltoEngine::Detail::TextOf((*list)[i]);
    }
    return out;
}

}  // namespace Extensions
