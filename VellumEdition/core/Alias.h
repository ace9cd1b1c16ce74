// Command and profile aliases: the entries of the session's two alias lists.
#pragma once

#include "core/List.h"

struct SessionRec;

// One alias, from MemAlloc (zero-filled), kept in one of the session's two
// alias lists (SessGetAliasCmdList, SessGetAliasProfList).
struct AliasEntry {
    SListNode next;
    char alias[15];  // at most 14 characters
    char actual[17]; // at most 16 characters
};

// Appends an alias from "alias actual" (the actual is the text after the run
// of blanks that follows the alias; none without a blank). Alias cut to 14
// and actual to 16 characters; a null or empty text adds nothing.
void AliasAdd(SessionRec *sess, SList *list, const char *text);
// Unlinks the entry and frees it; a null entry is ignored.
void AliasRemove(SessionRec *sess, SList *list, AliasEntry *entry);
// The first entry whose alias equals the name exactly, or null.
AliasEntry *AliasFind(SessionRec *sess, SList *list, const char *name);
