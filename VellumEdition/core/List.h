// Intrusive lists: every record kept in a list begins with its link words.
#pragma once

#include <cstdint>

// First two words of every record kept in a doubly linked list.
// A node that is in no list has both links null.
struct ListNode {
    ListNode *prev;
    ListNode *next;
};

// Doubly linked list with a count; all zero is an empty list.
// Invariant: first->prev and last->next are null; count is the number of
// nodes reachable from first.
struct ListHead {
    ListNode *first;
    ListNode *last;
    int32_t count;
    uint32_t gen; // moves on with every insertion and removal, so a cache can tell the list changed
};

// A node of a singly linked list begins with this one word.
struct SListNode {
    SListNode *next;
};

// Singly linked list; empty is recognised by head alone (tail may be stale).
struct SList {
    SListNode *head;
    SListNode *tail;
};

// Doubly linked list. A null list or node is ignored unless stated.
void ListAppend(ListHead *list, ListNode *node);
void ListPrepend(ListHead *list, ListNode *node);
// In an empty list `before` is ignored; otherwise it must be a node of the list.
void ListInsertBefore(ListHead *list, ListNode *before, ListNode *node);
// Unlinks a node of the list and clears its links.
void ListRemove(ListHead *list, ListNode *node);
ListNode *ListPopFirst(ListHead *list);
ListNode *ListFirst(const ListHead *list);
ListNode *ListLast(const ListHead *list);
ListNode *ListNext(const ListNode *node);
ListNode *ListPrev(const ListNode *node);
int32_t ListCount(const ListHead *list);
// The n-th node counting from 1; n <= 1 gives the first; past the end null.
ListNode *ListNth(const ListHead *list, int32_t n);

// Singly linked list. Each failing operation returns a code of its own.
int SListInsertFront(SList *list, SListNode *node); // 0, 1 no node, 2 no list
int SListAppend(SList *list, SListNode *node);      // 0, 3 no node, 4 no list
// Links node before `before` (a node of the list); nothing when no node links
// to it. Always 0.
int SListInsertBefore(SList *list, SListNode *before, SListNode *node);
// 0 done, 5 not in the list, 6 empty list, 7 no node, 8 no list (checked 8, 7, 6, 5).
int SListRemove(SList *list, SListNode *node);
SListNode *SListRemoveFront(SList *list);
// Unlinks node, whose predecessor in the list is prev (null: node is the first), without a
// search; for walks that remove as they go.
void SListRemoveAfter(SList *list, SListNode *prev, SListNode *node);
SListNode *SListFirst(const SList *list);
SListNode *SListNext(const SListNode *node);
int32_t SListCount(const SList *list);

// Typed helpers for records that begin with their link: `Rec` must start
// with a ListNode (or SListNode) member.
template <class Rec> Rec *ListFirstAs(const ListHead *list) { return reinterpret_cast<Rec *>(ListFirst(list)); }
template <class Rec> Rec *ListLastAs(const ListHead *list) { return reinterpret_cast<Rec *>(ListLast(list)); }
template <class Rec> Rec *ListNextAs(const Rec *rec) {
    return reinterpret_cast<Rec *>(ListNext(reinterpret_cast<const ListNode *>(rec)));
}
template <class Rec> Rec *ListPrevAs(const Rec *rec) {
    return reinterpret_cast<Rec *>(ListPrev(reinterpret_cast<const ListNode *>(rec)));
}
// The lines of a task may stand packed in runs (core/LinePack.h): on lines
// these four make the packed record they reach a line first, so they are
// defined there, and every walk of a line list goes through them.
struct LineRec;
template <> LineRec *ListFirstAs<LineRec>(const ListHead *list);
template <> LineRec *ListLastAs<LineRec>(const ListHead *list);
template <> LineRec *ListNextAs<LineRec>(const LineRec *rec);
template <> LineRec *ListPrevAs<LineRec>(const LineRec *rec);
template <class Rec> ListNode *AsListNode(Rec *rec) { return reinterpret_cast<ListNode *>(rec); }
template <class Rec> SListNode *AsSListNode(Rec *rec) { return reinterpret_cast<SListNode *>(rec); }
