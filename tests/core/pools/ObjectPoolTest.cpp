/*
 * Tests two fixed-size object pools: one that wraps items in its own list nodes, and one that
 * links items through a node inside the item. Items travel between a free list and an active list,
 * both first in, first out, so the tests read order from names and from the items handed out. The
 * pools call back to make and dispose of items, but the memory belongs to vectors in the tests.
 * Those vectors are declared before the pools and thus outlive them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/pools/ObjectPool.h"
#include "core/pools/ObjectPoolFF.h"

using VeltoEngine::ObjectPool;
using VeltoEngine::ObjectPoolFF;

namespace {

struct Item {
    std::string name;
};

// Makes named items A, B, C, ... and records which ones were disposed of, in order.
struct Maker {
    // Owns the items. When the vector grows, the pointers move but the items do not, so the raw
    // pointers held by a pool stay valid.
    std::vector<std::unique_ptr<Item>> made;
    std::vector<std::string> disposed;
    Item* Alloc() {
        // The name comes from the count before the push: 'A' + 0 for the first item, 'A' + 1 for
        // the second.
        made.push_back(std::make_unique<Item>(Item{std::string(1, static_cast<char>('A' + made.size()))}));
        return made.back().get();
    }
    void Dispose(Item* i) { disposed.push_back(i ? i->name : "none"); }
    ObjectPool<Item> Pool(int size) {
        // Both callbacks keep a pointer to this Maker, so it must stay where it is and outlive the
        // pool.
        return ObjectPool<Item>(size, [this] { return Alloc(); }, [this](Item* i) { Dispose(i); });
    }
};

std::string Names(const VeltoEngine::LinkedList<Item>& list) {
    std::string out;
    for (Item* i : list) out += i ? i->name : "-";
    return out;
}

}  // namespace

TEST(ObjectPool, HandsOutAndTakesBackInOrder) {
    Maker m;
    ObjectPool<Item> pool(3, [&] { return m.Alloc(); }, nullptr);
    Item* a = pool.Allocate();
    Item* b = pool.Allocate();
    Item* c = pool.Allocate();
    EXPECT_EQ(a->name + b->name + c->name, "ABC");
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.FreeCount(), 0);
    EXPECT_EQ(pool.ActiveCount(), 3);
    EXPECT_EQ(pool.Size(), 3);

    // Least recently freed comes out first.
    pool.Free(b);
    pool.Free(a);
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(pool.Allocate(), a);
    // C was not freed and is now the oldest; B and A rejoined at the end in the order they were
    // taken.
    EXPECT_EQ(Names(pool.ActiveList()), "CBA");

    pool.FreeOldest(2);
    EXPECT_EQ(Names(pool.ActiveList()), "A");
    // Asking for more than is active just empties the list.
    pool.FreeOldest(5);
    EXPECT_EQ(pool.ActiveCount(), 0);
    EXPECT_EQ(pool.FreeCount(), 3);

    // Free list order is C, B, A now.
    EXPECT_EQ(pool.Allocate(), c);
    pool.Allocate();
    pool.Allocate();
    // A null predicate selects nothing, rather than everything.
    pool.FreeSome(nullptr);
    EXPECT_EQ(pool.ActiveCount(), 3);
    pool.FreeSome([&](Item* i) { return i != b; });
    EXPECT_EQ(Names(pool.ActiveList()), "B");
    pool.FreeSome([](Item*) { return true; });
    EXPECT_EQ(pool.ActiveCount(), 0);

    // Freeing what is already free, or none, or a stranger changes nothing.
    Item stranger{"X"};
    pool.Free(a);
    pool.Free(nullptr);
    pool.Free(&stranger);
    EXPECT_EQ(pool.FreeCount(), 3);
    EXPECT_EQ(pool.Size(), 3);

    pool.Allocate();
    pool.Allocate();
    pool.FreeAll();
    EXPECT_EQ(pool.ActiveCount(), 0);
    EXPECT_EQ(pool.Size(), 3);
}

TEST(ObjectPool, ResizeMakesAndDisposesInOrder) {
    Maker m;
    ObjectPool<Item> pool = m.Pool(2);
    pool.Size(5);
    EXPECT_EQ(m.made.size(), 5u);
    EXPECT_EQ(pool.FreeCount(), 5);

    pool.Allocate();  // A
    pool.Allocate();  // B
    pool.Allocate();  // C; D and E stay free
    pool.Size(5);
    EXPECT_TRUE(m.disposed.empty());
    // Shrinking from 5 to 1 drops four: the free items first, from the back (E, D), then active
    // ones from the newest (C, B). Handed-out items can thus be disposed of, and the oldest
    // survives longest.
    pool.Size(1);
    EXPECT_EQ(m.disposed, (std::vector<std::string>{"E", "D", "C", "B"}));
    EXPECT_EQ(Names(pool.ActiveList()), "A");
    EXPECT_EQ(pool.FreeCount(), 0);
    EXPECT_EQ(pool.Size(), 1);
}

TEST(ObjectPool, MissingCallbacksMakeNoneAndDisposeOfNothing) {
    ObjectPool<Item> pool(2);
    EXPECT_EQ(pool.Size(), 2);
    // Without a maker the entries exist but hold null. Null here does not mean exhausted: the call
    // did move an entry to the active list.
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.ActiveCount(), 1);
    pool.Size(0);
    EXPECT_EQ(pool.Size(), 0);
}

TEST(ObjectPool, ActiveObjectsToleratesFreeingTheCurrentItem) {
    Maker m;
    ObjectPool<Item> pool = m.Pool(4);
    for (int i = 0; i < 4; ++i) pool.Allocate();
    std::string walked;
    for (Item* i : pool.ActiveObjects()) {
        walked += i->name;
        // Freeing moves the current node to the other list, so the walk must know its next node
        // before the body runs; otherwise it would go on in the free list.
        if (i->name != "C") pool.Free(i);
    }
    EXPECT_EQ(walked, "ABCD");
    EXPECT_EQ(Names(pool.ActiveList()), "C");
}

namespace {

// The link is part of the item, so an item has room for one list only. That is why a pool must
// recognise items that are not active in it before unlinking anything.
struct FFItem : VeltoEngine::IObjectPoolFFItem<FFItem> {
    VeltoEngine::LinkedListNode<FFItem> node{this};
    VeltoEngine::LinkedListNode<FFItem>* _pObjectPoolListNode() override { return &node; }
};

}  // namespace

TEST(ObjectPool, FFFreeOfAnItemNotActiveHereLeavesBothPoolsIntact) {
    std::vector<std::unique_ptr<FFItem>> items;
    auto alloc = [&] {
        items.push_back(std::make_unique<FFItem>());
        return items.back().get();
    };
    ObjectPoolFF<FFItem> pool(3, alloc);
    ObjectPoolFF<FFItem> other(1, alloc);
    FFItem* a = pool.Allocate();
    FFItem* b = pool.Allocate();
    FFItem* foreign = other.Allocate();

    pool.Free(a);
    pool.Free(a);        // already free
    pool.Free(foreign);  // another pool's
    // One item was free from the start and the first Free added another; the other two calls must
    // not count.
    EXPECT_EQ(pool.FreeCount(), 2);
    EXPECT_EQ(pool.ActiveCount(), 1);
    EXPECT_EQ(pool.ActiveList().First()->Value(), b);
    EXPECT_EQ(other.ActiveCount(), 1);
    EXPECT_EQ(other.FreeCount(), 0);

    // The ring use: with nothing free, free the oldest and take it again.
    pool.Allocate();
    // The active order is now b, the third item, a. Freeing the oldest releases b, and as the only
    // free item it comes straight back.
    pool.Allocate();
    EXPECT_EQ(pool.Allocate(), nullptr);
    pool.FreeOldest(1);
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(pool.Size(), 3);
}

TEST(ObjectPool, FFShrinkAndTheEndUnlinkItemsWithoutDisposingOfThem) {
    std::vector<std::unique_ptr<FFItem>> items;
    std::vector<FFItem*> disposed;
    auto alloc = [&] {
        items.push_back(std::make_unique<FFItem>());
        return items.back().get();
    };
    {
        // The callback only records, so the items can still be inspected after the pool has let go
        // of them.
        ObjectPoolFF<FFItem> pool(2, alloc, [&](FFItem* i) { disposed.push_back(i); });
        pool.Allocate();
        pool.Size(0);
        // One item was handed out and one was free; a size of 0 disposes of both.
        EXPECT_EQ(disposed.size(), 2u);
        for (auto& i : items) EXPECT_EQ(i->node.List(), nullptr);
        pool.Size(1);
    }
    // The pool's end unlinked its item's own link without disposing of it.
    EXPECT_EQ(items.back()->node.List(), nullptr);
}
