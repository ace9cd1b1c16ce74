// Edit-view layout until the edit view's own windows exist: only the task's client window is sized.
#include "display/EditView.h"

#include "core/Sess.h"
#include "core/Task.h"
#include "platform/PlatWin.h"

void WinLayoutAll(SessionRec *sess)
{
    TaskRec *task = SessGetCurTask(sess);
    if (!task)
        return;
    int w = 0;
    int h = 0;
    PlatGetClientSize(SessGetMainWnd(sess), &w, &h);
    int pfBarW = 0;
    int pfBarH = 0;
    PlatGetClientSize(SessGetPfBarWnd(sess), &pfBarW, &pfBarH);
    PlatMoveWindow(TaskGetClientWnd(task), 0, 0, w, h - pfBarH);
}

void WinHideTaskFrame(SessionRec *sess)
{
    TaskRec *task = SessGetCurTask(sess);
    if (task)
        PlatMoveWindow(TaskGetClientWnd(task), 0, 0, 0, 0);
}
