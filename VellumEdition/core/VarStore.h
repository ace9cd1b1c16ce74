// The variable store: named string variables of one session.
#pragma once

#include <cstdint>
#include "core/List.h"

struct SessionRec;

// One variable, kept in its first letter's bucket sorted by name.
struct VarNode {
    ListNode link;
    char *value;        // NUL-terminated, or null when no buffer was ever allocated
    int32_t nameLen;
    int32_t capacity;   // size of the value buffer, 0 without one
    int32_t persist;    // 1: the system profile saves this variable
    char name[64];      // upper case
};

struct VarIndex;

// Invariant: each bucket is sorted by name in ascending byte order, and the
// index holds exactly the nodes of the buckets, so that finding a variable
// and the place of a new one costs O(log n) however many there are.
struct VarTable {
    ListHead buckets[26];
    int32_t longestName; // never decreases
    VarIndex *index;     // owned by the store
};

// Finds (creating it empty when missing) a variable; null after "VAR15" for a bad name.
VarNode *VarStoreFind(SessionRec *sess, const char *name);
// The value; a shared "" (never to be modified) for a missing, empty or bad name.
const char *VarStoreGet(SessionRec *sess, const char *name);
// Sets the value (the persist flag stays); 0, or -1 for a bad name or a value
// that no buffer can hold (more than 64991 characters): the old value stays.
int VarStorePut(SessionRec *sess, const char *name, const char *value);
// Sets the flag the system profile saves by; null for a bad name.
VarNode *VarStoreSetPersist(SessionRec *sess, const char *name, int32_t flag);
// Empties the value (keeping its buffer) and clears the persist flag.
void VarStoreClear(SessionRec *sess, const char *name);
// Most-recent-first list NAME.1..NAME.SIZE with the count in NAME.0 ("VAR10").
void VarPushValue(SessionRec *sess, const char *name, const char *value, int exact);
// Frees the session's table with every variable and value (the program keeps
// its one table to the end; a test that drops its session calls this first).
void VarStoreFree(SessionRec *sess);
