// The idle title, the menu states that follow the task list, and task switching.
#include "core/SessTitle.h"

#include <cstring>
#include <string>

#include "core/List.h"
#include "core/Sess.h"
#include "core/SessRec.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "core/SessHooks.h"
#include "platform/PlatMenu.h"
#include "platform/PlatWin.h"

namespace {

// Key names by the first letter of an Enter-key setting.
struct KeyName {
    char letter;
    const char *name;
};
const KeyName KEY_NAMES[] = {
    {'C', "Ctrl+Enter"}, {'E', "Enter"}, {'N', "NumKeypadEnter"}, {'R', "RightCtrl"},
};

// The style wins over the setting, so with windowsStyle both keys read "Enter". Otherwise the
// first letter decides, in upper case: "Ctrl" gives "Ctrl+Enter", while a null, empty or unknown
// setting gives "".
const char *KeyNameOf(const char *setting, bool windowsStyle)
{
    if (windowsStyle)
        return "Enter";
    for (const KeyName &k : KEY_NAMES)
        if (setting && setting[0] == k.letter)
            return k.name;
    return "";
}

// Menu items that are always available, and those that need a current task.
const uintptr_t ALWAYS_ENABLED[] = {327, 328, 329, 330, 490, 492, 494, 496};
const uintptr_t NEED_TASK[] = {8,   10,  12,  22,  32,  34,  38,  80,  90,  116, 172, 333,
                               335, 338, 364, 374, 381, 384, 390, 392, 394, 476, 478};
// Kept out of NEED_TASK because it depends on the number of tasks, not on a current one.
const uintptr_t TASK_LIST_ITEM = 486;

const char NO_OTHER_TASKS[] =
    "No other Edit/Browse tasks in this session.\n\nTo SWAP between independent LYM sessions use the Windows task bar.";
const char SWAP_NOT_ON_TOP[] = "SWAP only allowed when Edit/Browse is top dialog.";

// The message IDs of one direction of switching.
struct SwapIds {
    const char *notOnTop;
    const char *tooFew;
};
const SwapIds NEXT_IDS = {"SESSION10", "SESSION7"};
const SwapIds PREV_IDS = {"SESSION20", "SESSION15"};

// The top of the activity stack is tested before the count, so a session showing something other
// than a task reports notOnTop even when it also has too few tasks.
bool CanSwap(SessionRec *sess, const SwapIds &ids)
{
    if (!SessTopIs(sess, "task")) {
        SessMsg(sess, ids.notOnTop, SWAP_NOT_ON_TOP);
        return false;
    }
    if (SessGetTaskCount(sess) < 2) {
        SessMsg(sess, ids.tooFew, NO_OTHER_TASKS);
        return false;
    }
    return true;
}

bool WantsTaskList(SessionRec *sess)
{
    // With exactly two tasks there is one possible target, so the swap goes there directly.
    return std::strcmp(VarStoreGet(sess, "ZWANTTASKLIST"), "TRUE") == 0 && SessGetTaskCount(sess) > 2;
}

void SwitchTo(SessionRec *sess, TaskRec *task)
{
    // The hook receives just the session, so it is called while the outgoing task is still
    // current.
    SessHideTaskFrame(sess);
    SessActivateTask(sess, task);
}

} // namespace

void SessBuildIdleTitle(SessionRec *sess)
{
    bool windowsStyle = SessGetEnterStyle(sess)[0] == 'W';
    std::string title = "Vellum Edition  (3270-ENTER = ";
    title += KeyNameOf(SessGetEnter3270Key(sess), windowsStyle);
    title += ",  CR = ";
    title += KeyNameOf(SessGetEnterCrKey(sess), windowsStyle);
    title += ")";
    char *out = SessGetIdleTitle(sess);
    // strncpy writes no terminator when the title fills the space, hence the explicit zero in the
    // last byte.
    std::strncpy(out, title.c_str(), SESS_PATH_FIELD - 1);
    out[SESS_PATH_FIELD - 1] = '\0';
}

void SessUpdateMenus(SessionRec *sess)
{
    PlatWnd *main = SessGetMainWnd(sess);
    PlatMenu *menu = PlatGetMenu(main);
    if (!menu)
        return;
    bool hasTask = SessGetCurTask(sess) != nullptr;
    for (uintptr_t id : ALWAYS_ENABLED)
        PlatMenuEnableItem(menu, id, true);
    for (uintptr_t id : NEED_TASK)
        PlatMenuEnableItem(menu, id, hasTask);
    PlatMenuEnableItem(menu, TASK_LIST_ITEM, SessGetTaskCount(sess) >= 2);
    // Changed items of a menu bar show after it is redrawn.
    PlatDrawMenuBar(main);
}

void SessSwapNext(SessionRec *sess)
{
    if (!CanSwap(sess, NEXT_IDS))
        return;
    if (WantsTaskList(sess)) {
        SessOpenTaskList(sess);
        return;
    }
    TaskRec *cur = SessGetCurTask(sess);
    TaskRec *next = cur ? ListNextAs(cur) : nullptr;
    // Past the end the swap wraps: with A, B, C in the list and C current, next is null and A is
    // activated.
    SwitchTo(sess, next ? next : SessGetFirstTask(sess));
}

void SessSwapPrev(SessionRec *sess)
{
    if (!CanSwap(sess, PREV_IDS))
        return;
    if (WantsTaskList(sess)) {
        SessOpenTaskList(sess);
        return;
    }
    TaskRec *cur = SessGetCurTask(sess);
    TaskRec *prev = cur ? ListPrevAs(cur) : nullptr;
    // The mirror of SessSwapNext: from the first task it wraps to the last.
    SwitchTo(sess, prev ? prev : ListLastAs<TaskRec>(&sess->tasks));
}

void SessSwapDirect(SessionRec *sess, TaskRec *task)
{
    if (!CanSwap(sess, PREV_IDS))
        return;
    // WantsTaskList is not asked here, since with more than two tasks the list would open again
    // instead of switching. CanSwap still needs a task on top, so the dialog must have left the
    // top of the stack before this is called.
    SwitchTo(sess, task);
}
