// Doubly and singly linked lists: order, counts, links and result codes.
#include <gtest/gtest.h>

#include <vector>

#include "core/List.h"

namespace {

// The link comes first, so the address of the node is also the address of the record around it.
struct Rec {
    ListNode link;
    int id;
};

// Ids casts an SListNode pointer straight to SRec, which works only while link stays the first
// member.
struct SRec {
    SListNode link;
    int id;
};

// The ids from first to last, checking the back links on the way.
std::vector<int> Ids(const ListHead &list)
{
    std::vector<int> ids;
    // prev trails one node behind the walk. It starts as null because the first node must have no
    // predecessor, and after the loop it holds the last node visited, which has to match
    // list.last. For an empty list both are null.
    ListNode *prev = nullptr;
    for (auto *r = ListFirstAs<Rec>(&list); r; r = ListNextAs(r)) {
        EXPECT_EQ(r->link.prev, prev);
        prev = &r->link;
        ids.push_back(r->id);
    }
    EXPECT_EQ(list.last, prev);
    EXPECT_EQ(list.count, int32_t(ids.size()));
    return ids;
}

// A singly linked list has no back links to check, and this version does not look at the tail
// either, so tests that depend on the tail compare it themselves.
std::vector<int> Ids(const SList &list)
{
    std::vector<int> ids;
    for (auto *n = SListFirst(&list); n; n = SListNext(n))
        ids.push_back(reinterpret_cast<SRec *>(n)->id);
    return ids;
}

class ListTest : public ::testing::Test {
protected:
    // Each id is the array index plus one, so r[2] shows up as 3 in the expected vectors.
    // AppendThree uses the first three records and leaves r[3] and r[4] free for inserts.
    Rec r[5] = {{{}, 1}, {{}, 2}, {{}, 3}, {{}, 4}, {{}, 5}};
    SRec s[5] = {{{}, 1}, {{}, 2}, {{}, 3}, {{}, 4}, {{}, 5}};
    ListHead list{};
    SList slist{};

    void AppendThree()
    {
        for (int i = 0; i < 3; i++)
            ListAppend(&list, &r[i].link);
    }
    void SAppendThree()
    {
        // A failed ASSERT_EQ returns from this helper only, not from the test that called it. The
        // macro also needs a function that returns void.
        for (int i = 0; i < 3; i++)
            ASSERT_EQ(SListAppend(&slist, &s[i].link), 0);
    }
};

TEST_F(ListTest, AppendAndPrependKeepOrderAndCount)
{
    // Records 2 and 3 go in first, so the order 1, 2, 3 comes out only if the prepend really puts
    // record 1 in front.
    ListAppend(&list, &r[1].link);
    ListAppend(&list, &r[2].link);
    ListPrepend(&list, &r[0].link);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ListFirst(&list), &r[0].link);
    EXPECT_EQ(ListLast(&list), &r[2].link);
    EXPECT_EQ(ListPrev(&r[1].link), &r[0].link);
    EXPECT_EQ(ListCount(&list), 3);
}

TEST_F(ListTest, RemovingTheOnlyNodeEmptiesTheListAndClearsLinks)
{
    ListAppend(&list, &r[0].link);
    ListRemove(&list, &r[0].link);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(r[0].link.prev, nullptr);
    EXPECT_EQ(r[0].link.next, nullptr);
}

TEST_F(ListTest, RemoveFirstMiddleAndLast)
{
    struct Case {
        int removed;
        std::vector<int> left;
    } cases[] = {{0, {2, 3}}, {1, {1, 3}}, {2, {1, 2}}};
    for (const Case &c : cases) {
        // Only the header is reset, so nodes still carry links from the round before. After r[1]
        // is removed, r[2].prev points to r[0], and the next AppendThree has to set it back to
        // r[1].
        list = {};
        AppendThree();
        ListRemove(&list, &r[c.removed].link);
        EXPECT_EQ(Ids(list), c.left) << "removed " << c.removed;
        EXPECT_EQ(r[c.removed].link.prev, nullptr);
        EXPECT_EQ(r[c.removed].link.next, nullptr);
    }
}

TEST_F(ListTest, NthCountsFromOne)
{
    AppendThree();
    // Positions below 1 are treated as 1, so -4 and 0 give the first node. With three nodes, 4 is
    // the first position past the end and gives null.
    struct Case {
        int32_t n;
        ListNode *want;
    } cases[] = {{-4, &r[0].link}, {0, &r[0].link}, {1, &r[0].link},
                 {2, &r[1].link},  {3, &r[2].link}, {4, nullptr}};
    for (const Case &c : cases)
        EXPECT_EQ(ListNth(&list, c.n), c.want) << "n = " << c.n;
    ListHead empty{};
    EXPECT_EQ(ListNth(&empty, 1), nullptr);
}

TEST_F(ListTest, PopFirst)
{
    // Popping an empty list must leave the count at 0 and not take it down to -1.
    EXPECT_EQ(ListPopFirst(&list), nullptr);
    EXPECT_EQ(list.count, 0);
    AppendThree();
    EXPECT_EQ(ListPopFirst(&list), &r[0].link);
    // The popped node no longer points into the list. SListRemoveFront behaves differently and
    // keeps the link of the node it returns.
    EXPECT_EQ(r[0].link.next, nullptr);
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 3}));
    EXPECT_EQ(ListPopFirst(nullptr), nullptr);
}

TEST_F(ListTest, InsertBeforeFirstIsPrepend)
{
    AppendThree();
    // The second list holds the same ids, so an insert before the first node can be compared with
    // a plain prepend. Both must give 9, 1, 2, 3, and Ids checks back links, last node and count
    // of both on the way.
    ListHead other{};
    Rec copy[3] = {{{}, 1}, {{}, 2}, {{}, 3}};
    for (Rec &c : copy)
        ListAppend(&other, &c.link);
    Rec a{{}, 9}, b{{}, 9};
    ListInsertBefore(&list, &r[0].link, &a.link);
    ListPrepend(&other, &b.link);
    EXPECT_EQ(Ids(list), Ids(other));
    EXPECT_EQ(list.first, &a.link);
}

TEST_F(ListTest, InsertBeforeMiddleAndIntoEmptyList)
{
    AppendThree();
    ListInsertBefore(&list, &r[2].link, &r[3].link);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 4, 3}));

    ListHead empty{};
    // r[0] is still linked into `list`, so using it as the position would tie the two lists
    // together.
    ListInsertBefore(&empty, &r[0].link, &r[4].link); // `before` is ignored
    EXPECT_EQ(Ids(empty), (std::vector<int>{5}));
}

TEST_F(ListTest, NullListOrNodeIsIgnored)
{
    ListAppend(nullptr, &r[0].link);
    ListPrepend(&list, nullptr);
    ListAppend(&list, nullptr);
    ListRemove(&list, nullptr);
    ListInsertBefore(&list, nullptr, nullptr);
    // The calls that did get the list had a null node, so a count of 0 shows that they changed
    // nothing.
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(ListFirst(nullptr), nullptr);
    EXPECT_EQ(ListLast(nullptr), nullptr);
    EXPECT_EQ(ListNext(nullptr), nullptr);
    EXPECT_EQ(ListPrev(nullptr), nullptr);
    EXPECT_EQ(ListCount(nullptr), 0);
}

TEST_F(ListTest, SListInsertFrontAndAppendCodes)
{
    // The two functions use separate codes for the same mistakes: 1 and 3 for a null node, 2 and 4
    // for a null list.
    EXPECT_EQ(SListInsertFront(&slist, nullptr), 1);
    EXPECT_EQ(SListInsertFront(nullptr, &s[0].link), 2);
    EXPECT_EQ(SListAppend(&slist, nullptr), 3);
    EXPECT_EQ(SListAppend(nullptr, &s[0].link), 4);

    EXPECT_EQ(SListInsertFront(&slist, &s[1].link), 0);
    // An insert into an empty list has to set the tail as well, because the append below links
    // s[2] behind it.
    EXPECT_EQ(slist.tail, &s[1].link);
    EXPECT_EQ(SListInsertFront(&slist, &s[0].link), 0);
    EXPECT_EQ(SListAppend(&slist, &s[2].link), 0);
    EXPECT_EQ(Ids(slist), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(slist.tail, &s[2].link);
    EXPECT_EQ(SListCount(&slist), 3);
    EXPECT_EQ(SListCount(nullptr), 0);
}

TEST_F(ListTest, SListRemoveCodesInCheckOrder)
{
    // With both arguments null the answer is 8, so the list is checked before the node. Then come
    // 7 for a null node, 6 for an empty list and 5 for a node that a filled list does not contain.
    EXPECT_EQ(SListRemove(nullptr, nullptr), 8);
    EXPECT_EQ(SListRemove(&slist, nullptr), 7);
    EXPECT_EQ(SListRemove(&slist, &s[0].link), 6);
    SAppendThree();
    EXPECT_EQ(SListRemove(&slist, &s[4].link), 5);
    EXPECT_EQ(SListRemove(&slist, &s[1].link), 0);
    EXPECT_EQ(Ids(slist), (std::vector<int>{1, 3}));
    EXPECT_EQ(SListRemove(&slist, &s[0].link), 0);
    EXPECT_EQ(Ids(slist), (std::vector<int>{3}));
}

TEST_F(ListTest, SListRemoveLastMakesPredecessorTheTail)
{
    SAppendThree();
    ASSERT_EQ(SListRemove(&slist, &s[2].link), 0);
    // If the tail stayed on the removed s[2], the next append would hang s[3] behind it, and a
    // walk from the head would end after 1, 2.
    EXPECT_EQ(slist.tail, &s[1].link);
    EXPECT_EQ(s[2].link.next, nullptr); // left as it was
    ASSERT_EQ(SListAppend(&slist, &s[3].link), 0);
    EXPECT_EQ(Ids(slist), (std::vector<int>{1, 2, 4}));
}

TEST_F(ListTest, SListAppendAfterTheOnlyNodeWasRemoved)
{
    ASSERT_EQ(SListAppend(&slist, &s[0].link), 0);
    EXPECT_EQ(SListRemoveFront(&slist), &s[0].link);
    // This append must start the list anew. Linking s[1] behind the removed s[0] would leave it
    // out of reach from the head. The second half repeats this with SListRemove in place of
    // SListRemoveFront.
    ASSERT_EQ(SListAppend(&slist, &s[1].link), 0);
    EXPECT_EQ(slist.head, &s[1].link);
    EXPECT_EQ(slist.tail, &s[1].link);

    ASSERT_EQ(SListRemove(&slist, &s[1].link), 0);
    EXPECT_EQ(slist.head, nullptr);
    ASSERT_EQ(SListAppend(&slist, &s[2].link), 0);
    EXPECT_EQ(Ids(slist), (std::vector<int>{3}));
    EXPECT_EQ(slist.tail, &s[2].link);
}

TEST_F(ListTest, SListRemoveFrontLeavesNextWord)
{
    EXPECT_EQ(SListRemoveFront(&slist), nullptr);
    EXPECT_EQ(SListRemoveFront(nullptr), nullptr);
    SAppendThree();
    EXPECT_EQ(SListRemoveFront(&slist), &s[0].link);
    // The returned node still points to s[1], so a caller must not take a non-null next as a sign
    // that the node is in a list.
    EXPECT_EQ(s[0].link.next, &s[1].link);
    EXPECT_EQ(Ids(slist), (std::vector<int>{2, 3}));
}

TEST_F(ListTest, SListInsertBefore)
{
    SAppendThree();
    EXPECT_EQ(SListInsertBefore(&slist, &s[0].link, &s[3].link), 0); // before the head
    EXPECT_EQ(SListInsertBefore(&slist, &s[2].link, &s[4].link), 0); // before the last
    EXPECT_EQ(Ids(slist), (std::vector<int>{4, 1, 2, 5, 3}));
    EXPECT_EQ(slist.tail, &s[2].link);

    SRec stranger{{}, 7}, extra{{}, 8};
    // The result is 0 even though nothing was inserted, so a caller cannot tell from the code that
    // the position was not in the list.
    EXPECT_EQ(SListInsertBefore(&slist, &stranger.link, &extra.link), 0);
    EXPECT_EQ(Ids(slist), (std::vector<int>{4, 1, 2, 5, 3})); // no node links to it

    SList empty{};
    EXPECT_EQ(SListInsertBefore(&empty, nullptr, &stranger.link), 0);
    EXPECT_EQ(empty.head, &stranger.link);
    EXPECT_EQ(empty.tail, &stranger.link);
}

TEST_F(ListTest, SListInsertBeforeNullKeepsTailOnTheLastNode)
{
    SAppendThree();
    // A null position on a filled list means the end. The tail has to move to s[3], or the append
    // of s[4] would overwrite the link to it and the list would read 1, 2, 3, 5.
    EXPECT_EQ(SListInsertBefore(&slist, nullptr, &s[3].link), 0);
    ASSERT_EQ(SListAppend(&slist, &s[4].link), 0);
    EXPECT_EQ(Ids(slist), (std::vector<int>{1, 2, 3, 4, 5}));
}

} // namespace
