// The task record's layout. Private to core/: only core/*.cpp and the tests
// of tests/core/ include it; every other folder reaches a task through the
// accessors of core/Task.h (the CI script rejects any other include).
#pragma once

#include "core/Task.h"

// The last answer to "which shown line is this", and what it was valid for: the
// line list's generation, the session's visibility generation and the marker
// rule of the current task. Any of them moving makes the cache stale.
struct ShownLineCache {
    uint32_t listGen, visibleGen;
    const TaskRec *curTask;
    int32_t hidesMarkers;
    int32_t valid;
    int32_t total;        // shown lines of the task
    LineRec *anchor;      // a shown line whose number is known; null when none
    int32_t anchorNumber; // its number among the shown lines, from 1
};

// One edit or browse of one file. Allocated zero-filled by TaskNew; every
// line pointer is null or a line of this task that is still allocated.
struct TaskRec {
    ListNode links;
    ListHead lines;        // display order, top of data first; may hold packed runs (core/LinePack.h)
    LineRec *packTail;     // the run the loader last began, or null
    int32_t packedExtra;   // records packed in runs beyond one per run: lines = lines.count + packedExtra
    int32_t linesLost;     // a packed record could not be made a line (TaskLostLines)
    int32_t packTakes;     // packed records made lines so far: long walks ready memory ahead
    ListHead workRecs;
    ListHead lineCmds;     // PendingLineCmd
    SList undo;            // UndoEntry, newest first
    SessionRec *session;
    FileProf *profile;
    FileState *fileState;
    void *sortTree;
    LineRec *autoInsLine[2];
    LineRec *lastFoundLine;
    LineRec *findHitLine;  // the highlighted line while findHits is 1
    LineRec *clrCommentLine;
    LineRec *frame[TASK_MAX_ROWS + 1]; // rows 1..200; [0] unused
    LineRec *bndsLine, *maskLine, *tabsLine;
    LineRec *exclRedispTop, *exclRedispCursor;
    LineRec *destA, *destB;
    LineRec *blockFirst[BLK_COUNT], *blockLast[BLK_COUNT];
    MemPool *sortPools[2];
    MemPool *undoPool;     // "UndoNew()"; null while the journal is off
    MemPool *linePool;     // "TaskNew()"
    Arena *lineArena;      // carves lines and small texts from linePool
    Arena *undoArena;      // carves journal entries from undoPool
    PlatWnd *wnd[TW_COUNT];
    LineRec *selFirst, *selEnd;
    int32_t selMode, selStartCol, selEndCol;
    int32_t crMode;
    int32_t focusMode;
    FindParms *findParms;  // owned by the search commands' module
    int32_t bytesLoaded;
    int32_t hexRows;
    int32_t lcmdCols;
    int32_t teBound;
    int32_t frameHeight;
    int32_t cursorCol, cursorRow;
    int32_t mouseX, mouseY;
    int32_t vScrollPos, hScrollPos;
    int32_t leftCol;
    int32_t lastHitCol;
    int32_t foundStrs, foundLines;
    int32_t keyCount;
    int32_t homeRecNum, homeDataCol;
    int32_t editCount;
    int32_t changeNo;
    uint32_t clrCommentColors[2];
    uint32_t sortKeys[6];
    int32_t shiftCount[4];
    int32_t countA, countB, countRR;
    int32_t recsPadded, recsFolded, recsTruncated;
    int32_t findKind;        // the search command now running (FindKindCode); 0 between commands
    int32_t bndsChanged, browse, crWaiting, fieldbarShown, findHk, hexPainted, hexView,
        hideMarkers, maskChanged;
    int32_t rwrap[TASK_RWRAP_FLAGS];
    int32_t findHits;      // lines given a find highlight since highlights were last cleared (at least)
    int32_t ruler, saveable, tabsChanged, repaint, cursorHScroll, refresh, shiftWarned,
        writeLock, modified, found;
    int32_t clrInComment;
    int32_t leftButtonHeld;
    int32_t newFile;
    int32_t newFileCreated; // this task's load created the file (it did not exist)
    int32_t newFileSaved;
    int32_t removeFileAtEnd; // the file is a work file of the program: END deletes it
    int32_t renumberNeeded;
    int32_t showEol;
    int32_t sortState;     // 1 while a SORT of this task runs
    int32_t sortProgress;  // records sorted since the last progress point, across SORT commands
    int32_t undoSuspended; // open UndoSuspendGuard scopes: nothing is journaled
    int32_t quietSave;
    int32_t endAllowed;
    int32_t nulColorWarned;
    int32_t exclRedispPending;
    int32_t undoGroupDepth;  // open UndoGroupGuard scopes
    int32_t undoGroupBump;   // a change completed inside the open group
    // Change number past the latest change that pointed older journal entries at other lines
    // (UndoRetargetLines, a follower handed on by UndoForgetLine): a line inserted in it or
    // later is named by no entry older than its own insertion entry.
    int32_t undoRetargetAfter;
    ShownLineCache shown;    // where the top line stands among the shown lines
    char prevChange[TASK_TEXT_FIELD];
    char prevFind[TASK_TEXT_FIELD];
    char findStr1[TASK_TEXT_FIELD], findStr2[TASK_TEXT_FIELD];
    char crFile[TASK_TEXT_FIELD];
    char path[TASK_TEXT_FIELD];
    char dir[TASK_TEXT_FIELD];
    char name[TASK_TEXT_FIELD];
    char ext[TASK_TEXT_FIELD];
};
