// Intrusive doubly and singly linked lists; they never allocate or free.
#include "core/List.h"

// Keeps lists by rewriting links inside the callers' own records, so a node can stand in one list
// at a time through the same links. Doubly linked changes update the ends, count and gen together,
// which gives constant-time counting and removal. Singly linked lists store no count or back link,
// so counting and finding a predecessor walk from head. Their emptiness is judged by head alone,
// and insertion into an empty list sets tail afresh.
void ListAppend(ListHead *list, ListNode *node)
{
    if (!list || !node)
        return;
    node->next = nullptr;
    node->prev = list->last;
    if (list->last)
        list->last->next = node;
    else
        list->first = node;
    list->last = node;
    list->count++;
    list->gen++;
}

void ListPrepend(ListHead *list, ListNode *node)
{
    if (!list || !node)
        return;
    node->prev = nullptr;
    node->next = list->first;
    if (list->first)
        list->first->prev = node;
    else
        list->last = node;
    list->first = node;
    list->count++;
    list->gen++;
}

// A null `before` puts the node at the front, unlike SListInsertBefore, where null means the end.
void ListInsertBefore(ListHead *list, ListNode *before, ListNode *node)
{
    if (!list || !node)
        return;
    // Past this test `before` has a predecessor, so before->prev can be dereferenced below.
    if (!list->first || !before || before == list->first) {
        ListPrepend(list, node);
        return;
    }
    node->prev = before->prev;
    node->next = before;
    before->prev->next = node;
    before->prev = node;
    list->count++;
    list->gen++;
}

// The node must be in this list: a null link is taken to mean that it stands at that end, and
// first or last is overwritten accordingly.
void ListRemove(ListHead *list, ListNode *node)
{
    if (!list || !node)
        return;
    if (node->prev)
        node->prev->next = node->next;
    else
        list->first = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        list->last = node->prev;
    // A walk that removes as it goes must fetch the next node beforehand, since the link is gone
    // after this.
    node->prev = node->next = nullptr;
    list->count--;
    list->gen++;
}

ListNode *ListPopFirst(ListHead *list)
{
    if (!list || !list->first)
        return nullptr;
    ListNode *node = list->first;
    ListRemove(list, node);
    return node;
}

ListNode *ListFirst(const ListHead *list) { return list ? list->first : nullptr; }
ListNode *ListLast(const ListHead *list) { return list ? list->last : nullptr; }
ListNode *ListNext(const ListNode *node) { return node ? node->next : nullptr; }
ListNode *ListPrev(const ListNode *node) { return node ? node->prev : nullptr; }
int32_t ListCount(const ListHead *list) { return list ? list->count : 0; }

ListNode *ListNth(const ListHead *list, int32_t n)
{
    ListNode *node = ListFirst(list);
    // Takes n - 1 steps: for n = 3, i runs through 1 and 2, moving from the first node to the
    // third.
    for (int32_t i = 1; node && i < n; i++)
        node = node->next;
    return node;
}

int SListInsertFront(SList *list, SListNode *node)
{
    if (!node)
        return 1;
    if (!list)
        return 2;
    if (!list->head)
        list->tail = node;
    node->next = list->head;
    list->head = node;
    return 0;
}

int SListAppend(SList *list, SListNode *node)
{
    if (!node)
        return 3;
    if (!list)
        return 4;
    if (list->head)
        list->tail->next = node;
    else
        list->head = node;
    list->tail = node;
    node->next = nullptr;
    return 0;
}

int SListInsertBefore(SList *list, SListNode *before, SListNode *node)
{
    if (!list || !node)
        return 0;
    // Also true when both are null, so an empty list takes the node as its head and tail.
    if (before == list->head) {
        if (!list->head)
            list->tail = node;
        node->next = before;
        list->head = node;
        return 0;
    }
    for (SListNode *p = list->head; p; p = p->next) {
        if (p->next == before) {
            node->next = before;
            p->next = node;
            // A null `before` links after the last node: keep the tail on it,
            // or the next append would lose the node.
            if (!before)
                list->tail = node;
            return 0;
        }
    }
    return 0;
}

int SListRemove(SList *list, SListNode *node)
{
    if (!list)
        return 8;
    if (!node)
        return 7;
    if (!list->head)
        return 6;
    if (list->head == node) {
        // Removing the sole node leaves tail pointing at it; head is then null, so SListAppend
        // does not follow that tail.
        list->head = node->next;
        return 0;
    }
    // Head is non-null and already ruled out as the match, so the search can start by looking at
    // its successor.
    for (SListNode *p = list->head; p->next; p = p->next) {
        if (p->next == node) {
            p->next = node->next;
            if (list->tail == node)
                list->tail = p;
            return 0;
        }
    }
    return 5;
}

// The node's own next link is left intact, so a walk can continue from it with the same prev.
void SListRemoveAfter(SList *list, SListNode *prev, SListNode *node)
{
    if (!list || !node)
        return;
    if (prev)
        prev->next = node->next;
    else
        list->head = node->next;
    // With a null prev this clears tail, as the removed node was the only one.
    if (list->tail == node)
        list->tail = prev;
}

SListNode *SListRemoveFront(SList *list)
{
    if (!list || !list->head)
        return nullptr;
    SListNode *node = list->head;
    list->head = node->next;
    return node;
}

SListNode *SListFirst(const SList *list) { return list ? list->head : nullptr; }
SListNode *SListNext(const SListNode *node) { return node ? node->next : nullptr; }

int32_t SListCount(const SList *list)
{
    int32_t n = 0;
    for (SListNode *p = SListFirst(list); p; p = p->next)
        n++;
    return n;
}
