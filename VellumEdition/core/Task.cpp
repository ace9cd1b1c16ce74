// Task record: accessors, character constants and the task-owned allocation of lines.
#include "core/Task.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Arena.h"
#include "core/Charset.h"
#include "core/IntText.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/SessRec.h"
#include "core/TaskRec.h"
#include "core/Undo.h"
#include "core/VarStore.h"
#include "core/FindParms.h"
#include "core/FileProfRec.h"
#include "core/SessHooks.h"
#include "core/TaskHooks.h"

// The getters for session, profile and file state accept a null task and answer null. The setters
// beside them dereference the task at once.
SessionRec *TaskGetSession(const TaskRec *task) { return task ? task->session : nullptr; }
FileProf *TaskGetProfile(const TaskRec *task) { return task ? task->profile : nullptr; }
void TaskSetProfile(TaskRec *task, FileProf *prof) { task->profile = prof; }
FileState *TaskGetFileState(const TaskRec *task) { return task ? task->fileState : nullptr; }
void TaskSetFileState(TaskRec *task, FileState *fs) { task->fileState = fs; }

LineRec *TaskGetFirstLine(const TaskRec *task) { return ListFirstAs<LineRec>(&task->lines); }
LineRec *TaskGetLastLine(const TaskRec *task) { return ListLastAs<LineRec>(&task->lines); }
// packedExtra adds the lines that the list's own count does not include, so code that needs the
// file's length must call this instead of reading lines.count.
int32_t TaskGetLineCount(const TaskRec *task) { return task->lines.count + task->packedExtra; }

const char *TaskGetPath(const TaskRec *task) { return task->path; }
const char *TaskGetDir(const TaskRec *task) { return task->dir; }
const char *TaskGetFileName(const TaskRec *task) { return task->name; }
const char *TaskGetExt(const TaskRec *task) { return task->ext; }

// The block is made zero-filled on first use and freed with the task.
FindParms *TaskGetFindBlock(TaskRec *task)
{
    // If the allocation fails the pointer stays null, so the result has to be tested, and the next
    // call tries again.
    if (!task->findParms)
        task->findParms = static_cast<FindParms *>(MemAlloc(sizeof(FindParms)));
    return task->findParms;
}
int32_t TaskGetFindOccurrence(TaskRec *task)
{
    // Even this read creates the block when there is none. A fresh block is zero-filled and so
    // answers 0, the same as a failed allocation.
    FindParms *fp = TaskGetFindBlock(task);
    return fp ? fp->occurrence : 0;
}
// The task takes the block over: TaskFree deletes its hitPool and frees the block itself. The
// block that was set before is not freed here.
void TaskSetFindBlock(TaskRec *task, FindParms *fp) { task->findParms = fp; }
char *TaskGetPrevFindText(TaskRec *task) { return task->prevFind; }
char *TaskGetPrevChangeText(TaskRec *task) { return task->prevChange; }
// Any n other than 2 selects the first string, the same rule as in TaskSaveLastStrings.
char *TaskGetFindStr(TaskRec *task, int n) { return n == 2 ? task->findStr2 : task->findStr1; }
int32_t TaskGetFindLineCount(const TaskRec *task) { return task->foundLines; }
void TaskSetFindLineCount(TaskRec *task, int32_t n) { task->foundLines = n; }
int32_t TaskGetFindStrCount(const TaskRec *task) { return task->foundStrs; }
void TaskSetFindStrCount(TaskRec *task, int32_t n) { task->foundStrs = n; }

int32_t TaskGetCursorCol(const TaskRec *task) { return task->cursorCol; }
void TaskSetCursorCol(TaskRec *task, int32_t col) { task->cursorCol = col; }
int32_t TaskGetCursorRow(const TaskRec *task) { return task->cursorRow; }
int32_t TaskGetLeftCol(const TaskRec *task) { return task->leftCol; }
void TaskSetLeftCol(TaskRec *task, int32_t col) { task->leftCol = col; }
int32_t TaskGetLcmdCols(const TaskRec *task) { return task->lcmdCols; }
// Unlike the plain column setters this one also asks for a repaint. TaskCreate writes the field
// directly and so does not.
void TaskSetLcmdCols(TaskRec *task, int32_t width)
{
    task->lcmdCols = width;
    task->repaint = 1;
}
// Browse and edit read separate variables, and the last argument differs too: 0 for browse, 7 for
// edit. TaskCreate takes a new task's width from here.
int32_t TaskLcmdColsSetting(SessionRec *sess, int browse)
{
    if (browse)
        return IntTextOr(VarStoreGet(sess, "ZLCMDCOLS.BROWSE"), 0, 9, 0);
    return IntTextOr(VarStoreGet(sess, "ZLCMDCOLS.EDIT"), 0, 9, 7);
}
int32_t TaskGetTeBound(const TaskRec *task) { return task->teBound; }
void TaskSetTeBound(TaskRec *task, int32_t col) { task->teBound = col; }

int32_t TaskGetEditCount(const TaskRec *task) { return task->editCount; }
void TaskSetEditCount(TaskRec *task, int32_t n) { task->editCount = n; }
void TaskBumpEditCount(TaskRec *task) { task->editCount++; }
int32_t TaskGetChangeNo(const TaskRec *task) { return task->changeNo; }
// undoGroupBump is a flag and not a counter, so five calls inside one open group still leave a
// single step for the group's end. Outside a group the change is closed at once, which also clears
// the journaled flags and the edit count.
void TaskBumpChangeNo(TaskRec *task)
{
    // Inside an open undo group the group's end moves the number on, once.
    if (task->undoGroupDepth > 0)
        task->undoGroupBump = 1;
    else
        TaskCloseChange(task);
}

namespace {

// Clears the journaled flag of the lines that this change's journal entries
// name, at most n of them; the number cleared. The entries lie newest first.
int32_t ClearJournaledThroughEntries(TaskRec *task, int32_t n)
{
    int32_t cleared = 0;
    // The loop also stops once n flags are cleared, so a change with few edited lines does not
    // read further entries. The cast to UndoEntry needs the list node to be the entry's first
    // member.
    for (SListNode *node = SListFirst(&task->undo); node && cleared < n; node = node->next) {
        const UndoEntry *entry = reinterpret_cast<const UndoEntry *>(node);
        // With the newest entries first, the first one carrying another change number ends this
        // change's run, and everything behind it is older.
        if (entry->changeNo != task->changeNo)
            break;
        LineRec *line = entry->line;
        // Testing the flag as well as the kind makes a line named by two entries count once: the
        // first entry clears the flag and the second finds it gone. Without that the count would
        // run ahead and TaskCloseChange would stop its walk too early.
        if (entry->kind == UNDO_CHANGED && line && (line->flags & LF_JOURNALED)) {
            line->flags = static_cast<uint16_t>(line->flags & ~LF_JOURNALED);
            cleared++;
        }
    }
    return cleared;
}

} // namespace

// Ends the current change: takes the journaled flag off its lines, resets the edit count and moves
// the change number on. Lines edited afterwards then belong to a new change.
void TaskCloseChange(TaskRec *task)
{
    // The edit count serves as the number of flags still to clear, and it bounds both passes
    // below. It is copied before the field is reset.
    int32_t n = task->editCount;
    task->editCount = 0;
    // The change's journal entries name the lines it flagged: one step per
    // changed line instead of one per line of the file. A flagged line that
    // no entry names (an entry moved to another line, a journal reset) is
    // then found by walking the lines, the flag read in place.
    n -= ClearJournaledThroughEntries(task, n);
    // With an edit count of 3 and two flags cleared through the journal, n is 1 here and the walk
    // ends right after the first flagged line it meets. When the journal accounted for all of
    // them, no line is visited.
    for (LineRec *line = TaskGetFirstLine(task); line && n > 0; line = ListNextAs(line)) {
        if (line->flags & LF_JOURNALED) {
            line->flags = static_cast<uint16_t>(line->flags & ~LF_JOURNALED);
            n--;
        }
    }
    // This has to come after the clearing, because ClearJournaledThroughEntries recognises the
    // change's entries by comparing them with the current number.
    task->changeNo++;
}

LineRec *TaskGetBndsLine(const TaskRec *task) { return task->bndsLine; }
void TaskSetBndsLine(TaskRec *task, LineRec *line) { task->bndsLine = line; }
LineRec *TaskGetMaskLine(const TaskRec *task) { return task->maskLine; }
void TaskSetMaskLine(TaskRec *task, LineRec *line) { task->maskLine = line; }
LineRec *TaskGetTabsLine(const TaskRec *task) { return task->tabsLine; }
void TaskSetTabsLine(TaskRec *task, LineRec *line) { task->tabsLine = line; }
int TaskIsBndsChanged(const TaskRec *task) { return task->bndsChanged; }
void TaskSetBndsChanged(TaskRec *task, int on) { task->bndsChanged = on; }
int TaskIsMaskChanged(const TaskRec *task) { return task->maskChanged; }
void TaskSetMaskChanged(TaskRec *task, int on) { task->maskChanged = on; }
int TaskIsTabsChanged(const TaskRec *task) { return task->tabsChanged; }
void TaskSetTabsChanged(TaskRec *task, int on) { task->tabsChanged = on; }

int TaskIsBrowse(const TaskRec *task) { return task->browse; }
void TaskSetBrowse(TaskRec *task, int on) { task->browse = on; }
int TaskIsModified(const TaskRec *task) { return task->modified; }
void TaskSetModified(TaskRec *task, int on) { task->modified = on; }
int TaskIsSaveable(const TaskRec *task) { return task->saveable; }
void TaskSetSaveable(TaskRec *task, int on) { task->saveable = on; }
int TaskLostLines(const TaskRec *task) { return task->linesLost; }
int TaskIsQuietSave(const TaskRec *task) { return task->quietSave; }
void TaskSetQuietSave(TaskRec *task, int on) { task->quietSave = on; }
int TaskIsWriteLock(const TaskRec *task) { return task->writeLock; }
int TaskIsCursorHScroll(const TaskRec *task) { return task->cursorHScroll; }

int TaskNeedsRepaint(const TaskRec *task) { return task->repaint; }
void TaskSetRepaint(TaskRec *task, int on) { task->repaint = on; }
int TaskNeedsRefresh(const TaskRec *task) { return task->refresh; }
void TaskSetRefresh(TaskRec *task, int on) { task->refresh = on; }

int TaskIsHexView(const TaskRec *task) { return task->hexView; }
void TaskSetHexView(TaskRec *task, int on) { task->hexView = on; }
int TaskIsHexPainted(const TaskRec *task) { return task->hexPainted; }
void TaskSetHexPainted(TaskRec *task, int on) { task->hexPainted = on; }
int TaskHidesMarkers(const TaskRec *task) { return task->hideMarkers; }
void TaskSetHideMarkers(TaskRec *task, int on) { task->hideMarkers = on; }
int TaskIsRulerOn(const TaskRec *task) { return task->ruler; }
void TaskSetRulerOn(TaskRec *task, int on) { task->ruler = on; }
int TaskShowsFieldbar(const TaskRec *task) { return task->fieldbarShown; }
int32_t TaskGetFindKind(const TaskRec *task) { return task->findKind; }
void TaskSetFindKind(TaskRec *task, int32_t kind) { task->findKind = kind; }
int TaskIsFindHk(const TaskRec *task) { return task->findHk; }
void TaskSetFindHk(TaskRec *task, int on) { task->findHk = on; }
int TaskIsShiftWarned(const TaskRec *task) { return task->shiftWarned; }
void TaskSetShiftWarned(TaskRec *task, int on) { task->shiftWarned = on; }
int TaskIsNulColorWarned(const TaskRec *task) { return task->nulColorWarned; }
void TaskSetNulColorWarned(TaskRec *task, int on) { task->nulColorWarned = on; }
int TaskNeedsRenumber(const TaskRec *task) { return task->renumberNeeded; }
void TaskSetNeedsRenumber(TaskRec *task, int on) { task->renumberNeeded = on; }
void TaskSetFoundFlag(TaskRec *task, int on) { task->found = on; }
int TaskIsNewFile(const TaskRec *task) { return task->newFile; }
void TaskSetNewFile(TaskRec *task, int on) { task->newFile = on; }
int TaskIsNewFileCreated(const TaskRec *task) { return task->newFileCreated; }
void TaskSetNewFileCreated(TaskRec *task, int on) { task->newFileCreated = on; }
int TaskIsNewFileSaved(const TaskRec *task) { return task->newFileSaved; }
void TaskSetNewFileSaved(TaskRec *task, int on) { task->newFileSaved = on; }
int TaskIsRemoveFileAtEnd(const TaskRec *task) { return task->removeFileAtEnd; }
void TaskSetRemoveFileAtEnd(TaskRec *task, int on) { task->removeFileAtEnd = on; }
int TaskIsEndAllowed(const TaskRec *task) { return task->endAllowed; }
void TaskSetEndAllowed(TaskRec *task, int on) { task->endAllowed = on; }
int32_t TaskGetFocusMode(const TaskRec *task) { return task->focusMode; }
int TaskIsSortActive(const TaskRec *task) { return task->sortState; }
// Stores exactly 0 or 1, whereas the neighbouring setters store the value as they get it.
void TaskSetSortActive(TaskRec *task, int on) { task->sortState = on ? 1 : 0; }
int32_t TaskGetSortProgress(const TaskRec *task) { return task->sortProgress; }
void TaskSetSortProgress(TaskRec *task, int32_t n) { task->sortProgress = n; }
void TaskSetFocusMode(TaskRec *task, int32_t mode) { task->focusMode = mode; }


// The first line alone decides whether there is a selection; the end line, mode and columns mean
// nothing while it is null.
int TaskHasSelection(const TaskRec *task) { return task->selFirst != nullptr; }
LineRec *TaskGetSelFirstLine(const TaskRec *task) { return task->selFirst; }
LineRec *TaskGetSelEndLine(const TaskRec *task) { return task->selEnd; }
int32_t TaskGetSelMode(const TaskRec *task) { return task->selMode; }
int32_t TaskGetSelStartCol(const TaskRec *task) { return task->selStartCol; }
int32_t TaskGetSelEndCol(const TaskRec *task) { return task->selEndCol; }
int32_t TaskGetKeyCount(const TaskRec *task) { return task->keyCount; }
void TaskSetKeyCount(TaskRec *task, int32_t n) { task->keyCount = n; }

namespace {
// All window getters below go through here, so each answers null for a null task as well as for a
// window that has not been set.
PlatWnd *WndOf(const TaskRec *task, TaskWindow which) { return task ? task->wnd[which] : nullptr; }
} // namespace

PlatWnd *TaskGetClientWnd(const TaskRec *task) { return WndOf(task, TW_CLIENT); }
PlatWnd *TaskGetToolbarWnd(const TaskRec *task) { return WndOf(task, TW_TOOLBAR); }
PlatWnd *TaskGetCmdPanelWnd(const TaskRec *task) { return WndOf(task, TW_CMDPANEL); }
PlatWnd *TaskGetCmdLabelWnd(const TaskRec *task) { return WndOf(task, TW_CMDLABEL); }
PlatWnd *TaskGetCmdWnd(const TaskRec *task) { return WndOf(task, TW_CMD); }
PlatWnd *TaskGetRetrieveBtn(const TaskRec *task) { return WndOf(task, TW_RETRIEVE); }
PlatWnd *TaskGetEnterBtn(const TaskRec *task) { return WndOf(task, TW_ENTER); }
PlatWnd *TaskGetEndBtn(const TaskRec *task) { return WndOf(task, TW_END); }
PlatWnd *TaskGetFieldbarWnd(const TaskRec *task) { return WndOf(task, TW_FIELDBAR); }
PlatWnd *TaskGetEditWnd(const TaskRec *task) { return WndOf(task, TW_EDIT); }
PlatWnd *TaskGetHScrollWnd(const TaskRec *task) { return WndOf(task, TW_HSCROLL); }
PlatWnd *TaskGetVScrollWnd(const TaskRec *task) { return WndOf(task, TW_VSCROLL); }
PlatWnd *TaskGetCornerWnd(const TaskRec *task) { return WndOf(task, TW_CORNER); }
PlatWnd *TaskGetMsgWnd(const TaskRec *task) { return WndOf(task, TW_MSG); }
PlatWnd *TaskGetStatusWnd(const TaskRec *task) { return WndOf(task, TW_STATUS); }
// Copies TW_COUNT handles, so the caller's array must have that many entries, null where there is
// no window. The task does not own them: TaskFree destroys none, as the edit-view windows are
// shared between tasks.
void TaskSetWindows(TaskRec *task, PlatWnd *const wnds[TW_COUNT])
{
    for (int i = 0; i < TW_COUNT; i++)
        task->wnd[i] = wnds[i];
}

// ---- Working state of line commands, searches and the edit view --------------

ListHead *TaskGetLineList(TaskRec *task) { return &task->lines; }
ListHead *TaskGetLineCmdList(TaskRec *task) { return &task->lineCmds; }
// Line records and text buffers come from this arena, and it goes away in TaskFree. No pointer
// obtained from it may outlive the task.
Arena *TaskGetLineArena(const TaskRec *task) { return task->lineArena; }
void TaskSetWindow(TaskRec *task, int which, PlatWnd *wnd) { task->wnd[which] = wnd; }
// Sets row and column together and nothing else: no repaint or refresh flag is raised, so a caller
// that needs the screen updated has to ask for that itself.
void TaskPlaceCursor(TaskRec *task, int32_t row, int32_t col)
{
    task->cursorRow = row;
    task->cursorCol = col;
}
int32_t TaskGetVScrollPos(const TaskRec *task) { return task->vScrollPos; }
void TaskSetVScrollPos(TaskRec *task, int32_t pos) { task->vScrollPos = pos; }
int32_t TaskGetHScrollPos(const TaskRec *task) { return task->hScrollPos; }
void TaskSetHScrollPos(TaskRec *task, int32_t pos) { task->hScrollPos = pos; }
int TaskIsShowEol(const TaskRec *task) { return task->showEol; }
void TaskSetShowEol(TaskRec *task, int on) { task->showEol = on; }

// Here and in the other accessors with a kind, end, flag or which argument, the value is the array
// index as it stands, so the caller must keep it within the array.
LineRec *TaskGetBlockFirst(const TaskRec *task, int kind) { return task->blockFirst[kind]; }
void TaskSetBlockFirst(TaskRec *task, int kind, LineRec *line) { task->blockFirst[kind] = line; }
LineRec *TaskGetBlockLast(const TaskRec *task, int kind) { return task->blockLast[kind]; }
void TaskSetBlockLast(TaskRec *task, int kind, LineRec *line) { task->blockLast[kind] = line; }
int32_t TaskGetShiftCount(const TaskRec *task, int kind) { return task->shiftCount[kind]; }
void TaskSetShiftCount(TaskRec *task, int kind, int32_t n) { task->shiftCount[kind] = n; }
int32_t TaskGetCountRR(const TaskRec *task) { return task->countRR; }
void TaskSetCountRR(TaskRec *task, int32_t n) { task->countRR = n; }
LineRec *TaskGetDestA(const TaskRec *task) { return task->destA; }
void TaskSetDestA(TaskRec *task, LineRec *line) { task->destA = line; }
LineRec *TaskGetDestB(const TaskRec *task) { return task->destB; }
void TaskSetDestB(TaskRec *task, LineRec *line) { task->destB = line; }
int32_t TaskGetCountA(const TaskRec *task) { return task->countA; }
void TaskSetCountA(TaskRec *task, int32_t n) { task->countA = n; }
int32_t TaskGetCountB(const TaskRec *task) { return task->countB; }
void TaskSetCountB(TaskRec *task, int32_t n) { task->countB = n; }
int TaskIsCrWaiting(const TaskRec *task) { return task->crWaiting; }
void TaskSetCrWaiting(TaskRec *task, int on) { task->crWaiting = on; }
const char *TaskGetCrFile(const TaskRec *task) { return task->crFile; }
int32_t TaskGetCrMode(const TaskRec *task) { return task->crMode; }
LineRec *TaskGetAutoInsLine(const TaskRec *task, int end) { return task->autoInsLine[end]; }
void TaskSetAutoInsLine(TaskRec *task, int end, LineRec *line) { task->autoInsLine[end] = line; }
int TaskIsExclRedispPending(const TaskRec *task) { return task->exclRedispPending; }
void TaskSetExclRedispPending(TaskRec *task, int on) { task->exclRedispPending = on; }
LineRec *TaskGetExclRedispTop(const TaskRec *task) { return task->exclRedispTop; }
void TaskSetExclRedispTop(TaskRec *task, LineRec *line) { task->exclRedispTop = line; }
LineRec *TaskGetExclRedispCursor(const TaskRec *task) { return task->exclRedispCursor; }
void TaskSetExclRedispCursor(TaskRec *task, LineRec *line) { task->exclRedispCursor = line; }
// All five values are replaced together, so no column or mode of an earlier selection is left
// behind. Passing a null first line removes the selection, since TaskHasSelection looks at nothing
// else.
void TaskSetSelection(TaskRec *task, LineRec *first, LineRec *end, int32_t mode, int32_t startCol,
                      int32_t endCol)
{
    task->selFirst = first;
    task->selEnd = end;
    task->selMode = mode;
    task->selStartCol = startCol;
    task->selEndCol = endCol;
}

LineRec *TaskGetLastFoundLine(const TaskRec *task) { return task->lastFoundLine; }
void TaskSetLastFoundLine(TaskRec *task, LineRec *line) { task->lastFoundLine = line; }
int32_t TaskGetLastHitCol(const TaskRec *task) { return task->lastHitCol; }
void TaskSetLastHitCol(TaskRec *task, int32_t col) { task->lastHitCol = col; }
int32_t TaskGetFindHits(const TaskRec *task) { return task->findHits; }
void TaskSetFindHits(TaskRec *task, int32_t n) { task->findHits = n; }
LineRec *TaskGetFindHitLine(const TaskRec *task) { return task->findHitLine; }
void TaskSetFindHitLine(TaskRec *task, LineRec *line) { task->findHitLine = line; }
int32_t TaskGetRwrap(const TaskRec *task, int flag) { return task->rwrap[flag]; }
void TaskSetRwrap(TaskRec *task, int flag, int32_t on) { task->rwrap[flag] = on; }

int TaskIsClrInComment(const TaskRec *task) { return task->clrInComment; }
void TaskSetClrInComment(TaskRec *task, int on) { task->clrInComment = on; }
LineRec *TaskGetClrCommentLine(const TaskRec *task) { return task->clrCommentLine; }
void TaskSetClrCommentLine(TaskRec *task, LineRec *line) { task->clrCommentLine = line; }
uint32_t TaskGetClrCommentColor(const TaskRec *task, int which) { return task->clrCommentColors[which]; }
void TaskSetClrCommentColor(TaskRec *task, int which, uint32_t color) { task->clrCommentColors[which] = color; }

int32_t TaskGetMouseX(const TaskRec *task) { return task->mouseX; }
void TaskSetMouseX(TaskRec *task, int32_t x) { task->mouseX = x; }
int32_t TaskGetMouseY(const TaskRec *task) { return task->mouseY; }
void TaskSetMouseY(TaskRec *task, int32_t y) { task->mouseY = y; }
int TaskIsLeftButtonHeld(const TaskRec *task) { return task->leftButtonHeld; }
void TaskSetLeftButtonHeld(TaskRec *task, int on) { task->leftButtonHeld = on; }
int32_t TaskGetHomeRecNum(const TaskRec *task) { return task->homeRecNum; }
void TaskSetHomeRecNum(TaskRec *task, int32_t recNum) { task->homeRecNum = recNum; }
int32_t TaskGetHomeDataCol(const TaskRec *task) { return task->homeDataCol; }
void TaskSetHomeDataCol(TaskRec *task, int32_t col) { task->homeDataCol = col; }

int32_t TaskGetBytesLoaded(const TaskRec *task) { return task->bytesLoaded; }
void TaskSetBytesLoaded(TaskRec *task, int32_t n) { task->bytesLoaded = n; }
int32_t TaskGetRecsPadded(const TaskRec *task) { return task->recsPadded; }
void TaskSetRecsPadded(TaskRec *task, int32_t n) { task->recsPadded = n; }
int32_t TaskGetRecsFolded(const TaskRec *task) { return task->recsFolded; }
void TaskSetRecsFolded(TaskRec *task, int32_t n) { task->recsFolded = n; }
int32_t TaskGetRecsTruncated(const TaskRec *task) { return task->recsTruncated; }
void TaskSetRecsTruncated(TaskRec *task, int32_t n) { task->recsTruncated = n; }

// ---- Profile settings -------------------------------------------------------

int32_t TaskGetBoundLeft(const TaskRec *task) { return task && task->profile ? FileProfGetBoundLeft(task->profile) : 1; }
int32_t TaskGetBoundRight(const TaskRec *task) { return task && task->profile ? FileProfGetBoundRight(task->profile) : 255; }
int32_t TaskGetCharsetDisplay(const TaskRec *task) { return task && task->profile ? FileProfGetCharsetDisplay(task->profile) : 0; }
int32_t TaskGetCharsetFile(const TaskRec *task) { return task && task->profile ? FileProfGetCharsetFile(task->profile) : 0; }
ClrSpec *TaskGetColorSpec(const TaskRec *task) { return task && task->profile ? FileProfGetColorSpec(task->profile) : nullptr; }
// The default matters for memory too: TaskGetWorkRec sizes its buffers from this value, so without
// a profile it asks for 128 + 8 = 136 bytes.
int32_t TaskGetMaxRecLen(const TaskRec *task) { return task && task->profile ? FileProfGetMaxRecLen(task->profile) : 128; }
int32_t TaskGetNumberType(const TaskRec *task) { return task && task->profile ? FileProfGetNumberType(task->profile) : 0; }
int32_t TaskGetNumberColStart(const TaskRec *task) { return task && task->profile ? task->profile->NumberColStart : 0; }
int32_t TaskGetProfOffset(const TaskRec *task) { return task && task->profile ? FileProfGetOffset(task->profile) : 0; }
char TaskGetRecfm(const TaskRec *task) { return task && task->profile ? FileProfGetRecfm(task->profile) : 'V'; }
// Without a profile this is an empty string and not null, so callers can compare it directly. The
// same holds for the trailing-blanks option.
const char *TaskGetLongRecOption(const TaskRec *task) { return task && task->profile ? task->profile->LongRecordOption : ""; }
const char *TaskGetTrailBlanksOption(const TaskRec *task) { return task && task->profile ? task->profile->TrailingBlanksOption : ""; }
// Null without a profile, so the result needs a test before it is indexed. Otherwise it is the
// pointer FileProfGetTabStops returns.
int32_t *TaskGetTabStops(const TaskRec *task) { return task && task->profile ? FileProfGetTabStops(task->profile) : nullptr; }
int TaskSetTabStop(TaskRec *task, int32_t column) { return task && task->profile ? FileProfAddTabStop(task->profile, column) : 0; }

// ---- Character constants ----------------------------------------------------

namespace {

// One character as it is coded in an EBCDIC file and in any other file.
struct CharPair {
    char ebcdic, ascii;
};

char PickChar(const TaskRec *task, CharPair pair)
{
    // The file's character set decides, not the display's, so the result can be compared with the
    // bytes of the file's data. Every set other than CHARSET_EBCDIC gets the ASCII code.
    return TaskGetCharsetFile(task) == CHARSET_EBCDIC ? pair.ebcdic : pair.ascii;
}

} // namespace

char TaskBlankChar(const TaskRec *task) { return PickChar(task, {'\x40', '\x20'}); }
char TaskTabChar(const TaskRec *task) { return PickChar(task, {'\x05', '\x09'}); }
char TaskCrChar(const TaskRec *task) { return PickChar(task, {'\x0D', '\x0D'}); }
// The EBCDIC line feed is 0x25 here, so code that looks for '\n' in the data of an EBCDIC file
// would miss it. The carriage return above is 0x0D in both sets.
char TaskLfChar(const TaskRec *task) { return PickChar(task, {'\x25', '\x0A'}); }
// The digits are contiguous in both sets, so a test from this character to TaskDigit9Char matches
// digits and nothing else.
char TaskDigit0Char(const TaskRec *task) { return PickChar(task, {'\xF0', '\x30'}); }
char TaskDigit9Char(const TaskRec *task) { return PickChar(task, {'\xF9', '\x39'}); }
// In EBCDIC the letters are not contiguous: 0x81 to 0xA9 spans 41 codes for 26 letters, so a plain
// range test also accepts codes in the gaps. These codes are above 0x7F and negative where char is
// signed; compare them with a char, not with an unsigned byte value.
char TaskLowerAChar(const TaskRec *task) { return PickChar(task, {'\x81', '\x61'}); }
char TaskLowerZChar(const TaskRec *task) { return PickChar(task, {'\xA9', '\x7A'}); }
// The same gaps lie between the EBCDIC capitals, 0xC1 to 0xE9.
char TaskUpperAChar(const TaskRec *task) { return PickChar(task, {'\xC1', '\x41'}); }
char TaskUpperZChar(const TaskRec *task) { return PickChar(task, {'\xE9', '\x5A'}); }

char TaskPadCharFor(const TaskRec *task, const LineRec *line)
{
    // Text and mask lines are padded in the file's character set, so in an EBCDIC file their pad
    // is 0x40. Other line types, and a null line, get an ordinary blank.
    int32_t type = line ? line->type : int32_t{LINE_NONE};
    return type == LINE_TEXT || type == LINE_MASK ? TaskBlankChar(task) : ' ';
}

// ---- Task-owned allocation --------------------------------------------------

LineRec *TaskAllocLineRec(TaskRec *task)
{
    // The record is the arena's, so it may be given back through TaskFreeLineRec or simply left to
    // go with the pool in TaskFree. MemFree must not be used on it.
    return static_cast<LineRec *>(ArenaAlloc(task->lineArena, sizeof(LineRec)));
}

void TaskFreeLineRec(TaskRec *task, LineRec *line)
{
    ArenaFree(task->lineArena, line, sizeof(LineRec));
}

char *TaskAllocText(TaskRec *task, int32_t size)
{
    // A length of 0 or less, or one above MAX_REC_LEN, shows TEXTBUF5 and gives null. Despite the
    // words of the message the program goes on, so the caller has to handle the null.
    if (size < 1 || size > MAX_REC_LEN) {
        SessMsgf(TaskGetSession(task), "TEXTBUF5",
                 "TextBufAlloc length requested %d, must be between 1 and %d, can not continue.",
                 size, MAX_REC_LEN);
        return nullptr;
    }
    return static_cast<char *>(ArenaAlloc(task->lineArena, size));
}

void TaskFreeText(TaskRec *task, char *buf, int32_t size)
{
    // The size is handed to the arena along with the buffer, so it must be the size that was
    // requested, not the length of the text now in it.
    ArenaFree(task->lineArena, buf, size);
}

// Stops the build if the limit tested in TaskAllocFileText ever grows beyond what the arena
// accepts as one span.
static_assert(TASK_FILE_TEXT_MAX <= ARENA_SPAN_MAX);

char *TaskAllocFileText(TaskRec *task, int32_t size)
{
    // Too large a size gives null without a message, unlike TaskAllocText, so reporting it or
    // reading the file in smaller pieces is up to the caller.
    if (size > TASK_FILE_TEXT_MAX)
        return nullptr;
    return static_cast<char *>(ArenaAllocSpan(task->lineArena, size));
}

void TaskReserveFileText(TaskRec *task, int64_t bytes, int64_t lines)
{
    // Records that stay where they were read are packed as they load, a few
    // bytes each; their line records come later, when something reaches them.
    ArenaReserve(task->lineArena, bytes + lines * 3);
}

// ---- Creation and freeing ---------------------------------------------------

namespace {

// Cuts the text to TASK_TEXT_FIELD - 1 characters and always terminates it; null becomes an empty
// string. The field must really be TASK_TEXT_FIELD bytes long, and the text must not overlap it,
// which snprintf does not allow.
void CopyField(char *field, const char *text)
{
    std::snprintf(field, TASK_TEXT_FIELD, "%s", text ? text : "");
}

// The match is exact, so "true" or "TRUE " with a trailing blank counts as off.
bool VarIsTrue(SessionRec *sess, const char *name) { return !std::strcmp(VarStoreGet(sess, name), "TRUE"); }

// Directory (up to and including the last separator), name and extension
// (after the name's first dot; none for a name that begins with a dot).
void SplitPath(TaskRec *task, const char *path)
{
    // The parts are taken from the stored copy and not from the argument, so they agree with
    // task->path even when a long path was cut.
    CopyField(task->path, path);
    // Only '/' separates. Without one the function leaves dir, name and ext as they are, which is
    // why TaskSetPath empties them first and TaskCreate relies on its zero-filled record.
    const char *slash = std::strrchr(task->path, '/');
    if (!slash)
        return;
    // The + 1 takes the separator in: "C:/src/a.tar.gz" gives the directory "C:/src/", the name
    // "a.tar.gz" and the extension "tar.gz".
    size_t dirLen = static_cast<size_t>(slash - task->path) + 1;
    std::memcpy(task->dir, task->path, dirLen);
    task->dir[dirLen] = '\0';
    CopyField(task->name, slash + 1);
    const char *dot = std::strchr(task->name, '.');
    // A name such as ".profile" has its first dot at the start and gets no extension, even if more
    // dots follow.
    if (dot && dot != task->name)
        CopyField(task->ext, dot + 1);
}

} // namespace

// Gives an existing task another path. Lines, profile and the modified flag are left alone. The
// argument must not point into the task's own path fields, because they are emptied and rewritten
// here.
void TaskSetPath(TaskRec *task, const char *path)
{
    task->removeFileAtEnd = 0; // the task no longer shows the program's work file
    // Emptied before the split, so nothing of the old path survives when the new one has no
    // separator or no extension.
    task->dir[0] = task->name[0] = task->ext[0] = '\0';
    SplitPath(task, path);
}

namespace {

// Lets a new task start with the find and change texts saved last in any task, as
// TaskSaveLastFind, TaskSaveLastChange and TaskSaveLastStrings store them. With ZFIND.GLOBAL off
// the fields stay empty.
void TakeGlobalFindTexts(TaskRec *task)
{
    SessionRec *sess = task->session;
    if (!VarIsTrue(sess, "ZFIND.GLOBAL"))
        return;
    CopyField(task->prevFind, VarStoreGet(sess, "ZFIND.LAST.FIND.PARMS"));
    CopyField(task->prevChange, VarStoreGet(sess, "ZFIND.LAST.CHANGE.PARMS"));
    CopyField(task->findStr1, VarStoreGet(sess, "ZFIND.LAST.STR1"));
    CopyField(task->findStr2, VarStoreGet(sess, "ZFIND.LAST.STR2"));
}

// Work record header; the data follows it.
struct WorkRec {
    // Must stay the first member: the list code works on a ListNode pointer, and FreeWorkRecs
    // frees that same pointer as the start of the block.
    ListNode links;
    int32_t marker;   // -1 while intact
    // Bytes of data after the header, the header itself not included.
    int32_t capacity;
    int32_t inUse;
    int32_t pad;
};

// Steps back from the data to the header, so it is valid just for pointers that TaskGetWorkRec
// returned, not for a position inside the buffer.
WorkRec *WorkRecOf(char *data) { return reinterpret_cast<WorkRec *>(data - sizeof(WorkRec)); }
char *WorkRecData(WorkRec *rec) { return reinterpret_cast<char *>(rec) + sizeof(WorkRec); }

void FreeWorkRecs(TaskRec *task)
{
    // Records still in use are freed as well, so no work buffer may be touched once TaskFree has
    // begun.
    while (ListNode *n = ListPopFirst(&task->workRecs))
        MemFree(n);
}

void FreeLineCmds(TaskRec *task)
{
    // Line commands are blocks of their own outside the line pool, so deleting the pool would not
    // free them.
    while (ListNode *n = ListPopFirst(&task->lineCmds))
        MemFree(n);
}

} // namespace

// Builds a task without profile or lines and adds it to the session. Everything that can make it
// return null comes before SessAddTask, so the session does not see a half-made task.
TaskRec *TaskCreate(SessionRec *sess, const char *path, int browse)
{
    TaskRec *task = static_cast<TaskRec *>(MemAlloc(sizeof(TaskRec)));
    if (!task)
        return nullptr;
    // Set before anything else because TakeGlobalFindTexts reads the session from the task.
    task->session = sess;
    task->cursorHScroll = VarIsTrue(sess, "ZCURSOR.HSCROLL");
    task->writeLock = VarIsTrue(sess, "ZEDITWRITELOCK");
    SplitPath(task, path);
    TakeGlobalFindTexts(task);
    task->linePool = MemPoolNew("TaskNew()");
    task->lineArena = ArenaNew(task->linePool);
    // Nothing outside the function knows the task yet, so deleting the pool and freeing the record
    // undoes everything.
    if (!task->lineArena) {
        MemPoolDelete(task->linePool);
        MemFree(task);
        return nullptr;
    }
    SessAddTask(sess, task);
    task->browse = browse ? 1 : 0;
    task->lcmdCols = TaskLcmdColsSetting(sess, browse);
    // Without windows, or with undo switched off, the task gets no journal here.
    if (!SessIsNoWindowMode(sess) && SessIsUndoOn(sess))
        UndoNew(task);
    // The task shows in the shared edit-view windows of the main window.
    if (!SessIsNoWindowMode(sess))
        SessAttachTaskWindows(task);
    return task;
}

// Takes the task apart in dependency order: first what refers to the lines, then the lines' pool,
// then the find block, then the place in the session's list, and the record itself last. The
// pointer is invalid for every holder afterwards.
void TaskFree(TaskRec *task)
{
    if (!task)
        return;
    SessionRec *sess = task->session;
    TaskFreeProfile(sess, task->profile);
    // From here on the profile getters answer with their defaults instead of reading freed memory.
    task->profile = nullptr;
    // Every line with its buffers, and every line the journal keeps, lives in
    // the line pool: deleting the pool frees them all at once. Freeing a
    // million lines one by one would keep the program busy long after END.
    UndoDiscard(task);
    FreeLineCmds(task);
    FreeWorkRecs(task);
    // The lines are gone with the pool, so the list is reset instead of being emptied node by
    // node. The session calls further down then meet a task with no lines, not pointers into freed
    // memory.
    task->lines = ListHead{};
    task->packTail = nullptr;
    task->packedExtra = 0;
    // The arena was made on the pool, so it is released first.
    ArenaRelease(task->lineArena);
    MemPoolDelete(task->linePool);
    task->lineArena = nullptr;
    task->linePool = nullptr;
    TaskFreeFileState(task);
    if (task->findParms)
        MemPoolDelete(task->findParms->hitPool);
    MemFree(task->findParms);
    // Only the current task can leave the session's list, so a task freed
    // while another one is shown is made current first.
    if (SessGetCurTask(sess) != task && SessHasTask(sess, task))
        sess->curTask = task;
    // A task that is not in the session's list fails this test and is simply freed.
    if (SessGetCurTask(sess) == task)
        SessRemoveCurTask(sess);
    SessSetTitle(sess, nullptr);
    MemFree(task);
}

// Returns a buffer with room for one record and 8 bytes more, reusing a free one when it can. A
// reused buffer still holds its earlier contents. Give it back with TaskFreeWorkRec; null means
// the allocation failed.
char *TaskGetWorkRec(TaskRec *task)
{
    int32_t need = TaskGetMaxRecLen(task) + 8;
    for (WorkRec *rec = ListFirstAs<WorkRec>(&task->workRecs); rec; rec = ListNextAs(rec)) {
        if (rec->inUse)
            continue;
        // The search ends at the first free record either way: it is taken if large enough,
        // otherwise dropped. If the maximum record length goes from 80 to 200, need is 208, the
        // old record with capacity 88 is freed and a new one is made.
        if (rec->capacity >= need) {
            rec->inUse = 1;
            return WorkRecData(rec);
        }
        ListRemove(&task->workRecs, AsListNode(rec));
        MemFree(rec);
        // The loop must not go on, since its step would read the links of the record just freed.
        break;
    }
    WorkRec *rec = static_cast<WorkRec *>(MemAlloc(static_cast<int32_t>(sizeof(WorkRec)) + need));
    if (!rec)
        return nullptr;
    // TaskFreeWorkRec checks this value to see whether the header is still intact.
    rec->marker = -1;
    rec->capacity = need;
    rec->inUse = 1;
    ListAppend(&task->workRecs, AsListNode(rec));
    return WorkRecData(rec);
}

void TaskFreeWorkRec(TaskRec *task, char *buf)
{
    if (!buf)
        return;
    WorkRec *rec = WorkRecOf(buf);
    // An overwritten marker means the rest of the header cannot be relied on either. The record
    // keeps its in-use state, so it is not handed out again, and its memory goes with the task.
    if (rec->marker != -1) {
        SessMsg(task->session, "TASK105", "Tried to free corrupted record buffer, can't continue");
        return;
    }
    // Marks the record free and keeps the memory for the next TaskGetWorkRec, which avoids an
    // allocation for each record handled.
    rec->inUse = 0;
}

// Keeps the text for this task and, with ZFIND.GLOBAL on, for tasks created later. The variable is
// filled from the field, so both hold the same text, cut to the field's size.
void TaskSaveLastFind(TaskRec *task, const char *text)
{
    CopyField(task->prevFind, text);
    if (VarIsTrue(task->session, "ZFIND.GLOBAL"))
        VarStorePut(task->session, "ZFIND.LAST.FIND.PARMS", task->prevFind);
}

void TaskSaveLastChange(TaskRec *task, const char *text)
{
    CopyField(task->prevChange, text);
    if (VarIsTrue(task->session, "ZFIND.GLOBAL")) {
        // The change text also becomes the shared find text, so a task created next starts with it
        // in both fields. This task's own prevFind is not touched.
        VarStorePut(task->session, "ZFIND.LAST.FIND.PARMS", task->prevChange);
        VarStorePut(task->session, "ZFIND.LAST.CHANGE.PARMS", task->prevChange);
    }
}

// Saves a search string in the quoted form a user could type, for example x'C105' for a hex
// string. Any n other than 2 means the first string, and only the first can carry a type prefix.
void TaskSaveLastStrings(TaskRec *task, int n)
{
    FindParms *fp = TaskGetFindBlock(task);
    if (!fp)
        return;
    bool first = n != 2;
    const char *str = first ? fp->str1 : fp->str2;
    int32_t len = first ? fp->len1 : fp->len2;
    // With nothing to save, the form stored earlier stays. The same goes for a hex string whose
    // first byte is zero.
    if (len <= 0 || (first && fp->hex1 && str[0] == '\0'))
        return;
    // Sized for the hex form, two digits a byte and the terminator, so the length must not exceed
    // FIND_STR_SIZE.
    char body[2 * FIND_STR_SIZE + 1];
    if (first && fp->hex1) {
        // Each step writes two digits and a terminator that the next step overwrites: bytes C1 05
        // become "C1", then "C105". The cast keeps a byte above 0x7F from being sign-extended,
        // which would print FFFFFFC1 and be cut to "FF". The length is above 0 here, so body ends
        // up terminated.
        for (int32_t i = 0; i < len; i++)
            std::snprintf(body + 2 * i, 3, "%02X", static_cast<unsigned char>(str[i]));
    } else {
        // Copied by length, so the search string itself needs no terminator.
        std::memcpy(body, str, static_cast<size_t>(len));
        body[len] = '\0';
        // The search string is held in the file's character set, so for an EBCDIC file it is
        // turned back into readable text, in place. The hex form skips this because its digits
        // stand for the bytes themselves.
        if (TaskGetCharsetFile(task) == CHARSET_EBCDIC)
            CharsetEbcdicToIso8859(task->session, body, body, len);
    }
    // The first match wins, in the order picture, hex, exact; a plain string gets no prefix.
    const char *kind = !first ? "" : fp->picture1 ? "p" : fp->hex1 ? "x" : fp->exact1 ? "c" : "";
    // A string containing an apostrophe is put in double quotes, so it's is saved as "it's".
    char quote = std::strchr(body, '\'') ? '"' : '\'';
    char *saved = first ? task->findStr1 : task->findStr2;
    std::string form = std::string(kind) + quote + body + quote;
    // Leaves one byte of the field for the terminator written below; a longer form loses its tail.
    size_t keep = std::min(form.size(), static_cast<size_t>(TASK_TEXT_FIELD - 1));
    std::memcpy(saved, form.data(), keep);
    saved[keep] = '\0';
    // The shared variable gets the form as it was stored, so a new task that reads it back holds
    // the same text as this one.
    if (VarIsTrue(task->session, "ZFIND.GLOBAL"))
        VarStorePut(task->session, first ? "ZFIND.LAST.STR1" : "ZFIND.LAST.STR2", saved);
}
