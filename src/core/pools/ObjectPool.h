#pragma once
// A fixed set of reusable items kept in two lists, free and active. Items are made and
// disposed of only when the size changes; handing out and taking back only move links.
#include <cstddef>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace VeltoEngine {

template <class T>
class LinkedList;

// One link of a LinkedList. It knows the list it is in, so a caller can tell where an item is
// without searching. Links are moved between lists, never copied.
template <class T>
class LinkedListNode {
public:
    explicit LinkedListNode(T* value = nullptr) : _value(value) {}
    ~LinkedListNode();
    LinkedListNode(const LinkedListNode&) = delete;
    LinkedListNode& operator=(const LinkedListNode&) = delete;

    T* Value() const { return _value; }
    void Value(T* value) { _value = value; }
    LinkedListNode* Next() const { return _next; }
    LinkedListNode* Previous() const { return _prev; }
    // The list holding the link, or none.
    const LinkedList<T>* List() const { return _list; }

private:
    friend class LinkedList<T>;
    T* _value;
    LinkedListNode* _prev = nullptr;
    LinkedListNode* _next = nullptr;
    LinkedList<T>* _list = nullptr;
};

// A doubly linked list over links it does not own.
template <class T>
class LinkedList {
public:
    LinkedList() = default;
    ~LinkedList() { Clear(); }
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    int Count() const { return _count; }
    bool Empty() const { return _count == 0; }
    LinkedListNode<T>* First() const { return _head; }
    LinkedListNode<T>* Last() const { return _tail; }

    // A link can be in one list at a time; adding one that is already linked is misuse.
    void AddLast(LinkedListNode<T>* node) {
        if (node == nullptr || node->_list != nullptr) throw std::logic_error("LinkedList: node is null or already linked");
        node->_list = this;
        node->_prev = _tail;
        node->_next = nullptr;
        if (_tail) _tail->_next = node;
        else _head = node;
        _tail = node;
        ++_count;
    }
    void Remove(LinkedListNode<T>* node) {
        if (node == nullptr || node->_list != this) throw std::logic_error("LinkedList: node is not in this list");
        if (node->_prev) node->_prev->_next = node->_next;
        else _head = node->_next;
        if (node->_next) node->_next->_prev = node->_prev;
        else _tail = node->_prev;
        node->_prev = node->_next = nullptr;
        node->_list = nullptr;
        --_count;
    }
    // Unlinks every link (oldest first), disposing of none.
    void Clear() {
        while (_head) Remove(_head);
    }
    LinkedListNode<T>* Find(const T* value) const {
        for (LinkedListNode<T>* n = _head; n; n = n->_next)
            if (n->_value == value) return n;
        return nullptr;
    }

    // Walks the values from the head; reads each successor before handing out a value, so the
    // value just handed out may be unlinked during the walk.
    class Iterator {
    public:
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        explicit Iterator(LinkedListNode<T>* node) : _node(node), _next(node ? node->Next() : nullptr) {}
        T* operator*() const { return _node->Value(); }
        Iterator& operator++() {
            _node = _next;
            _next = _node ? _node->Next() : nullptr;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& other) const { return _node == other._node; }

    private:
        LinkedListNode<T>* _node = nullptr;
        LinkedListNode<T>* _next = nullptr;
    };
    Iterator begin() const { return Iterator(_head); }
    Iterator end() const { return Iterator(); }

private:
    LinkedListNode<T>* _head = nullptr;
    LinkedListNode<T>* _tail = nullptr;
    int _count = 0;
};

template <class T>
LinkedListNode<T>::~LinkedListNode() {
    if (_list) _list->Remove(this);
}

// Items are plain pointers; the pool owns none of them, `_internalFree` disposes of them.
template <class T>
class ObjectPool {
public:
    using DInternalAlloc = std::function<T*()>;
    using DInternalFree = std::function<void(T* obj)>;
    using ListNode = LinkedListNode<T>;

    explicit ObjectPool(int size, DInternalAlloc internalAllocFn = nullptr, DInternalFree internalFreeFn = nullptr)
        : ObjectPool(std::move(internalAllocFn), std::move(internalFreeFn)) {
        Size(size);
    }
    virtual ~ObjectPool() { DropAll(); }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    int Size() const { return _freeList.Count() + _activeList.Count(); }
    void Size(int newSize) { Resize(newSize); }
    int FreeCount() const { return _freeList.Count(); }
    int ActiveCount() const { return _activeList.Count(); }
    const LinkedList<T>& ActiveList() const { return _activeList; }
    // The active items, oldest first; the item just handed out may be freed during the walk.
    const LinkedList<T>& ActiveObjects() const { return _activeList; }

    // None when no item is free: the pool never grows by itself.
    T* Allocate() {
        ListNode* node = _freeList.First();
        if (node == nullptr) return nullptr;
        _freeList.Remove(node);
        _activeList.AddLast(node);
        return node->Value();
    }

    // None, or an item that is not active here, is ignored.
    void Free(T* obj) {
        if (obj == nullptr) return;
        if (ListNode* node = GetActiveListNode(obj)) TakeBack(node);
    }
    void FreeOldest(int count) {
        for (int freed = 0; freed < count && !_activeList.Empty(); ++freed) TakeBack(_activeList.First());
    }
    void FreeSome(const std::function<bool(T*)>& wantFreePred) {
        if (!wantFreePred) return;
        for (ListNode* node = _activeList.First(); node != nullptr;) {
            ListNode* next = node->Next();
            if (wantFreePred(node->Value())) TakeBack(node);
            node = next;
        }
    }
    void FreeAll() {
        while (!_activeList.Empty()) TakeBack(_activeList.First());
    }

protected:
    // For pools whose links belong to their items: the caller sets the size once the derived
    // object exists, since its link operations cannot be reached from this constructor.
    ObjectPool(DInternalAlloc internalAllocFn, DInternalFree internalFreeFn)
        : _internalAlloc(internalAllocFn ? std::move(internalAllocFn) : DInternalAlloc([]() -> T* { return nullptr; })),
          _internalFree(internalFreeFn ? std::move(internalFreeFn) : DInternalFree([](T*) {})) {}

    virtual ListNode* InitListNode(T* obj) { return new ListNode(obj); }
    virtual ListNode* GetActiveListNode(T* obj) { return _activeList.Find(obj); }
    // Gives back a link made by InitListNode once its item has left the pool.
    virtual void ReleaseListNode(ListNode* node) { delete node; }

    // Unlinks every item without disposing of it; links are released through the given
    // operation, so a derived pool can call this from its own destructor.
    void DropAll() {
        while (ListNode* n = _freeList.First()) {
            _freeList.Remove(n);
            ReleaseListNode(n);
        }
        while (ListNode* n = _activeList.First()) {
            _activeList.Remove(n);
            ReleaseListNode(n);
        }
    }

    LinkedList<T> _freeList;
    LinkedList<T> _activeList;
    DInternalAlloc _internalAlloc;
    DInternalFree _internalFree;

private:
    void TakeBack(ListNode* node) {
        _activeList.Remove(node);
        _freeList.AddLast(node);
    }
    void Drop(LinkedList<T>& list, ListNode* node) {
        list.Remove(node);
        T* obj = node->Value();
        ReleaseListNode(node);
        _internalFree(obj);
    }
    void Resize(int newSize) {
        int size = Size();
        if (newSize > size) {
            for (; size < newSize; ++size) _freeList.AddLast(InitListNode(_internalAlloc()));
            return;
        }
        for (; size > newSize && !_freeList.Empty(); --size) Drop(_freeList, _freeList.Last());
        for (; size > newSize && !_activeList.Empty(); --size) Drop(_activeList, _activeList.Last());
    }
};

template <class T>
class IObjectPoolFFItem {
public:
    virtual ~IObjectPoolFFItem() = default;
    // The item's own link, holding the item itself; made once and never shared.
    virtual LinkedListNode<T>* _pObjectPoolListNode() = 0;
};

}  // namespace VeltoEngine
