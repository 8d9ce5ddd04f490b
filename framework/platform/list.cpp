/*
 * Keeps a circular doubly linked list around a sentinel head link that never holds a value; an
 * empty list is the head pointing at itself. Every insertion goes through Insert after a given
 * predecessor and every removal through Unlink, which keep _count and each link's _list in step; a
 * link whose _list is null belongs to no list. Unlink and Clear leave a removed link's _succ
 * untouched, so an Iterator standing on it can still step on to the head. Sort relinks the
 * existing links instead of moving values, so a link handed out earlier still carries its own
 * element.
 */
#include "framework/platform/list.h"

#include <algorithm>

#include "framework/platform/array.h"
#include "framework/platform/reflection.h"

TLink* TLink::NextLink() const {
    // The head ends the chain in both directions, and a removed link reports no neighbours even
    // though its pointers still lead into the chain.
    if (!_list || _succ == _list->_head) return nullptr;
    return _succ;
}

TLink* TLink::PrevLink() const {
    if (!_list || _pred == _list->_head) return nullptr;
    return _pred;
}

void TLink::Remove() {
    if (_list) _list->Unlink(this);
}

// With the head linked to itself, Insert and Unlink need no special case for an empty list or for
// either end.
TList::TList() : _head(new TLink()) {
    _head->_succ = _head;
    _head->_pred = _head;
}

TLink* TList::Insert(Object* value, TLink* pred) {
    auto* link = new TLink();
    link->_value = value;
    link->_list = this;
    link->_pred = pred;
    link->_succ = pred->_succ;
    // The new link takes its pointers from pred before pred->_succ is overwritten; swapping these
    // two lines would leave the old successor's _pred pointing at itself.
    pred->_succ->_pred = link;
    pred->_succ = link;
    ++_count;
    return link;
}

void TList::Unlink(TLink* link) {
    // Callers pass only a link of this list: TLink::Remove checks _list, and the other callers
    // take the link from the chain.
    link->_pred->_succ = link->_succ;
    link->_succ->_pred = link->_pred;
    link->_list = nullptr;  // keeps _succ so that an iteration standing here can go on
    --_count;
}

TLink* TList::AddLast(Object* value) { return Insert(value, _head->_pred); }
TLink* TList::AddFirst(Object* value) { return Insert(value, _head); }

TLink* TList::InsertBeforeLink(Object* value, TLink* link) {
    // The _list check rejects null, links of another list and removed links, which includes every
    // link that was in the list before Clear.
    if (!link || link->_list != this) return nullptr;
    return Insert(value, link->_pred);
}

TLink* TList::InsertAfterLink(Object* value, TLink* link) {
    if (!link || link->_list != this) return nullptr;
    return Insert(value, link);
}

TLink* TList::FindLink(Object* value) const {
    // Pointer identity is tested first, so a null value finds a null element, and Compare is
    // called only when both sides are non-null.
    for (TLink* l = _head->_succ; l != _head; l = l->_succ) {
        if (l->_value == value) return l;
        if (l->_value && value && l->_value->Compare(value) == 0) return l;
    }
    return nullptr;
}

bool TList::Remove(Object* value) {
    TLink* l = FindLink(value);
    if (!l) return false;
    Unlink(l);
    return true;
}

Object* TList::RemoveFirst() {
    if (!_count) return nullptr;
    TLink* l = _head->_succ;
    Unlink(l);
    // Unlink leaves _value in place, so it can still be read after the link is taken out.
    return l->_value;
}

Object* TList::RemoveLast() {
    if (!_count) return nullptr;
    TLink* l = _head->_pred;
    Unlink(l);
    return l->_value;
}

void TList::Clear() {
    // Clearing _list makes later Remove and insert calls on old links do nothing; an iteration in
    // progress skips the cleared links to the head and ends.
    for (TLink* l = _head->_succ; l != _head; l = l->_succ) l->_list = nullptr;
    _head->_succ = _head;
    _head->_pred = _head;
    _count = 0;
}

Object* TList::First() const { return _count ? _head->_succ->_value : nullptr; }
Object* TList::Last() const { return _count ? _head->_pred->_value : nullptr; }
TLink* TList::FirstLink() const { return _count ? _head->_succ : nullptr; }
TLink* TList::LastLink() const { return _count ? _head->_pred : nullptr; }

Object* TList::ValueAtIndex(int32_t index) const {
    if (index < 0 || index >= _count) return nullptr;
    TLink* l = _head->_succ;
    while (index-- > 0) l = l->_succ;
    return l->_value;
}

TList* TList::Copy() const {
    auto* out = new TList();
    for (Object* o : *this) out->AddLast(o);
    return out;
}

TList* TList::Reversed() const {
    auto* out = new TList();
    // Adding each element at the front reverses the order: a, b, c becomes c, b, a.
    for (Object* o : *this) out->AddFirst(o);
    return out;
}

TArray<Object*>* TList::ToArray() const {
    auto* out = new TArray<Object*>(_count);
    int32_t i = 0;
    for (Object* o : *this) (*out)[i++] = o;
    return out;
}

TList* TList::FromArray(const TArray<Object*>* items) {
    auto* out = new TList();
    if (items)
        for (Object* o : *items) out->AddLast(o);
    return out;
}

void TList::Sort(bool ascending, const Comparator& compare) {
    if (_count < 2) return;
    GcVector<TLink*> links;
    links.reserve(size_t(_count));
    for (TLink* l = _head->_succ; l != _head; l = l->_succ) links.push_back(l);
    // A null element sorts below any non-null one and equal to another null; a supplied comparator
    // also receives nulls.
    auto cmp = [&](TLink* a, TLink* b) {
        int c;
        if (compare) c = compare(a->_value, b->_value);
        else if (a->_value) c = a->_value->Compare(b->_value);
        else c = b->_value ? -1 : 0;
        c = c < 0 ? -1 : (c > 0 ? 1 : 0);  // negating INT_MIN would overflow
        return ascending ? c : -c;
    };
    // Bottom-up merge sort: a later element goes before an earlier one only when it compares lower,
    // which keeps equal elements in order and never reads outside the ranges.
    GcVector<TLink*> buffer(links.size());
    // Runs double in width on each pass; with 5 links the widths are 1, 2 and 4, and the last pass
    // merges [0, 4) with [4, 5).
    for (size_t width = 1; width < links.size(); width *= 2) {
        for (size_t lo = 0; lo < links.size(); lo += 2 * width) {
            size_t mid = std::min(lo + width, links.size());
            // At the tail mid and hi are capped, so the right run can be short or empty and its
            // left run is just copied.
            size_t hi = std::min(lo + 2 * width, links.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) buffer[k++] = cmp(links[j], links[i]) < 0 ? links[j++] : links[i++];
            while (i < mid) buffer[k++] = links[i++];
            while (j < hi) buffer[k++] = links[j++];
        }
        // Each pass writes every slot of buffer, so after the swap the merged order becomes the
        // next pass's input.
        links.swap(buffer);
    }
    // Rethreads the chain in sorted order and closes it at the head; _count and each link's _list
    // stay unchanged.
    TLink* pred = _head;
    for (TLink* l : links) {
        pred->_succ = l;
        l->_pred = pred;
        pred = l;
    }
    pred->_succ = _head;
    _head->_pred = pred;
}

void TLink::Describe(TTypeBuilder<TLink>& t) {
    t.Internal("_value", &TLink::_value).Internal("_succ", &TLink::_succ).Internal("_pred", &TLink::_pred);
    t.Internal("_list", &TLink::_list);
}

void TList::Describe(TTypeBuilder<TList>& t) { t.Internal("_head", &TList::_head).Internal("_count", &TList::_count); }
