// The records that the settings dialogs edit across runs: the message setting
// under edit, and the registered-application and extension lists with the
// record under edit of each. Kept in the session's dialog cache.
#pragma once

#include "core/List.h"

struct SessionRec;
struct MsgSettingRec;
struct RegAppRec;
struct RegExtRec;

struct DlgEditState {
    MsgSettingRec *msgEdit; // the setting "MessageEdit" edits; null for a new one
    SList regApps;          // RegAppRec read by the RegApp dialogs
    int regAppsLoaded;      // 1 while regApps holds the file's list
    RegAppRec *regAppEdit;  // record of regApps under edit; null for a new one
    SList regExts;          // RegExtRec read by the RegExt dialogs
    int regExtsLoaded;
    RegExtRec *regExtEdit;
    char recentSortByName[8]; // ZRECENT.SORTBYNAME when "recent" was last opened
    int recentNameWidth;      // width of the name field of its rows
};

// The session's state, created zero-filled on first use; null without memory.
DlgEditState *DlgEditStateGet(SessionRec *sess);
// Frees the two lists and the state (DlgCacheFreeAll calls it).
void DlgEditStateFree(SessionRec *sess);
// Frees the registered-application (extension) list and forgets its record under edit.
void DlgEditStateDropRegApps(SessionRec *sess);
void DlgEditStateDropRegExts(SessionRec *sess);
