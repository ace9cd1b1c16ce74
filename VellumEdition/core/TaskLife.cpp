// Task views and loading: the top-of-file line and the file's load, the font warning and
// the child fonts, cursor-row and field-bar repaints.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/FileProfRec.h"
#include "core/Sess.h"
#include "core/SessHooks.h"
#include "core/Task.h"
#include "core/TaskHooks.h"
#include "core/TaskRec.h"
#include "core/VarStore.h"
#include "platform/PlatWin.h"

namespace {

// Starts a task's line list, warns when the edit font and the file's charset disagree, and
// requests repaints. TaskLoad links the top marker and then hands the task to the file hook, so
// the loader finds a list that already has its head. The repaint methods share cursorRow,
// fieldbarShown and the wnd table, whose entries may be null and are tested before use.
const char kTopOfFile[] = "*** Top of File ***";

bool WithWindows(const TaskRec *task) { return !SessIsNoWindowMode(task->session); }

} // namespace

int TaskLoad(TaskRec *task)
{
    LineRec *top = LineNew(task, kTopOfFile, static_cast<int32_t>(sizeof(kTopOfFile) - 1));
    if (!top)
        return -1;
    top->type = LINE_TOF;
    ListAppend(&task->lines, AsListNode(top));
    // A failed load returns the hook's code with the top marker still linked but not yet set as
    // top line. With no hook installed the call gives 0, so the task goes on with the marker
    // alone.
    int rc = TaskOpenAndLoadFile(task);
    if (rc != 0)
        return rc;
    TaskSetTopLine(task, top);
    // Whether the field bar shows is decided by TaskNew, above core, which
    // can see the profile's colorization.
    return 0;
}

void TaskCheckFontCharset(TaskRec *task)
{
    std::string face = VarStoreGet(task->session, "ZFONT.EDIT");
    // Keeps what precedes the first comma: "Terminal,12" gives "Terminal". Without a comma find
    // returns npos and the whole value stays.
    face = face.substr(0, face.find(','));
    int32_t display = TaskGetCharsetDisplay(task);
    const char *fontSet = nullptr, *profSet = nullptr;
    if (display == 1 && face != "Terminal") {
        fontSet = "ASCII-ISO8859";
        profSet = "ASCII-IBMPC";
    } else if (display == 0 && face == "Terminal") {
        fontSet = "ASCII-IBMPC";
        profSet = "ASCII-ISO8859";
    }
    // The once-only test comes last, so a font that matches the charset does not reach it.
    if (!fontSet || !SessFirstTime(task->session, SESS_ONCE_FONT_CHARSET))
        return;
    const char *profName = task->profile ? FileProfGetName(task->profile) : nullptr;
    SessMsgf(task->session, "TASK5",
             "\nEdit font '%s' displays charset %s.\nFile Profile '%s' says your file is charset "
             "%s.\nCharacter codes 128 thru 256 may not display correctly.\n\nTo get correct "
             "display, change Edit font or File Profile.",
             face.c_str(), fontSet, profName ? profName : "", profSet);
}

void TaskSetChildFonts(TaskRec *task)
{
    PlatFont *font = SessGetEditFont(task->session);
    static const TaskWindow kChildren[] = {TW_CMDLABEL, TW_CMD, TW_RETRIEVE, TW_ENTER,
                                           TW_END, TW_MSG, TW_STATUS};
    for (TaskWindow which : kChildren)
        if (task->wnd[which])
            PlatSendMessage(task->wnd[which], WM_SETFONT, reinterpret_cast<uintptr_t>(font), 1);
}

void TaskSetCursorRow(TaskRec *task, int32_t row)
{
    // Row 0 stands for no previous row, so only the new one is invalidated then. The old row must
    // be read here, before cursorRow is overwritten below.
    if (row != task->cursorRow && SessIsCursorLineHighlight(task->session)) {
        if (task->cursorRow != 0)
            TaskInvalidateRows(task, task->cursorRow, task->cursorRow, 0);
        TaskInvalidateRows(task, row, row, 0);
    }
    task->cursorRow = row;
}

void TaskInvalidateRows(TaskRec *task, int32_t first, int32_t last, int erase)
{
    (void)first;
    (void)last;
    (void)erase;
    // The platform repaints whole windows; the edit area redraws every row.
    if (task->wnd[TW_EDIT])
        PlatInvalidateWindow(task->wnd[TW_EDIT]);
}

void TaskRepaintFieldbar(TaskRec *task)
{
    if (!task->fieldbarShown || !task->wnd[TW_FIELDBAR])
        return;
    PlatInvalidateWindow(task->wnd[TW_FIELDBAR]);
    PlatPostMessage(task->wnd[TW_FIELDBAR], WM_PAINT, 0, 0);
}

void TaskShowFieldbar(TaskRec *task, int on)
{
    // The flag is stored even for a task that is not current; the layout runs only for the current
    // task and only when the session has windows.
    task->fieldbarShown = on != 0;
    if (SessGetCurTask(task->session) == task && WithWindows(task))
        SessLayoutWindows(task->session);
}
