// The field bar's window procedure: the COLS ruler or the column-field names above the data columns.
#include "display/FieldBar.h"

#include <vector>

#include "commands/LineCmdDispatch.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "platform/PlatWin.h"

namespace {

// The ruler buffer of the program run; it grows to the largest record length painted.
std::vector<char> g_ruler;

int RulerTexts(TaskRec *task, FieldbarText *out, int max)
{
    SessionRec *sess = TaskGetSession(task);
    int32_t lrecl = TaskGetMaxRecLen(task);
    if ((int32_t)g_ruler.size() < lrecl + 1)
        g_ruler.resize((size_t)lrecl + 1);
    int32_t len = LcmdBuildColsRuler(sess, g_ruler.data(), lrecl);
    if (len <= 0 || len > lrecl)
        len = lrecl;
    int32_t left = TaskGetLeftCol(task);
    if (left >= len || max < 1)
        return 0;
    int32_t prefix = TaskGetLcmdCols(task);
    int32_t count = len - left;
    int32_t room = SessGetScreenCols(sess) - prefix;
    if (count > room)
        count = room;
    if (count <= 0)
        return 0;
    out[0].x = prefix * SessGetEditCharWidth(sess) + 1;
    out[0].y = 1;
    out[0].text.assign(g_ruler.data() + left, (size_t)count);
    return 1;
}

} // namespace

int FieldbarTexts(TaskRec *task, FieldbarText *out, int max)
{
    if (!task || !TaskShowsFieldbar(task))
        return 0;
    if (TaskIsRulerOn(task))
        return RulerTexts(task, out, max);
    // The colorization's column fields are drawn once colorization types can be loaded.
    return 0;
}

intptr_t FieldbarWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return PlatDefWindowProc(wnd, msg, wParam, lParam);
}
