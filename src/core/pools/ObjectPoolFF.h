#pragma once
// The object pool for items that carry their own list link, so taking one back needs no search.
#include <type_traits>

#include "core/pools/ObjectPool.h"

namespace VeltoEngine {

template <class T>
class ObjectPoolFF : public ObjectPool<T> {
    using Base = ObjectPool<T>;

public:
    using typename Base::DInternalAlloc;
    using typename Base::DInternalFree;
    using typename Base::ListNode;

    explicit ObjectPoolFF(int size, DInternalAlloc internalAllocFn = nullptr, DInternalFree internalFreeFn = nullptr)
        : Base(std::move(internalAllocFn), std::move(internalFreeFn)) {
        static_assert(std::is_base_of_v<IObjectPoolFFItem<T>, T>, "items must implement IObjectPoolFFItem<T>");
        this->Size(size);
    }
    // The links belong to the items: unlink them here, where they are still known to be theirs.
    ~ObjectPoolFF() override { this->DropAll(); }

protected:
    ListNode* InitListNode(T* obj) override { return obj ? obj->_pObjectPoolListNode() : new ListNode(nullptr); }
    // Only a link in this pool's active list: freeing an item that is free, gone or another
    // pool's must not unlink it from a list it is not in.
    ListNode* GetActiveListNode(T* obj) override {
        ListNode* node = obj->_pObjectPoolListNode();
        return node != nullptr && node->List() == &this->_activeList ? node : nullptr;
    }
    void ReleaseListNode(ListNode* node) override {
        if (node->Value() == nullptr) delete node;
    }
};

}  // namespace VeltoEngine
