// Start-up wiring of the layers: every hook table a lower layer calls up through
// is filled here, by the top layer, once, before the first session is made.
#include "display/Startup.h"

#include "commands/CmdHooks.h"
#include "commands/CmdStubs.h"
#include "commands/CmdTable.h"
#include "commands/Cursor.h"
#include "files/LineNum.h"
#include "commands/EnterProc.h"
#include "commands/FileServBatch.h"
#include "commands/Epcmd.h"
#include "commands/Gpcmd.h"
#include "commands/Keymap.h"
#include "commands/LineCmdBlock.h"
#include "commands/Print.h"
#include "commands/SelectExport.h"
#include "commands/SysCmd.h"
#include "commands/TaskLife.h"
#include "core/SessHooks.h"
#include "core/Task.h"
#include "core/TaskHooks.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/Help.h"
#include "display/EditArea.h"
#include "display/EditView.h"
#include "display/Main.h"
#include "display/PfShow.h"
#include "display/PosAndSize.h"
#include "display/PrintScreen.h"
#include "filelists/Flist.h"
#include "filelists/FlistOps.h"
#include "files/ClrLine.h"
#include "files/FileHooks.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/FileServ.h"
#include "macro/Xmac.h"
#include "macro/XmacService.h"
#include "platform/OS.h"

namespace {

// A new task shows in the shared edit-view windows of the main window.
void AttachTaskWindows(TaskRec *task)
{
    // Without a window set the task keeps the windows it had, and no message is shown here.
    if (EditWindowSet *set = EditWindowSetCreate(TaskGetSession(task)))
        TaskSetWindows(task, set->wnd);
}

// The file services ignore what noting a new path returns.
void FlistNoteNewPathVoid(SessionRec *sess, const char *path, int isDir) { FlistNoteNewPath(sess, path, isDir); }

// The rows of a command table that its quick reference lists (flag not 0);
// -1 for a table without rows (the file lists' until it is built).
int QuickRefNames(int table, std::vector<std::string> *names)
{
    // A table number other than edit or general selects the file lists' table.
    const CmdTableRow *rows = table == DLG_TABLE_EDIT      ? EpcmdTable
                              : table == DLG_TABLE_GENERAL ? GpcmdTable
                                                           : FlistCmdTable;
    // An empty name ends a table, so one in the first row means there are no rows; names is then
    // left as it was.
    if (!rows[0].name[0])
        return -1;
    // Names are appended, in table order, to what the vector already holds; a table whose rows all
    // have flag 0 adds nothing and still returns 0, not -1.
    for (const CmdTableRow *r = rows; r->name[0]; ++r)
        if (r->flag != 0)
            names->push_back(r->name);
    return 0;
}

void InstallCoreHooks()
{
    SessRegisterOsHooks();
    // The entries of a hook list are matched by position, here and in the calls below, so their
    // order must follow the members of the hook struct; two functions of the same signature would
    // still compile when swapped.
    TaskSetFileHooks({FileOpenAndLoad, FileLoadBatch, FileLoadRest, FileStateFree, FileProfFree,
                      FileTerminatorOf, LineColorize});
    TaskSetEditHooks({EditProcessChangedLines, LineRenumber, LcmdCompleteZBlock, LcmdRebuildExcludeMarkers,
                      SelectExport, SelectDelete});
    SessSetViewHooks({WinLayoutAll, WinHideTaskFrame, AttachTaskWindows});
    SessSetActivityHooks({FlistHide, FlistReshow, FlistFocus, DlgFocus, DlgTaskListOpen});
}

void InstallUpperHooks()
{
    FileSetHooks({EpcmdDispatch, TaskNew, FlistGetFirstPath, DlgFpNewOpen, DlgNoMatchOnFpOpen});
    // FlatFilePrint takes a title as its third argument; this hook passes just a path, so the path
    // serves as the title too.
    FileServSetHooks({DlgRun, GpcmdDispatch, CodSelectFile, UserCmdRun,
                      [](SessionRec *sess, const char *path) { FlatFilePrint(sess, path, path); }, FlistNoteAction,
                      FlistNoteRemoved, FlistNoteNewPathVoid, FlistNoteReread, FlistNoteRefresh});
    DlgSetHooks({PfShowHide, PfShowLayout, MainSetEditFont, WinComputeGrid});
    // The two dispatchers go into several tables of this function, so a change to their signatures
    // reaches the file, dialog, help and macro hooks together.
    DlgSetCmdHooks({EpcmdDispatch, GpcmdDispatch, CmdIsPrimaryCommand, SysCmdRun, WindowArrange, QuickRefNames});
    FlistSetHooks({PfShowHeight, MainDrawSeparator, GpcmdDispatch, KeymapGetCtrlCmd, KeymapHandleAltKey, PfKeySysKeyDown,
                   PfKeyDown});
    FlistSetOpsHooks({FileServBatchFind,
                      [](SessionRec *sess, const char *path, const char *operands) {
                          // Without captures the lambda can serve as a plain function pointer; it
                          // passes its three arguments on unchanged and returns the result.
                          return FileServBatchChange(sess, path, operands);
                      },
                      [](SessionRec *sess, const char *path, const char *operands) {
                          return FileServBatchSetEor(sess, path, operands);
                      },
                      FlatFilePrint, UserCmdRun, DlgAttributesOpen, nullptr});
    HelpSetHooks({CmdTableOfWord, GpcmdDispatch});
    XmacSetHooks({EpcmdDispatch, GpcmdDispatch});
    XmacServiceSetHooks({CursorRight, OS_local_now});
    // WindowArrange is also among the dialogs' command hooks above, so both routes move the window
    // by the same code.
    CmdSetViewHooks({TaskShowStatus, WinComputeGrid, PcmdgenPfShow, PosAndSizeWrite, WindowArrange,
                     TaskRunCommandText, TaskPrintScreen});
}

} // namespace

void StartupInstallHooks()
{
    // Neither step takes a session, which lets WinMain run them before PlatInit and StartSession;
    // what those call through a hook then finds it filled.
    InstallCoreHooks();
    InstallUpperHooks();
}
