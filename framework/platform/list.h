// Doubly linked list of objects in insertion order. Adding returns the element's link, whose
// Remove is O(1), idempotent and harmless after the list was cleared. Contains and Remove use the
// elements' own Compare. Sorting is a stable merge sort that tolerates comparators which are not
// strict weak orders. Iteration survives the removal of the current element (a removed link keeps
// its successor) and never visits an element removed ahead of it. Depends on object.h.
#pragma once
#include <functional>

#include "framework/platform/object.h"

class TList;
template <class T> class TArray;
template <class C> class TTypeBuilder;

class TLink final : public Object {
public:
    Object* Value() const { return _value; }
    TLink* NextLink() const;   // null at the end
    TLink* PrevLink() const;   // null at the start
    // Takes the element out of its list; a second call, or one after the list was cleared, does nothing.
    void Remove();
    bool InList() const { return _list != nullptr; }
    static void Describe(TTypeBuilder<TLink>& t);

private:
    friend class TList;
    Object* _value = nullptr;
    TLink* _succ = nullptr;
    TLink* _pred = nullptr;
    TList* _list = nullptr;
};

class TList : public Object {
public:
    using Comparator = std::function<int(Object*, Object*)>;

    TList();
    TLink* AddLast(Object* value);
    TLink* AddFirst(Object* value);
    TLink* InsertBeforeLink(Object* value, TLink* link);
    TLink* InsertAfterLink(Object* value, TLink* link);
    // First element comparing equal (Compare == 0), or null.
    TLink* FindLink(Object* value) const;
    bool Contains(Object* value) const { return FindLink(value) != nullptr; }
    // Removes the first element comparing equal; false when none does.
    bool Remove(Object* value);
    Object* RemoveFirst();
    Object* RemoveLast();
    void Clear();
    int32_t Count() const { return _count; }
    bool IsEmpty() const { return _count == 0; }
    Object* First() const;
    Object* Last() const;
    TLink* FirstLink() const;
    TLink* LastLink() const;
    // Element at index or null when out of range.
    Object* ValueAtIndex(int32_t index) const;
    TList* Copy() const;
    TList* Reversed() const;
    TArray<Object*>* ToArray() const;
    static TList* FromArray(const TArray<Object*>* items);
    static void Describe(TTypeBuilder<TList>& t);
    // Stable merge sort; with no comparator the elements' Compare is used.
    void Sort(bool ascending = true, const Comparator& compare = nullptr);

    // Steps over links removed while the iteration stood before them, so a removed element is
    // never visited; after Clear the iteration ends.
    class Iterator {
    public:
        Iterator(const TLink* link, const TLink* end) : _link(link), _end(end) {}
        Object* operator*() const { return _link->_value; }
        Iterator& operator++() {
            do _link = _link->_succ;
            while (_link != _end && !_link->_list);
            return *this;
        }
        bool operator!=(const Iterator& o) const { return _link != o._link; }
        bool operator==(const Iterator& o) const { return _link == o._link; }

    private:
        const TLink* _link;
        const TLink* _end;
    };
    Iterator begin() const { return Iterator(_head->_succ, _head); }
    Iterator end() const { return Iterator(_head, _head); }

    // The elements of class T in order (others are skipped).
    template <class T, class F> void ForEach(F&& f) const {
        for (Object* o : *this)
            if (T* t = Cast<T>(o)) f(t);
    }

private:
    friend class TLink;
    TLink* Insert(Object* value, TLink* pred);
    void Unlink(TLink* link);
    TLink* _head;  // sentinel of the circular chain
    int32_t _count = 0;
};
